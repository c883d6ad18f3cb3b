/*
 * Converts spans and dates between 100 ns tick counts, calendar fields and text, checking overflow
 * and range on the way. A date is one tick count plus a kind; its calendar fields are worked out
 * on demand from the day number, through a Gregorian conversion that counts from 1970. Adding to a
 * date goes through AddTicks, with fractional amounts first rounded to milliseconds. The TryParse
 * functions move a cursor over the trimmed text and return nullopt on failure, which the Parse
 * functions turn into an exception. Local time depends on the device zone from TimeZoneInfo, and
 * the replaceable clock source is the only mutable shared state.
 */
#include "foundation/time/DateTime.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/time/TimeZoneInfo.h"

namespace ZarnothUtils {

namespace {

// Days from 0001-01-01, where ticks start, to 1970-01-01, where the two civil helpers start. It
// has to be added or subtracted whenever a day number crosses between them.
constexpr int64_t kDaysTo1970 = 719162;

// Returns days since 1970-01-01, negative before it. Years are counted from March, so the leap day
// comes last and month lengths follow one formula. For 2000-03-01, era is 5 and doe is 0, giving 5
// * 146097 - 719468 = 11017.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to get a floored era; yoe
  // then stays within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: takes days since 1970-01-01 and fills in all three fields.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096 becomes
  // 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March, so 0..9 are March to December, and 10 and 11 are January and February of
  // the next calendar year; the year line below adds that one.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

int64_t CheckedTicks(long double ticks) {
  // Written as a negated "in range" test so that NaN, which fails both comparisons, is rejected
  // too. The cast below is only defined for values that fit.
  if (!(ticks >= static_cast<long double>(std::numeric_limits<int64_t>::min()) &&
        ticks <= static_cast<long double>(std::numeric_limits<int64_t>::max())))
    throw std::out_of_range("TimeSpan overflowed because the duration is too long.");
  return static_cast<int64_t>(ticks);
}

// Fractional amounts of a unit, rounded to whole milliseconds (halves away from zero).
int64_t RoundedMillisTicks(double value, double millisPerUnit) {
  if (std::isnan(value)) throw std::out_of_range("TimeSpan does not accept floating point Not-a-Number values.");
  // The cast below truncates toward zero, so half a unit with the value's own sign is added first:
  // 2.5 ms becomes 3.0 and then 3, and -2.5 ms becomes -3.
  const double millis = value * millisPerUnit + (value >= 0 ? 0.5 : -0.5);
  // The limit is the full DateTime range in milliseconds. It keeps both the cast and the
  // multiplication inside int64, catches infinities, and bounds the TimeSpan factories as well as
  // the DateTime Add functions.
  const double limit = static_cast<double>(DateTime::MaxTicks / TimeSpan::TicksPerMillisecond);
  if (millis > limit || millis < -limit) throw std::out_of_range("Value to add was out of range.");
  return static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond;
}

// Null means the system clock is used.
DateTime (*g_utcNowSource)() = nullptr;

// Left-pads with zeros to a minimum width and never cuts: 7 at width 2 gives "07", 123 stays
// "123". Callers pass magnitudes, because a minus sign would land behind the zeros.
void Pad(std::string& out, int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
}

// Reads up to maxDigits digits at pos and leaves pos on the first character not taken. On failure
// pos and value may already have changed, so callers give up at once. The callers' limit of at
// most 8 digits keeps value far from overflow. count lets them scale fractions by the digits
// actually written.
bool ParseDigits(std::string_view s, size_t& pos, int minDigits, int maxDigits, int64_t& value, int* count = nullptr) {
  int n = 0;
  value = 0;
  while (pos < s.size() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + (s[pos] - '0');
    ++pos;
    ++n;
  }
  if (count) *count = n;
  return n >= minDigits;
}

// Returns a view into the caller's text, so it must not outlive that text. Only spaces and tabs
// are removed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// ---- TimeSpan ----

TimeSpan TimeSpan::FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds) {
  // Summed in floating point because an int64 product could overflow before CheckedTicks sees it:
  // 20,000,000 days would be 1.728e19 ticks, and int64 ends near 9.22e18.
  const long double total =
      static_cast<long double>(days) * TicksPerDay + static_cast<long double>(hours) * TicksPerHour +
      static_cast<long double>(minutes) * TicksPerMinute + static_cast<long double>(seconds) * TicksPerSecond +
      static_cast<long double>(milliseconds) * TicksPerMillisecond;
  return TimeSpan(CheckedTicks(total));
}

// The factor is the number of milliseconds in the unit, so FromMinutes(1.5) becomes 90000 ms, or
// 900,000,000 ticks.
TimeSpan TimeSpan::FromDays(double v) { return TimeSpan(RoundedMillisTicks(v, 86400000.0)); }
TimeSpan TimeSpan::FromHours(double v) { return TimeSpan(RoundedMillisTicks(v, 3600000.0)); }
TimeSpan TimeSpan::FromMinutes(double v) { return TimeSpan(RoundedMillisTicks(v, 60000.0)); }
TimeSpan TimeSpan::FromSeconds(double v) { return TimeSpan(RoundedMillisTicks(v, 1000.0)); }
TimeSpan TimeSpan::FromMilliseconds(double v) { return TimeSpan(RoundedMillisTicks(v, 1.0)); }

TimeSpan TimeSpan::operator-() const {
  // The minimum has no positive counterpart in int64, so negating it would be signed overflow.
  if (ticks == std::numeric_limits<int64_t>::min())
    throw std::out_of_range("Negating the minimum value of a twos complement number is invalid.");
  return TimeSpan(-ticks);
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
  int64_t r;
  // The builtin reports overflow without undefined behaviour, so the check can be made after the
  // addition.
  if (__builtin_add_overflow(a.ticks, b.ticks, &r))
    throw std::out_of_range("TimeSpan overflowed because the duration is too long.");
  return TimeSpan(r);
}

TimeSpan operator-(TimeSpan a, TimeSpan b) {
  int64_t r;
  if (__builtin_sub_overflow(a.ticks, b.ticks, &r))
    throw std::out_of_range("TimeSpan overflowed because the duration is too long.");
  return TimeSpan(r);
}

// Writes the days only when there are some and the fraction only when it is non-zero, then always
// with seven digits. One day, two hours and 4.5 seconds gives "1.02:00:04.5000000".
std::string TimeSpan::ToString() const {
  std::string out;
  // The magnitude is taken in unsigned arithmetic, so the minimum int64 value also works; -ticks
  // would overflow there.
  uint64_t mag = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
  if (ticks < 0) out.push_back('-');
  const uint64_t days = mag / TicksPerDay;
  uint64_t rest = mag % TicksPerDay;
  if (days > 0) {
    out += std::to_string(days);
    out.push_back('.');
  }
  Pad(out, static_cast<int64_t>(rest / TicksPerHour), 2);
  rest %= TicksPerHour;
  out.push_back(':');
  Pad(out, static_cast<int64_t>(rest / TicksPerMinute), 2);
  rest %= TicksPerMinute;
  out.push_back(':');
  Pad(out, static_cast<int64_t>(rest / TicksPerSecond), 2);
  rest %= TicksPerSecond;
  if (rest > 0) {
    out.push_back('.');
    Pad(out, static_cast<int64_t>(rest), 7);
  }
  return out;
}

// The first number is days or hours depending on what follows it: "5" is five days, "5.06:30" is
// five days and 6:30, and "5:30" is five and a half hours.
std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
  std::string_view s = Trim(text);
  size_t pos = 0;
  bool negative = false;
  if (pos < s.size() && s[pos] == '-') {
    negative = true;
    ++pos;
  }
  int64_t first = 0;
  int n = 0;
  if (!ParseDigits(s, pos, 1, 8, first, &n)) return std::nullopt;
  int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  if (pos == s.size()) {
    days = first;  // plain day count
  } else {
    if (s[pos] == '.') {
      days = first;
      ++pos;
      if (!ParseDigits(s, pos, 1, 2, hours)) return std::nullopt;
    } else {
      // Up to 8 digits were read because the number could have been days. As hours it may have two
      // at most, so "100:00" is refused.
      if (n > 2) return std::nullopt;
      hours = first;
    }
    if (pos >= s.size() || s[pos] != ':') return std::nullopt;
    ++pos;
    if (!ParseDigits(s, pos, 1, 2, minutes)) return std::nullopt;
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      if (!ParseDigits(s, pos, 1, 2, seconds)) return std::nullopt;
      if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int digits = 0;
        if (!ParseDigits(s, pos, 1, 7, fraction, &digits)) return std::nullopt;
        // Scales to ticks by the digits missing from seven: ".5" becomes 5,000,000 and ".25"
        // becomes 2,500,000.
        for (int i = digits; i < 7; ++i) fraction *= 10;
      }
    }
    if (pos != s.size()) return std::nullopt;
    // Components do not carry over, so "24:00" is refused and a full day has to be written
    // "1.00:00".
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  }
  // 10675199 is the number of whole days that fit in int64 ticks. That last day fits only in part,
  // so the total is checked again below.
  if (days > 10675199) return std::nullopt;
  const long double total = static_cast<long double>(days) * TicksPerDay + hours * TicksPerHour +
                            minutes * TicksPerMinute + seconds * TicksPerSecond + fraction;
  if (total > static_cast<long double>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  const int64_t t = static_cast<int64_t>(total);
  // The sign is applied last and covers the days and the time together. The total is at most the
  // int64 maximum, so -t cannot overflow.
  return TimeSpan(negative ? -t : t);
}

// Malformed text and a span that is too large both end in invalid_argument, since TryParse does
// not tell them apart.
TimeSpan TimeSpan::Parse(std::string_view text) {
  auto r = TryParse(text);
  if (!r) throw std::invalid_argument("String '" + std::string(text) + "' was not recognized as a valid TimeSpan.");
  return *r;
}

// ---- DateTime ----

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  // Keeps ticks_ within 0..MaxTicks. The accessors rely on this: they divide and take remainders
  // with no case for negative values.
  if (ticks < 0 || ticks > MaxTicks)
    throw std::out_of_range("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
  // The month test has to come before DaysInMonth, which throws its own message for a bad month.
  // The day limit follows the year, so 2023-02-29 is refused and 2024-02-29 is accepted.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
  // 0001-01-01 gives -719162 + 719162 = 0, the first tick day.
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
  ticks_ = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

// Century years are leap years only when divisible by 400: 1900 is not one, 2000 is.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Also guards the table index below.
  if (month < 1 || month > 12) throw std::out_of_range("Month must be between one and twelve.");
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Year, Month and Day each run the full conversion. Code that needs several of them is cheaper
// calling CivilFromDays once, as ToString does.
int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970, y, m, d);
  return d;
}

// Day 0 gives 1, Monday, and day 6 gives 0, Sunday, so the result depends on the numeric order of
// the enum.
ZarnothUtils::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<ZarnothUtils::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

// Subtracts the day number of January 1 of the same year and counts from one, so February 1 is 31
// + 1 = 32.
int DateTime::DayOfYear() const {
  const int y = Year();
  return static_cast<int>(ticks_ / TimeSpan::TicksPerDay - (DaysFromCivil(y, 1, 1) + kDaysTo1970)) + 1;
}

// Overflow is tested before the range, because r is only meaningful as a date when the sum did not
// wrap. The kind is carried over.
DateTime DateTime::AddTicks(int64_t ticks) const {
  int64_t r;
  if (__builtin_add_overflow(ticks_, ticks, &r) || r < 0 || r > MaxTicks)
    throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
  return DateTime(r, kind_);
}

// Only the added amount is rounded; the date keeps its own ticks below a millisecond.
// AddSeconds(0.0004) therefore adds nothing.
DateTime DateTime::AddMilliseconds(double value) const { return AddTicks(RoundedMillisTicks(value, 1.0)); }
DateTime DateTime::AddSeconds(double value) const { return AddTicks(RoundedMillisTicks(value, 1000.0)); }
DateTime DateTime::AddMinutes(double value) const { return AddTicks(RoundedMillisTicks(value, 60000.0)); }
DateTime DateTime::AddHours(double value) const { return AddTicks(RoundedMillisTicks(value, 3600000.0)); }
DateTime DateTime::AddDays(double value) const { return AddTicks(RoundedMillisTicks(value, 86400000.0)); }

// Passing null goes back to the system clock.
void DateTime::SetUtcNowSource(DateTime (*source)()) { g_utcNowSource = source; }

DateTime DateTime::UtcNow() {
  // The kind is overwritten, so a source only has to supply the right ticks.
  if (g_utcNowSource) return g_utcNowSource().WithKind(DateTimeKind::Utc);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Cuts the clock's own resolution down to 100 ns units, which are then offset from the Unix
  // epoch to year 1.
  const int64_t ticks100 =
      std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(now).count();
  return DateTime(UnixEpochTicks + ticks100, DateTimeKind::Utc);
}

// Built on UtcNow, so a replaced source moves local time as well.
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

// An unspecified time is converted as if it were local. WithKind stamps the result, so a second
// call returns it unchanged.
DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  return TimeZoneInfo::Local().ConvertToUtc(*this).WithKind(DateTimeKind::Utc);
}

// An unspecified time is converted as if it were UTC, the opposite reading from ToUniversalTime.
DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  return TimeZoneInfo::Local().ConvertFromUtc(*this).WithKind(DateTimeKind::Local);
}

int64_t DateTime::ToFileTimeUtc() const {
  // Only a local time is converted. An unspecified one is taken as UTC here, whereas
  // ToUniversalTime would shift it.
  const int64_t ticks = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
  if (ticks < FileTimeEpochTicks) throw std::out_of_range("Not a valid Win32 FileTime.");
  return ticks - FileTimeEpochTicks;
}

DateTime DateTime::FromFileTimeUtc(int64_t fileTime) {
  // The epoch is subtracted from the limit and not added to fileTime, so the test itself cannot
  // overflow.
  if (fileTime < 0 || fileTime > MaxTicks - FileTimeEpochTicks) throw std::out_of_range("Not a valid Win32 FileTime.");
  return DateTime(fileTime + FileTimeEpochTicks, DateTimeKind::Utc);
}

// Handles each run of equal letters as one token whose length sets the width. There is no escape
// syntax: a pattern letter inside literal text is replaced too.
std::string DateTime::ToString(std::string_view pattern) const {
  int y, mo, d;
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kDaysTo1970, y, mo, d);
  const int h = Hour();
  std::string out;
  size_t i = 0;
  // Length of the run starting at i. It is at least 1 for the current character, so the loop
  // always advances.
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    return n;
  };
  while (i < pattern.size()) {
    const char c = pattern[i];
    size_t n = run(c);
    switch (c) {
      case 'y':
        // One or two letters give the year within its century, more give the full year: for 2005,
        // "y" gives 5, "yy" gives 05 and "yyyy" gives 2005.
        Pad(out, n <= 2 ? y % 100 : y, static_cast<int>(n < 2 ? 1 : n));
        break;
      case 'M':
        Pad(out, mo, static_cast<int>(n));
        break;
      case 'd':
        Pad(out, d, static_cast<int>(n));
        break;
      case 'H':
        Pad(out, h, static_cast<int>(n));
        break;
      case 'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        Pad(out, h % 12 == 0 ? 12 : h % 12, static_cast<int>(n));
        break;
      case 'm':
        Pad(out, Minute(), static_cast<int>(n));
        break;
      case 's':
        Pad(out, Second(), static_cast<int>(n));
        break;
      case 'f': {
        int64_t frac = ticks_ % TimeSpan::TicksPerSecond;
        // Drops low digits without rounding: a fraction of 1234567 ticks with "fff" gives 123.
        for (size_t k = n; k < 7; ++k) frac /= 10;
        Pad(out, frac, static_cast<int>(n));
        break;
      }
      case 't':
        out += h < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
        break;
      default:
        out.append(n, c);
        break;
    }
    i += n;
  }
  return out;
}

std::string DateTime::ToRoundTripString() const {
  std::string out = ToString("yyyy-MM-ddTHH:mm:ss.fffffff");
  if (kind_ == DateTimeKind::Utc) {
    out.push_back('Z');
  } else if (kind_ == DateTimeKind::Local) {
    // The offset is looked up by UTC instant because a local time can occur twice when clocks go
    // back.
    const TimeSpan offset = TimeZoneInfo::Local().GetUtcOffset(ToUniversalTime());
    const int64_t minutes = offset.ticks / TimeSpan::TicksPerMinute;
    out.push_back(minutes < 0 ? '-' : '+');
    // Sign and magnitude are written separately, so -210 minutes becomes "-03:30".
    Pad(out, std::abs(minutes) / 60, 2);
    out.push_back(':');
    Pad(out, std::abs(minutes) % 60, 2);
  }
  return out;
}

// The time part is optional and defaults to midnight. After a 'T', hours and minutes are required,
// while seconds and fraction are not.
std::optional<DateTime> DateTime::TryParseRoundTrip(std::string_view text) {
  std::string_view s = Trim(text);
  size_t pos = 0;
  int64_t y, mo, d, h = 0, mi = 0, sec = 0, frac = 0;
  // The length test has to stay before s[pos++], which reads and skips the separator in one go.
  if (!ParseDigits(s, pos, 4, 4, y) || pos >= s.size() || s[pos++] != '-') return std::nullopt;
  if (!ParseDigits(s, pos, 2, 2, mo) || pos >= s.size() || s[pos++] != '-') return std::nullopt;
  if (!ParseDigits(s, pos, 2, 2, d)) return std::nullopt;
  if (pos < s.size() && s[pos] == 'T') {
    ++pos;
    if (!ParseDigits(s, pos, 2, 2, h) || pos >= s.size() || s[pos++] != ':') return std::nullopt;
    if (!ParseDigits(s, pos, 2, 2, mi)) return std::nullopt;
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      if (!ParseDigits(s, pos, 2, 2, sec)) return std::nullopt;
      if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int digits = 0;
        if (!ParseDigits(s, pos, 1, 7, frac, &digits)) return std::nullopt;
        for (int i = digits; i < 7; ++i) frac *= 10;
      }
    }
  }
  DateTimeKind kind = DateTimeKind::Unspecified;
  int64_t offsetMinutes = 0;
  bool hasOffset = false;
  if (pos < s.size()) {
    if (s[pos] == 'Z') {
      kind = DateTimeKind::Utc;
      ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
      const bool neg = s[pos++] == '-';
      int64_t oh, om = 0;
      if (!ParseDigits(s, pos, 2, 2, oh)) return std::nullopt;
      if (pos < s.size() && s[pos] == ':') ++pos;
      if (!ParseDigits(s, pos, 2, 2, om)) return std::nullopt;
      if (oh > 14 || om > 59) return std::nullopt;
      // The sign covers the minutes too: "-03:30" is -210.
      offsetMinutes = (oh * 60 + om) * (neg ? -1 : 1);
      hasOffset = true;
    }
  }
  // Any other character after the time is still unread at this point and makes the text invalid.
  if (pos != s.size()) return std::nullopt;
  try {
    // The constructor does the calendar and clock range checks; its out_of_range becomes nullopt
    // below.
    DateTime r(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d), static_cast<int>(h),
               static_cast<int>(mi), static_cast<int>(sec), 0, kind);
    // The constructor takes whole milliseconds, so the 100 ns fraction is added separately.
    r = r.AddTicks(frac);
    if (hasOffset) {
      // The written time is ahead of UTC by the offset, so the offset is subtracted: 12:00+02:00
      // is 10:00 UTC. Leaving the valid range here also ends in nullopt.
      const DateTime utc = r.AddTicks(-offsetMinutes * TimeSpan::TicksPerMinute).WithKind(DateTimeKind::Utc);
      return utc.ToLocalTime();
    }
    return r;
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

DateTime DateTime::ParseRoundTrip(std::string_view text) {
  auto r = TryParseRoundTrip(text);
  if (!r) throw std::invalid_argument("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
  return *r;
}

// Fraction and kind are not written, so this text does not restore the exact value.
std::string DateTime::ToInvariantString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }

std::optional<DateTime> DateTime::TryParseInvariant(std::string_view text) {
  std::string_view s = Trim(text);
  // A dash at index 4 means the year came first; a month/day/year text cannot have one there.
  if (s.size() >= 10 && s[4] == '-') return TryParseRoundTrip(s);
  size_t pos = 0;
  int64_t mo, d, y, h = 0, mi = 0, sec = 0, ms = 0;
  if (!ParseDigits(s, pos, 1, 2, mo) || pos >= s.size() || s[pos++] != '/') return std::nullopt;
  if (!ParseDigits(s, pos, 1, 2, d) || pos >= s.size() || s[pos++] != '/') return std::nullopt;
  if (!ParseDigits(s, pos, 4, 4, y)) return std::nullopt;
  if (pos < s.size()) {
    if (s[pos++] != ' ') return std::nullopt;
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (!ParseDigits(s, pos, 1, 2, h) || pos >= s.size() || s[pos++] != ':') return std::nullopt;
    if (!ParseDigits(s, pos, 2, 2, mi)) return std::nullopt;
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      if (!ParseDigits(s, pos, 2, 2, sec)) return std::nullopt;
      if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int digits = 0;
        if (!ParseDigits(s, pos, 1, 3, ms, &digits)) return std::nullopt;
        for (int i = digits; i < 3; ++i) ms *= 10;
      }
    }
    // Trimming makes the space before the suffix optional. A fourth fraction digit also ends up
    // here and is refused.
    std::string_view rest = Trim(s.substr(pos));
    if (rest == "PM" || rest == "pm") {
      if (h < 1 || h > 12) return std::nullopt;
      // 12 PM stays 12 and 1 PM becomes 13; in the AM branch 12 becomes 0.
      h = h % 12 + 12;
    } else if (rest == "AM" || rest == "am") {
      if (h < 1 || h > 12) return std::nullopt;
      h = h % 12;
    } else if (!rest.empty()) {
      return std::nullopt;
    }
  }
  try {
    return DateTime(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d), static_cast<int>(h),
                    static_cast<int>(mi), static_cast<int>(sec), static_cast<int>(ms));
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

}  // namespace ZarnothUtils
