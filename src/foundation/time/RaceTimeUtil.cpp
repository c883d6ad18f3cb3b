/*
 * Decides whether a race time counts and turns times and time differences into text. The string
 * formatters first check a range and return the caller's invalid text when it fails, so the shared
 * digit code only sees positive, bounded values. The Fast formatters skip that check: they clamp
 * through TruncatedMillis and write digits straight into the caller's buffer. Differences take a
 * third path, which picks its number of decimals by the size of the gap.
 */
#include "foundation/time/RaceTimeUtil.h"

#include <cmath>
#include <cstdint>

#include "foundation/color/ColorScheme.h"
#include "foundation/time/DotNetFormat.h"

namespace ZarnothUtils {

namespace {

// A missing time, not-a-number, zero and negatives all fail; max itself passes.
bool InRange(std::optional<float> time, float max) {
  if (!time) return false;
  const float t = *time;
  return !std::isnan(t) && t > 0.0f && t <= max;
}

// Expects a time that passed InRange. 61.5 gives 61 whole seconds and 500 milliseconds, so the
// default format prints "1:01.500".
std::string Standard(float t, std::string_view format) {
  const int s = static_cast<int>(std::floor(t));
  const float millisF = t * 1000.0f;
  const int64_t millis = static_cast<int64_t>(std::floor(millisF)) % 1000;
  return DotNetFormat::Format(format, {s / 60, s % 60, millis});
}

void TwoDigits(int value, char* out) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

int TruncatedMillis(float time) {
  const float m = time * 1000.0f;
  if (!(m > 0.0f)) return 0;  // negative and not-a-number show as zero
  // Converting a float beyond the int range is undefined, so large values and infinity saturate
  // before the cast.
  if (m >= 2147483647.0f) return 2147483647;
  return static_cast<int>(m);
}

}  // namespace

bool RaceTimeUtil::IsValid(std::optional<float> time) { return InRange(time, maxReplaySeconds); }
bool RaceTimeUtil::IsValidOverall(std::optional<float> time) { return InRange(time, maxOverallSeconds); }

std::string RaceTimeUtil::FormatTime(std::optional<double> time) {
  if (!time) return std::string(defaultInvalidScoreText);
  // Narrows first, so the range check sees the rounded float; the explicit optional<float> picks
  // the other overload.
  return FormatTime(std::optional<float>(static_cast<float>(*time)));
}

std::string RaceTimeUtil::FormatTime(std::optional<float> time, std::string_view invalidScoreText,
                                     std::string_view format) {
  if (!IsValid(time)) return std::string(invalidScoreText);
  return Standard(*time, format);
}

std::string RaceTimeUtil::FormatOverallTime(std::optional<float> time, std::string_view invalidScoreText,
                                            std::string_view format) {
  if (!IsValidOverall(time)) return std::string(invalidScoreText);
  return Standard(*time, format);
}

void RaceTimeUtil::FormatTimeFast(float time, std::span<char, 9> output) {
  const int m = TruncatedMillis(time);
  // These stay as the cap from 100 minutes on: 6000000 ms shows 99:59.999. Below it, 83456 ms
  // gives 1, 83 - 60 = 23 and 456, so "01:23.456". No terminator is written.
  int minutes = 99, seconds = 59, millis = 999;
  if (m < 6000000) {
    minutes = m / 60000;
    seconds = m / 1000 - minutes * 60;
    millis = m % 1000;
  }
  TwoDigits(minutes, &output[0]);
  output[2] = ':';
  TwoDigits(seconds, &output[3]);
  output[5] = '.';
  output[6] = static_cast<char>('0' + millis / 100);
  output[7] = static_cast<char>('0' + millis / 10 % 10);
  output[8] = static_cast<char>('0' + millis % 10);
}

void RaceTimeUtil::FormatShortTimeFast(float time, std::span<char, 5> output) {
  const int m = TruncatedMillis(time);
  // Adding 999 before the division rounds up: 60001 ms becomes 61000 and shows 01:01, while 60000
  // stays 01:00. The test comes first so the sum cannot overflow.
  const int a = m > 2147483647 - 999 ? 2147483647 : m + 999;
  int minutes = 99, seconds = 59;
  if (a < 6000000) {
    minutes = a / 60000;
    seconds = a / 1000 - minutes * 60;
  }
  TwoDigits(minutes, &output[0]);
  output[2] = ':';
  TwoDigits(seconds, &output[3]);
}

std::string RaceTimeUtil::FormatShortTime(float time) {
  std::string text(5, ' ');
  FormatShortTimeFast(time, std::span<char, 5>(text.data(), 5));
  return text;
}

std::string RaceTimeUtil::FormatTimeDiff(std::optional<float> time1, std::optional<float> time2) {
  if (!time1 || !time2) return {};
  const float d = *time1 - *time2;
  const char* sign = d <= 0.0f ? "-" : "+";
  const float magnitude = std::abs(d);
  float scale = 100.0f;
  for (int p = 2; p <= 6; ++p, scale *= 10.0f) {
    // Uses the fewest decimals, from two to six, that show a non-zero digit before rounding. A gap
    // of 0.006 floors to 0 at scale 100 and to 6 at 1000, so it prints with three decimals, not as
    // 0.01.
    if (std::floor(magnitude * scale) >= 1.0f) return sign + DotNetFormat::FixedHalfAwayFromZero(magnitude, p, true);
  }
  return sign + DotNetFormat::FixedHalfAwayFromZero(magnitude, 2, true);
}

std::string RaceTimeUtil::FormatTimeDiffColored(std::optional<float> time1, std::optional<float> time2) {
  // Must match the sign test in FormatTimeDiff so that "-" is green, ties included. A missing time
  // gives red tags around an empty text.
  const bool better = time1 && time2 && *time1 - *time2 <= 0.0f;
  return std::string("<color=") + std::string(better ? ColorScheme::green : ColorScheme::red) + ">" +
         FormatTimeDiff(time1, time2) + "</color>";
}

bool RaceTimeUtil::IsNewTimeValidAndBetter(std::optional<double> oldTime, std::optional<double> newTime) {
  auto valid = [](std::optional<double> t) {
    return t && !std::isnan(*t) && *t > 0.0 && *t <= static_cast<double>(maxReplaySeconds);
  };
  if (!valid(newTime)) return false;
  if (!valid(oldTime)) return true;
  // Strict and in double precision: an equal time is not an improvement.
  return *newTime < *oldTime;
}

}  // namespace ZarnothUtils
