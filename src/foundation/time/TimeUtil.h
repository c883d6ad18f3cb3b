#pragma once
// The one clock for everything the backend decides in time. serverTime never reads the device's
// calendar while a server sample of this run exists: it is the last sample advanced by the
// real-time clock. The sample is also kept in the preferences so a later run has an estimate
// before its first answer. Also: the player's cached time zone, conversions between server
// timestamps and dates, and the time texts.
//
// The backend layer fills the hooks at start-up: it feeds every successful answer's server time
// to UpdateServerTime and supplies the "getservertime" request; the player-data and career
// layers receive the first sample of the run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeZoneInfo.h"

namespace ZarnothUtils {

class TimeUtil {
 public:
  using Listener = engine::Handle<engine::Component>;

  static constexpr const char* kServerTimeSampleKey = "ServerTimeSampleString";
  // Device UTC file time at which the stored sample arrived; lets a later run add the time that
  // passed between runs.
  static constexpr const char* kServerTimeSampleDeviceKey = "ServerTimeSampleDeviceTime";
  static constexpr const char* kTimeZoneInfoKey = "TimeZoneInfo";
  static constexpr const char* kTimeZoneInfoLastUpdatedKey = "TimeZoneInfoLastUpdated";

  // The epoch of server timestamps, 1970-01-01 00:00:00 UTC.
  static DateTime baseTime() { return DateTime(DateTime::UnixEpochTicks, DateTimeKind::Utc); }

  // ---- clock ----
  static void UpdateServerTime(const DateTime& time);
  static bool hasServerTime();
  static void SetHasServerTime(bool value);
  static bool hasOfflineServerTime();
  static DateTime serverTime();
  static DateTime serverTimeSample();
  static DateTime serverTimeLocal();
  static DateTime localTime();

  static const TimeZoneInfo& timeZoneInfo();
  static void UpdateTimeZoneInfo();
  static DateTime ToLocalTimeZone(const DateTime& time);

  // ---- conversions ----
  static DateTime ServerMillisToDateTime(int64_t msServer);
  static int64_t DateTimeToServerMillis(const DateTime& time);
  static DateTime MillisecondsToLocalDate(int64_t milliseconds);
  static DateTime SecondsToLocalDate(int64_t seconds);
  // By the device's UTC clock; a time in the future counts as old.
  static bool IsOlderThanSeconds(const DateTime& eventTime, float seconds);
  static bool IsOlderThanTimeSpan(const DateTime& eventTime, TimeSpan timeSpan);
  static TimeSpan TimeUntilTimeOfDay(const DateTime& now, TimeSpan timeOfDay);
  static TimeSpan RoundToNearestMinutes(TimeSpan input, int32_t minutes);
  static DateTime ToLocalTimeNotifications(const DateTime& date);

  // ---- texts ----
  static std::string ToUIString(TimeSpan time, int sizeDelta = -10, bool showSeconds = true,
                                bool forceShowSeconds = false);
  static std::string ToStringCountdownDays(TimeSpan timeSpan);
  static std::string ToStringCountdownDays_localized(TimeSpan timeSpan);
  static std::string ToDaysHoursMinutesAgo_localized(TimeSpan timespan);
  static std::string ToDaysHoursMinutesAgo_localized(int64_t totalMilliSeconds);
  static std::string ToTimeAgo(const DateTime& dateTime);
  static std::string ToStringLargestOnly(TimeSpan timeSpan);
  static std::string ToStringLargestTwoOnlyCompact(TimeSpan timeSpan);
  static std::string ToStringLogFriendly(TimeSpan timeSpan);
  static std::string ToUIDate(const DateTime& date);
  static std::string ToUITime(const DateTime& date);
  static std::string ToUIDateAndTime(const DateTime& date);
  static std::string ToFilenameSafeString(const DateTime& time);
  static std::string TimeZoneString();
  static std::string DayOfWeekName(const DateTime& date);
  static std::string GetDayOfWeekName(int32_t dayOfWeek);
  static std::string MonthName(const DateTime& date);
  static std::string GetMonthName(int32_t month);

  // The backend's server-time request and the first-sample callbacks (the daily goals
  // refresh, then the first-install date) are FoundationServices entries.

  // Back to the state of a fresh process (tests).
  static void ResetState();
};

// At most one server-time request in flight; every caller learns when the server time is known.
class GetServerTimeSpamProtected {
 public:
  // Resolves without a value once the server time is known (one frame later when it already
  // is). A caller whose listener is gone by then is never settled; the request itself runs on
  // the global host so it always finishes for the others.
  static Tessolt::Promise<> SendRequest(const TimeUtil::Listener& listener);
  static bool hasPendingRequest();
  static void ResetState();
};

}  // namespace ZarnothUtils
