// Profile, statistics, tutorial and missions sections: nation and region looked up again after
// loading, the daily login streak on the server's UTC calendar, championship and event
// statistics counted once per event and group, streak counters and the onboarding variant.
#include "ProgressFixture.h"

#include "foundation/build/BuildInfo.h"
#include "foundation/json/JsonUtil.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Missions.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Stats.h"
#include "userdata/MyUserData.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

namespace {

// Every test works on the global PlayerData() after a full load, so values filled in while loading
// are already there. Changes go straight to the live sections, and the expected counters in a test
// add up from call to call, which makes the order of the calls part of the test.
class ProfileStatsSections : public udtest::ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    ASSERT_TRUE(LoadAll());
  }
  void TearDown() override {
    // The nation table is global; without this, nations loaded by one test would still be found by
    // the next.
    UserNation::Unload();
    ProgressTest::TearDown();
  }
  // Returns a reference to the live record, so repeated calls within a test all change the same
  // counters.
  static UD::Stats& stats() { return PlayerData().stats.data; }
  // The table is built from bytes, hence the copies. The assertion returns from this helper only;
  // the calling test is marked failed but goes on.
  static void LoadNations(const std::string& nations, const std::string& regions) {
    const auto built = UserNation::BuildTable(std::vector<uint8_t>(nations.begin(), nations.end()),
                                              std::vector<uint8_t>(regions.begin(), regions.end()));
    ASSERT_TRUE(built) << built.error();
  }
  static DateTime Utc(int y, int mo, int d, int h, int mi) {
    return DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Utc);
  }
};

}  // namespace

TEST_F(ProfileStatsSections, TheLoginStreakFollowsTheServersUtcCalendar) {
  // Without a server time the check reports no new day and leaves the stored date at 0, so the
  // device's clock cannot start a streak.
  EXPECT_FALSE(stats().CheckLastLogin()) << "no server time";
  EXPECT_EQ(stats().lastLoginDate, 0);

  struct Login {
    DateTime at;
    bool newDay;
    int32_t streak;
    int32_t daysSince;
  };
  // The rows build on one another and must stay in order. The streak counts days that directly
  // follow a login, so the first login gives 0 and the next day 1. From 11 to 13 January the gap
  // is two days: the streak falls back to 0 and daysSince becomes 2. On the 14th the streak is 1
  // again and daysSince returns to 0.
  const Login logins[] = {
      {Utc(2025, 1, 10, 23, 59), true, 0, 0},  // the first login ever
      {Utc(2025, 1, 11, 0, 1), true, 1, 0},    // two minutes later, past midnight
      {Utc(2025, 1, 11, 22, 0), false, 1, 0},  // the same day
      {Utc(2025, 1, 13, 8, 0), true, 0, 2},    // a day skipped
      {Utc(2025, 1, 14, 0, 0), true, 1, 0},
  };
  for (const Login& l : logins) {
    SetServerTime(l.at);
    EXPECT_EQ(stats().CheckLastLogin(), l.newDay) << l.at.ToRoundTripString();
    EXPECT_EQ(stats().loginStreak, l.streak) << l.at.ToRoundTripString();
    EXPECT_EQ(stats().daysSinceLastLogin, l.daysSince) << l.at.ToRoundTripString();
    // The stored binary value is decoded and compared by day alone, since the login's time of day
    // does not matter here.
    EXPECT_EQ(UD::Stats::FromBinary(stats().lastLoginDateStats).Date(), l.at.Date());
  }
  // The stored binary form carries the UTC kind in its top bits.
  EXPECT_EQ(static_cast<uint64_t>(stats().lastLoginDate) >> 62, 1u);
}

TEST_F(ProfileStatsSections, EventStatisticsCountOncePerEventAndGroup) {
  // Arguments are the rank, the event id and the group. The ignored call must not mark event 1 in
  // "g" as counted, or the next call with rank 2 would be dropped.
  stats().UpdateChampionshipStats(0, 1, "g");
  EXPECT_EQ(stats().championshipsPlayed, 0) << "rank 0 is no result";
  stats().UpdateChampionshipStats(2, 1, "g");
  // An exact repeat, as when the same result is reported twice, changes nothing.
  stats().UpdateChampionshipStats(2, 1, "g");
  EXPECT_EQ(stats().championshipsPlayed, 1);
  EXPECT_EQ(stats().championshipsTop3, 1);
  EXPECT_EQ(stats().championshipsTop10, 1);
  EXPECT_EQ(stats().championshipsWon, 0);
  stats().UpdateChampionshipStats(1, 1, "g2");
  EXPECT_EQ(stats().championshipsPlayed, 2) << "a new group counts again";
  EXPECT_EQ(stats().championshipsWon, 1);
  stats().UpdateChampionshipStats(7, 2, "g");
  // The counted ranks are 2, 1 and 7. Two of them lie in the top three and all three in the top
  // ten, and their sum is 10.
  EXPECT_EQ(stats().championshipsTop3, 2);
  EXPECT_EQ(stats().championshipsTop10, 3);
  EXPECT_EQ(stats().championshipsRankSum, 10);

  // "Highest" means the best place, which is the smallest number. The first result, 5, replaces
  // the empty start value, and the later 9 does not replace 5.
  stats().UpdateEventStats(5, 40, "g", UD::Stats::kJamEventType);
  EXPECT_EQ(stats().highestJamGlobalRank, 5) << "after none";
  stats().UpdateEventStats(9, 41, "g", UD::Stats::kJamEventType);
  EXPECT_EQ(stats().highestJamGlobalRank, 5);
  stats().UpdateEventStats(9, 41, "g", UD::Stats::kJamEventType);
  EXPECT_EQ(stats().jamsEntered, 2);
  // 5 + 9 = 14: the repeated report of event 41 adds neither a jam nor its rank.
  EXPECT_EQ(stats().eventJamRankSum, 14);
  // An event of another type raises the total to 3 and leaves the jam count at 2.
  stats().UpdateEventStats(3, 42, "g", 1);
  EXPECT_EQ(stats().eventsEntered, 3);
  EXPECT_EQ(stats().jamsEntered, 2);
  const nlohmann::ordered_json j = stats();
  // JSON objects allow text keys only, so the number 41 is looked up as "41"; its value is the
  // group it was counted for.
  EXPECT_EQ(j["eventIds"]["41"], "g") << "event ids are written as text keys";
}

TEST_F(ProfileStatsSections, StreakCountersAndTrackCounts) {
  stats().VersusWin();
  stats().VersusWin();
  // A loss sets the win streak to 0 and starts the losing streak, while the longest win streak
  // keeps its 2.
  stats().VersusLoss();
  EXPECT_EQ(stats().versusWinStreak, 0);
  EXPECT_EQ(stats().versusLoseStreak, 1);
  EXPECT_EQ(stats().longestVersusWinStreak, 2);
  stats().CareerWin();
  stats().CareerLoss();
  // A win and a loss both count as attempts; the win alone raises careerTop3.
  EXPECT_EQ(stats().careerAttempts, 2);
  EXPECT_EQ(stats().careerTop3, 1);
  EXPECT_EQ(stats().careerLoseStreak, 1);
  stats().CheckLongestAirtime(3.5);
  // A shorter jump must not lower the record.
  stats().CheckLongestAirtime(2.0);
  EXPECT_DOUBLE_EQ(stats().longestAirtime, 3.5);
  stats().UpdateTrackResult("t");
  stats().UpdateTrackResult("t");
  EXPECT_EQ(stats().tracksPlayedAmount.at("t"), 2);
  // No call in this test sets this field; the load in SetUp did.
  EXPECT_EQ(stats().firstInstallGameVersion, ZarnothUtils::BuildInfo::versionAndBuild()) << "filled on load";
}

TEST_F(ProfileStatsSections, NationAndRegionAreLookedUpAgainFromTheKeys) {
  // A region row starts with its nation's key, which ties "AB" to SE and "03" to NO. Region keys
  // are therefore looked up within a nation, not across the whole table.
  LoadNations("SE,Sweden,Sverige\nNO,Norway,Norge\n", "SE,AB,Stockholm,\nNO,03,Oslo,\n");
  auto& section = PlayerData().profile;
  struct Case {
    const char* text;
    const char* nation;  // "" none
    const char* region;
  };
  // In the last row the unknown nation "XX" ends with no nation, and so with no region either,
  // although "AB" exists under SE.
  const Case cases[] = {
      {R"({"nationKey":"SE","regionKey":"AB"})", "SE", "AB"},
      // The stored copies are replaced by the table's objects; a stale record follows the key.
      {R"({"nationKey":"NO","regionKey":"03","nation":{"id":"SE","name":"x"},"region":{"id":"AB"}})", "NO", "03"},
      // A region of another nation ends with none.
      {R"({"nationKey":"SE","regionKey":"03","region":{"id":"03","name":"Oslo"}})", "SE", ""},
      {R"({"nationKey":"XX","regionKey":"AB"})", "", ""},
  };
  for (const Case& c : cases) {
    // The same section object serves all rows, so a nation or region left over from the row before
    // would show up as a mismatch.
    section.SetRecordText(c.text);
    section.data.OnLoad();
    EXPECT_EQ(section.data.nation ? section.data.nation->id : "", c.nation) << c.text;
    EXPECT_EQ(section.data.region ? section.data.region->id : "", c.region) << c.text;
    if (section.data.nation) {
      // This compares pointers, not contents: the section must share the table's object and not
      // keep a copy read from the record.
      EXPECT_EQ(section.data.nation, UserNation::GetNation(c.nation)) << "the table's own";
    }
  }
  // The opposite direction: before saving, the keys are taken from the objects, so changing the
  // nation or region object is enough to change what is stored.
  section.data.nation = UserNation::GetNation("NO");
  section.data.region = section.data.nation->GetRegion("03");
  section.data.BeforeSave();
  EXPECT_EQ(section.data.nationKey.str(), "NO");
  EXPECT_EQ(section.data.regionKey.str(), "03");
  // A removed region must clear its key too, otherwise the next load would look the old region up
  // again.
  section.data.region = nullptr;
  section.data.BeforeSave();
  EXPECT_FALSE(section.data.regionKey.has_value()) << "none without a region";
  const nlohmann::ordered_json j = section.data;
  EXPECT_EQ(j["nation"]["regions"][0]["name"], "Oslo");
  // ordered_json keeps the order of insertion, so the last entry is the one written last.
  EXPECT_EQ(std::prev(j.end()).key(), "region") << "written after the fields";
  EXPECT_EQ(j["profileFrameId"], "none");
}

TEST_F(ProfileStatsSections, ProfileRules) {
  auto& p = PlayerData().profile.data;
  const DateTime now = Utc(2025, 5, 1, 12, 0);
  EXPECT_TRUE(p.ShouldShowEndRaceAdRewardPopup(now));
  // The denial lasts two hours from now: hidden after one hour, shown again after 2.01. The exact
  // two-hour mark is not tested.
  p.StartRewardPopupDeniedTimer(now, 2);
  EXPECT_FALSE(p.ShouldShowEndRaceAdRewardPopup(now.AddHours(1)));
  EXPECT_TRUE(p.ShouldShowEndRaceAdRewardPopup(now.AddHours(2.01)));
  EXPECT_EQ(p.adRewardPopupDeniedCount, 1);
  p.ResetRewardPopupDeniedTimer();
  // Clearing the timer brings the popup back at once, even at the moment the denial began.
  EXPECT_TRUE(p.ShouldShowEndRaceAdRewardPopup(now));

  // Both calls count as races, and the flag adds a victory for the first alone: 2 races, 1
  // victory.
  p.AddNewPlayVsFriendRace("f", true);
  p.AddNewPlayVsFriendRace("f", false);
  EXPECT_EQ(p.GetPlayVsFriendCounter("f").raceCounter, 2);
  EXPECT_EQ(p.GetPlayVsFriendCounter("f").victoryCounter, 1);
  // An unknown friend reads as zero counters and not as an error.
  EXPECT_EQ(p.GetPlayVsFriendCounter("nobody").raceCounter, 0);

  EXPECT_FALSE(p.IsRequestPendingZarnId("p", ""));
  // With "r2" stored for this player, asking for "r2" itself gives false, while an empty id or a
  // different one such as "r1" gives true. Without an entry, the empty id gave false above.
  p.pendingFriendsRequestsZarnId["p"] = "r2";
  EXPECT_TRUE(p.IsRequestPendingZarnId("p", ""));
  EXPECT_FALSE(p.IsRequestPendingZarnId("p", "r2"));
  EXPECT_TRUE(p.IsRequestPendingZarnId("p", "r1"));

  EXPECT_FALSE(p.HasUpdatedApp()) << "no version stored";
  p.lastAppUpdate = UD::VersionNumber("0.0.1");
  EXPECT_TRUE(p.HasUpdatedApp()) << "1.4.12 is newer";
  p.lastAppUpdate = UD::VersionNumber("9.9.9");
  EXPECT_FALSE(p.HasUpdatedApp()) << "the developer version is not a version";
  // Text that does not parse gives the default version as a whole; the leading 3.12 is not kept.
  EXPECT_EQ(UD::VersionNumber("3.12.7 (88)"), UD::VersionNumber()) << "the maintenance part must be a number";
}

TEST_F(ProfileStatsSections, TheOnboardingVariantIsNeverNull) {
  auto& section = PlayerData().onboarding;
  // A null number becomes 0 and does not stop the rest of the record from loading, as the garage
  // flag shows.
  section.SetRecordText(R"({"onboardingVersion":null,"garage":{"hasSeenGoToSledGarage":true}})");
  EXPECT_EQ(section.data.onboardingVersion, 0);
  EXPECT_TRUE(section.data.garage.hasSeenGoToSledGarage);
  EXPECT_EQ(nlohmann::ordered_json(section.data)["onboardingVersion"], 0);
  section.data.onboardingVersion = 3;
  // Restarting clears the nested garage flags and also sets the variant back from 3 to 0.
  section.data.RestartOnboarding();
  EXPECT_FALSE(section.data.garage.hasSeenGoToSledGarage);
  EXPECT_EQ(section.data.onboardingVersion, 0);
  EXPECT_FALSE(section.data.hasCompletedTutorial()) << "zone 2 not owned";
  // Owning zone 2 completes the tutorial, and the answer comes from a replaceable service. The
  // change is global; the base fixture installs the saved services again in its TearDown.
  UserDataServices::Edit([](auto& s) { s.ownsZone = [](int32_t z) { return z <= 2; }; });
  EXPECT_TRUE(section.data.hasCompletedTutorial());
}

namespace {
// The JSON functions below must stay in the same namespace as this type, since nlohmann finds them
// by argument-dependent lookup.
struct StreakGoal : UD::DailyGoal {
  int target = 0;
};
void to_json(ZarnothUtils::Json& j, const StreakGoal& g) { j = {{"target", g.target}}; }
// A missing target reads as 0 and does not throw.
void from_json(const ZarnothUtils::Json& j, StreakGoal& g) { g.target = j.value("target", 0); }
}  // namespace

TEST_F(ProfileStatsSections, DailyGoalsAreReadBackOnlyAsRegisteredKinds) {
  // The name given here becomes the "$type" text, and it must be registered before the record is
  // written or read.
  ZarnothUtils::JsonTypes<UD::DailyGoal>::Register<StreakGoal>("StreakGoal");
  auto goal = std::make_shared<StreakGoal>();
  goal->target = 4;
  PlayerData().missions.data.dailyGoals = {goal};
  const nlohmann::ordered_json j = PlayerData().missions.data;
  // The tag comes first and the goal's own fields follow, although to_json above writes the target
  // alone.
  EXPECT_EQ(j["dailyGoals"][0].dump(), R"({"$type":"StreakGoal","target":4})");
  const auto back = j.get<UD::Missions>();
  ASSERT_EQ(back.dailyGoals.size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<StreakGoal>(back.dailyGoals[0])->target, 4);
  // An unregistered tag fails the whole record; the goal is not skipped and no plain DailyGoal
  // takes its place.
  EXPECT_THROW(nlohmann::ordered_json::parse(R"({"dailyGoals":[{"$type":"Elsewhere"}]})").get<UD::Missions>(),
               ZarnothUtils::JsonTypeError);
}
