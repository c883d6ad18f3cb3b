// The shipped battle pass season: tiers 0 to 30 in order, each with one reward the shipped
// catalogues know, and costs that never fall.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "garage/GarageContent.h"
#include "garage/GarageStoreManager.h"
#include "progression/battlepass/BattlePassRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "shared/FreshGarage.h"

namespace {

// Every tier's reward is from the garage catalogues, a currency, a boost or a mod chest; the
// catalogues' gear, decals, colours and trails each appear.
TEST(BattlePassContent, ShippedSeasonIsWhole) {
  // The garage catalogues are shared state, so the test starts from empty ones and sees only what
  // it loads itself.
  glimra::testkit::FreshGarage();
  // Load returns a list of problems, and an empty list means that there were none. The test stops
  // otherwise, because the item lookups below depend on the catalogues.
  ASSERT_EQ(GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR)), std::vector<std::string>{});
  const auto read = BattlePassRewardManager::ReadFile(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) /
                                                      BattlePassRewardManager::fileName);
  ASSERT_TRUE(read.ok()) << read.error();
  // Checked first because at() throws on a missing key.
  ASSERT_TRUE(read->battlePassRewards.contains("bp1"));
  const BattlePassSeasonData& season = read->battlePassRewards.at("bp1");
  EXPECT_FALSE(season.seasonBannerImageAddress.empty());
  EXPECT_EQ(season.experienceAmounts.size(), 8u) << "every race type gives experience";
  const nlohmann::json chestList =
      nlohmann::json::parse(std::ifstream(std::string(GLIMRA_SOURCE_DATA_DIR) + "/Mods/ModChestSpriteList.json"));
  std::set<std::string> chests;
  for (const auto& c : chestList.at("chests")) chests.insert(c.at("chestID").get<std::string>());
  const std::set<std::string> plain = {"soft_currency", "hard_currency", "xp_item", "battle_pass_xp_boost_50",
                                       "battle_pass_xp_boost_100"};
  // Together with the check that each tier equals its index, 31 rows mean tiers 0 to 30 with no
  // gap, repeat or change of order.
  ASSERT_EQ(season.seasonPassRewards.size(), 31u);
  std::set<GarageItemType> kinds;
  // Starting from 0 also rules out a negative first cost. Equal neighbours are allowed.
  int32_t lastXp = 0, lastHard = 0;
  for (size_t i = 0; i < season.seasonPassRewards.size(); ++i) {
    const auto& row = season.seasonPassRewards[i];
    SCOPED_TRACE(row.tier);
    EXPECT_EQ(row.tier, static_cast<int32_t>(i));
    EXPECT_GE(row.xpCost, lastXp);
    EXPECT_GE(row.hardCurrencyCost, lastHard);
    lastXp = row.xpCost, lastHard = row.hardCurrencyCost;
    // Exactly one side must be filled: two empty or two filled rewards make both values equal and
    // fail.
    EXPECT_NE(row.freeReward.empty(), row.premiumReward.empty()) << "one side per tier";
    const std::string& item = row.freeReward.empty() ? row.premiumReward : row.freeReward;
    // Currencies, boosts and chests are not looked up in the garage catalogues, so they are
    // matched by id here and skip the lookup.
    if (plain.contains(item) || chests.contains(item)) continue;
    const auto kind = StoreManager::GetItemType(item);
    EXPECT_NE(kind, GarageItemType::Unknown) << item;
    kinds.insert(kind);
  }
  // Other kinds may appear as well, but each of these four needs at least one reward in the
  // season.
  for (GarageItemType kind :
       {GarageItemType::RiderGear, GarageItemType::SledDecal, GarageItemType::Color, GarageItemType::Trails})
    EXPECT_TRUE(kinds.contains(kind)) << static_cast<int>(kind);
  // Leaves no shipped content behind for the tests that follow.
  glimra::testkit::FreshGarage();
}

}  // namespace
