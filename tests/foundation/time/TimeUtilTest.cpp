// The server clock: stored samples across runs, the cached zone, conversions and texts, one
// server-time request shared by every caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FoundationServices.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "shared/TempDir.h"

using namespace ZarnothUtils;

namespace ZarnothUtils {
inline void PrintTo(const DateTime& t, std::ostream* os) { *os << t.ToRoundTripString(); }
}  // namespace ZarnothUtils
using engine::Preferences;

namespace {

DateTime g_deviceNow;
DateTime DeviceNow() { return g_deviceNow; }

DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime(y, mo, d, h, mi, s, ms, DateTimeKind::Utc);
}

class TimeUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    Preferences::Reload();
    Preferences::DeleteAll();
    g_deviceNow = Utc(2024, 3, 10, 12, 0, 0);
    DateTime::SetUtcNowSource(&DeviceNow);
    TimeZoneInfo::SetLocalOverride(TimeZoneInfo("Test/Device", "DEV-1"));
    TimeUtil::ResetState();
    ZarnothUtils::FoundationServices::Install({});
    LocalizationManager::Reset();
  }
  void TearDown() override {
    TimeUtil::ResetState();
    ZarnothUtils::FoundationServices::Install({});
    ZarnothUtils::Log::SetBreadcrumbSink(nullptr);
    DateTime::SetUtcNowSource(nullptr);
    TimeZoneInfo::SetLocalOverride(std::nullopt);
    LocalizationManager::Reset();
    engine::Engine::Reset();
    Preferences::DeleteAll();
  }
  testkit::TempDir dir_{"clock"};
};

}  // namespace

TEST_F(TimeUtilTest, WithoutAnyAnswerTheClockIsTheEpoch) {
  EXPECT_FALSE(TimeUtil::hasServerTime());
  EXPECT_FALSE(TimeUtil::hasOfflineServerTime());
  EXPECT_EQ(TimeUtil::serverTime(), Utc(1970, 1, 1));
  EXPECT_EQ(TimeUtil::serverTime().Kind(), DateTimeKind::Utc);
  Preferences::SetString(TimeUtil::kServerTimeSampleKey, "not a date");
  EXPECT_EQ(TimeUtil::serverTime(), Utc(1970, 1, 1));
}

TEST_F(TimeUtilTest, StoredSampleAdvancesByRealTimeOfThisRun) {
  Preferences::SetString(TimeUtil::kServerTimeSampleKey, "03/07/2024 14:05:09");
  engine::Engine::StepFrame(10.5);
  const DateTime t = TimeUtil::serverTime();
  EXPECT_EQ(t, DateTime(2024, 3, 7, 14, 5, 19, 500));
  EXPECT_EQ(t.Kind(), DateTimeKind::Unspecified);
  EXPECT_FALSE(TimeUtil::hasServerTime());
  EXPECT_TRUE(TimeUtil::hasOfflineServerTime());
}

TEST_F(TimeUtilTest, StoredSampleAlsoCountsTheTimeBetweenRuns) {
  // A run receives an answer, then ends; the next run starts three days later by the device.
  g_deviceNow = Utc(2024, 3, 7, 14, 0, 0);
  TimeUtil::UpdateServerTime(Utc(2024, 3, 7, 14, 5, 9));
  TimeUtil::ResetState();
  engine::Engine::Reset();
  g_deviceNow = Utc(2024, 3, 10, 14, 0, 0);
  EXPECT_EQ(TimeUtil::serverTime(), DateTime(2024, 3, 10, 14, 5, 9));
  engine::Engine::StepFrame(2.0);
  g_deviceNow = g_deviceNow.AddSeconds(2);
  EXPECT_EQ(TimeUtil::serverTime(), DateTime(2024, 3, 10, 14, 5, 11));

  // A device clock set back behind the stored moment is not trusted: real time only.
  g_deviceNow = Utc(2024, 3, 1);
  EXPECT_EQ(TimeUtil::serverTime(), DateTime(2024, 3, 7, 14, 5, 11));
}

TEST_F(TimeUtilTest, EveryAnswerIsASampleAndTheFirstOneTellsTheOtherLayers) {
  int dailyGoals = 0, firstInstall = 0;
  DateTime installTime;
  std::vector<std::string> crumbs;
  ZarnothUtils::FoundationServices::Edit([&](auto& s) {
    s.dailyGoalsRefresh = [&] { ++dailyGoals; };
    s.firstInstallDate = [&](const DateTime& t) {
      ++firstInstall;
      installTime = t;
    };
  });
  ZarnothUtils::Log::SetBreadcrumbSink([&](std::string_view line) { crumbs.emplace_back(line); });

  engine::Engine::StepFrame(5.0);
  TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 12, 0, 0));
  EXPECT_TRUE(TimeUtil::hasServerTime());
  EXPECT_EQ(Preferences::GetString(TimeUtil::kServerTimeSampleKey), "05/01/2024 12:00:00");
  EXPECT_EQ(dailyGoals, 1);
  EXPECT_EQ(firstInstall, 1);
  EXPECT_EQ(installTime, Utc(2024, 5, 1, 12, 0, 0));
  ASSERT_EQ(crumbs.size(), 1u);
  EXPECT_NE(crumbs[0].find("Got server time"), std::string::npos);
  EXPECT_NE(crumbs[0].find("TimeUtil:UpdateServerTime()"), std::string::npos);

  engine::Engine::StepFrame(3.0);
  EXPECT_EQ(TimeUtil::serverTime(), Utc(2024, 5, 1, 12, 0, 3));
  EXPECT_EQ(TimeUtil::serverTime().Kind(), DateTimeKind::Utc);

  // A later answer one minute earlier wins: the clock moves back.
  TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 11, 59, 3));
  EXPECT_EQ(TimeUtil::serverTime(), Utc(2024, 5, 1, 11, 59, 3));
  EXPECT_EQ(TimeUtil::serverTimeSample(), Utc(2024, 5, 1, 11, 59, 3));
  EXPECT_EQ(dailyGoals, 1);
  EXPECT_EQ(firstInstall, 1);
  EXPECT_EQ(crumbs.size(), 1u);
}

TEST_F(TimeUtilTest, TimeZoneIsReusedOnlyWhenStoredWithinADayOfServerTime) {
  const TimeZoneInfo stored("Test/Stored", "STO-5");
  const TimeZoneInfo device("Test/Device", "DEV-1");
  const DateTime now = Utc(2024, 5, 1, 12, 0, 0);
  struct Case {
    int hoursAgo;
    bool reused;
  };
  for (const Case& c : {Case{23, true}, Case{24, true}, Case{25, false}, Case{-30, true}}) {
    TimeUtil::ResetState();
    Preferences::SetString(TimeUtil::kTimeZoneInfoKey, stored.ToSerializedString());
    Preferences::SetString(TimeUtil::kTimeZoneInfoLastUpdatedKey,
                           std::to_string(now.AddHours(-c.hoursAgo).ToFileTimeUtc()));
    TimeUtil::UpdateServerTime(now);
    TimeUtil::UpdateTimeZoneInfo();
    EXPECT_EQ(TimeUtil::timeZoneInfo(), c.reused ? stored : device) << c.hoursAgo;
    if (!c.reused) {
      EXPECT_EQ(Preferences::GetString(TimeUtil::kTimeZoneInfoKey), device.ToSerializedString());
      EXPECT_EQ(Preferences::GetString(TimeUtil::kTimeZoneInfoLastUpdatedKey), std::to_string(now.ToFileTimeUtc()));
    }
    // Settled for the rest of the run: a changed device zone is not picked up.
    TimeZoneInfo::SetLocalOverride(TimeZoneInfo("Test/Other", "OTH+7"));
    TimeUtil::UpdateTimeZoneInfo();
    EXPECT_EQ(TimeUtil::timeZoneInfo(), c.reused ? stored : device);
    TimeZoneInfo::SetLocalOverride(device);
  }
  // Before any answer every refresh takes the device's zone.
  TimeUtil::ResetState();
  TimeUtil::UpdateTimeZoneInfo();
  EXPECT_EQ(TimeUtil::timeZoneInfo(), device);
  TimeZoneInfo::SetLocalOverride(TimeZoneInfo("Test/Other", "OTH+7"));
  TimeUtil::UpdateTimeZoneInfo();
  EXPECT_EQ(TimeUtil::timeZoneInfo().Id(), "Test/Other");
  // A damaged stored zone is replaced by the device's.
  TimeUtil::ResetState();
  Preferences::SetString(TimeUtil::kTimeZoneInfoKey, "garbage");
  Preferences::SetString(TimeUtil::kTimeZoneInfoLastUpdatedKey, std::to_string(now.ToFileTimeUtc()));
  TimeUtil::UpdateServerTime(now);
  TimeUtil::UpdateTimeZoneInfo();
  EXPECT_EQ(TimeUtil::timeZoneInfo().Id(), "Test/Other");
  // serverTimeLocal goes through the settled zone (UTC-7 here).
  EXPECT_EQ(TimeUtil::serverTimeLocal(), DateTime(2024, 5, 1, 5, 0, 0));
}

TEST_F(TimeUtilTest, Conversions) {
  EXPECT_EQ(TimeUtil::ServerMillisToDateTime(0), Utc(1970, 1, 1));
  EXPECT_EQ(TimeUtil::ServerMillisToDateTime(1709820309123), Utc(2024, 3, 7, 14, 5, 9, 123));
  EXPECT_EQ(TimeUtil::ServerMillisToDateTime(5).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(TimeUtil::DateTimeToServerMillis(Utc(2024, 3, 7, 14, 5, 9, 123).AddTicks(9999)), 1709820309123);
  EXPECT_EQ(TimeUtil::DateTimeToServerMillis(Utc(1970, 1, 1).AddTicks(-15000)), -1);  // toward zero
  // Device local zone is UTC+1 here.
  const DateTime local = TimeUtil::MillisecondsToLocalDate(0);
  EXPECT_EQ(local, DateTime(1970, 1, 1, 1, 0, 0));
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(TimeUtil::SecondsToLocalDate(86400), DateTime(1970, 1, 2, 1, 0, 0));

  const DateTime now = g_deviceNow;
  EXPECT_TRUE(TimeUtil::IsOlderThanSeconds(now.AddSeconds(10), 1e9f));  // the future counts as old
  EXPECT_FALSE(TimeUtil::IsOlderThanSeconds(now.AddSeconds(-10), 10.0f));
  EXPECT_TRUE(TimeUtil::IsOlderThanSeconds(now.AddSeconds(-10.5), 10.0f));
  EXPECT_FALSE(TimeUtil::IsOlderThanSeconds(DateTime::MinValue(), 3.0e38f));  // no overflow
  EXPECT_TRUE(TimeUtil::IsOlderThanTimeSpan(now.AddHours(-2), TimeSpan::FromHours(1)));

  struct Until {
    int nowHour;
    int targetHour;
    int wantHours;
  };
  for (const Until& u : {Until{23, 6, 7}, Until{5, 6, 1}, Until{6, 6, 0}})
    EXPECT_EQ(TimeUtil::TimeUntilTimeOfDay(DateTime(2024, 1, 1, u.nowHour, 0, 0), TimeSpan::FromHours(u.targetHour)),
              TimeSpan::FromHours(u.wantHours))
        << u.nowHour;

  struct Round {
    TimeSpan in;
    int step;
    TimeSpan want;
  };
  for (const Round& r : {Round{TimeSpan::FromMinutes(12), 5, TimeSpan::FromMinutes(10)},
                         Round{TimeSpan::FromMinutes(13), 5, TimeSpan::FromMinutes(15)},
                         Round{TimeSpan::FromParts(0, 0, 7, 30), 5, TimeSpan::FromMinutes(5)},
                         Round{TimeSpan::FromMinutes(45), 60, TimeSpan::FromMinutes(60)},
                         Round{TimeSpan::FromMinutes(7), 0, TimeSpan::FromMinutes(7)}})
    EXPECT_EQ(TimeUtil::RoundToNearestMinutes(r.in, r.step), r.want) << r.in.ToString();

  // Notifications: inside 10:00-22:00 local they stay, else 10:30 the next calendar day.
  EXPECT_EQ(TimeUtil::ToLocalTimeNotifications(Utc(2024, 1, 1, 12, 0, 0)), DateTime(2024, 1, 1, 13, 0, 0));
  const DateTime late = TimeUtil::ToLocalTimeNotifications(Utc(2024, 1, 1, 21, 30, 0));
  EXPECT_EQ(late, DateTime(2024, 1, 2, 10, 30, 0));
  EXPECT_EQ(late.Kind(), DateTimeKind::Unspecified);
  EXPECT_EQ(TimeUtil::ToLocalTimeNotifications(Utc(2024, 1, 31, 9, 30, 0)), DateTime(2024, 1, 31, 10, 30, 0));
  EXPECT_EQ(TimeUtil::ToLocalTimeNotifications(Utc(2024, 1, 31, 9, 0, 0)),
            DateTime(2024, 2, 1, 10, 30, 0));  // 10:00 is not inside
  EXPECT_EQ(TimeUtil::ToLocalTimeNotifications(Utc(2024, 1, 31, 8, 59, 0)), DateTime(2024, 2, 1, 10, 30, 0));
}

TEST_F(TimeUtilTest, UnitLetterTexts) {
  struct Case {
    TimeSpan t;
    int size;
    bool showSeconds, force;
    const char* want;
  };
  const Case cases[] = {
      {TimeSpan::FromSeconds(45), -10, true, false, "45<size=-10>S</size>"},
      {TimeSpan(0), -10, true, false, "1<size=-10>S</size>"},
      {TimeSpan::FromParts(0, 2, 5, 9), -10, true, false, "2<size=-10>H</size> 5<size=-10>M</size>"},
      {TimeSpan::FromParts(1, 2, 0, 0), -10, true, false, "1<size=-10>D</size> 2<size=-10>H</size>"},
      {TimeSpan::FromParts(1, 2, 3, 4), 8, true, true,
       "1<size=8>D</size> 2<size=8>H</size> 3<size=8>M</size> 4<size=8>S</size>"},
      {TimeSpan::FromParts(0, 2, 3, 4), -10, false, true,
       "2<size=-10>H</size> 3<size=-10>M</size> 4<size=-10>S</size>"},
      {TimeSpan::FromParts(0, 0, 3, 4), -10, true, true, "3<size=-10>M</size> 4<size=-10>S</size>"},
      {TimeSpan::FromParts(0, 0, 3, 4), -10, false, true, "3<size=-10>M</size>"},
      {TimeSpan::FromSeconds(20), -10, false, false, "1<size=-10>M</size>"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeUtil::ToUIString(c.t, c.size, c.showSeconds, c.force), c.want);

  struct Countdown {
    TimeSpan t;
    const char* want;
  };
  for (const Countdown& c : {Countdown{TimeSpan::FromParts(2, 3, 4, 0), "2<size=-16>D</size> 3<size=-16>H</size>"},
                             Countdown{TimeSpan::FromParts(2, 0, 4, 0), "2<size=-16>D</size>"},
                             Countdown{TimeSpan::FromParts(0, 3, 4, 0), "3<size=-16>H</size> 4<size=-16>M</size>"},
                             Countdown{TimeSpan::FromParts(0, 3, 0, 59), "3<size=-16>H</size>"},
                             Countdown{TimeSpan::FromSeconds(30), "1<size=-16>M</size>"}})
    EXPECT_EQ(TimeUtil::ToStringCountdownDays(c.t), c.want);

  struct Plain {
    TimeSpan t;
    const char* largest;
    const char* compact;
    const char* log;
  };
  for (const Plain& p : {Plain{TimeSpan::FromParts(1, 5, 3, 0), "1 days", "1d 5h ", "1 days 5 hours 3 minutes "},
                         Plain{TimeSpan::FromParts(0, 5, 3, 9), "5 hours", "5h 3min ", "5 hours 3 minutes 9 seconds "},
                         Plain{TimeSpan::FromParts(0, 0, 3, 9), "3 minutes", "3min 9s ", "3 minutes 9 seconds "},
                         Plain{TimeSpan::FromParts(0, 0, 0, 2, 7), "2 seconds", "2s ", "2 seconds 7 milliseconds"},
                         Plain{TimeSpan::FromMilliseconds(7), "7 milliseconds", "", "7 milliseconds"},
                         Plain{TimeSpan(42), "42 ticks", "", ""}})
    EXPECT_EQ(TimeUtil::ToStringLargestOnly(p.t) + "|" + TimeUtil::ToStringLargestTwoOnlyCompact(p.t) + "|" +
                  TimeUtil::ToStringLogFriendly(p.t),
              std::string(p.largest) + "|" + p.compact + "|" + p.log);

  const DateTime d(2024, 3, 7, 14, 5, 9);
  EXPECT_EQ(TimeUtil::ToFilenameSafeString(d), "2024-03-07T14.05.09");
  EXPECT_EQ(TimeUtil::ToUIDateAndTime(d), "3/7/2024 2:05 PM");
  EXPECT_EQ(TimeUtil::DayOfWeekName(d), "Thursday");
  EXPECT_EQ(TimeUtil::GetDayOfWeekName(0), "Sunday");
  EXPECT_EQ(TimeUtil::MonthName(d), "March");
  EXPECT_EQ(TimeUtil::GetMonthName(13), "");
}

TEST_F(TimeUtilTest, ZoneTextDropsTheOffsetsMinutes) {
  struct Case {
    const char* rule;
    const char* want;
  };
  for (const Case& c :
       {Case{"UTC0", "GMT+0"}, Case{"<+0530>-5:30", "GMT+5"}, Case{"<-0330>3:30", "GMT-3"}, Case{"EST5", "GMT-5"}}) {
    TimeZoneInfo::SetLocalOverride(TimeZoneInfo("Test/Zone", c.rule));
    EXPECT_EQ(TimeUtil::TimeZoneString(), c.want) << c.rule;
  }
}

TEST_F(TimeUtilTest, LocalisedTextsPickTermAndParameters) {
  // Each term shows its key and parameters so the table can be checked.
  for (const char* key : {"General/TimeSpanDaysHours", "General/TimeSpanDays", "General/TimeSpanHoursMinutes",
                          "General/TimeSpanHours", "General/TimeSpanMinutes", "General/Days_hours_ago",
                          "General/Hours_minutes_ago", "General/Minutes_ago", "General/LessThanAnHourAgo",
                          "General/HoursAgo", "General/AboutAnHourAgo", "General/DaysAgo", "General/AboutADayAgo",
                          "General/MonthsAgo", "General/AboutAMonthAgo", "General/YearsAgo", "General/AboutAYearAgo"})
    LocalizationManager::SetTerm(key, std::string(key) + "({0},{1})");

  struct Countdown {
    TimeSpan t;
    const char* want;
  };
  for (const Countdown& c : {Countdown{TimeSpan::FromParts(2, 3, 0, 0), "General/TimeSpanDaysHours(2,3)"},
                             Countdown{TimeSpan::FromParts(2, 0, 59, 0), "General/TimeSpanDays(2,{1})"},
                             Countdown{TimeSpan::FromParts(0, 3, 4, 0), "General/TimeSpanHoursMinutes(3,4)"},
                             Countdown{TimeSpan::FromParts(0, 3, 0, 0), "General/TimeSpanHours(3,{1})"},
                             Countdown{TimeSpan::FromSeconds(30), "General/TimeSpanMinutes(1,{1})"}})
    EXPECT_EQ(TimeUtil::ToStringCountdownDays_localized(c.t), c.want);

  EXPECT_EQ(TimeUtil::ToDaysHoursMinutesAgo_localized(TimeSpan::FromParts(1, 2, 3, 0)), "General/Days_hours_ago(1,2)");
  EXPECT_EQ(TimeUtil::ToDaysHoursMinutesAgo_localized(TimeSpan::FromParts(0, 2, 3, 0)),
            "General/Hours_minutes_ago(2,3)");
  EXPECT_EQ(TimeUtil::ToDaysHoursMinutesAgo_localized(TimeSpan::FromSeconds(20)), "General/Minutes_ago(0,{1})");
  EXPECT_EQ(TimeUtil::ToDaysHoursMinutesAgo_localized(int64_t{93784999}), "General/Days_hours_ago(1,2)");

  const DateTime now = Utc(2024, 5, 1, 12, 0, 0);
  TimeUtil::UpdateServerTime(now);
  struct Ago {
    TimeSpan before;
    const char* want;
  };
  for (const Ago& a : {Ago{TimeSpan::FromMinutes(60), "General/LessThanAnHourAgo({0},{1})"},
                       Ago{TimeSpan::FromMinutes(90), "General/AboutAnHourAgo({0},{1})"},
                       Ago{TimeSpan::FromHours(3), "General/HoursAgo(3,{1})"},
                       Ago{TimeSpan::FromHours(30), "General/AboutADayAgo({0},{1})"},
                       Ago{TimeSpan::FromDays(3), "General/DaysAgo(3,{1})"},
                       Ago{TimeSpan::FromDays(30.5), "General/AboutAMonthAgo({0},{1})"},
                       Ago{TimeSpan::FromDays(45), "General/MonthsAgo(1,{1})"},
                       Ago{TimeSpan::FromDays(400), "General/YearsAgo(1,{1})"},
                       Ago{TimeSpan::FromParts(365, 1, 0, 0), "General/AboutAYearAgo({0},{1})"},
                       Ago{-TimeSpan::FromHours(5), "General/LessThanAnHourAgo({0},{1})"}})
    EXPECT_EQ(TimeUtil::ToTimeAgo(now - a.before), a.want) << a.before.ToString();
  EXPECT_EQ(TimeUtil::ToTimeAgo(DateTime::MinValue()), "-");
}

namespace {

// Stands in for the backend: counts requests and lets the test answer them.
struct FakeBackend {
  int requests = 0;
  std::vector<Tessolt::Deferred<>> pending;
  void Install() {
    ZarnothUtils::FoundationServices::Edit([this](auto& s) {
      s.serverTimeRequest = [this](const TimeUtil::Listener&) {
        ++requests;
        pending.emplace_back();
        return pending.back().Promise();
      };
    });
  }
  void Answer(const DateTime& serverTime) {
    TimeUtil::UpdateServerTime(serverTime);  // as the request handler does before resolving
    pending.back().Resolve();
  }
};

engine::Handle<engine::Component> MakeListener(const char* name) {
  auto go = engine::GameObject::Create(name);
  return engine::Handle<engine::Component>(go->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
}

}  // namespace

TEST_F(TimeUtilTest, OneServerTimeRequestForAllCallers) {
  FakeBackend backend;
  backend.Install();
  auto a = MakeListener("a"), b = MakeListener("b"), c = MakeListener("c");
  int resolved = 0;
  for (auto& l : {a, b, c}) GetServerTimeSpamProtected::SendRequest(l).Done([&] { ++resolved; });
  EXPECT_EQ(backend.requests, 1);
  backend.Answer(Utc(2024, 5, 1));
  engine::Engine::StepFrame();
  EXPECT_EQ(resolved, 3);
  EXPECT_FALSE(GetServerTimeSpamProtected::hasPendingRequest());

  // Known now: one frame later, without a request.
  bool fourth = false;
  GetServerTimeSpamProtected::SendRequest(a).Done([&] { fourth = true; });
  EXPECT_FALSE(fourth);
  engine::Engine::StepFrame();
  EXPECT_TRUE(fourth);
  EXPECT_EQ(backend.requests, 1);
}

TEST_F(TimeUtilTest, ACallerThatGoesAwayDoesNotBlockTheOthers) {
  FakeBackend backend;
  backend.Install();
  auto first = MakeListener("first"), later = MakeListener("later");
  bool firstSettled = false, laterResolved = false;
  GetServerTimeSpamProtected::SendRequest(first).Finally([&] { firstSettled = true; });
  GetServerTimeSpamProtected::SendRequest(later).Done([&] { laterResolved = true; });
  engine::Destroy(first->gameObject());
  engine::Engine::StepFrame();
  backend.Answer(Utc(2024, 5, 1));
  engine::Engine::StepFrame();
  EXPECT_TRUE(laterResolved);
  EXPECT_FALSE(firstSettled);  // its listener is gone: never settled
  EXPECT_FALSE(GetServerTimeSpamProtected::hasPendingRequest());
  EXPECT_EQ(backend.requests, 1);
}

TEST_F(TimeUtilTest, AFailedRequestRejectsEveryCallerAndTheNextCallAsksAgain) {
  FakeBackend backend;
  backend.Install();
  auto a = MakeListener("a"), b = MakeListener("b");
  std::vector<std::string> reasons;
  for (auto& l : {a, b})
    GetServerTimeSpamProtected::SendRequest(l).Fail([&](const std::string& why) { reasons.push_back(why); });
  backend.pending.back().Reject(Tessolt::Value(std::string("offline")));
  engine::Engine::StepFrame();
  EXPECT_EQ(reasons, (std::vector<std::string>{"offline", "offline"}));
  EXPECT_FALSE(GetServerTimeSpamProtected::hasPendingRequest());
  GetServerTimeSpamProtected::SendRequest(a);
  EXPECT_EQ(backend.requests, 2);

  // No backend at all: a rejection one frame later, and nothing left pending.
  ZarnothUtils::FoundationServices::Edit([](auto& s) { s.serverTimeRequest = nullptr; });
  GetServerTimeSpamProtected::ResetState();
  bool failed = false;
  GetServerTimeSpamProtected::SendRequest(a).Fail([&] { failed = true; });
  EXPECT_FALSE(failed);
  engine::Engine::StepFrame();
  EXPECT_TRUE(failed);
  EXPECT_FALSE(GetServerTimeSpamProtected::hasPendingRequest());
}
