/*
 * Parses a POSIX zone rule into a standard offset, a daylight offset and two yearly switch rules,
 * then converts instants from those alone, so old dates follow the same rule as new ones. Zone
 * files, the TZ variable and serialized text meet in the constructor, which throws on a malformed
 * rule; the two lookups catch that and give an empty result or UTC. Both directions of conversion
 * rest on IsDaylightSavingTime, which works out the switches of the instant's year afresh instead
 * of caching them.
 */
#include "foundation/time/TimeZoneInfo.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ZarnothUtils {

namespace {

std::optional<TimeZoneInfo> g_localOverride;

[[noreturn]] void Bad(std::string_view rule) {
  throw std::invalid_argument("Invalid time zone rule '" + std::string(rule) + "'");
}

// Moves pos past the zone abbreviation, which is checked for length but not kept.
bool ParseName(std::string_view s, size_t& pos) {
  if (pos < s.size() && s[pos] == '<') {
    const size_t close = s.find('>', pos);
    // The distance counts the opening bracket, so 4 means three characters inside: "<+03>" passes,
    // "<+3>" fails.
    if (close == std::string_view::npos || close - pos < 4) return false;
    pos = close + 1;
    return true;
  }
  const size_t start = pos;
  while (pos < s.size() && std::isalpha(static_cast<unsigned char>(s[pos]))) ++pos;
  return pos - start >= 3;
}

// [+-]hh[:mm[:ss]] in seconds; hours up to 167 as the extended form allows.
bool ParseClock(std::string_view s, size_t& pos, int& seconds, int maxHours) {
  int sign = 1;
  // The sign covers the whole value: "-3:30" gives -(3 * 3600 + 30 * 60) = -12600.
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) sign = s[pos++] == '-' ? -1 : 1;
  int parts[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (pos >= s.size() || s[pos] != ':') break;
      ++pos;
    }
    int n = 0, digits = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && digits < 3) {
      n = n * 10 + (s[pos++] - '0');
      ++digits;
    }
    if (digits == 0) return false;
    parts[k] = n;
  }
  if (parts[0] > maxHours || parts[1] > 59 || parts[2] > 59) return false;
  seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
  return true;
}

// Reads at most four digits, which keeps n far from overflow; a fifth stays unread and fails a
// later check in the caller.
bool ParseInt(std::string_view s, size_t& pos, int& value) {
  int n = 0, digits = 0;
  while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && digits < 4) {
    n = n * 10 + (s[pos++] - '0');
    ++digits;
  }
  value = n;
  return digits > 0;
}

// Keeps an id a relative path below the zone directory. A rule with commas or dots is turned away
// here too, and Local then tries it as a rule.
bool SafeZoneId(std::string_view id) {
  if (id.empty() || id.size() > 128 || id.front() == '/' || id.find("..") != std::string_view::npos) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' && c != '+') return false;
  return true;
}

std::optional<std::string> ReadFooterRule(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string data = ss.str();
  // Version 1 files have no rule line, hence the test on the version byte. The minimum size also
  // keeps data.size() - 2 below from wrapping.
  if (data.size() < 6 || data.compare(0, 4, "TZif") != 0 || data[4] < '2' || data.back() != '\n') return std::nullopt;
  const size_t prev = data.rfind('\n', data.size() - 2);
  if (prev == std::string::npos) return std::nullopt;
  std::string rule = data.substr(prev + 1, data.size() - prev - 2);
  if (rule.empty() || rule.find('\0') != std::string::npos) return std::nullopt;
  return rule;
}

std::filesystem::path ZoneDir() {
  const char* dir = std::getenv("TZDIR");
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("/usr/share/zoneinfo");
}

}  // namespace

TimeZoneInfo::TimeZoneInfo(std::string id, std::string_view posixRule) : id_(std::move(id)), rule_(posixRule) {
  std::string_view s = posixRule;
  size_t pos = 0;
  if (!ParseName(s, pos)) Bad(s);
  int westStd = 0;
  if (!ParseClock(s, pos, westStd, 24)) Bad(s);
  // POSIX counts offsets west of Greenwich as positive, the fields count east: "CET-1" reads as
  // -3600 and is stored as 3600.
  stdOffset_ = -westStd;
  if (pos == s.size()) return;
  if (!ParseName(s, pos)) Bad(s);
  hasDst_ = true;
  dstOffset_ = stdOffset_ + 3600;
  if (pos < s.size() && s[pos] != ',') {
    int westDst = 0;
    if (!ParseClock(s, pos, westDst, 24)) Bad(s);
    dstOffset_ = -westDst;
  }
  // A daylight name without dates falls back to the second Sunday of March and the first Sunday of
  // November.
  std::string_view rules = pos < s.size() ? s.substr(pos) : std::string_view(",M3.2.0,M11.1.0");
  size_t rp = 0;
  for (Rule* r : {&start_, &end_}) {
    if (rp >= rules.size() || rules[rp++] != ',') Bad(s);
    if (rp < rules.size() && rules[rp] == 'M') {
      ++rp;
      r->type = Rule::MonthWeekDay;
      if (!ParseInt(rules, rp, r->month) || rp >= rules.size() || rules[rp++] != '.') Bad(s);
      if (!ParseInt(rules, rp, r->week) || rp >= rules.size() || rules[rp++] != '.') Bad(s);
      if (!ParseInt(rules, rp, r->day)) Bad(s);
      // Week 5 stands for the last such weekday of the month. ParseInt reads no sign, so day needs
      // no lower check.
      if (r->month < 1 || r->month > 12 || r->week < 1 || r->week > 5 || r->day > 6) Bad(s);
    } else if (rp < rules.size() && rules[rp] == 'J') {
      ++rp;
      r->type = Rule::Julian1;
      if (!ParseInt(rules, rp, r->day) || r->day < 1 || r->day > 365) Bad(s);
    } else {
      r->type = Rule::Julian0;
      if (!ParseInt(rules, rp, r->day) || r->day > 365) Bad(s);
    }
    // The switch is at 02:00 wall time unless "/time" follows; that time may be negative or run
    // past a day.
    r->timeSeconds = 7200;
    if (rp < rules.size() && rules[rp] == '/') {
      ++rp;
      if (!ParseClock(rules, rp, r->timeSeconds, 167)) Bad(s);
    }
  }
  if (rp != rules.size()) Bad(s);
}

TimeZoneInfo TimeZoneInfo::Utc() { return TimeZoneInfo("UTC", "UTC0"); }

void TimeZoneInfo::SetLocalOverride(std::optional<TimeZoneInfo> zone) { g_localOverride = std::move(zone); }

std::optional<TimeZoneInfo> TimeZoneInfo::FindSystemTimeZoneById(std::string_view id) {
  if (!SafeZoneId(id)) return std::nullopt;
  auto rule = ReadFooterRule(ZoneDir() / std::string(id));
  if (!rule) return std::nullopt;
  try {
    return TimeZoneInfo(std::string(id), *rule);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

// Tries the override, then TZ, then /etc/localtime, and ends at UTC. A non-empty TZ settles the
// matter: if it is neither a known zone nor a valid rule, the result is UTC and /etc/localtime is
// not consulted.
TimeZoneInfo TimeZoneInfo::Local() {
  if (g_localOverride) return *g_localOverride;
  if (const char* tzEnv = std::getenv("TZ"); tzEnv && *tzEnv) {
    std::string_view tz = tzEnv;
    if (tz.front() == ':') tz.remove_prefix(1);
    if (auto zone = FindSystemTimeZoneById(tz)) return *zone;
    try {
      return TimeZoneInfo(std::string(tz), tz);
    } catch (const std::invalid_argument&) {
      return Utc();
    }
  }
  std::error_code ec;
  std::string id = "Local";
  const auto target = std::filesystem::read_symlink("/etc/localtime", ec);
  if (!ec) {
    const std::string t = target.string();
    // A link to /usr/share/zoneinfo/Europe/Berlin gives the id "Europe/Berlin"; a plain file keeps
    // "Local".
    const size_t at = t.find("zoneinfo/");
    if (at != std::string::npos) id = t.substr(at + 9);
  }
  if (auto rule = ReadFooterRule("/etc/localtime")) {
    try {
      return TimeZoneInfo(id, *rule);
    } catch (const std::invalid_argument&) {}
  }
  return Utc();
}

// offsetSeconds must be the offset in force just before the switch, because the rule's time is on
// that wall clock.
int64_t TimeZoneInfo::TransitionUtcTicks(int year, const Rule& rule, int offsetSeconds) const {
  int64_t dayTicks;
  switch (rule.type) {
    case Rule::Julian1: {
      int day = rule.day - 1;
      // This form leaves February 29 uncounted, so day 60 is March 1 in any year: index 59
      // normally, 60 in a leap year.
      if (DateTime::IsLeapYear(year) && rule.day >= 60) ++day;
      dayTicks = DateTime(year, 1, 1).Ticks() + day * TimeSpan::TicksPerDay;
      break;
    }
    case Rule::Julian0:
      dayTicks = DateTime(year, 1, 1).Ticks() + rule.day * TimeSpan::TicksPerDay;
      break;
    default: {
      const DateTime first(year, rule.month, 1);
      const int wd1 = static_cast<int>(first.DayOfWeek());
      // For M10.5.0 in 2024, October 1 is a Tuesday (2): 1 + 5 + 28 = 34, which the loop below
      // brings back to the 27th.
      int day = 1 + (rule.day - wd1 + 7) % 7 + (rule.week - 1) * 7;
      const int dim = DateTime::DaysInMonth(year, rule.month);
      while (day > dim) day -= 7;
      dayTicks = first.Ticks() + (day - 1) * TimeSpan::TicksPerDay;
      break;
    }
  }
  return dayTicks + static_cast<int64_t>(rule.timeSeconds - offsetSeconds) * TimeSpan::TicksPerSecond;
}

bool TimeZoneInfo::IsDaylightSavingTime(const DateTime& utc) const {
  if (!hasDst_) return false;
  const int year = utc.Year();
  // Summer begins on standard time and ends on summer time. For CET in 2024, 02:00 on March 31 and
  // 03:00 on October 27 both come out as 01:00 UTC.
  const int64_t s = TransitionUtcTicks(year, start_, stdOffset_);
  const int64_t e = TransitionUtcTicks(year, end_, dstOffset_);
  const int64_t t = utc.Ticks();
  if (s < e) return t >= s && t < e;
  return !(t >= e && t < s);  // southern hemisphere: summer spans the new year
}

TimeSpan TimeZoneInfo::GetUtcOffset(const DateTime& utc) const {
  return TimeSpan::FromParts(0, 0, 0, IsDaylightSavingTime(utc) ? dstOffset_ : stdOffset_);
}

DateTime TimeZoneInfo::ConvertFromUtc(const DateTime& utc) const {
  int64_t ticks = utc.Ticks() + GetUtcOffset(utc).ticks;
  // The offset can push an instant near either end of the calendar out of range.
  if (ticks < 0) ticks = 0;
  if (ticks > DateTime::MaxTicks) ticks = DateTime::MaxTicks;
  return DateTime(ticks, DateTimeKind::Unspecified);
}

// The offset depends on the UTC instant being sought, so standard time is tried first and summer
// time only if that guess falls in summer. For CET on 2024-10-27, the doubled 02:30 becomes 01:30
// UTC, already winter. On 2024-03-31 neither guess fits the skipped 02:30, and the standard one,
// 01:30 UTC, is returned.
DateTime TimeZoneInfo::ConvertToUtc(const DateTime& wall) const {
  auto clampTicks = [](int64_t t) { return t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t); };
  const DateTime asStd(clampTicks(wall.Ticks() - int64_t{stdOffset_} * TimeSpan::TicksPerSecond), DateTimeKind::Utc);
  if (!hasDst_ || !IsDaylightSavingTime(asStd)) return asStd;
  const DateTime asDst(clampTicks(wall.Ticks() - int64_t{dstOffset_} * TimeSpan::TicksPerSecond), DateTimeKind::Utc);
  return IsDaylightSavingTime(asDst) ? asDst : asStd;
}

std::string TimeZoneInfo::ToSerializedString() const { return id_ + ";" + rule_; }

TimeZoneInfo TimeZoneInfo::FromSerializedString(std::string_view text) {
  // Splitting at the last semicolon lets the id contain one.
  const size_t sep = text.rfind(';');
  if (sep == std::string_view::npos || sep == 0) throw std::invalid_argument("Invalid serialized time zone");
  return TimeZoneInfo(std::string(text.substr(0, sep)), text.substr(sep + 1));
}

}  // namespace ZarnothUtils
