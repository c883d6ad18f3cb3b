// The season's settings (dates in UTC and local time, the version gate, the wallet ids) and the
// timed experience boosts: conversion of boost items on the server clock, stacking, the items
// that wait for a server time, expiry on the server clock only, and the multiplier.
#include <gtest/gtest.h>

#include <string>

#include "TablesFixture.h"
#include "core/Preferences.h"
#include "foundation/files/GamePaths.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/time/TimeZoneInfo.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/economy/PlayerBuffs.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeUtil;
using ZarnothUtils::TimeZoneInfo;

// Builds a UTC time to the minute, with seconds and milliseconds at zero.
DateTime Utc(int y, int mo, int d, int h, int mi) { return DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Utc); }

// The device clock of these tests. The clock source is a plain function, which cannot reach a
// fixture member, so the time is a global; assigning to it moves the clock at once.
DateTime g_device = Utc(2024, 5, 1, 12, 0);
DateTime DeviceNow() { return g_device; }

// Sets up a season test on top of the table fixture, with empty preferences, fresh user data, no
// server time and a device clock under the test's control. The device clock and the server time
// are separate, and the boosts treat them differently, so tests set each on its own.
class SeasonTest : public economytest::TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    engine::Preferences::Reload();
    engine::Preferences::DeleteAll();
    GamePaths::RefreshFixed();
    TimeUtil::ResetState();
    g_device = Utc(2024, 5, 1, 12, 0);
    DateTime::SetUtcNowSource(&DeviceNow);
    glimra::testkit::FreshUserData();
  }
  void TearDown() override {
    glimra::testkit::FreshUserData();
    DateTime::SetUtcNowSource(nullptr);
    // Undone here and not in the test that sets it, so that it also happens when an assertion ends
    // that test early.
    TimeZoneInfo::SetLocalOverride(std::nullopt);
    TimeUtil::ResetState();
    GamePaths::RefreshFixed();
    engine::Preferences::Reload();
    TablesTest::TearDown();
  }
  // Marks the sections as loaded without reading a file. Boost items are not converted before
  // this, and what is already in the wallet stays.
  static void SectionsLoaded() {
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
  }
  static Wallet& W() { return PlayerData().wallet(); }
  static ZarnNet::Glimra::UserData::PlayerBuffsInfo& Buffs() { return PlayerData().playerBuffsInfo.data; }
};

TEST_F(SeasonTest, VersionGate) {
  struct Case {
    const char* minimum;
    bool supported;
  };
  // The build is 1.4.12 here.
  for (const Case& c :
       {Case{"0.0.0", true}, Case{"1.4.12", true}, Case{"1.4.13", false}, Case{"1.3.99", true}, Case{"1.5.0", false},
        Case{"0.99.99", true}, Case{"2.0.0", false}, Case{"1.4", false}, Case{"1.4.12.0", false}, Case{"", false},
        Case{"1..12", false}, Case{"1.4.x", false}, Case{"1.4. 12", false}}) {
    SCOPED_TRACE(c.minimum);
    // Parts are compared as numbers from the left, and the first difference decides: 1.3.99 fits
    // build 1.4.12 because 3 is below 4, whatever follows. A text that is not exactly three plain
    // numbers is refused, so "1.4" does not pass as 1.4.0.
    EXPECT_EQ(BattlePassInfo::IsSupported(c.minimum, 1, 4, 12), c.supported);
  }
  EXPECT_TRUE(BattlePassInfo::hasSupportedGameVersion()) << "the default 0.0.0 fits every build";
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"battle_pass_min_game_version":"99.0.0"})"));
  EXPECT_FALSE(BattlePassInfo::hasSupportedGameVersion());
}

TEST_F(SeasonTest, StartIsUtcWhileTheEndsAreLocalTime) {
  // In this notation the sign is reversed: EST-2 is two hours ahead of UTC. The end at 12:00 local
  // time is therefore 10:00 UTC, and 00:30 on 2 July falls on 1 July at 22:30. The start is not
  // shifted.
  TimeZoneInfo::SetLocalOverride(TimeZoneInfo("East2", "EST-2"));
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"battle_pass_season_start_date":"2024-06-01 12:00","battle_pass_season_end_date":"2024-06-30 12:00",
          "battle_pass_season_grace_period_end_date":"2024-07-02 00:30"})"));
  EXPECT_EQ(BattlePassInfo::startDate(), Utc(2024, 6, 1, 12, 0));
  EXPECT_EQ(BattlePassInfo::endDate(), Utc(2024, 6, 30, 10, 0));
  EXPECT_EQ(BattlePassInfo::gracePeriodEndDate(), Utc(2024, 7, 1, 22, 30));
  // The time left is measured from the server time: 09:00 to the end at 10:00 UTC is one hour.
  TimeUtil::UpdateServerTime(Utc(2024, 6, 30, 9, 0));
  EXPECT_EQ(BattlePassInfo::timeLeft().TotalHours(), 1.0);

  // Texts of another form: the start never comes and the ends have passed.
  for (const char* text : {"2024-06-01T12:00", "2024-6-01 12:00", "2024-02-30 12:00", "2024-06-01 24:00", ""}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues(std::string(R"({"battle_pass_season_start_date":")") + text +
                                                   R"(","battle_pass_season_end_date":")" + text + "\"}"));
    // Each text is wrong in one way: a T as separator, a month of one digit, a day that does not
    // exist, hour 24, or nothing at all.
    EXPECT_EQ(BattlePassInfo::startDate(), DateTime::MaxValue());
    EXPECT_EQ(BattlePassInfo::endDate(), DateTime::MinValue());
  }
}

TEST_F(SeasonTest, WalletIdsFollowTheSeasonName) {
  EXPECT_EQ(BattlePassInfo::versionName(), "");
  EXPECT_EQ(BattlePassExperience::experienceName(), "battle_pass_experience_");
  EXPECT_EQ(BattlePassExperience::totalExperience(), 0) << "no wallet yet";
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"battle_pass_name":"s7"})"));
  EXPECT_EQ(BattlePassExperience::experienceName(), "battle_pass_experience_s7");
  EXPECT_EQ(BattlePassPremium::premiumID(), "s7_premium");
  EXPECT_EQ(BattlePassPremium::GetFreeRewardName(3), "s7_free_3");
  EXPECT_EQ(BattlePassPremium::GetPremiumRewardName(12), "s7_premium_12");
  EXPECT_TRUE(BattlePassPremium::IsBattlePassPremium("rwd_battle_pass_premium"));
  EXPECT_FALSE(BattlePassPremium::IsBattlePassPremium("RWD_battle_pass_premium")) << "compared exactly";
  SectionsLoaded();
  W().EarnItems("battle_pass_experience_s7", 40, std::nullopt);
  W().AddBoughtItems("battle_pass_experience_s7", 10);
  W().SpendItems("battle_pass_experience_s7", 25);
  // The total is 40 earned plus 10 bought. Spending 25 would leave a balance of 25, but progress
  // in the season must not fall.
  EXPECT_EQ(BattlePassExperience::totalExperience(), 50) << "spending is ignored";
  EXPECT_FALSE(BattlePassPremium::hasPremium());
  W().EarnItems("s7_premium", 1, std::nullopt);
  // A single item with the season's premium id in the wallet is enough.
  EXPECT_TRUE(BattlePassPremium::hasPremium());
}

TEST_F(SeasonTest, BoostItemsBecomeTimeOnTheServerClockAndStack) {
  SectionsLoaded();
  TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 12, 0));
  W().EarnItems(PlayerBuffs::xpBoost50ItemId, 3, std::nullopt);
  PlayerBuffs::UpdateXpBoosts();
  EXPECT_EQ(W().NumItems(PlayerBuffs::xpBoost50ItemId), 0);
  // The start is set ten minutes before the server time, but the hours count from the server time
  // itself: 12:00 plus three items of one hour each is 15:00.
  EXPECT_EQ(Buffs().battlePassXpBoost50StartDate, Utc(2024, 5, 1, 11, 50));
  EXPECT_EQ(Buffs().battlePassXpBoost50EndDate, Utc(2024, 5, 1, 15, 0));
  EXPECT_TRUE(Buffs().battlePassXpBoost50Enabled);
  EXPECT_FALSE(Buffs().battlePassXpBoost100Enabled) << "the kinds run apart";

  TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 13, 0));
  W().EarnItems(PlayerBuffs::xpBoost50ItemId, 2, std::nullopt);
  PlayerBuffs::UpdateXpBoosts();
  EXPECT_EQ(Buffs().battlePassXpBoost50StartDate, Utc(2024, 5, 1, 11, 50)) << "a running buff keeps its start";
  // The two new hours are added to the old end, 15:00 to 17:00, and not to the current 13:00, so
  // time already owned is not lost.
  EXPECT_EQ(Buffs().battlePassXpBoost50EndDate, Utc(2024, 5, 1, 17, 0));

  // After the end a new purchase starts afresh.
  TimeUtil::UpdateServerTime(Utc(2024, 5, 2, 9, 0));
  W().EarnItems(PlayerBuffs::xpBoost50ItemId, 1, std::nullopt);
  W().EarnItems(PlayerBuffs::xpBoost100ItemId, 2, std::nullopt);
  PlayerBuffs::UpdateXpBoosts();
  // The old buff ended at 17:00 the day before, so this one counts from now: 09:00 plus one hour,
  // with the start again ten minutes earlier.
  EXPECT_EQ(Buffs().battlePassXpBoost50StartDate, Utc(2024, 5, 2, 8, 50));
  EXPECT_EQ(Buffs().battlePassXpBoost50EndDate, Utc(2024, 5, 2, 10, 0));
  EXPECT_EQ(Buffs().battlePassXpBoost100EndDate, Utc(2024, 5, 2, 11, 0));
  // More hours than the calendar holds end at its last moment.
  W().EarnItems(PlayerBuffs::xpBoost100ItemId, int64_t{1} << 50, std::nullopt);
  PlayerBuffs::UpdateXpBoosts();
  // 2^50 hours is over a hundred billion years, so the sum has to be capped and must not wrap
  // round to an early date.
  EXPECT_EQ(Buffs().battlePassXpBoost100EndDate, DateTime::MaxValue());

  // The section was written: a fresh run reads the buffs back.
  const auto saved = Buffs();
  engine::Engine::StepFrames(4);  // the section's file write lands
  glimra::testkit::FreshUserData();
  bool loaded = false;
  PlayerData().playerBuffsInfo.DownloadSection(listener_, false).Done([&] { loaded = true; });
  // The section arrives over several frames. Stopping here on failure avoids comparing against a
  // section that was never read.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return loaded; }, 60));
  EXPECT_EQ(Buffs().battlePassXpBoost100EndDate, saved.battlePassXpBoost100EndDate);
  EXPECT_TRUE(Buffs().battlePassXpBoost100Enabled);
}

TEST_F(SeasonTest, NothingConvertsBeforeTheSectionsOrAServerTime) {
  // The two conditions are tested one at a time: first a server time without loaded sections, then
  // loaded sections without a server time.
  TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 11, 0));
  W().EarnItems(PlayerBuffs::xpBoost50ItemId, 3, std::nullopt);
  PlayerBuffs::UpdateXpBoosts();
  EXPECT_FALSE(Buffs().battlePassXpBoost50Enabled) << "sections not loaded";
  SectionsLoaded();
  TimeUtil::ResetState();
  PlayerBuffs::UpdateXpBoosts();
  EXPECT_EQ(W().NumItems(PlayerBuffs::xpBoost50ItemId), 3) << "the items wait for the server time";
  EXPECT_FALSE(Buffs().battlePassXpBoost50Enabled);
  TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 12, 0));
  PlayerBuffs::UpdateXpBoosts();
  // The items are used up only when they turn into time, so the earlier calls cost the player
  // nothing.
  EXPECT_EQ(W().NumItems(PlayerBuffs::xpBoost50ItemId), 0);
  EXPECT_TRUE(Buffs().battlePassXpBoost50Enabled);
}

TEST_F(SeasonTest, MultiplierAndExpiryOnlyByTheServerClock) {
  SectionsLoaded();
  // Writes the buffs directly, both from 10:00 to 14:00, so that only the flags differ between
  // cases.
  auto set = [](bool on50, bool on100) {
    Buffs().battlePassXpBoost50StartDate = Utc(2024, 5, 1, 10, 0);
    Buffs().battlePassXpBoost50EndDate = Utc(2024, 5, 1, 14, 0);
    Buffs().battlePassXpBoost50Enabled = on50;
    Buffs().battlePassXpBoost100StartDate = Utc(2024, 5, 1, 10, 0);
    Buffs().battlePassXpBoost100EndDate = Utc(2024, 5, 1, 14, 0);
    Buffs().battlePassXpBoost100Enabled = on100;
  };
  TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 14, 0));  // the end itself is within the buff
  struct Case {
    bool on50, on100;
    float multiplier;
  };
  for (const Case& c :
       {Case{false, false, 1.0f}, Case{true, false, 1.5f}, Case{false, true, 2.0f}, Case{true, true, 2.5f}}) {
    set(c.on50, c.on100);
    // The bonuses are added, not multiplied: 1 + 0.5 + 1 gives 2.5, where 1.5 times 2 would give
    // 3. These values are exact as floats, so plain equality works.
    EXPECT_EQ(PlayerBuffs::GetBattlePassXpMultiplier(), c.multiplier);
  }

  // Before a server time is known the device clock answers, but a device clock past the end
  // must not switch a paid buff off.
  TimeUtil::ResetState();
  g_device = Utc(2024, 6, 1, 0, 0);
  set(true, false);
  // By the device clock the buff is over, so it does not count now, but its flag is left alone.
  EXPECT_FALSE(PlayerBuffs::HasBattlePassXpBuff50());
  EXPECT_TRUE(Buffs().battlePassXpBoost50Enabled);
  g_device = Utc(2024, 5, 1, 12, 0);
  // Moving the device clock back brings the buff back, which works only because the flag was kept.
  EXPECT_TRUE(PlayerBuffs::HasBattlePassXpBuff50());

  // The server clock past the end switches it off and saves that.
  TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 14, 1));
  // Asking has a side effect here: one minute past the end by the server clock, the question
  // itself clears the flag.
  EXPECT_FALSE(PlayerBuffs::HasBattlePassXpBuff50());
  EXPECT_FALSE(Buffs().battlePassXpBoost50Enabled);
  // 12:00 is inside the buff's dates again, so only the cleared flag can make the answer false.
  TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 12, 0));
  EXPECT_FALSE(PlayerBuffs::HasBattlePassXpBuff50()) << "a cleared flag stays off";
}

}  // namespace
