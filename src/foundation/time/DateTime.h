#pragma once
// Date and time values in the shape the save files and the backend use:
// - DateTime: 100 ns ticks since 0001-01-01 00:00:00 with a kind (UTC, local, unspecified);
// - TimeSpan: signed 100 ns ticks, text form "[-][d.]hh:mm:ss[.fffffff]";
// - file time: 100 ns intervals since 1601-01-01 UTC;
// - ISO 8601 round-trip text "yyyy-MM-ddTHH:mm:ss.fffffff" with "Z", an offset, or nothing.
// Out-of-range results throw std::out_of_range; malformed texts throw std::invalid_argument.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZarnothUtils {

class TimeZoneInfo;

struct TimeSpan {
  static constexpr int64_t TicksPerMillisecond = 10000;
  static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
  static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
  static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
  static constexpr int64_t TicksPerDay = TicksPerHour * 24;

  int64_t ticks = 0;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t t) : ticks(t) {}
  // Whole components; every one is zero or negative in a negative span. Throws on overflow.
  static TimeSpan FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds = 0);
  static constexpr TimeSpan FromTicks(int64_t t) { return TimeSpan(t); }
  // Fractional amounts are rounded to whole milliseconds (halves away from zero).
  static TimeSpan FromDays(double v);
  static TimeSpan FromHours(double v);
  static TimeSpan FromMinutes(double v);
  static TimeSpan FromSeconds(double v);
  static TimeSpan FromMilliseconds(double v);

  constexpr int Days() const { return static_cast<int>(ticks / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>((ticks / TicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((ticks / TicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((ticks / TicksPerSecond) % 60); }
  constexpr int Milliseconds() const { return static_cast<int>((ticks / TicksPerMillisecond) % 1000); }
  double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }

  // "[-][d.]hh:mm:ss[.fffffff]".
  std::string ToString() const;
  // The same form; also "d", "hh:mm" and "hh:mm:ss" with up to seven fraction digits.
  static TimeSpan Parse(std::string_view text);
  static std::optional<TimeSpan> TryParse(std::string_view text);

  TimeSpan operator-() const;
  friend TimeSpan operator+(TimeSpan a, TimeSpan b);
  friend TimeSpan operator-(TimeSpan a, TimeSpan b);
  friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) = default;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
  // Ticks of 1601-01-01 (file time zero) and 1970-01-01.
  static constexpr int64_t FileTimeEpochTicks = 504911232000000000;
  static constexpr int64_t UnixEpochTicks = 621355968000000000;

  constexpr DateTime() = default;
  // Throws std::out_of_range outside 0..MaxTicks.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
  ZarnothUtils::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }
  DateTime AddTicks(int64_t ticks) const;
  DateTime Add(TimeSpan span) const { return AddTicks(span.ticks); }
  // Fractional amounts are rounded to whole milliseconds (halves away from zero).
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;

  // The device clock (injectable for tests through SetUtcNowSource).
  static DateTime UtcNow();
  static DateTime Now();
  static void SetUtcNowSource(DateTime (*source)());

  // Kind conversions through the device's time zone; unspecified counts as the other side.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // File time; a local time is converted to UTC first. Throws before 1601.
  int64_t ToFileTimeUtc() const;
  static DateTime FromFileTimeUtc(int64_t fileTime);

  // ISO 8601 round-trip text.
  std::string ToRoundTripString() const;
  // Accepts the round-trip form with 0 to 7 fraction digits; "Z" gives a UTC time, an offset
  // gives the device's local time of that instant, nothing gives an unspecified time.
  static DateTime ParseRoundTrip(std::string_view text);
  static std::optional<DateTime> TryParseRoundTrip(std::string_view text);

  // Invariant general form "MM/dd/yyyy HH:mm:ss".
  std::string ToInvariantString() const;
  // Invariant parse: "M/d/yyyy[ H:mm[:ss[.fff]]]" (a trailing " AM"/" PM" is honoured), or the
  // round-trip form. Result kind unspecified unless the text names a zone.
  static std::optional<DateTime> TryParseInvariant(std::string_view text);

  // Custom pattern with the letters yyyy, MM, M, dd, d, HH, H, hh, h, mm, ss, fff, tt;
  // other characters are literal.
  std::string ToString(std::string_view pattern) const;

  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.ticks_ - b.ticks_); }
  friend DateTime operator+(const DateTime& a, TimeSpan b) { return a.Add(b); }
  friend DateTime operator-(const DateTime& a, TimeSpan b) { return a.AddTicks(-b.ticks); }
  // Comparisons use the ticks only, as the platform's do.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace ZarnothUtils
