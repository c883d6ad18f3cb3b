// The battle pass season loaded into its tier table: the walk from experience to tiers, claims
// with and without the premium pass, unlocking with hard currency, claiming everything, the
// last claimed tier, display pieces, the season's phases, race experience and the popup's
// cadence.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TablesFixture.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/files/GamePaths.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/time/TimeZoneInfo.h"
#include "progression/ProgressionServices.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/battlepass/BattlePassRewardInfo.h"
#include "progression/battlepass/BattlePassRewardManager.h"
#include "progression/battlepass/BattlePassRewardTiers.h"
#include "progression/events/RaceEventPrizes.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "shared/FreshProgression.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;
using Tiers = BattlePassRewardTiers;
using Type = BattlePassExperience::ExperienceType;

// Shorthand for a UTC instant; seconds and the next field down stay 0, so the minute is the finest
// step these tests use.
DateTime Utc(int y, int mo, int d, int h, int mi) { return DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Utc); }

// The fake device clock. DateTime reads it through DeviceNow, so a test moves time by assigning
// here; SetUp puts it back to noon on 1 May 2024.
DateTime g_device = Utc(2024, 5, 1, 12, 0);
DateTime DeviceNow() { return g_device; }

// Tier 0 costs nothing; tiers 1-6 cost 100 experience and 10 hard each; tier 4 is premium (a
// helmet), the others give 10 soft per tier number; tier 2 also has a premium side.
constexpr const char* kSeason = R"({"battlePassRewards": {"bp1": {
  "seasonBannerImageAddress": "Banners/bp1",
  "experienceAmounts": {"CareerRace": 30, "CareerRace2": 5, "Jam": 3},
  "seasonPassRewards": [
    {"freeReward": "soft_currency", "freeAmount": 5, "tier": 0, "xpCost": 0, "hardCurrencyCost": 0},
    {"freeReward": "soft_currency", "freeAmount": 10, "tier": 1, "xpCost": 100, "hardCurrencyCost": 10},
    {"freeReward": "soft_currency", "freeAmount": 20, "tier": 2, "premiumReward": "hard_currency", "premiumAmount": 7,
     "xpCost": 100, "hardCurrencyCost": 10},
    {"freeReward": "soft_currency", "freeAmount": 30, "tier": 3, "xpCost": 100, "hardCurrencyCost": 10},
    {"premiumReward": "helmet_bp", "premiumAmount": 1, "tier": 4, "xpCost": 100, "hardCurrencyCost": 10},
    {"freeReward": "soft_currency", "freeAmount": 50, "tier": 5, "xpCost": 100, "hardCurrencyCost": 10},
    {"freeReward": "soft_currency", "freeAmount": 60, "tier": 6, "xpCost": 100, "hardCurrencyCost": 10}
  ]}}})";

// The tier table, the wallet, the preferences and the clocks are all reached through static calls,
// so one test's leftovers would show in the next. SetUp therefore starts each of them afresh and
// TearDown undoes the hooks and the clock source.
class BattlePassTest : public economytest::TablesTest {
 protected:
  // The season dates fetched here run from 2024 to 2099, which puts noon on 1 May 2024 inside the
  // season. Server time is set after ResetState and to the same instant as g_device, so both
  // clocks agree when a test begins. No season table is loaded yet; each test calls LoadSeason
  // itself.
  void SetUp() override {
    TablesTest::SetUp();
    engine::Preferences::Reload();
    engine::Preferences::DeleteAll();
    GamePaths::RefreshFixed();
    TimeUtil::ResetState();
    g_device = Utc(2024, 5, 1, 12, 0);
    DateTime::SetUtcNowSource(&DeviceNow);
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshProgression();
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
        R"({"battle_pass_name":"bp1","battle_pass_season_start_date":"2024-01-01 00:00",
            "battle_pass_season_end_date":"2099-01-01 00:00",
            "battle_pass_season_grace_period_end_date":"2099-02-01 00:00"})"));
    TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 12, 0));
    SectionsLoaded();
  }
  // Marks each user data section, and then the whole store, as loaded without running a load. It
  // has to follow FreshUserData, as it does in SetUp and StartOver, so that the marks land on the
  // new data.
  static void SectionsLoaded() {
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
  }
  // A fresh player and no season loaded.
  static void StartOver() {
    // Clocks and remote settings stay as they were, so battle_pass_name is still bp1 and a
    // following LoadSeason finds its season again.
    glimra::testkit::FreshProgression();
    glimra::testkit::FreshUserData();
    SectionsLoaded();
  }
  void TearDown() override {
    // The tests' hooks capture vectors local to the test body by reference. Those are gone by the
    // time this runs, so the hooks are dropped before the other resets can call them.
    ProgressionServices::Edit([](ProgressionServices& s) {
      s.showStorePurchasePopup = nullptr;
      s.openBattlepassPopup = nullptr;
    });
    // PopupCadence turns this flag on, and it outlives the test unless it is put back here.
    DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::main)->hasDownloaded = false;
    glimra::testkit::FreshProgression();
    glimra::testkit::FreshUserData();
    DateTime::SetUtcNowSource(nullptr);
    TimeUtil::ResetState();
    GamePaths::RefreshFixed();
    engine::Preferences::Reload();
    TablesTest::TearDown();
  }

  // The season text as the data asset, loaded into the table.
  std::string LoadSeason(const std::string& text = kSeason) {
    // The parsed manager has to be installed before Load runs, because Load takes the season from
    // it. The result is "unparsed" when the text itself is refused, otherwise the outcome of the
    // load, "resolved" or "rejected".
    auto parsed = BattlePassRewardManager::Parse(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    if (!parsed) return "unparsed";
    BattlePassCSVLoader::battlePassRewardManager() = std::make_shared<BattlePassRewardManager>(std::move(*parsed));
    return Settle(BattlePassCSVLoader::Load(*listener_));
  }
  static Wallet& W() { return PlayerData().wallet(); }
  // Raises the total to the given value by earning the difference: going from 99 to 100 earns 1. A
  // total at or below the present one changes nothing, so tables of cases must list experience in
  // ascending order, or call StartOver first.
  static void SetExperience(int64_t total) {
    const int64_t have = BattlePassExperience::totalExperience();
    if (total > have) W().EarnItems("battle_pass_experience_bp1", total - have, std::nullopt);
  }
  static bool Owns(const std::string& id) { return W().OwnsItem(id); }
  // rfind with position 0 matches at the start of the id only, which makes it a prefix test. The
  // trailing underscore matters: the pass itself is the item bp1_premium and does not count as a
  // marker.
  static bool HasMarker(const Reward& r) {
    for (const auto& [id, count] : r.itemRewards)
      if (id.rfind("bp1_free_", 0) == 0 || id.rfind("bp1_premium_", 0) == 0) return true;
    return false;
  }
};

TEST_F(BattlePassTest, LoadingBuildsTheTable) {
  ASSERT_EQ(LoadSeason(), "resolved");
  EXPECT_TRUE(BattlePassCSVLoader::IsLoaded());
  EXPECT_FALSE(BattlePassCSVLoader::isLoading());
  EXPECT_EQ(BattlePassCSVLoader::loadedVersionName(), "bp1");
  // The rows cover tiers 0 to 6, so the list has seven records and the highest index is 6. The
  // size is asserted because the lines below index into the list.
  ASSERT_EQ(Tiers::tierInfoList().size(), 7u);
  EXPECT_EQ(Tiers::MaxTierIndex(), 6);
  const auto& t2 = Tiers::tierInfoList()[2];
  EXPECT_EQ(t2.xpCost, 100);
  EXPECT_EQ(t2.hardCurrencyCost, 10);
  EXPECT_EQ(t2.freeReward.soft, 20);
  EXPECT_EQ(t2.freeReward.ItemCount("bp1_free_2"), 1) << "every bundle carries its claim marker";
  EXPECT_EQ(t2.premiumReward.ItemCount("bp1_premium_2"), 1);
  EXPECT_EQ(t2.premiumReward.hard, 7);
  // Tier 2 has rewards on both sides and still counts as a free tier. Tier 4, with a premium side
  // only, counts as a premium one, and the claim rules below hang on that difference.
  EXPECT_FALSE(t2.IsPremiumReward());
  EXPECT_TRUE(Tiers::tierInfoList()[4].IsPremiumReward());
  EXPECT_EQ(Tiers::tierInfoList()[4].premiumReward.ItemCount("helmet_bp"), 1);
  EXPECT_EQ(BattlePassExperience::experienceAmounts().at(Type::CareerRace), 30);
  EXPECT_TRUE(BattlePassInfo::isBattlePassActive());
}

TEST_F(BattlePassTest, RowsCostsAndAmounts) {
  // -1 in both cost cells keeps the costs; one -1 sets both; an amount of 0 gives one unit;
  // costs alone do not raise maxTier.
  ASSERT_EQ(LoadSeason(R"({"battlePassRewards": {"bp1": {"seasonPassRewards": [
      {"freeReward": "soft_currency", "freeAmount": 5, "tier": 1, "xpCost": 40, "hardCurrencyCost": 4},
      {"freeReward": "nitro_pack", "freeAmount": 0, "tier": 1, "xpCost": -1, "hardCurrencyCost": -1},
      {"freeReward": "xp_item", "freeAmount": 9, "tier": 2, "xpCost": -1, "hardCurrencyCost": 6},
      {"premiumReward": "nitro_pack", "premiumAmount": 2, "tier": 2, "xpCost": 1, "hardCurrencyCost": 2},
      {"tier": 5, "xpCost": 50, "hardCurrencyCost": 5}]}}})"),
            "resolved");
  // The list is as long as the highest tier in any row requires: tier 5 gives records 0 to 5,
  // although only tiers 1 and 2 hold rewards.
  ASSERT_EQ(Tiers::tierInfoList().size(), 6u);
  EXPECT_EQ(Tiers::tierInfoList()[1].xpCost, 40);
  EXPECT_EQ(Tiers::tierInfoList()[1].hardCurrencyCost, 4);
  EXPECT_EQ(Tiers::tierInfoList()[1].freeReward.ItemCount("nitro_pack"), 1);
  // Tier 2 has two rows. The first holds -1 and 6, which counts as -1 for both cells, and the
  // second then sets 1 and 2, so the cost read here is 1.
  EXPECT_EQ(Tiers::tierInfoList()[2].xpCost, 1) << "the last row with costs wins";
  EXPECT_EQ(Tiers::tierInfoList()[2].freeReward.xp, 9);
  EXPECT_EQ(Tiers::tierInfoList()[2].premiumReward.ItemCount("nitro_pack"), 2);
  EXPECT_EQ(Tiers::tierInfoList()[5].xpCost, 50);
  EXPECT_EQ(Tiers::tierInfoList()[3].xpCost, 0) << "tiers between are made with no cost";
  EXPECT_EQ(Tiers::tierInfoList()[3].freeReward.ItemCount("bp1_free_3"), 1);
  // Tier 5 has a record in the list but no reward, so the highest tier stays at 2. List size and
  // MaxTierIndex are therefore two separate numbers.
  EXPECT_EQ(Tiers::MaxTierIndex(), 2);

  // Refused assets name the fault.
  for (
      const char* bad :
      {R"([])", R"({"battlePassRewards": {"bp1": {}}})",
       R"({"battlePassRewards": {"bp1": {"seasonPassRewards": [{"tier": -1, "xpCost": 0, "hardCurrencyCost": 0}]}}})",
       R"({"battlePassRewards": {"bp1": {"seasonPassRewards": [{"tier": 1000, "xpCost": 0, "hardCurrencyCost": 0}]}}})",
       R"({"battlePassRewards": {"bp1": {"seasonPassRewards": [{"tier": 1, "xpCost": "9", "hardCurrencyCost": 0}]}}})",
       R"({"battlePassRewards": {"bp1": {"experienceAmounts": {"Drift": 3}, "seasonPassRewards": []}}})"}) {
    SCOPED_TRACE(bad);
    // The texts cover a top level that is an array, a season without seasonPassRewards, a tier
    // below 0, a tier of 1000, a cost given as a string and an experience name that is not known.
    // Each has to come back as an error with some text, not as a partly filled manager.
    const auto parsed = BattlePassRewardManager::Parse(bad);
    EXPECT_FALSE(parsed.ok());
    EXPECT_FALSE(parsed.error().empty());
  }
}

TEST_F(BattlePassTest, TheTierWalk) {
  ASSERT_EQ(LoadSeason(), "resolved");
  struct Case {
    int64_t experience;
    int32_t current, next;
    int64_t progress, need;
  };
  // At 250 the walk pays 0, 100 and 100 for tiers 0 to 2 and has 50 left of the 100 that tier 3
  // costs. At 600 the last tier is reached: the next tier stays 6 and the progress reads as a full
  // 100 of 100, however much more is earned.
  for (const Case& c :
       {Case{0, 0, 1, 0, 100}, Case{99, 0, 1, 99, 100}, Case{100, 1, 2, 0, 100}, Case{250, 2, 3, 50, 100},
        Case{599, 5, 6, 99, 100}, Case{600, 6, 6, 100, 100}, Case{100000, 6, 6, 100, 100}}) {
    SCOPED_TRACE(c.experience);
    SetExperience(c.experience);
    EXPECT_EQ(Tiers::GetCurrentTier(), c.current);
    EXPECT_EQ(Tiers::GetNextTier(), c.next);
    const auto [progress, need] = Tiers::GetCurrentAndNeededXpForTier(Tiers::GetNextTier());
    EXPECT_EQ(progress, c.progress);
    EXPECT_EQ(need, c.need);
  }
  // This is the sum of the costs before tier 3, 0 + 100 + 100, without tier 3's own 100. It marks
  // the total from which progress towards tier 3 is counted.
  EXPECT_EQ(Tiers::GetTotalXpNeededForTier(3), 200);
  EXPECT_EQ(Tiers::GetTierInfo(-4).freeReward.soft, 5) << "clamped to tier 0";
  EXPECT_EQ(Tiers::GetTierInfo(99).freeReward.soft, 60) << "clamped to maxTier";

  // Below tier 0's own cost the walk still stands on tier 0, and tier 0 is claimable.
  StartOver();
  // The season name is still bp1 after StartOver, so this other text loads under the same key.
  // Tier 2 has no row and is filled in at no cost.
  ASSERT_EQ(LoadSeason(R"({"battlePassRewards": {"bp1": {"seasonPassRewards": [
      {"freeReward": "soft_currency", "freeAmount": 5, "tier": 0, "xpCost": 50, "hardCurrencyCost": 0},
      {"freeReward": "soft_currency", "freeAmount": 5, "tier": 1, "xpCost": 50, "hardCurrencyCost": 1},
      {"tier": 3, "xpCost": 10, "hardCurrencyCost": 1}]}}})"),
            "resolved");
  SetExperience(10);
  EXPECT_EQ(Tiers::GetCurrentTier(), 0);
  EXPECT_TRUE(Tiers::CanClaimTier(0));
  // Past every tier the walk ends on the list's last record, above maxTier (costs only).
  SetExperience(1000);
  // The four records cost 50 + 50 + 0 + 10 = 110, so 1000 passes them all and the walk stops at
  // record 3. The next tier is held to 1, the last one with a reward. The next tier can thus be
  // lower than the current one, and callers must not subtract one from the other blindly.
  EXPECT_EQ(Tiers::MaxTierIndex(), 1);
  EXPECT_EQ(Tiers::GetCurrentTier(), 3);
  EXPECT_EQ(Tiers::GetNextTier(), 1) << "never above maxTier";
}

TEST_F(BattlePassTest, ClaimsWithAndWithoutPremium) {
  ASSERT_EQ(LoadSeason(), "resolved");
  SetExperience(600);
  EXPECT_EQ(Tiers::GetLastClaimedTier(), -1);
  EXPECT_FALSE(Tiers::CanClaimTier(4)) << "premium tier without the pass";
  // The wallet holds no hard currency at this point, so the answer speaks about the tier and not
  // about whether the player can pay.
  EXPECT_TRUE(Tiers::CanUnlockTierWithGold(4));
  // One call claims each open tier from 0 up to the one named. Without the pass tier 4 is passed
  // over, which leaves 5 + 10 + 20 + 30 + 50 + 60 = 175 soft.
  const Reward first = Tiers::ClaimTier(6);
  EXPECT_EQ(first.soft, 5 + 10 + 20 + 30 + 50 + 60);
  EXPECT_EQ(first.hard, 0) << "a free tier's premium side is not claimed one by one";
  // The markers are stripped from the returned bundle, which is for display, but they do reach the
  // wallet, as the ownership checks below show. They are what keeps a tier from being claimed
  // twice.
  EXPECT_FALSE(HasMarker(first)) << "markers removed";
  for (int t : {0, 1, 2, 3, 5, 6}) EXPECT_TRUE(Owns("bp1_free_" + std::to_string(t))) << t;
  EXPECT_FALSE(Owns("bp1_free_4"));
  EXPECT_FALSE(Owns("bp1_premium_4"));
  EXPECT_EQ(W().softAmount(), first.soft);
  // This is the highest claimed tier, not the end of an unbroken run: tier 4 is still unclaimed
  // here.
  EXPECT_EQ(Tiers::GetLastClaimedTier(), 6);
  EXPECT_TRUE(Tiers::ClaimTier(6).isEmpty()) << "nothing left";
  EXPECT_TRUE(Tiers::ClaimTier(-1).isEmpty());

  // The pass is an item named after the season. Owning it opens tier 4, and the second claim
  // yields that tier alone because the others already have their markers.
  W().EarnItems("bp1_premium", 1, std::nullopt);
  EXPECT_TRUE(Tiers::CanClaimTier(4));
  const Reward second = Tiers::ClaimTier(6);
  EXPECT_EQ(second.ItemCount("helmet_bp"), 1);
  EXPECT_EQ(second.soft, 0);
  EXPECT_FALSE(HasMarker(second));
  EXPECT_TRUE(Owns("bp1_premium_4"));
  EXPECT_FALSE(Owns("bp1_free_4")) << "a premium tier grants its premium bundle without the free marker";

  // The last claimed tier counts premium tiers by their premium marker whatever the pass.
  struct Case {
    int64_t experience;
    int32_t last;
  };
  StartOver();
  ASSERT_EQ(LoadSeason(), "resolved");
  // The markers are earned directly, without a claim and without the pass, so that the cases can
  // vary experience on its own.
  W().EarnItems("bp1_premium_4", 1, std::nullopt);
  W().EarnItems("bp1_free_1", 1, std::nullopt);
  // Only tiers the player has reached are considered. At 0 experience neither marker counts and
  // the answer is -1; at 350 the player stands on tier 3 and the highest marked tier is 1; from
  // 400 tier 4 is reached and its premium marker counts.
  for (const Case& c : {Case{0, -1}, Case{100, 1}, Case{350, 1}, Case{400, 4}, Case{600, 4}}) {
    SetExperience(c.experience);
    EXPECT_EQ(Tiers::GetLastClaimedTier(), c.last) << c.experience;
  }
}

TEST_F(BattlePassTest, UnlockingWithHardCurrency) {
  ASSERT_EQ(LoadSeason(), "resolved");
  SetExperience(250);
  W().EarnHard(100, std::nullopt);
  EXPECT_EQ(Tiers::ClaimTier(2).soft, 35);
  // The player stands on tier 2 at 250 experience, so the price adds up the hard currency costs of
  // the tiers after it up to the target: 3 x 10 = 30. The 50 experience already gathered towards
  // tier 3 gives no discount.
  EXPECT_EQ(Tiers::GetTierUnlockGoldCost(5), 30) << "tiers 3, 4 and 5; the premium tier is paid";
  const auto given = Tiers::UnlockTierWithGold(5);
  ASSERT_TRUE(given.has_value());
  EXPECT_EQ(given->soft, 30 + 50) << "the free tiers 3 and 5; tier 4 is premium";
  EXPECT_EQ(W().hardAmount(), 70);
  // Unlocking adds the full cost of tiers 3, 4 and 5 to what the player had: 250 + 300 = 550. The
  // 50 left over is kept and shows as progress towards tier 6.
  EXPECT_EQ(BattlePassExperience::totalExperience(), 550) << "the tiers' whole cost is bought";
  EXPECT_EQ(Tiers::GetCurrentTier(), 5);
  EXPECT_EQ(Tiers::GetCurrentAndNeededXpForTier(6), std::make_pair(int64_t{50}, int64_t{100}));
  EXPECT_TRUE(Owns("bp1_free_3"));
  EXPECT_TRUE(Owns("bp1_free_5"));
  // Tier 4 was paid for but gets no marker of either kind, so it stays open for a player who
  // obtains the pass afterwards.
  EXPECT_FALSE(Owns("bp1_premium_4"));
  EXPECT_FALSE(Owns("bp1_free_4"));

  // Short of hard currency: nothing changes.
  W().SpendHard(65);
  EXPECT_FALSE(Tiers::UnlockTierWithGold(6).has_value());
  EXPECT_EQ(W().hardAmount(), 5);
  EXPECT_EQ(BattlePassExperience::totalExperience(), 550);
}

TEST_F(BattlePassTest, ClaimingEverything) {
  ASSERT_EQ(LoadSeason(), "resolved");
  std::vector<std::pair<std::string, Reward>> popups;
  // The hook records what would be shown, so the test can count popups and compare their contents
  // with the returned bundle.
  ProgressionServices::Edit([&](ProgressionServices& s) {
    s.showStorePurchasePopup = [&](const std::string& title, const Reward& r) { popups.emplace_back(title, r); };
  });
  SetExperience(400);
  // The marker alone makes tier 1 count as claimed, which is why its 10 soft is absent from the 5
  // + 20 + 30 below.
  W().EarnItems("bp1_free_1", 1, std::nullopt);
  EXPECT_TRUE(Tiers::HasAnyUnclaimedRewardsThatCanBeClaimed());
  // Without the pass: free tiers 0, 2, 3 with their premium sides; tier 4 waits.
  const Reward all = Tiers::ClaimAllRewardsThatCanBeClaimed();
  EXPECT_EQ(all.soft, 5 + 20 + 30);
  EXPECT_EQ(all.hard, 7) << "a free tier's premium side comes with claiming everything";
  EXPECT_FALSE(HasMarker(all));
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].first, "Battle Pass Premium unlocked");
  // The popup receives the same bundle that the caller gets, so the claim markers do not appear on
  // screen either.
  EXPECT_EQ(popups[0].second, all);
  EXPECT_TRUE(Owns("bp1_premium_2"));
  // Tier 4 has been reached and is unclaimed, but without the pass it cannot be claimed, so it
  // must not raise this flag.
  EXPECT_FALSE(Tiers::HasAnyUnclaimedRewardsThatCanBeClaimed());
  EXPECT_TRUE(Tiers::ClaimAllRewardsThatCanBeClaimed().isEmpty());
  EXPECT_EQ(popups.size(), 1u) << "nothing to claim shows no popup";

  W().EarnItems("bp1_premium", 1, std::nullopt);
  EXPECT_TRUE(Tiers::HasAnyUnclaimedRewardsThatCanBeClaimed());
  EXPECT_EQ(Tiers::ClaimAllRewardsThatCanBeClaimed().ItemCount("helmet_bp"), 1);
  EXPECT_EQ(popups.size(), 2u);
}

TEST_F(BattlePassTest, PiecesAndProgress) {
  ASSERT_EQ(LoadSeason(), "resolved");
  SetExperience(250);
  // BattlePassRewardInfo is handed the tier list explicitly, so this comes before the first split.
  BattlePassRewardInfo::SetTierInfoList(Tiers::GetTierInfoList());
  W().EarnItems("bp1_free_2", 1, std::nullopt);
  const auto two = BattlePassRewardInfo::SplitRewards(Tiers::GetTierInfo(2), 2);
  // A tier with both sides splits into two pieces, the free one first. The comparison with a plain
  // 20 soft also proves that the claim marker is gone from the piece, since an extra item would
  // make the bundles differ.
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[0].isFree);
  EXPECT_EQ(two[0].reward, Reward(20, 0, 0, 0, 0, 0));
  EXPECT_TRUE(two[0].isOwned);
  EXPECT_FALSE(two[1].isFree);
  EXPECT_EQ(two[1].reward, Reward(0, 7, 0, 0, 0, 0));
  EXPECT_FALSE(two[1].isOwned);
  EXPECT_EQ(two[1].canAffordSliderValue, 1.0f) << "reached";
  struct Case {
    int32_t tier;
    float progress;
  };
  // The slider shows progress inside one tier. At 250 experience tier 3 has 50 of 100, so 0.5;
  // tiers 4 and 6 cannot start filling until the tiers before them are complete, so they stand at
  // 0.
  for (const Case& c : {Case{3, 0.5f}, Case{4, 0.0f}, Case{6, 0.0f}}) {
    const auto pieces = BattlePassRewardInfo::SplitRewards(Tiers::GetTierInfo(c.tier), c.tier);
    ASSERT_FALSE(pieces.empty()) << c.tier;
    EXPECT_EQ(pieces[0].canAffordSliderValue, c.progress) << c.tier;
  }
  const auto helmet = BattlePassRewardInfo::SplitRewards(Tiers::GetTierInfo(4), 4);
  ASSERT_EQ(helmet.size(), 1u) << "the free side holds only its marker";
  EXPECT_EQ(helmet[0].reward.ItemCount("helmet_bp"), 1);
  EXPECT_FALSE(helmet[0].isFree);
}

TEST_F(BattlePassTest, WithoutASeason) {
  // Nothing loaded: tier 0, empty records, nothing claimable or granted.
  EXPECT_FALSE(BattlePassInfo::isBattlePassActive());
  // Currency and experience are given first, so the refusals below come from the absence of a
  // season and not from an empty wallet.
  W().EarnHard(100, std::nullopt);
  SetExperience(500);
  EXPECT_EQ(Tiers::GetCurrentTier(), 0);
  EXPECT_EQ(Tiers::GetNextTier(), 0);
  EXPECT_TRUE(Tiers::GetTierInfo(3).freeReward.isEmpty());
  EXPECT_FALSE(Tiers::CanClaimTier(0));
  EXPECT_TRUE(Tiers::ClaimTier(3).isEmpty());
  EXPECT_FALSE(Tiers::UnlockTierWithGold(3).has_value());
  EXPECT_TRUE(Tiers::ClaimAllRewardsThatCanBeClaimed().isEmpty());
  EXPECT_EQ(Tiers::GetLastClaimedTier(), -1);
  EXPECT_EQ(W().hardAmount(), 100);
  // -1 says that nothing was given, and the total stays at 500.
  EXPECT_EQ(BattlePassExperience::GiveBattlePassExperience(10, "race"), -1);
  EXPECT_EQ(BattlePassExperience::totalExperience(), 500);

  // A season the asset does not hold: the load is refused and no phase runs.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"battle_pass_name":"bp9","battle_pass_season_start_date":"2024-01-01 00:00",
          "battle_pass_season_end_date":"2099-01-01 00:00"})"));
  // The asset text holds only bp1 while the remote name is now bp9. A refused load also has to
  // clear the loading flag, or the loader would look busy for good.
  EXPECT_EQ(LoadSeason(), "rejected");
  EXPECT_FALSE(BattlePassCSVLoader::IsLoaded());
  EXPECT_FALSE(BattlePassCSVLoader::isLoading());
  EXPECT_TRUE(BattlePassCSVLoader::MissingPrizes());
  EXPECT_FALSE(BattlePassInfo::isBattlePassActive());
}

TEST_F(BattlePassTest, SeasonPhasesAndReload) {
  ASSERT_EQ(LoadSeason(), "resolved");
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"battle_pass_name":"bp1","battle_pass_season_start_date":"2024-05-01 00:00",
          "battle_pass_season_end_date":"2024-06-01 00:00",
          "battle_pass_season_grace_period_end_date":"2024-06-08 00:00"})"));
  // The season dates carry no time zone. Pinning the local zone to UTC keeps the midnight edges
  // below the same on each machine; the override is lifted after the loop.
  ZarnothUtils::TimeZoneInfo::SetLocalOverride(ZarnothUtils::TimeZoneInfo("UTC", "UTC0"));
  struct Case {
    DateTime now;
    bool active, grace, waiting;
  };
  // Both the start and the end instant belong to the season: 1 June 00:00 is still active. The end
  // of the grace period does not belong to it, so 8 June 00:00 is neither. At the exact start the
  // season is active and waiting is true as well, so the two states must not be treated as
  // opposites.
  for (const Case& c :
       {Case{Utc(2024, 4, 30, 0, 0), false, false, true}, Case{Utc(2024, 5, 1, 0, 0), true, false, true},
        Case{Utc(2024, 6, 1, 0, 0), true, false, false}, Case{Utc(2024, 6, 3, 0, 0), false, true, false},
        Case{Utc(2024, 6, 8, 0, 0), false, false, false}}) {
    SCOPED_TRACE(c.now.ToString("yyyy-MM-dd HH:mm"));
    // Only the server time moves here; g_device stays at noon on 1 May. The phases therefore
    // follow server time.
    TimeUtil::UpdateServerTime(c.now);
    EXPECT_EQ(BattlePassInfo::isBattlePassActive(), c.active);
    EXPECT_EQ(BattlePassInfo::isGracePeriodActive(), c.grace);
    EXPECT_EQ(BattlePassInfo::isWaitingForNewSeason(), c.waiting);
  }
  ZarnothUtils::TimeZoneInfo::SetLocalOverride(std::nullopt);
  // The dates have changed since the load but the name has not, and that alone asks for no reload.
  // A new season name does.
  EXPECT_FALSE(BattlePassCSVLoader::NeedsReload());
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"battle_pass_name":"bp2"})"));
  EXPECT_TRUE(BattlePassCSVLoader::NeedsReload());
  BattlePassCSVLoader::StartReload();
  EXPECT_FALSE(BattlePassCSVLoader::IsLoaded());
  EXPECT_TRUE(Tiers::tierInfoList().empty());
  // Between StartReload and the next finished load the list is empty while the highest tier still
  // reads 6. Code that indexes the list has to check its size and not rely on MaxTierIndex.
  EXPECT_EQ(Tiers::MaxTierIndex(), 6) << "a reload keeps maxTier";
}

TEST_F(BattlePassTest, RaceExperience) {
  EXPECT_EQ(BattlePassExperience::GetBattlePassExperienceForRaceType(Type::CareerRace), -1) << "nothing loaded";
  ASSERT_EQ(LoadSeason(), "resolved");
  EXPECT_EQ(BattlePassExperience::GetBattlePassExperienceForRaceType(Type::Versus), -1) << "no amount";
  // This is a reference into the player's data, so the edits below take effect at once. The boost
  // dates surround the test's noon, which leaves the enabled flag as the only thing that changes.
  auto& buffs = PlayerData().playerBuffsInfo.data;
  buffs.battlePassXpBoost50StartDate = Utc(2024, 5, 1, 0, 0);
  buffs.battlePassXpBoost50EndDate = Utc(2024, 5, 2, 0, 0);
  struct Case {
    Type type;
    bool boosted;
    int32_t experience;
  };
  // 1.5 times 5 and 3 round half to even: 7.5 to 8, 4.5 to 4.
  for (const Case& c : {Case{Type::CareerRace, false, 30}, Case{Type::CareerRace, true, 45},
                        Case{Type::CareerRace2, true, 8}, Case{Type::Jam, true, 4}}) {
    buffs.battlePassXpBoost50Enabled = c.boosted;
    EXPECT_EQ(BattlePassExperience::GetBattlePassExperienceForRaceType(c.type), c.experience)
        << BattlePassExperience::ExperienceTypeName(c.type) << " " << c.boosted;
  }
  // The boost is still switched on from the last case, yet 12 stays 12. The multiplier belongs to
  // the amount looked up per race type, and giving experience adds what it is told.
  EXPECT_EQ(BattlePassExperience::GiveBattlePassExperience(12, "race"), 12);
  EXPECT_EQ(BattlePassExperience::totalExperience(), 12);
}

TEST_F(BattlePassTest, SeasonLabels) {
  struct Case {
    const char* name;
    const char* label;
  };
  // When the name has digits after its letters the label keeps only the digits. A name without
  // digits is used whole, and an empty one leaves just the word and its space.
  for (const Case& c : {Case{"bp1", "Season 1"}, Case{"bp10", "Season 10"}, Case{"s2024", "Season 2024"},
                        Case{"winter", "Season winter"}, Case{"", "Season "}})
    EXPECT_EQ(BattlePassInfo::SeasonLabel(c.name), c.label) << c.name;
}

TEST_F(BattlePassTest, PopupCadence) {
  ASSERT_EQ(LoadSeason(), "resolved");
  DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::main)->hasDownloaded = true;
  // The reference stays valid because the loader's shared pointer keeps the manager alive; loading
  // a season again in this test would replace it.
  auto& manager = *BattlePassCSVLoader::battlePassRewardManager();
  std::vector<std::string> opened;
  std::optional<Tessolt::Deferred<>> background;
  ProgressionServices::Edit([&](ProgressionServices& s) {
    // Each opening gets a new Deferred, since one that has been resolved cannot serve the next
    // popup. It lives outside the hook so that check can resolve it later.
    s.openBattlepassPopup = [&](const std::string& banner) {
      opened.push_back(banner);
      background.emplace();
      return background->Promise();
    };
  });
  // Runs one check and reports whether that call opened the popup. Resolving the promise lets the
  // manager finish; otherwise loadingBattlePassPopup would stay on and stop the checks that
  // follow.
  auto check = [&] {
    const size_t before = opened.size();
    manager.CheckForBattlePassPopup(*listener_);
    if (opened.size() > before && background) background->Resolve();
    return opened.size() > before;
  };
  auto& progression = PlayerData().playerProgression.data;
  EXPECT_TRUE(check());
  EXPECT_EQ(opened.back(), "Banners/bp1");
  EXPECT_FALSE(BattlePassInfo::battlepassPopupCheck());
  EXPECT_FALSE(manager.loadingBattlePassPopup);
  EXPECT_EQ(progression.battlepassPopupShowTimes.at("bp1"), Utc(2024, 5, 1, 12, 0));
  struct Step {
    TimeSpan after;  // since the first showing
    bool shows;
  };
  // 60 minutes is still too early and 61 is enough. At 90 minutes only 29 have passed since the
  // last showing. At 49 hours the popup is refused although two hours have passed since the one at
  // 47, so there is also a limit counted from the first showing.
  for (const Step& s : {Step{TimeSpan::FromMinutes(30), false}, Step{TimeSpan::FromMinutes(60), false},
                        Step{TimeSpan::FromMinutes(61), true}, Step{TimeSpan::FromMinutes(90), false},
                        Step{TimeSpan::FromHours(47), true}, Step{TimeSpan::FromHours(49), false}}) {
    g_device = Utc(2024, 5, 1, 12, 0) + s.after;
    EXPECT_EQ(check(), s.shows) << s.after.TotalMinutes() << " minutes";
  }
  EXPECT_EQ(progression.battlepassPopupShowTimes.at("bp1"), Utc(2024, 5, 1, 12, 0)) << "the first showing stays";

  // A popup still loading, or a screen opened this season, stops it; the developer reset
  // brings it back.
  g_device = Utc(2024, 5, 1, 12, 0);
  BattlePassDebug::ResetBPPopupBool();
  // The popup is made due, so that the loading flag is the only thing left that can stop it.
  BattlePassInfo::battlepassPopupCheck() = true;
  manager.loadingBattlePassPopup = true;
  EXPECT_FALSE(check());
  manager.loadingBattlePassPopup = false;
  // The menu record is kept per season name, so a screen opened in bp1 says nothing about another
  // season.
  progression.battlepassHasShownMenu["bp1"] = true;
  EXPECT_FALSE(check());
  BattlePassDebug::ResetBPPopupBool();
  // The clock stands at the moment of the first showing, where the hour's wait would refuse a
  // popup. The reset thus has to clear the record of showings as well as the menu record.
  EXPECT_TRUE(check());
}

// An event prize's claim: the season's experience and the source by the event's kind.
TEST_F(BattlePassTest, ClaimingAnEventPrizeAddsTheSeasonsExperienceForItsKind) {
  ASSERT_EQ(LoadSeason(), "resolved");
  struct Case {
    const char* name;
    RaceEvent::Type type;
    const char* rawName;
    bool team;
    const char* source;
    int32_t experience;
  };
  // The last two rows share one type, and rawName decides between a championship and a plain
  // event. A team event changes the source but not the amount. -1 means that the season sets no
  // amount for a kind that has one, while 0 marks an event that gives no season experience at all.
  const Case cases[] = {
      {"jam", RaceEvent::Type::Jam, "Jam", false, "Event_jam_42", 3},
      {"team jam", RaceEvent::Type::Jam, "Jam", true, "team_jam_42", 3},
      {"flash (no amount in the season)", RaceEvent::Type::Flash, "Flash", false, "Event_flash_42", -1},
      {"championship", RaceEvent::Type::Single, "Championship 2", false, "Event_championship_42", -1},
      {"single", RaceEvent::Type::Single, "Cup", false, "Event", 0},
  };
  for (const Case& c : cases) {
    RaceEvent event;
    event.id = 42;
    event.typeEnum = c.type;
    event.rawName = c.rawName;
    event.isTeamEvent = c.team;
    const auto claim = RaceEventPrizes::SourceOf(event);
    EXPECT_EQ(claim.source, c.source) << c.name;
    EXPECT_EQ(claim.experience, c.experience) << c.name;
  }

  std::vector<std::pair<std::string, Reward>> shown;
  ProgressionServices::Edit([&shown](ProgressionServices& s) {
    s.showStorePurchasePopup = [&shown](const std::string& title, const Reward& r) { shown.emplace_back(title, r); };
  });
  RaceEvent jam;
  jam.id = 42;
  jam.typeEnum = RaceEvent::Type::Jam;
  jam.rawName = "Jam";
  MergedEventPrize nothing;
  // Nothing was merged into this prize, so the claim must end before the popup hook is called.
  nothing.ClaimRewards(jam);
  EXPECT_TRUE(shown.empty()) << "no reward: only a warning";

  MergedEventPrize prize;
  // Prize lines hold their values as text, and the currency is spelled softCurrency here, unlike
  // the soft_currency of the season rows.
  EventPrize line;
  line.rewardType = "softCurrency";
  line.rewardValue = "250";
  line.positionMin = line.positionMax = 1;
  prize.MergePrizes({line});
  prize.ClaimRewards(jam);
  EXPECT_EQ(W().softAmount(), 250);
  // The claim adds the season's Jam amount, 3, on top of the prize itself.
  EXPECT_EQ(BattlePassExperience::totalExperience(), 3);
  ASSERT_EQ(shown.size(), 1u);
  // The experience travels in the shown bundle as an item, so the player sees it in the same popup
  // as the 250 soft.
  EXPECT_EQ(shown[0].second.ItemCount(BattlePassExperience::experienceName()), 3);

  StartOver();
  // With no season loaded even a jam falls back to the plain source and 0 experience, not to -1.
  EXPECT_EQ(RaceEventPrizes::SourceOf(jam).source, "Event") << "no season";
  EXPECT_EQ(RaceEventPrizes::SourceOf(jam).experience, 0);
}

}  // namespace
