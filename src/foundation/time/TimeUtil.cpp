/*
 * Keeps an estimate of the server's time, converts and compares times, and turns time spans and
 * dates into text. A server sample is held in memory with the real-time reading of its arrival and
 * also saved to preferences with the device time, so serverTime() can answer from either. The
 * local zone is cached in the same state and, once a server time is known, settled a single time.
 * GetServerTimeSpamProtected shares that state to let many callers wait on one backend request.
 */
#include "foundation/time/TimeUtil.h"

#include <array>
#include <charconv>
#include <memory>
#include <limits>
#include <map>
#include <stdexcept>

#include "core/Preferences.h"
#include "core/Time.h"
#include "foundation/FoundationServices.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/DotNetFormat.h"
#include "foundation/util/Log.h"

namespace ZarnothUtils {

namespace {

// Process-wide state behind both TimeUtil and GetServerTimeSpamProtected; the two ResetState
// methods clear different amounts of it.
struct ClockState {
  std::optional<TimeZoneInfo> timeZoneInfo;
  // Set once the zone has been settled with a server time known; UpdateTimeZoneInfo then returns
  // at once.
  bool useCachedTimeZoneInfo = false;
  bool hasServerTime = false;
  DateTime serverTimeSample;
  // Real-time reading taken with serverTimeSample. The two are only meaningful as a pair, since
  // serverTime() adds the real time passed since this reading.
  float lastUpdatedServerTime = 0.0f;

  // Holds a value only while a request is in flight; later callers join it instead of sending
  // another.
  std::optional<Tessolt::Promise<>> pendingRequestPromise;
};

// A function-local static is built on first use, so callers do not depend on the initialization
// order of other globals.
ClockState& S() {
  static ClockState s;
  return s;
}

float RealtimeNow() { return engine::Time::realtimeSinceStartup(); }

std::optional<int64_t> ParseInt64(std::string_view s) {
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be one number that fits: an empty text, "12x" or an overflowing value
  // gives nullopt.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// eventTime plus an amount of ticks, saturated at the ends of the calendar.
int64_t SaturatedAdd(int64_t ticks, int64_t amount) {
  int64_t r;
  // The builtin reports overflow instead of wrapping. A sum can only overflow in the direction of
  // amount, so its sign picks the end to stop at.
  if (__builtin_add_overflow(ticks, amount, &r))
    return amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

std::string Num(int64_t v) { return std::to_string(v); }

std::string Term(const char* key, std::initializer_list<std::string> parameters) {
  return LocalizationUtil::Translate(key, std::span<const std::string>(parameters.begin(), parameters.size()));
}

}  // namespace

// ---- clock ----

void TimeUtil::UpdateServerTime(const DateTime& time) {
  ClockState& s = S();
  s.serverTimeSample = time;
  s.lastUpdatedServerTime = RealtimeNow();
  // Every sample is stored, the newest winning even when it moves the clock back.
  engine::Preferences::SetString(kServerTimeSampleKey, time.ToInvariantString());
  // Saved beside the sample so a later run can measure how much device time has passed since.
  // Write both keys together, or serverTime() would pair a sample with the wrong device time.
  engine::Preferences::SetString(kServerTimeSampleDeviceKey, std::to_string(DateTime::UtcNow().ToFileTimeUtc()));
  // What follows runs only when a server time is gained, not on later samples.
  if (s.hasServerTime) return;

  // Set before the hooks run, so a hook that calls serverTime() gets the new sample and one that
  // updates the time again does not start them twice.
  s.hasServerTime = true;
  const FoundationServices& services = FoundationServices::Get();
  if (services.dailyGoalsRefresh) services.dailyGoalsRefresh();
  if (services.firstInstallDate) services.firstInstallDate(serverTime());
  Log::CrashlyticsLog("Got server time", "TimeUtil:UpdateServerTime()", LogType::Log, false);
}

bool TimeUtil::hasServerTime() { return S().hasServerTime; }
// Clearing the flag sends serverTime() back to the saved sample, and the next UpdateServerTime
// runs the hooks again.
void TimeUtil::SetHasServerTime(bool value) { S().hasServerTime = value; }

bool TimeUtil::hasOfflineServerTime() {
  // Only looks for a saved text; whether it parses is decided in serverTime().
  return S().hasServerTime || !engine::Preferences::GetString(kServerTimeSampleKey, "").empty();
}

DateTime TimeUtil::serverTime() {
  // Tries the sample of this run, then the saved one moved forward by elapsed time, then
  // baseTime().
  const ClockState& s = S();
  if (s.hasServerTime) {
    const float elapsed = RealtimeNow() - s.lastUpdatedServerTime;
    return s.serverTimeSample.AddSeconds(elapsed);
  }
  const std::string text = engine::Preferences::GetString(kServerTimeSampleKey, "");
  if (text.empty()) return baseTime();
  const std::optional<DateTime> stored = DateTime::TryParseInvariant(text);
  if (!stored) return baseTime();  // only this class writes the key; treat damage as no sample
  DateTime estimate = stored->WithKind(DateTimeKind::Unspecified);
  // The time between the stored sample and now, by the device clock when it has not gone back
  // since; else only the real time of this run.
  const std::string deviceText = engine::Preferences::GetString(kServerTimeSampleDeviceKey, "");
  if (const auto deviceFileTime = ParseInt64(deviceText); deviceFileTime && *deviceFileTime >= 0) {
    const int64_t nowFileTime = DateTime::UtcNow().ToFileTimeUtc();
    if (nowFileTime >= *deviceFileTime) {
      try {
        // Only the difference of two device readings is used, so a constant error of the device
        // clock cancels out. A sample of 12:00 saved at device time 12:05 and read at 13:05 gives
        // 13:00. If the sum leaves the calendar, the empty catch falls through to the real-time
        // estimate.
        return estimate.AddTicks(nowFileTime - *deviceFileTime);
      } catch (const std::out_of_range&) {}
    }
  }
  try {
    return estimate.AddSeconds(RealtimeNow());
  } catch (const std::out_of_range&) {
    // Even that sum left the calendar, so the saved sample is returned unmoved.
    return estimate;
  }
}

DateTime TimeUtil::serverTimeSample() { return S().serverTimeSample; }
DateTime TimeUtil::serverTimeLocal() { return ToLocalTimeZone(serverTime()); }
DateTime TimeUtil::localTime() { return ToLocalTimeZone(DateTime::UtcNow()); }

const TimeZoneInfo& TimeUtil::timeZoneInfo() {
  // UpdateTimeZoneInfo fills the zone on each path that gets past its early return, so the
  // dereference below has a value. The returned reference points into the shared state: a later
  // update may change it and ResetState ends it.
  if (!S().timeZoneInfo) UpdateTimeZoneInfo();
  return *S().timeZoneInfo;
}

void TimeUtil::UpdateTimeZoneInfo() {
  ClockState& s = S();
  // Until a server time is known, each call reads the device zone again and overwrites the saved
  // one. The first call with a server time makes the lasting choice.
  if (s.useCachedTimeZoneInfo) return;
  const bool hasStoredZone = engine::Preferences::HasKey(kTimeZoneInfoKey);
  if (s.hasServerTime) {
    // Set before the attempt, so the choice is final even when the saved zone is too old or
    // unreadable and the device zone is taken below.
    s.useCachedTimeZoneInfo = true;
    if (hasStoredZone) {
      const auto storedAt = ParseInt64(engine::Preferences::GetString(kTimeZoneInfoLastUpdatedKey, ""));
      if (storedAt && *storedAt >= 0) {
        try {
          const int64_t now = serverTime().ToFileTimeUtc();
          // A saved zone is kept for up to one day, measured in server time: one saved 20 hours
          // ago wins over the device's current zone, one saved 25 hours ago is replaced.
          if (now - *storedAt <= TimeSpan::TicksPerDay) {
            s.timeZoneInfo = TimeZoneInfo::FromSerializedString(engine::Preferences::GetString(kTimeZoneInfoKey));
            return;
          }
        } catch (const std::exception& e) {
          Log::Warning("TimeUtil: stored time zone could not be restored: " + std::string(e.what()));
        }
      }
    }
  }
  s.timeZoneInfo = TimeZoneInfo::Local();
  engine::Preferences::SetString(kTimeZoneInfoKey, s.timeZoneInfo->ToSerializedString());
  try {
    engine::Preferences::SetString(kTimeZoneInfoLastUpdatedKey, std::to_string(serverTime().ToFileTimeUtc()));
  } catch (const std::out_of_range&) {
    // Zero still parses, but as a file time it lies in the year 1601, so the saved zone counts as
    // older than a day and is not reused.
    engine::Preferences::SetString(kTimeZoneInfoLastUpdatedKey, "0");
  }
}

DateTime TimeUtil::ToLocalTimeZone(const DateTime& time) { return timeZoneInfo().ConvertFromUtc(time); }

// ---- conversions ----

DateTime TimeUtil::ServerMillisToDateTime(int64_t msServer) {
  return baseTime().AddTicks(msServer * TimeSpan::TicksPerMillisecond);
}

int64_t TimeUtil::DateTimeToServerMillis(const DateTime& time) {
  // Integer division drops anything below a millisecond, toward zero, so a trip through
  // ServerMillisToDateTime loses that fraction.
  return (time.Ticks() - baseTime().Ticks()) / TimeSpan::TicksPerMillisecond;
}

DateTime TimeUtil::MillisecondsToLocalDate(int64_t milliseconds) {
  // Converts with DateTime::ToLocalTime, not with this class's ToLocalTimeZone.
  return baseTime().AddTicks(milliseconds * TimeSpan::TicksPerMillisecond).ToLocalTime();
}

DateTime TimeUtil::SecondsToLocalDate(int64_t seconds) {
  return baseTime().AddTicks(seconds * TimeSpan::TicksPerSecond).ToLocalTime();
}

bool TimeUtil::IsOlderThanSeconds(const DateTime& eventTime, float seconds) {
  // Adding half with the sign of the input makes the truncating cast round to the nearest
  // millisecond: 0.0026 s becomes 2.6 + 0.5 = 3.1, so 3.
  const double millis = static_cast<double>(seconds) * 1000.0 + (seconds >= 0 ? 0.5 : -0.5);
  const double limit = 9.2e14;  // keeps the tick product inside 64 bits
  const int64_t ms = millis > limit    ? static_cast<int64_t>(limit)
                     : millis < -limit ? -static_cast<int64_t>(limit)
                                       : static_cast<int64_t>(millis);
  return IsOlderThanTimeSpan(eventTime, TimeSpan(ms * TimeSpan::TicksPerMillisecond));
}

bool TimeUtil::IsOlderThanTimeSpan(const DateTime& eventTime, TimeSpan timeSpan) {
  const int64_t now = DateTime::UtcNow().Ticks();
  // Compares with the device clock, not the server time. An age of exactly timeSpan is not older
  // yet, while an event in the future counts as older. With a huge span the saturated sum stays at
  // the maximum, where plain addition would overflow.
  return now > SaturatedAdd(eventTime.Ticks(), timeSpan.ticks) || now < eventTime.Ticks();
}

TimeSpan TimeUtil::TimeUntilTimeOfDay(const DateTime& now, TimeSpan timeOfDay) {
  const TimeSpan nowOfDay = now.TimeOfDay();
  const TimeSpan d = timeOfDay - nowOfDay;
  // A time of day already past means tomorrow's: at 22:00, a target of 10:30 gives -11:30 plus 24
  // hours, so 12:30. An exact match gives zero, not a full day.
  return nowOfDay > timeOfDay ? d + TimeSpan(TimeSpan::TicksPerDay) : d;
}

TimeSpan TimeUtil::RoundToNearestMinutes(TimeSpan input, int32_t minutes) {
  if (minutes <= 0) return input;  // no step to round to
  // Adds half a step, then cuts down to a multiple. With a step of 15 the half is 7, so 8 minutes
  // becomes 15 and stays 15, while 7 becomes 14 and drops to 0.
  const TimeSpan t = input + TimeSpan::FromParts(0, 0, minutes / 2, 0);
  const int32_t m = static_cast<int32_t>(t.TotalMinutes());
  return TimeSpan::FromParts(0, 0, static_cast<int64_t>(m / minutes) * minutes, 0);
}

DateTime TimeUtil::ToLocalTimeNotifications(const DateTime& date) {
  const DateTime local = date.ToLocalTime();
  const TimeSpan tod = local.TimeOfDay();
  // Both bounds are exclusive, so exactly 10:00 or 22:00 takes the fallback below.
  if (tod > TimeSpan::FromParts(0, 10, 0, 0) && tod < TimeSpan::FromParts(0, 22, 0, 0)) return local;
  return DateTime(date.Year(), date.Month(), date.Day(), 10, 30, 0).AddDays(1);
}

// ---- texts ----

std::string TimeUtil::ToUIString(TimeSpan time, int sizeDelta, bool showSeconds, bool forceShowSeconds) {
  // Shows the largest unit and the one below it. forceShowSeconds extends this down to seconds
  // from one hour up; below an hour only showSeconds decides. sizeDelta is repeated because each
  // size tag has its own placeholder.
  const int d = time.Days(), h = time.Hours(), m = time.Minutes(), s = time.Seconds();
  if (d >= 1) {
    if (forceShowSeconds)
      return DotNetFormat::Format(
          "{0}<size={1}>D</size> {2}<size={3}>H</size> {4}<size={5}>M</size> {6}<size={7}>S</size>",
          {d, sizeDelta, h, sizeDelta, m, sizeDelta, s, sizeDelta});
    return DotNetFormat::Format("{0}<size={1}>D</size> {2}<size={3}>H</size>", {d, sizeDelta, h, sizeDelta});
  }
  if (h >= 1) {
    if (forceShowSeconds)
      return DotNetFormat::Format("{0}<size={1}>H</size> {2}<size={3}>M</size> {4}<size={5}>S</size>",
                                  {h, sizeDelta, m, sizeDelta, s, sizeDelta});
    return DotNetFormat::Format("{0}<size={1}>H</size> {2}<size={3}>M</size>", {h, sizeDelta, m, sizeDelta});
  }
  if (showSeconds) {
    if (m >= 1)
      return DotNetFormat::Format("{0}<size={1}>M</size> {2}<size={3}>S</size>", {m, sizeDelta, s, sizeDelta});
    // At least 1 is shown, so a time that is nearly or fully used up does not read as zero. The
    // minutes form below does the same.
    return DotNetFormat::Format("{0}<size={1}>S</size>", {std::max(s, 1), sizeDelta});
  }
  return DotNetFormat::Format("{0}<size={1}>M</size>", {std::max(m, 1), sizeDelta});
}

std::string TimeUtil::ToStringCountdownDays(TimeSpan timeSpan) {
  // The second unit is left out when it is zero, and smaller units do not take its place: 2 days,
  // 0 hours and 40 minutes shows only the days. Under a minute still shows 1.
  const int d = timeSpan.Days(), h = timeSpan.Hours(), m = timeSpan.Minutes();
  if (d >= 1) {
    if (h >= 1) return DotNetFormat::Format("{0}<size=-16>D</size> {1}<size=-16>H</size>", {d, h});
    return DotNetFormat::Format("{0}<size=-16>D</size>", {d});
  }
  if (h >= 1) {
    if (m >= 1) return DotNetFormat::Format("{0}<size=-16>H</size> {1}<size=-16>M</size>", {h, m});
    return DotNetFormat::Format("{0}<size=-16>H</size>", {h});
  }
  return DotNetFormat::Format("{0}<size=-16>M</size>", {std::max(m, 1)});
}

std::string TimeUtil::ToStringCountdownDays_localized(TimeSpan timeSpan) {
  // Picks units exactly as ToStringCountdownDays does, with one translation key per combination;
  // change the two together.
  const int d = timeSpan.Days(), h = timeSpan.Hours(), m = timeSpan.Minutes();
  if (d >= 1) {
    if (h >= 1) return Term("General/TimeSpanDaysHours", {Num(d), Num(h)});
    return Term("General/TimeSpanDays", {Num(d)});
  }
  if (h >= 1) {
    if (m >= 1) return Term("General/TimeSpanHoursMinutes", {Num(h), Num(m)});
    return Term("General/TimeSpanHours", {Num(h)});
  }
  return Term("General/TimeSpanMinutes", {Num(std::max(m, 1))});
}

std::string TimeUtil::ToDaysHoursMinutesAgo_localized(TimeSpan timespan) {
  const int d = timespan.Days(), h = timespan.Hours(), m = timespan.Minutes();
  // Unlike the countdown texts, a zero second unit is passed on, and under a minute gives 0
  // minutes.
  if (d >= 1) return Term("General/Days_hours_ago", {Num(d), Num(h)});
  if (h >= 1) return Term("General/Hours_minutes_ago", {Num(h), Num(m)});
  return Term("General/Minutes_ago", {Num(m)});
}

std::string TimeUtil::ToDaysHoursMinutesAgo_localized(int64_t totalMilliSeconds) {
  // Divides before narrowing: 32 bits hold about 68 years of seconds, but only about 24 days of
  // milliseconds.
  const int32_t seconds = static_cast<int32_t>(totalMilliSeconds / 1000);
  return ToDaysHoursMinutesAgo_localized(TimeSpan::FromParts(0, 0, 0, seconds));
}

std::string TimeUtil::ToTimeAgo(const DateTime& dateTime) {
  // The minimum date stands for no date at all.
  if (dateTime == DateTime::MinValue()) return "-";
  const TimeSpan span = serverTime() - dateTime;
  const int days = span.Days();
  // A date ahead of the server time gives a negative span and also lands here.
  if (span <= TimeSpan::FromParts(0, 0, 60, 0)) return Term("General/LessThanAnHourAgo", {});
  if (span <= TimeSpan::FromParts(0, 24, 0, 0)) {
    if (span.Hours() >= 2) return Term("General/HoursAgo", {Num(span.Hours())});
    return Term("General/AboutAnHourAgo", {});
  }
  if (span <= TimeSpan::FromParts(30, 0, 0, 0)) {
    if (days >= 2) return Term("General/DaysAgo", {Num(days)});
    return Term("General/AboutADayAgo", {});
  }
  if (span <= TimeSpan::FromParts(365, 0, 0, 0)) {
    // Months count as 30 days and years as 365, both cut down: 100 days gives 3 months, and 800
    // days gives 2 years further below.
    if (days >= 31) return Term("General/MonthsAgo", {Num(days / 30)});
    return Term("General/AboutAMonthAgo", {});
  }
  if (days >= 366) return Term("General/YearsAgo", {Num(days / 365)});
  return Term("General/AboutAYearAgo", {});
}

std::string TimeUtil::ToStringLargestOnly(TimeSpan timeSpan) {
  // Cuts down instead of rounding and keeps the plural, so 47 hours reads "1 days". A span of zero
  // falls through to "0 ticks".
  if (timeSpan.Days() >= 1) return Num(timeSpan.Days()) + " days";
  if (timeSpan.Hours() >= 1) return Num(timeSpan.Hours()) + " hours";
  if (timeSpan.Minutes() >= 1) return Num(timeSpan.Minutes()) + " minutes";
  if (timeSpan.Seconds() >= 1) return Num(timeSpan.Seconds()) + " seconds";
  if (timeSpan.Milliseconds() >= 1) return Num(timeSpan.Milliseconds()) + " milliseconds";
  return Num(timeSpan.ticks) + " ticks";
}

std::string TimeUtil::ToStringLargestTwoOnlyCompact(TimeSpan timeSpan) {
  const int d = timeSpan.Days(), h = timeSpan.Hours(), m = timeSpan.Minutes(), s = timeSpan.Seconds();
  std::string out;
  if (d >= 1) out += Num(d) + "d ";
  if (h >= 1) out += Num(h) + "h ";
  // Minutes appear only without days, and seconds only without days or hours, which limits the
  // text to two units. One day and 5 minutes is just "1d ". The trailing space stays, and a zero
  // span gives an empty text.
  if (d == 0 && m >= 1) out += Num(m) + "min ";
  if (d == 0 && h == 0 && s >= 1) out += Num(s) + "s ";
  return out;
}

std::string TimeUtil::ToStringLogFriendly(TimeSpan timeSpan) {
  // Lists each non-zero unit, so a span under a millisecond gives an empty text. A trailing space
  // remains unless milliseconds end it.
  std::string out;
  if (timeSpan.Days() > 0) out += Num(timeSpan.Days()) + " days ";
  if (timeSpan.Hours() > 0) out += Num(timeSpan.Hours()) + " hours ";
  if (timeSpan.Minutes() > 0) out += Num(timeSpan.Minutes()) + " minutes ";
  if (timeSpan.Seconds() > 0) out += Num(timeSpan.Seconds()) + " seconds ";
  if (timeSpan.Milliseconds() > 0) out += Num(timeSpan.Milliseconds()) + " milliseconds";
  return out;
}

// The device culture's short forms (the shipped culture is English, United States).
std::string TimeUtil::ToUIDate(const DateTime& date) { return date.ToString("M/d/yyyy"); }
std::string TimeUtil::ToUITime(const DateTime& date) { return date.ToString("h:mm tt"); }
std::string TimeUtil::ToUIDateAndTime(const DateTime& date) { return ToUIDate(date) + " " + ToUITime(date); }
// Dots replace the colons of the time because Windows does not allow colons in file names.
std::string TimeUtil::ToFilenameSafeString(const DateTime& time) { return time.ToString("yyyy-MM-ddTHH.mm.ss"); }

std::string TimeUtil::TimeZoneString() {
  const int h = TimeZoneInfo::Local().GetUtcOffset(DateTime::UtcNow()).Hours();
  // A negative number brings its own minus sign, so only the other case adds a plus. Just whole
  // hours are shown: an offset of 5:30 reads "GMT+5".
  return h < 0 ? "GMT" + Num(h) : "GMT+" + Num(h);
}

std::string TimeUtil::GetDayOfWeekName(int32_t dayOfWeek) {
  static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Days run from 0 for Sunday to 6; other numbers are returned as digits instead of indexing past
  // the table.
  if (dayOfWeek < 0 || dayOfWeek > 6) return Num(dayOfWeek);
  return kNames[dayOfWeek];
}

std::string TimeUtil::DayOfWeekName(const DateTime& date) {
  return GetDayOfWeekName(static_cast<int32_t>(date.DayOfWeek()));
}

std::string TimeUtil::GetMonthName(int32_t month) {
  // Month names of the interface language; the shipped tables are English.
  static const std::map<std::string, std::array<const char*, 12>> kNames = {
      {"en",
       {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
        "December"}},
      {"sv",
       {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti", "september", "oktober", "november",
        "december"}},
      {"de",
       {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
        "Dezember"}},
  };
  if (month < 1 || month > 12) return {};
  auto it = kNames.find(LocalizationManager::CurrentLanguageCode());
  // Languages without a table use English, so the "en" entry must stay or the lookup below would
  // dereference the end iterator.
  if (it == kNames.end()) it = kNames.find("en");
  return it->second[static_cast<size_t>(month - 1)];
}

std::string TimeUtil::MonthName(const DateTime& date) { return GetMonthName(date.Month()); }

// ---- hooks ----

void TimeUtil::ResetState() {
  // Clears memory only. The saved sample and zone stay in preferences, so serverTime() afterwards
  // estimates from them, and the next UpdateServerTime runs the first-time hooks again.
  ClockState& s = S();
  s.timeZoneInfo.reset();
  s.useCachedTimeZoneInfo = false;
  s.hasServerTime = false;
  s.serverTimeSample = DateTime();
  s.lastUpdatedServerTime = 0.0f;
  s.pendingRequestPromise.reset();
}

// ---- one request in flight ----

Tessolt::Promise<> GetServerTimeSpamProtected::SendRequest(const TimeUtil::Listener& listener) {
  // With a server time known the backend is not asked again.
  if (TimeUtil::hasServerTime()) return Tessolt::PromiseFactory::StartNew(listener, nullptr);

  ClockState& s = S();
  // Only the caller that finds nothing in flight sends a request; the others go straight to the
  // joining code at the end.
  if (!s.pendingRequestPromise) {
    const auto& serverTimeRequest = FoundationServices::Get().serverTimeRequest;
    if (!serverTimeRequest) {
      // Nothing can ask the backend: the caller hears so one frame later.
      Tessolt::Deferred<> mine;
      Tessolt::PromiseFactory::StartNew(listener, [mine]() mutable {
        mine.Reject(Tessolt::Value(std::string("No backend to ask for the server time")));
      });
      return mine.Promise();
    }
    Tessolt::Deferred<> request;
    // Stored before the request is sent, so a SendRequest made from inside that call joins this
    // one instead of sending a second.
    s.pendingRequestPromise = request.Promise();
    // The request runs on the global host, not on the caller, so a caller that goes away
    // cannot leave it unsettled for everyone after it.
    Tessolt::Promise<> sent = serverTimeRequest(TimeUtil::Listener(Tessolt::PromiseFactory::GlobalHost()));
    // Shared by pointer because the handlers can run after this function has returned.
    auto settled = std::make_shared<bool>(false);
    sent.Done([request, settled]() mutable {
      *settled = true;
      // Cleared before resolving, so a handler that calls SendRequest again does not join a
      // request that is already over. The failure path keeps the same order.
      S().pendingRequestPromise.reset();
      request.Resolve();
    });
    sent.Fail([request, settled](const Tessolt::Value& reason) mutable {
      *settled = true;
      S().pendingRequestPromise.reset();
      request.Reject(reason);
    });
    // A request that settled before its handlers were attached would never report.
    if (!*settled && sent.State() != Tessolt::DeferredState::Pending) {
      S().pendingRequestPromise.reset();
      if (sent.State() == Tessolt::DeferredState::Resolved)
        request.Resolve();
      else
        request.Reject(Tessolt::Value(std::string("The server time request failed")));
    }
    // An empty slot here means the request ended during this call, so there is no shared promise
    // left to join.
    if (!s.pendingRequestPromise) {
      // Already settled: pass the outcome on one frame later, as for a known time.
      Tessolt::Deferred<> mine;
      const bool ok = request.State() == Tessolt::DeferredState::Resolved;
      Tessolt::PromiseFactory::StartNew(listener, [mine, ok]() mutable {
        if (ok)
          mine.Resolve();
        else
          mine.Reject(Tessolt::Value(std::string("The server time request failed")));
      });
      return mine.Promise();
    }
  }

  // Every caller, the first included, gets its own deferred, settled only while its listener
  // lives.
  Tessolt::Deferred<> mine;
  // The handlers keep their own copy, as the caller's reference may be gone by the time the
  // request settles.
  const TimeUtil::Listener keep = listener;
  s.pendingRequestPromise->Done([mine, keep](const Tessolt::Value& v) mutable {
    // If the listener has died, this caller's promise stays pending for good and its handlers do
    // not run.
    if (keep.IsAlive()) mine.Resolve(v);
  });
  s.pendingRequestPromise->Fail([mine, keep](const Tessolt::Value& reason) mutable {
    if (keep.IsAlive()) mine.Reject(reason);
  });
  return mine.Promise();
}

bool GetServerTimeSpamProtected::hasPendingRequest() { return S().pendingRequestPromise.has_value(); }
// Forgets only the request in flight; unlike TimeUtil::ResetState it keeps the server time and the
// zone.
void GetServerTimeSpamProtected::ResetState() { S().pendingRequestPromise.reset(); }

}  // namespace ZarnothUtils
