// The garage tutorial's decisions over the shipped garage content: who runs it, when the career
// prompts show, and when the track step follows the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/time/TimeUtil.h"
#include "garage/BikeUpgradeManager.h"
#include "menus/garage/GarageFixture.h"
#include "menus/onboarding/GarageOnboarding.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/ZoneProgress.h"

namespace {

using ZarnNet::Glimra::UserData::Onboarding;

// Checks the yes-or-no decisions of the garage tutorial, mostly as tables of cases. Each row puts
// the player's data into a state (owned items, won tracks, seen flags, tutorial variant, server
// time) and asks one or two decision functions for their answer. The decisions read global player
// data, so a row inherits what earlier rows left unless it overwrites it. Flags and variants are
// simply set again, while tests whose rows own different items rebuild the whole fixture for each
// row.
class GarageOnboardingTest : public garagetest::GarageFixture {
 protected:
  GarageOnboardingTest() : GarageFixture("garageonboarding") {}
  void SetUp() override {
    GarageFixture::SetUp();
    // The tutorial has state of its own outside the player data, so it is reset both here and
    // before the base class tears down.
    GarageOnboarding::Reset();
    // The base fixture puts the basic sled into the equipment; this also makes it an owned item in
    // the wallet, where the tests add their other sleds and parts.
    PlayerData().wallet().EarnItems(BikeUpgrades().BikeId(1), 1, std::string("test"));
    PlayerData().onboarding.data.onboardingVersion = 2;
  }
  void TearDown() override {
    GarageOnboarding::Reset();
    GarageFixture::TearDown();
  }
  // The zone is an index from 0, so index 0 is the career's zone one and makes ids z0t0 to z0t9.
  // The first won tracks are marked as won and none is ever unmarked here. The count must not
  // exceed the number of tracks, and 0 wins still creates the zone's record.
  static void WinZoneTracks(size_t zone, int32_t won, int32_t tracks = 10) {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < tracks; ++i) ids.push_back("z" + std::to_string(zone) + "t" + std::to_string(i));
    auto& progress = PlayerData().careerZoneProgress[zone].data;
    progress.InitZoneProgress(ids);
    for (int32_t i = 0; i < won; ++i) progress.GetTrackProgress(i)->won = true;
  }
  static void Own(const std::string& id) { PlayerData().wallet().EarnItems(id, 1, std::string("test")); }
  static Onboarding::Garage& Flags() { return PlayerData().onboarding.data.garage; }
};

TEST_F(GarageOnboardingTest, OnlyTheGarageVariantsWithTheFirstSledRunItAndNeverWithoutTheServersClock) {
  // With the server's time known, variants 2 and 4 run the tutorial and 0, 1, 3 and 5 skip it, and
  // owning the second sled skips it even in variant 2. Without that time the answer is not to
  // skip, even for variant 3 or a second sled.
  const struct {
    bool serverTime;
    int32_t version;
    bool tier2;
    bool skip;
  } cases[] = {
      {true, 2, false, false}, {true, 4, false, false},  {true, 0, false, true},
      {true, 1, false, true},  {true, 3, false, true},   {true, 5, false, true},
      {true, 2, true, true},   {false, 3, false, false}, {false, 2, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "server " << c.serverTime << " variant " << c.version << " tier2 " << c.tier2);
    ZarnothUtils::TimeUtil::SetHasServerTime(c.serverTime);
    PlayerData().onboarding.data.onboardingVersion = c.version;
    // Ownership is not taken back between rows, so rows that depend on having the first sled alone
    // must stand before the one that adds the second.
    if (c.tier2 && !PlayerData().wallet().OwnsItem(BikeUpgrades().BikeId(2))) Own(BikeUpgrades().BikeId(2));
    EXPECT_EQ(GarageOnboarding::ShouldSkipOnboarding(), c.skip);
  }
}

TEST_F(GarageOnboardingTest, TheCareerPromptsWaitForTheirZoneOneWinsAndShowOnce) {
  // The garage prompt needs two wins, the server's time and its flag unseen, and also shows in
  // variant 3. The upgrade reminder needs eight wins, its own flag unseen and no epic part, and
  // does not show in variant 3.
  const struct {
    const char* name;
    bool serverTime;
    int32_t version, won;
    bool goToSeen, reminderSeen, epicPart;
    bool goTo, reminder;
  } cases[] = {
      {"one win", true, 2, 1, false, false, false, false, false},
      {"two wins", true, 2, 2, false, false, false, true, false},
      {"two wins without the clock", false, 2, 2, false, false, false, false, false},
      {"two wins in a variant without the tutorial", true, 3, 2, false, false, false, true, false},
      {"the garage seen", true, 2, 2, true, false, false, false, false},
      {"seven wins", true, 2, 7, true, false, false, false, false},
      {"eight wins", true, 2, 8, true, false, false, false, true},
      {"eight wins, an epic part", true, 2, 8, true, false, true, false, false},
      {"eight wins, reminded", true, 2, 8, true, true, false, false, false},
      {"eight wins in a variant without the tutorial", true, 3, 8, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZarnothUtils::TimeUtil::SetHasServerTime(c.serverTime);
    PlayerData().onboarding.data.onboardingVersion = c.version;
    // The rows are sorted so that the number of wins never falls, because this only adds wins. The
    // epic part likewise stays owned, so a new row that expects the reminder belongs before it.
    WinZoneTracks(0, c.won);
    // Clears the whole group of garage flags first, so that nothing seen in an earlier row or set
    // by a decision carries over.
    Flags() = {};
    Flags().hasSeenGoToSledGarage = c.goToSeen;
    Flags().hasSeenUpgradeReminder = c.reminderSeen;
    if (c.epicPart && !PlayerData().wallet().OwnsItem("track_t1_epic")) Own("track_t1_epic");
    EXPECT_EQ(GarageOnboarding::WantsToShowGoToSledGarage(), c.goTo);
    EXPECT_EQ(GarageOnboarding::WantToShowUpgradeReminder(), c.reminder);
  }
}

TEST_F(GarageOnboardingTest, TheTrackStepFollowsOnlyWhenTheEngineAloneIsRare) {
  // Only a rare engine with no better track leads on to the track. An epic engine does not count
  // as rare, and having seen the gold step stops it as well.
  const struct {
    const char* name;
    std::vector<std::string> owned;
    bool goldSeen;
    bool track;
  } cases[] = {
      {"nothing upgraded", {}, false, false},
      {"the rare engine", {"engine_t1_rare"}, false, true},
      {"the rare engine, the gold step seen", {"engine_t1_rare"}, true, false},
      {"the rare engine and a rare track", {"engine_t1_rare", "track_t1_rare"}, false, false},
      {"an epic engine", {"engine_t1_epic"}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Items cannot be handed back, so each row starts from a new player. Googletest has already
    // run SetUp once and will run TearDown once more at the end, so the pairs stay balanced.
    TearDown();
    SetUp();
    for (const std::string& id : c.owned) Own(id);
    Flags().hasSeenGetGoldAndUpgrade = c.goldSeen;
    EXPECT_EQ(GarageOnboarding::WantToPointAtTrack(), c.track);
  }
}

TEST_F(GarageOnboardingTest, UpgradesAreDiscoveredWithABetterEngineOrALaterSled) {
  // A better track alone does not count; a rare or legendary engine does, and so does owning the
  // second sled with nothing upgraded.
  const struct {
    const char* name;
    std::vector<std::string> owned;
    bool discovered;
  } cases[] = {
      {"the basic sled", {}, false},
      {"a rare track", {"track_t1_rare"}, false},
      {"a rare engine", {"engine_t1_rare"}, true},
      {"a legendary engine", {"engine_t1_legendary"}, true},
      {"the second sled", {BikeUpgrades().BikeId(2)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const std::string& id : c.owned) Own(id);
    EXPECT_EQ(GarageOnboarding::haveDiscoveredUpgrades(), c.discovered);
  }
}

TEST_F(GarageOnboardingTest, TheSecondSledIsShownToAPlayerWhoCanBuyItAndMayEnterZoneTwo) {
  const int64_t price = UpgradeCosts().GetSoftCurrencyCost(2, true);
  // A price above 0 is needed for the row that is one coin short to be a real balance.
  ASSERT_GT(price, 0);
  const struct {
    const char* name;
    int64_t soft;
    bool owned, seen;
    int32_t zone2;  // -1 no record, 0 a locked zone, 1 an unlocked one
    bool shown;
  } cases[] = {
      {"affordable, no zone-2 record", price, false, false, -1, true},
      {"affordable, zone 2 unlocked", price, false, false, 1, true},
      {"affordable, zone 2 locked", price, false, false, 0, false},
      {"one short", price - 1, false, false, -1, false},
      {"already seen", price, false, true, -1, false},
      {"already owned", price, true, false, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Earns only the difference from what the new player already has, so the balance is exactly
    // the row's amount. At price - 1 the sled must not be shown.
    PlayerData().wallet().EarnSoft(c.soft - PlayerData().wallet().softAmount(), std::string("test"));
    if (c.owned) Own(BikeUpgrades().BikeId(2));
    Flags().hasSeenSled2Onboarding = c.seen;
    // A record at index 1 is made only for 0 and 1. With -1 there is no record, and the sled is
    // shown even though the zone is not owned.
    if (c.zone2 >= 0) WinZoneTracks(1, 0);
    const bool unlocked = c.zone2 == 1;
    // This callback takes the zone's number, 2, where the progress above takes its index, 1. It is
    // set in every row so that the answer always matches the row.
    UserDataServices::Edit(
        [unlocked](auto& s) { s.ownsZone = [unlocked](int32_t zone) { return zone == 2 && unlocked; }; });
    EXPECT_EQ(GarageOnboarding::WantToShowSled2Onboarding(), c.shown);
  }
  EXPECT_FALSE(GarageOnboarding::WantToUpgradeAllPartsToRare()) << "the free upgrades stay off";
}

}  // namespace
