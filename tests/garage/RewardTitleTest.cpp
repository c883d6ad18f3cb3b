// A reward's store title over the shipped catalogues and English terms: which item names it,
// when the offer's own term does, and the rarity placeholders of a part's title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GarageTestKit.h"
#include "core/Application.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageRewards.h"
#include "garage/mods/ModItemManager.h"

namespace {

// Each test builds a reward and compares its title with fixed English text, so the set-up points
// the engine at the source data, loads the catalogues and adds two offer terms of its own. Content
// path, terms and mod tables are shared by the whole process, which is why the tear-down resets
// them all.
class RewardTitle : public garagetest::GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    // Must be read before the next line replaces it, or the tear-down would restore the test's own
    // path.
    oldContent_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    LocalizationManager::Reset();
    ASSERT_EQ(garagetest::LoadShipped(), std::vector<std::string>{});
    ModItems().Clear();
    ModItems().GetModChestData(ModItemManager::commonChestId, true);
    LocalizationManager::SetTerm("StoreOffers/test_offer", "Weekend Pack");
    LocalizationManager::SetTerm("StoreOffers/test_rarity_offer", "{[Epic]} Pack");
  }
  void TearDown() override {
    ModItems().Clear();
    LocalizationManager::Reset();
    engine::Application::SetContentPath(oldContent_);
    GarageTest::TearDown();
  }
  std::string oldContent_;
};

TEST_F(RewardTitle, TheWalkNamesSingleItemsAndFallsBackToTheOffersTerm) {
  const BikePart* part = BikeUpgrades().GetBikePart(BikePartType::Track, 1, BikePartRarity::Epic);
  ASSERT_NE(part, nullptr);
  // The decal and the gear are named by literal ids because their titles are spelled out in the
  // cases.
  const std::string decal = "mesh1_tier1_vantrel_focus_hood_decal";
  const std::string gear = "hellracer1_helmet_decal";
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::string term;
    int32_t possible;
    std::string title;
  };
  // Items are walked in the order listed, so the same ids in another order can give another title.
  // The spaces around the second case's decal check that an id is still found when padded. A
  // possible count above 1 makes the part and the decal give way to the offer's term, while the
  // chest keeps its name even at 3.
  const Case cases[] = {
      {"a part", {part->id}, "", 1, "Tier 1 Epic Track"},
      {"a later part or decal replaces the title", {part->id, " " + decal + " "}, "", 1, "Vantrel Focus Hood decal"},
      {"gear keeps an earlier title", {decal, gear}, "", 1, "Vantrel Focus Hood decal"},
      {"gear takes the offer's term first", {gear}, "StoreOffers/test_offer", 1, "Weekend Pack"},
      {"gear without a translated term: its own name", {gear}, "StoreOffers/untranslated", 1, "Hellracer helmet"},
      {"a colour", {"pumped_blue", gear}, "", 1, "Pumped Blue"},
      {"a chest names it, single or not",
       {decal, ModItemManager::commonChestId},
       "StoreOffers/test_offer",
       3,
       "Mod Chest"},
      {"several possible items: the offer's term", {part->id, decal}, "StoreOffers/test_offer", 2, "Weekend Pack"},
      {"unknown items and no term", {"no_such_item"}, "", 1, ""},
  };
  for (const Case& c : cases) {
    Reward reward;
    for (const auto& id : c.items) reward.AddItem(id, 1);
    EXPECT_EQ(GarageRewards::GetStoreTitle(reward, c.term, c.possible), c.title) << c.name;
  }

  // The rarity placeholders are filled only when the reward holds a part.
  Reward withPart;
  withPart.AddItem(part->id, 1);
  // A possible count of 2 forces the offer's term although the part alone could name the reward.
  const std::string filled = GarageRewards::GetStoreTitle(withPart, "StoreOffers/test_rarity_offer", 2);
  EXPECT_EQ(filled.find("{[Epic]}"), std::string::npos) << filled;
  // The rarity is put in with colour markup around it; only the closing tag is compared, so the
  // colour itself may change freely.
  EXPECT_NE(filled.find("Epic</color> Pack"), std::string::npos) << filled;
  Reward withoutPart;
  withoutPart.AddItem("no_such_item", 1);
  // Without a part there is no rarity to insert, and the term comes back with its placeholder
  // untouched.
  EXPECT_EQ(GarageRewards::GetStoreTitle(withoutPart, "StoreOffers/test_rarity_offer", 2), "{[Epic]} Pack");
}

}  // namespace
