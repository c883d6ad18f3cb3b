/*
 * Formats the HUD's times, laps, places and distances into buffers the caller supplies, with
 * rich-text tags for smaller or coloured parts. The label functions return a view into their out
 * buffer, so the text lasts until that buffer is written again or goes away. Written turns
 * snprintf's result into that view, also when the text was cut short.
 */
#include "race/core/hud/HUDText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hudtext {

namespace {
// snprintf returns the length the full text would need, which can exceed the buffer. With cap 16
// and n 20 the view covers the 15 characters that fit before the terminator; a negative n, an
// error, gives an empty view.
std::string_view Written(const char* data, int n, size_t cap) {
  if (n < 0) return {};
  return {data, static_cast<size_t>(n) < cap ? static_cast<size_t>(n) : cap - 1};
}
}  // namespace

std::string_view WriteRaceTime(float seconds, TimeBuffer& out) {
  long long ms = 0;
  // Rounded down, so a time is not shown before it is reached: 83.5 gives 01:23.500. NaN and
  // negative input fail the comparison and stay 0.
  if (seconds > 0) ms = static_cast<long long>(std::floor(static_cast<double>(seconds) * 1000.0));
  constexpr long long kMax = 99LL * 60000 + 59999;
  if (ms > kMax || (seconds > 0 && !std::isfinite(seconds))) ms = kMax;
  const int minutes = static_cast<int>(ms / 60000);
  const int secs = static_cast<int>(ms / 1000 % 60);
  const int millis = static_cast<int>(ms % 1000);
  const int n = std::snprintf(out.data(), out.size(), "%02d:%02d.%03d", minutes, secs, millis);
  return Written(out.data(), n, out.size());
}

std::string_view WriteCountdown(float seconds, CountdownBuffer& out) {
  long long s = 0;
  // Rounded up, so 00:00 appears when the time is really over: 2.1 shows 00:03.
  if (seconds > 0) s = static_cast<long long>(std::ceil(static_cast<double>(seconds)));
  constexpr long long kMax = 99LL * 60 + 59;
  if (s > kMax || (seconds > 0 && !std::isfinite(seconds))) s = kMax;
  const int n = std::snprintf(out.data(), out.size(), "%02d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
  return Written(out.data(), n, out.size());
}

std::string_view TimeLabel(float seconds, TimeBuffer& time, LabelBuffer& out) {
  const std::string_view t = WriteRaceTime(seconds, time);
  // Relies on WriteRaceTime's fixed layout: six characters up to and including the dot, then the
  // milliseconds in smaller type. A text under six characters would make substr throw.
  const std::string_view head = t.substr(0, 6), tail = t.substr(6);
  const int n = std::snprintf(out.data(), out.size(), "%.*s<size=80%%>%.*s</size>", static_cast<int>(head.size()),
                              head.data(), static_cast<int>(tail.size()), tail.data());
  return Written(out.data(), n, out.size());
}

std::string_view LapLabel(int lap, int laps, LabelBuffer& out, std::string_view duelHex) {
  const int n = duelHex.empty() ? std::snprintf(out.data(), out.size(), "%d<size=60%%>/%d</size>", lap, laps)
                                : std::snprintf(out.data(), out.size(), "%d<color=#%.*s><size=60%%>/%d</size></color>",
                                                lap, static_cast<int>(duelHex.size()), duelHex.data(), laps);
  return Written(out.data(), n, out.size());
}

std::string_view PositionLabel(int place, int total, std::string_view leaderHex, LabelBuffer& out) {
  int n = 0;
  // Tested before the place, so a lone racer gets a dash rather than the leader's colour.
  if (total == 1) {
    n = std::snprintf(out.data(), out.size(), "-");
  } else if (place == 1) {
    n = std::snprintf(out.data(), out.size(), "<color=#%.*s>%d</color><size=60%%>/%d</size>",
                      static_cast<int>(leaderHex.size()), leaderHex.data(), place, total);
  } else {
    n = std::snprintf(out.data(), out.size(), "%d<size=60%%>/%d</size>", place, total);
  }
  return Written(out.data(), n, out.size());
}

std::string_view DistanceLabel(int metres, LabelBuffer& out) {
  // Widened before llabs because the smallest int has no positive counterpart in int. A distance
  // of -35 reads 35m.
  const int n = std::snprintf(out.data(), out.size(), "%lldm", std::llabs(static_cast<long long>(metres)));
  return Written(out.data(), n, out.size());
}

std::string_view Number(long long value, LabelBuffer& out) {
  const int n = std::snprintf(out.data(), out.size(), "%lld", value);
  return Written(out.data(), n, out.size());
}

std::string_view SpectatorTimeLabel(float seconds, LabelBuffer& out) {
  long long ms = 0;
  // Non-finite times show as zero, and minutes are not padded: 83.5 gives 1:23. and a smaller 500.
  if (seconds > 0 && std::isfinite(seconds))
    ms = static_cast<long long>(std::floor(static_cast<double>(seconds) * 1000.0));
  constexpr long long kMax = 99LL * 60000 + 59999;
  if (ms > kMax) ms = kMax;
  const int n = std::snprintf(out.data(), out.size(), "%d:%02d.<size=80%%>%03d</size>", static_cast<int>(ms / 60000),
                              static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  return Written(out.data(), n, out.size());
}

std::string_view SpectatorLapLabel(int lap, int laps, LabelBuffer& out) {
  const int n = std::snprintf(out.data(), out.size(), "%d<size=60%%><color=#494e51>/%d</size>", lap, laps);
  return Written(out.data(), n, out.size());
}

}  // namespace hudtext
