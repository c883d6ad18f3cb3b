/*
 * Turns 100 ns ticks into the text form of the notification files and back, and shifts ticks
 * between UTC and the machine's zone. Format and Parse go through day counts from 1970-01-01,
 * which two helpers convert to and from year, month and day; kUnixEpochDays moves between that
 * count and the one from 0001-01-01 that ticks use. Parse reports whether the text was marked as
 * UTC and leaves any conversion to the caller. Nothing here keeps state between calls.
 */
#include "platform/notifications/TimeText.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform::timetext {

namespace {

constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 719'162;

// Years are counted from 1 March, so a leap day falls at the end of the year and needs no special
// case. 1970-01-01 becomes day 306 of year 1969, and the sum comes to 719468 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y = yoe + era * 400 + (m <= 2);
}

int DaysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::string Format(int64_t ticks) {
  // Ticks below zero are written as 0001-01-01T00:00:00.
  if (ticks < 0) ticks = 0;
  int64_t y = 0, m = 0, d = 0;
  CivilFromDays(ticks / kTicksPerDay - kUnixEpochDays, y, m, d);
  const int64_t s = ticks % kTicksPerDay / kTicksPerSecond;
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return text;
}

std::optional<Parsed> Parse(std::string_view text) {
  int y, mo, d, h, mi, s;
  if (text.size() < 19 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, mo) || text[7] != '-' ||
      !Digits(text, 8, 2, d) || text[10] != 'T' || !Digits(text, 11, 2, h) || text[13] != ':' ||
      !Digits(text, 14, 2, mi) || text[16] != ':' || !Digits(text, 17, 2, s))
    return std::nullopt;
  // The month is checked before DaysInMonth uses it as an array index.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59) return std::nullopt;
  size_t at = 19;
  int64_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    size_t digits = 0;
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
      if (digits < 7) fraction = fraction * 10 + (text[at] - '0');
    if (digits == 0 || digits > 7) return std::nullopt;
    // Pads the fraction to seven digits, the resolution of a tick: ".5" becomes 5,000,000 ticks.
    for (; digits < 7; ++digits) fraction *= 10;
  }
  Parsed out;
  if (at < text.size() && text[at] == 'Z') {
    out.utc = true;
    ++at;
  }
  if (at != text.size()) return std::nullopt;
  out.ticks = (DaysFromCivil(y, mo, d) + kUnixEpochDays) * kTicksPerDay +
              (int64_t{h} * 3600 + mi * 60 + s) * kTicksPerSecond + fraction;
  return out;
}

int64_t MachineUtcNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochDays * kTicksPerDay +
         std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(now).count();
}

int64_t MachineUtcToLocal(int64_t utcTicks) {
  const int64_t unix = utcTicks / kTicksPerSecond - kUnixEpochDays * 86'400;
  const std::time_t t = static_cast<std::time_t>(unix);
  std::tm local{};
  // A failed lookup leaves the ticks unchanged, which MachineLocalToUtc sees as an offset of zero.
  if (!localtime_r(&t, &local)) return utcTicks;
  return utcTicks + int64_t{local.tm_gmtoff} * kTicksPerSecond;
}

int64_t MachineLocalToUtc(int64_t localTicks) {
  // The offset in force at the instant the local time names (first guess: now's offset).
  int64_t utc = localTicks - (MachineUtcToLocal(localTicks) - localTicks);
  // The first guess took the offset as if the local ticks were UTC, which can land on the wrong
  // side of a clock change; this pass takes it at the guessed instant.
  utc = localTicks - (MachineUtcToLocal(utc) - utc);
  return utc;
}

}  // namespace platform::timetext
