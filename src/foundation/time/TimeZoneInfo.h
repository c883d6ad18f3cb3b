#pragma once
// A time zone as an identifier plus a POSIX rule ("CET-1CEST,M3.5.0,M10.5.0/3"): the base offset
// and the yearly daylight-saving rule, which is all that is needed to convert any instant. The
// device zone is read from TZ or /etc/localtime (the rule line at the end of the zone file).

#include <optional>
#include <string>
#include <string_view>

#include "foundation/time/DateTime.h"

namespace ZarnothUtils {

class TimeZoneInfo {
 public:
  // Throws std::invalid_argument when the rule does not parse.
  TimeZoneInfo(std::string id, std::string_view posixRule);

  static TimeZoneInfo Utc();
  // The device's current zone (a test override when one is set).
  static TimeZoneInfo Local();
  static void SetLocalOverride(std::optional<TimeZoneInfo> zone);
  // Reads a zone by identifier from the system's zone files; none when it is not there.
  static std::optional<TimeZoneInfo> FindSystemTimeZoneById(std::string_view id);

  const std::string& Id() const { return id_; }
  const std::string& PosixRule() const { return rule_; }
  TimeSpan BaseUtcOffset() const { return TimeSpan::FromParts(0, 0, 0, stdOffset_); }
  bool SupportsDaylightSavingTime() const { return hasDst_; }

  // Offset from UTC at a UTC instant.
  TimeSpan GetUtcOffset(const DateTime& utc) const;
  bool IsDaylightSavingTime(const DateTime& utc) const;
  // UTC (or unspecified, taken as UTC) into this zone; the result is unspecified.
  DateTime ConvertFromUtc(const DateTime& utc) const;
  // A wall-clock time of this zone into UTC (gaps and overlaps take the standard offset first).
  DateTime ConvertToUtc(const DateTime& wall) const;

  // Self-contained text "id;rule"; FromSerializedString throws std::invalid_argument.
  std::string ToSerializedString() const;
  static TimeZoneInfo FromSerializedString(std::string_view text);

  friend bool operator==(const TimeZoneInfo& a, const TimeZoneInfo& b) { return a.id_ == b.id_ && a.rule_ == b.rule_; }

 private:
  struct Rule {
    enum Type { Julian1, Julian0, MonthWeekDay } type = MonthWeekDay;
    int day = 0, week = 0, month = 0;
    int timeSeconds = 7200;
  };
  int64_t TransitionUtcTicks(int year, const Rule& rule, int offsetSeconds) const;

  std::string id_;
  std::string rule_;
  int stdOffset_ = 0;  // seconds east of UTC
  int dstOffset_ = 0;
  bool hasDst_ = false;
  Rule start_, end_;
};

}  // namespace ZarnothUtils
