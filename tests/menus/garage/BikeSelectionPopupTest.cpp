// The sled choice popup: the value its race button passes with and without rarities, the
// highlight following the chosen tier across rarity lists, and the back key that does nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "menus/garage/BikeSelectionPopup.h"
#include "shared/FreshMenus.h"
#include "shared/FreshUserData.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/NormalizedButton.h"

namespace {

// Each test starts from a reset engine, new user data and an open menu layer, and opens its own
// popup, so no selection carries over from one test to the next.
class BikeSelectionPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
    glimra::testkit::FreshUserData();
    UIResources::RegisterFramework();
    RegisterStandardPopupResources();
    BikeSelectionPopup::RegisterTemplate();
    glimra::testkit::FreshMenus();
  }
  void TearDown() override {
    // The popup list is static and shared by all popups, so it is emptied here while the engine
    // the popups live in has not yet been reset.
    Popup<>::DestroyAll();
    engine::Engine::Reset();
  }
  // The tiers whose image in the list in use is opaque.
  static std::vector<int32_t> Highlighted(const std::vector<engine::Image*>& images) {
    std::vector<int32_t> tiers;
    // Position i holds tier i + 1, so an opaque image at index 2 gives {3}. Alpha must be exactly
    // 1: a dimmed image of any lower alpha is left out.
    for (size_t i = 0; i < images.size(); ++i)
      if (images[i]->color.a == 1) tiers.push_back(static_cast<int32_t>(i) + 1);
    return tiers;
  }
};

// With rarities the value is tier * 10 + rarity: tier 5 epic gives 5 * 10 + 2 = 52. Without them
// it is the bare tier, so 5 stays 5.
TEST_F(BikeSelectionPopupTest, TheRaceButtonPassesTheTierOrTierTimesTenPlusRarity) {
  struct Case {
    std::string what;
    bool rarities;
    int32_t recommended;
    // Left empty, no rarity is pressed and the rarity given to Init stands: tier 2 with Rare gives
    // 21.
    std::optional<BikePartRarity> pick;
    int32_t tier;
    int32_t value;
  };
  const std::vector<Case> cases = {
      {"the level editor's epic tier 5", true, 1, BikePartRarity::Epic, 5, 52},
      {"the level editor's legendary tier 10", true, 3, BikePartRarity::Legendary, 10, 103},
      {"the starting rarity kept", true, 2, std::nullopt, 2, 21},
      {"the skill school's tier 5", false, 5, std::nullopt, 5, 5},
  };
  for (const Case& c : cases) {
    auto* popup = Popup<BikeSelectionPopup>::Open();
    ASSERT_NE(popup, nullptr) << c.what;
    // Starts empty, so a race button that never calls back fails the comparison below instead of
    // matching an old value.
    std::optional<int32_t> passed;
    popup->Init([&passed](int32_t v) { passed = v; }, c.recommended, BikePartRarity::Rare, c.rarities);
    EXPECT_EQ(popup->popupBikesAndRarity->activeSelf(), c.rarities) << c.what;
    EXPECT_EQ(popup->popupBikes->activeSelf(), !c.rarities) << c.what;
    if (c.pick) popup->OnSelectRarity(*c.pick);
    popup->OnSelectBike(c.tier);
    // Each layout has its own race button, and the one in the visible layout is checked.
    NormalizedButton* race = c.rarities ? popup->raceButtonRarity : popup->raceButton;
    EXPECT_EQ(race->status, NormalizedButton::Status::Proceed) << c.what;
    popup->OnClickRace();
    EXPECT_EQ(passed, c.value) << c.what;
    Popup<>::DestroyAll();
  }
}

TEST_F(BikeSelectionPopupTest, AnotherRarityKeepsTheChosenTierHighlighted) {
  auto* popup = Popup<BikeSelectionPopup>::Open();
  ASSERT_NE(popup, nullptr);
  popup->Init([](int32_t) {}, 3, BikePartRarity::Rare, true);
  // The lists are indexed by rarity value, Rare at 1 and Legendary at 3, while the expected number
  // is a tier.
  EXPECT_EQ(Highlighted(popup->bikeListImages[1]), std::vector<int32_t>{3});
  popup->OnSelectRarity(BikePartRarity::Legendary);
  EXPECT_EQ(Highlighted(popup->bikeListImages[3]), std::vector<int32_t>{3});
  EXPECT_TRUE(popup->bikeLists[3]->activeSelf());
  EXPECT_FALSE(popup->bikeLists[1]->activeSelf());
  EXPECT_TRUE(popup->raritiesSelected[3]->activeSelf());
  EXPECT_FALSE(popup->raritiesSelected[1]->activeSelf());
  EXPECT_EQ(Highlighted(popup->bikeSelectionImagesRarity), std::vector<int32_t>{3});
}

TEST_F(BikeSelectionPopupTest, TheBackKeyLeavesThePopupOpen) {
  auto* popup = Popup<BikeSelectionPopup>::Open();
  ASSERT_NE(popup, nullptr);
  bool called = false;
  popup->Init([&called](int32_t) { called = true; }, 2, BikePartRarity::Common, false);
  // Counted after Init, so a difference can come only from the back key.
  const size_t open = Popup<>::popupList().size();
  popup->OnClickBackButton();
  EXPECT_EQ(Popup<>::popupList().size(), open);
  EXPECT_FALSE(called);
}

}  // namespace
