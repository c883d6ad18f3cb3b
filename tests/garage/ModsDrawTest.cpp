// The content draw of a chest: coins in steps of five inside [min, max), the onboarding chest's
// fixed cards, at most five kinds and three legendary, nothing above the player's zone, the
// common-kind promotions at 10 and 16 cards, and the same content again for the same seed.
#include <map>
#include <set>

#include "ModsFixture.h"
#include "foundation/util/SharedRandom.h"

using namespace modstest;
using ZarnothUtils::SharedRandom;
using ZarnothUtils::SharedRandomScope;

namespace {

using ModsDrawTest = ModsTest;

std::shared_ptr<ModItem> Mod(const std::string& id, ModSlot slot, ModRarity rarity, int32_t zone = 1) {
  auto m = std::make_shared<ModItem>();
  m->ID = id;
  m->slot = slot;
  m->rarity = rarity;
  m->unlocksAtZone = zone;
  return m;
}

int32_t Cards(const ModChestContent& content) {
  int32_t n = 0;
  for (const auto& [id, cards] : content.mods) n += cards;
  return n;
}

}  // namespace

TEST_F(ModsDrawTest, CoinsAreMultiplesOfFiveBelowTheMaximum) {
  SharedRandomScope scope(3);
  ModChestData chest;
  chest.minCoins = 50;
  chest.maxCoins = 100;
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(chest.RollContent({}, 1).modCoins);
  EXPECT_EQ(seen, (std::set<int32_t>{50, 55, 60, 65, 70, 75, 80, 85, 90, 95}));

  chest.minCoins = 50;
  chest.maxCoins = 54;  // the same fifth at both ends
  for (int i = 0; i < 20; ++i) EXPECT_EQ(chest.RollContent({}, 1).modCoins, 50);
}

TEST_F(ModsDrawTest, OnboardingChestHoldsItsFourModsWhateverTheTablesSay) {
  LoadShipped();
  auto chest = ModItems().GetModChestData("onboarding_chest");
  chest->AddContent(ModRarity::Legendary, 7);
  for (int32_t seed : {1, 7, 99}) {
    SharedRandomScope scope(seed);
    const auto content = chest->RollContent(ModItems().modItems, 6);
    EXPECT_EQ(content.mods, (std::vector<std::pair<std::string, int32_t>>{
                                {"RollCage", 2}, {"AerodynamicChassis", 1}, {"XlNitroTank", 1}, {"UphillBoost", 1}}));
    EXPECT_EQ(content.modCoins % 5, 0);
  }
}

TEST_F(ModsDrawTest, ShippedChestsKeepTheirLimitsOverManySeeds) {
  LoadShipped();
  for (const char* id : {"common_chest", "rare_chest", "legendary_chest", "victory_chest", "free_chest"}) {
    const auto chest = ModItems().GetModChestData(id);
    for (int32_t zone = 1; zone <= 6; ++zone) {
      int32_t listed = 0;
      for (const auto& [rarity, n] : chest->contentList) listed += n;
      listed += chest->GetNumExtraCardsFromZone(zone);
      for (int32_t seed = 0; seed < 300; ++seed) {
        SharedRandomScope scope(seed * 7919 + zone);
        const auto content = chest->RollContent(ModItems().modItems, zone);
        SCOPED_TRACE(std::string(id) + " zone " + std::to_string(zone) + " seed " + std::to_string(seed));
        EXPECT_EQ(content.modCoins % 5, 0);
        EXPECT_GE(content.modCoins, chest->minCoins);
        EXPECT_LT(content.modCoins, chest->maxCoins);
        EXPECT_GE(content.mods.size(), 1u);
        EXPECT_LE(content.mods.size(), 5u);
        EXPECT_LE(Cards(content), listed);
        std::set<std::string> distinct;
        int32_t legendary = 0;
        for (const auto& [modId, cards] : content.mods) {
          const auto mod = ModItems().GetModItem(modId);
          ASSERT_TRUE(mod);
          EXPECT_GE(cards, 1);
          EXPECT_LE(mod->unlocksAtZone, zone);
          legendary += mod->rarity == ModRarity::Legendary;
          distinct.insert(modId);
        }
        EXPECT_EQ(distinct.size(), content.mods.size());
        EXPECT_LE(legendary, 3);
      }
    }
  }
}

TEST_F(ModsDrawTest, SameSeedSameContent) {
  LoadShipped();
  const auto chest = ModItems().GetModChestData("legendary_chest");
  auto draw = [&] {
    SharedRandomScope scope(42);
    std::vector<ModChestContent> runs;
    for (int i = 0; i < 20; ++i) runs.push_back(chest->RollContent(ModItems().modItems, 6));
    return runs;
  };
  const auto a = draw(), b = draw();
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].modCoins, b[i].modCoins);
    EXPECT_EQ(a[i].mods, b[i].mods);
  }
}

// One legendary and one rare kind are always drawn here, so the common kinds are what the
// promotions make of the draw: 1 below 10 cards, 2 from 10, and 3 from 16 when room is left.
TEST_F(ModsDrawTest, ManyCommonCardsSpreadOverMoreKinds) {
  struct Case {
    int32_t commonKinds, commonCards;
    std::set<size_t> kinds;  // common kinds seen over the seeds
  };
  const Case cases[] = {
      {2, 9, {1}},    {2, 10, {2}}, {2, 16, {2}},  // two candidates: only [1, 2) to draw from
      {3, 9, {1, 2}}, {3, 15, {2}}, {3, 16, {3}},  // three: 1 or 2, then promoted
  };
  for (const Case& c : cases) {
    std::vector<std::shared_ptr<ModItem>> catalogue{Mod("FastTrack", ModSlot::Track, ModRarity::Legendary),
                                                    Mod("StuddedTrack", ModSlot::Track, ModRarity::Rare)};
    const char* commons[] = {"RollCage", "XlNitroTank", "WideSkis"};
    for (int32_t i = 0; i < c.commonKinds; ++i) catalogue.push_back(Mod(commons[i], ModSlot::Frame, ModRarity::Common));
    ModChestData chest;
    chest.AddContent(ModRarity::Common, c.commonCards);
    chest.AddContent(ModRarity::Rare, 1);
    chest.AddContent(ModRarity::Legendary, 1);
    std::set<size_t> seen;
    for (int32_t seed = 0; seed < 200; ++seed) {
      SharedRandomScope scope(seed);
      const auto content = chest.RollContent(catalogue, 1);
      ASSERT_GE(content.mods.size(), 2u);
      EXPECT_EQ(content.mods[0].first, "FastTrack");
      EXPECT_EQ(content.mods[1].first, "StuddedTrack");
      seen.insert(content.mods.size() - 2);
      // A promotion past the candidates leaves the last repetition without a mod.
      if (c.commonKinds >= 3 || c.commonCards < 16) {
        EXPECT_EQ(Cards(content), c.commonCards + 2) << "every card is given";
      }
    }
    EXPECT_EQ(seen, c.kinds) << c.commonKinds << " candidates, " << c.commonCards << " cards";
  }
}

// No rare or legendary kind can be drawn, so three common kinds are reserved while only one
// candidate exists: that one takes every card.
TEST_F(ModsDrawTest, ReservedKindsBeyondTheCandidatesGiveOneKindAllCards) {
  std::vector<std::shared_ptr<ModItem>> catalogue{Mod("RollCage", ModSlot::Frame, ModRarity::Common),
                                                  Mod("FastTrack", ModSlot::Track, ModRarity::Legendary, 4)};
  ModChestData chest;
  chest.AddContent(ModRarity::Common, 6);
  chest.AddContent(ModRarity::Legendary, 2);
  for (int32_t seed = 0; seed < 50; ++seed) {
    SharedRandomScope scope(seed);
    const auto content = chest.RollContent(catalogue, 3);
    EXPECT_EQ(content.mods, (std::vector<std::pair<std::string, int32_t>>{{"RollCage", 6}}));
  }
}

TEST_F(ModsDrawTest, RolledCardsFollowTheWeights) {
  ModChestData chest;
  chest.AddContent(ModRarity::Common, 200);
  chest.AddContent(ModRarity::Rare, 3);
  chest.AddExtraCardsForZone(2, 100);
  SharedRandomScope scope(5);
  auto cards = chest.RollForCardUpgrades(2);
  EXPECT_EQ(cards[ModRarity::Common], 300) << "no weights: every card stays common";
  EXPECT_EQ(cards[ModRarity::Rare], 3);

  chest.SetCardUpgradeChances(0, 0, 1);
  cards = chest.RollForCardUpgrades(1);
  EXPECT_EQ(cards[ModRarity::Legendary], 200);
  EXPECT_EQ(cards[ModRarity::Rare], 3);

  chest.SetCardUpgradeChances(1, 1, 0);
  cards = chest.RollForCardUpgrades(1);
  EXPECT_EQ(cards[ModRarity::Legendary], 0);
  EXPECT_GT(cards[ModRarity::Common], 60);
  EXPECT_GT(cards[ModRarity::Rare], 63);
}
