// The career's rule book: the placement shares of a table reward, what a race pays by placement
// and previous best, the mod chest rule, zone names, track counts and level-id lookups.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"
#include "progression/career/CareerFixture.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"

namespace {

using careertest::Soft;

class CareerManagerTest : public careertest::CareerFixture {};

// The expected values fit rounding the two larger shares down and leaving the rest to the small
// one: 15 gives 9, then 4 from 4.5, then 2. A reward of 1 therefore goes entirely to the small
// share.
TEST_F(CareerManagerTest, TableRewardSplitsSixtyThirtyTenAndTheSharesAddUp) {
  struct Case {
    Reward table;
    int32_t big, medium, small;
  };
  Reward withXp = Soft(100);
  withXp.xp = 4;
  for (const Case& c : {Case{Soft(100), 60, 30, 10}, Case{Soft(4), 2, 1, 1}, Case{Soft(1), 0, 0, 1},
                        Case{Soft(0), 0, 0, 0}, Case{Soft(15), 9, 4, 2}}) {
    SCOPED_TRACE(c.table.soft);
    // Each case overwrites the same first-time entry, so the shares read next come from this case
    // alone.
    SetTableReward(false, 1, 1, c.table);
    const auto shares = CareerManager::GetBigMediumSmallRewards(1, 1, false);
    EXPECT_EQ(shares[0].soft, c.big);
    EXPECT_EQ(shares[1].soft, c.medium);
    EXPECT_EQ(shares[2].soft, c.small);
    // The sum guards against rounding that loses or invents a coin.
    EXPECT_EQ(shares[0].soft + shares[1].soft + shares[2].soft, c.table.soft);
  }
  // Experience gets the same floor of 1 in the small share; items stay with first place.
  withXp.AddItem("part_a", 1);
  // The item is added only after the loop, so this entry checks soft, experience and items split
  // together. The 4 experience points divide into 2, 1 and 1.
  SetTableReward(false, 1, 1, withXp);
  const auto shares = CareerManager::GetBigMediumSmallRewards(1, 1, false);
  EXPECT_EQ(shares[2].xp, 1);
  EXPECT_EQ(shares[1].xp, 1);
  EXPECT_EQ(shares[0].xp, 2);
  EXPECT_EQ(shares[0].ItemCount("part_a"), 1);
  EXPECT_TRUE(shares[1].itemRewards.empty());
  EXPECT_TRUE(shares[2].itemRewards.empty());
}

// Placements count from 0, so 0 is first place, and a previous best of -1 means the track has no
// result yet.
TEST_F(CareerManagerTest, RacePayByPreviousBestAndPlacement) {
  Reward first = Soft(100);
  first.AddItem("part_a", 1);
  SetTableReward(false, 1, 1, first);
  // The two tables hold very different amounts, so the pay shows which one was used: 100 splits
  // into 60, 30 and 10, and 4 into 2, 1 and 1.
  SetTableReward(true, 1, 1, Soft(4));
  struct Case {
    int32_t previous, placement, soft;
    bool item;
  };
  // A better placement pays the shares between the old best and the new one. A first result of
  // second place earns 30 + 10 = 40, and going from third to first earns 60 + 30 = 90, because the
  // small 10 belonged to third place.
  for (const Case& c : {Case{-1, 0, 100, true}, Case{-1, 1, 40, false}, Case{-1, 2, 10, false},
                        Case{-1, 3, 0, false},  // fourth or worse: nothing
                        Case{2, 0, 90, true},   // third to first: big + medium of the first-time table
                        Case{2, 1, 30, false},  // third to second: the medium share alone
                        Case{0, 0, 4, false},   // a repeat of first place: the whole repeatable reward
                        Case{1, 1, 2, false},   // a repeat of second: medium + small, repeatable
                        Case{1, 2, 1, false},   // worse than before: the repeatable small share
                        Case{0, 5, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.placement);
    const Reward pay = CareerManager::GetReward(1, 1, c.previous, c.placement);
    EXPECT_EQ(pay.soft, c.soft);
    // The item sits in the first-time table only, so it is paid when first place is reached for
    // the first time and not on a repeat.
    EXPECT_EQ(pay.ItemCount("part_a"), c.item ? 1 : 0);
  }
}

// Two overloads are used here: the one taking a bool looks up a table entry, which may be absent,
// and the one taking a previous best and a placement works out the pay.
TEST_F(CareerManagerTest, MissingAndOutsideTableEntries) {
  engine::LogCapture log;
  // Zone outside the table, or no zone entry: all zero without a word.
  EXPECT_TRUE(CareerManager::GetReward(9, 1, false)->isEmpty());
  EXPECT_TRUE(CareerManager::GetReward(2, 1, false)->isEmpty());
  EXPECT_TRUE(CareerManager::GetReward(-1, 1, true)->isEmpty());
  // A zone entry whose track was never filled is absent; the split warns and pays nothing.
  SetTableReward(false, 1, 1, Soft(100));
  // Track 2 is inside the table but unfilled, which gives no value. Track 40 is outside it and
  // gives an empty reward instead.
  EXPECT_FALSE(CareerManager::GetReward(1, 2, false).has_value());
  EXPECT_TRUE(CareerManager::GetReward(1, 40, false)->isEmpty());
  // Checked before the next call, which is the one that logs. Plain lookups stay silent.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(CareerManager::GetReward(1, 2, -1, 0).soft, 0);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Warning, "Missing race reward for zone=1 trackNumber=2 isRepeatedReward=False"));
}

TEST_F(CareerManagerTest, ZoneNamesFallBackToSweden) {
  struct Case {
    int32_t zone;
    const char* term;
  };
  // Zones 1 and 7 are the ends of the named range. The numbers just outside it, 0 and 8, and a
  // negative one show the fallback.
  for (const Case& c :
       {Case{1, "General/Country/Norway"}, Case{2, "General/Country/Sweden"}, Case{6, "General/Country/Switzerland"},
        Case{7, "General/Country/Japan"}, Case{0, "General/Country/Sweden"}, Case{8, "General/Country/Sweden"},
        Case{-3, "General/Country/Sweden"}}) {
    SCOPED_TRACE(c.zone);
    EXPECT_EQ(CareerManager::ZoneCountryNameTerm(CareerManager::ZoneCountryId(c.zone)), c.term);
  }
}

TEST_F(CareerManagerTest, TrackCountsAndLevelIdLookups) {
  // With no track lists set, the counts are fixed defaults: 9, 14 and then 24 for zones 3 to 6.
  EXPECT_EQ(CareerManager::GetZoneNumTracks(1), 9);
  EXPECT_EQ(CareerManager::GetZoneNumTracks(2), 14);
  for (int32_t zone = 3; zone <= 6; ++zone) EXPECT_EQ(CareerManager::GetZoneNumTracks(zone), 24);
  EXPECT_EQ(CareerManager::GetZoneNumberFromLevelId("a2"), -1);

  // Lists now replace the defaults, so zone 1 drops from 9 to 3. Zone 2 comes from the fetched set
  // while zones 1 and 3 still come from the bundled one, so fetching one zone doesn't hide the
  // others.
  CareerTrackDataManager::SetBundled({{"career1_v6", {"a1", "a2", "shared"}}, {"career3_v3", {}}});
  CareerTrackDataManager::SetFetched({{"career2_v4", {"b1", "shared", "b3", "b4"}}});
  EXPECT_EQ(CareerManager::GetZoneNumTracks(1), 3);
  EXPECT_EQ(CareerManager::GetZoneNumTracks(2), 4);
  EXPECT_EQ(CareerManager::GetZoneNumTracks(3), 0) << "an empty list is a zone without tracks";
  EXPECT_EQ(CareerManager::GetZoneNumberFromLevelId("b3"), 2);
  EXPECT_EQ(CareerManager::GetTrackNumberFromLevelId("b3"), 3);
  EXPECT_EQ(CareerManager::GetZoneNumberFromLevelId("shared"), 1) << "the first zone holding it";
  // Track numbers count from 1. "shared" is third in zone 1 and second in zone 2, so 3 shows that
  // both lookups settle on the same zone.
  EXPECT_EQ(CareerManager::GetTrackNumberFromLevelId("shared"), 3);
  EXPECT_EQ(CareerManager::GetTrackNumberFromLevelId("nowhere"), -1);
}

TEST_F(CareerManagerTest, HighestUnlockedZoneCountsOwnedZonesUpward) {
  EXPECT_EQ(CareerManager::highestUnlockedZoneNumber(), 1) << "no wallet loaded";
  PlayerData().walletGeneralItems.isLoaded = true;
  // A loaded wallet that owns no zone still answers 1, so the result never falls below the first
  // zone here.
  EXPECT_EQ(CareerManager::highestUnlockedZoneNumber(), 1);
  OwnZone(1);
  OwnZone(2);
  OwnZone(4);  // not reached while zone 3 is missing
  EXPECT_EQ(CareerManager::highestUnlockedZoneNumber(), 2);
  OwnZone(3);
  EXPECT_EQ(CareerManager::highestUnlockedZoneNumber(), 4);
  CareerManager::SetDebugUnlockAllTracks(true);
  // The flag reaches the player data through this hook, so both lines are needed. Zones 5 and 6
  // are not owned, yet the answer becomes 6.
  userDataServices->debugUnlockAllTracks = [] { return CareerManager::debugUnlockAllTracks(); };
  EXPECT_EQ(CareerManager::highestUnlockedZoneNumber(), 6);
}

}  // namespace

namespace {

// No table rewards are set for these tests, so a chest in the pay comes from the chest rule alone.
class ModChestRule : public careertest::CareerFixture {
 protected:
  ServicesScope<GarageServices> garage{[](GarageServices& s) { s.haveReceivedOnboardingChest = [] { return false; }; }};
  void SetUp() override {
    CareerFixture::SetUp();
    MarkLoaded();
    auto& mods = PlayerData().mods.data;
    // The mod data is made present but empty, and the four chest slots start without a chest in
    // them.
    mods.modUpgrades.emplace();
    mods.ownedModCards.emplace();
    mods.modChestInstances = ZarnNet::Glimra::UserData::ModChestSlots(4);
    WinTracks(1, 9, 4);  // mods open at four won zone-1 tracks
  }
  // Looks for exactly one chest with the onboarding id, the one expected while the service above
  // says that chest has not been received.
  static bool Chest(int32_t zone, int32_t track, int32_t previous, int32_t placement) {
    return CareerManager::GetReward(zone, track, previous, placement).ItemCount(ModItemManager::onboardingChestId) == 1;
  }
};

TEST_F(ModChestRule, AWinBringsAChestOncePerTrackWhileModsAreOpenAndASlotIsFree) {
  EXPECT_TRUE(Chest(1, 6, -1, 0));
  EXPECT_TRUE(Chest(1, 6, -1, 2)) << "third place wins and gets the chest though items are first place's";
  EXPECT_FALSE(Chest(1, 6, -1, 3));
  // Sections and tracks are indexed from 0, so this is zone 1, track 6.
  PlayerData().careerZoneProgress[0].data.GetTrackProgress(5)->hasClaimedModChest = true;
  EXPECT_FALSE(Chest(1, 6, 0, 0)) << "claimed already";
  // Track 7 still pays, so the claim is remembered per track and not per zone.
  EXPECT_TRUE(Chest(1, 7, -1, 0));

  auto& slots = *PlayerData().mods.data.modChestInstances;
  // The loop starts at 1 and leaves slot 0 empty, yet no chest comes: slot 0 does not count as
  // free for this rule.
  for (size_t i = 1; i < slots.size(); ++i) slots[i] = std::make_shared<ZarnNet::Glimra::UserData::ModChestInstance>();
  EXPECT_FALSE(Chest(1, 7, -1, 0)) << "no free slot";
  slots[3].reset();

  // Fresh player data drops what SetUp prepared, so the mod data is built again, this time with
  // three won tracks, one short of the four that open mods.
  glimra::testkit::FreshUserData();
  MarkLoaded();
  PlayerData().mods.data.modUpgrades.emplace();
  PlayerData().mods.data.ownedModCards.emplace();
  PlayerData().mods.data.modChestInstances = ZarnNet::Glimra::UserData::ModChestSlots(4);
  WinTracks(1, 9, 3);
  EXPECT_FALSE(Chest(1, 4, -1, 0)) << "mods are not open yet";
}

TEST_F(ModChestRule, OnceTheWholeCareerIsWonEveryWinOnTheLastZoneBringsOne) {
  for (int32_t zone = 1; zone <= 6; ++zone) {
    OwnZone(zone);
    WinTracks(zone, 3, 3);
  }
  // Both tracks are marked as claimed, so the rule of one chest per track would refuse them. Only
  // zone 6 pays in spite of the mark.
  PlayerData().careerZoneProgress[5].data.GetTrackProgress(0)->hasClaimedModChest = true;
  PlayerData().careerZoneProgress[4].data.GetTrackProgress(0)->hasClaimedModChest = true;
  EXPECT_TRUE(Chest(6, 1, 0, 0));
  EXPECT_FALSE(Chest(5, 1, 0, 0)) << "only the last zone";
  // One unwon track is enough to end the exception, even in the last zone.
  WinTracks(6, 4, 3);  // a fourth track of zone 6 not won yet
  EXPECT_FALSE(Chest(6, 1, 0, 0));
}

}  // namespace
