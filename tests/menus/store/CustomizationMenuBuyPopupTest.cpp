// The customisation buy popup's own look over the shipped garage content: the row list as wide as
// its rows and scrolled back to its start, the print's title term and buttons, and the confetti of
// a purchase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "menus/garage/GarageFixture.h"
#include "menus/store/CustomizationMenuBuyPopup.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

class CustomizationMenuBuyPopupTest : public garagetest::GarageFixture {
 protected:
  CustomizationMenuBuyPopupTest() : GarageFixture("custombuy") {}
  void SetUp() override {
    GarageFixture::SetUp();
    CustomizationMenuBuyPopup::RegisterTemplate();
  }
};

TEST_F(CustomizationMenuBuyPopupTest, RowsFillTheirListWhichStartsAtTheLeft) {
  const std::vector<std::string> set = {"velmora_helmet_decal", "velmora_goggles_decal", "velmora_gloves_decal",
                                        "velmora_jersey_decal", "velmora_pants_decal",   "velmora_boots_decal"};
  CustomizationMenuBuyPopup* p = CustomizationMenuBuyPopup::Open();
  ASSERT_TRUE(p);
  p->scroller->SetNormalizedPosition({1, 0});
  p->InitRiderGear(set, true, nullptr);
  engine::Engine::StepFrame();
  ASSERT_EQ(p->itemContainer->childCount(), 6);
  // Six rows are wider than the view: the list grows and shows its first rows.
  EXPECT_FLOAT_EQ(p->itemContainer->sizeDelta().x, 6 * 240.0f);
  EXPECT_FLOAT_EQ(p->scroller->normalizedPosition().x, 0);
  EXPECT_FLOAT_EQ(engine::AsRect(*p->itemContainer->GetChild(0))->anchoredPosition().x, -2.5f * 240);
  EXPECT_EQ(CustomizationMenuBuyPopup::CustomBuyStatusLine().rfind("custombuy CSV/velmora_team items ", 0), 0u)
      << CustomizationMenuBuyPopup::CustomBuyStatusLine();
}

TEST_F(CustomizationMenuBuyPopupTest, ThePrintNamesTheTitleTermAndTheButtonsShown) {
  struct Case {
    std::vector<std::string> ids;
    bool colour;
    std::string line;
  } cases[] = {
      {{"aurvik_helmet_decal"},
       false,
       "custombuy Store/RiderGear_Helmet items aurvik_helmet_decal soft 600 hard 25 "
       "buttons both"},
      {{"no_such_colour"}, true, "custombuy Store/Color items no_such_colour soft 0 hard 0 buttons none"},
  };
  for (const Case& c : cases) {
    CustomizationMenuBuyPopup* p = CustomizationMenuBuyPopup::Open();
    ASSERT_TRUE(p);
    if (c.colour)
      p->InitColor(c.ids, nullptr);
    else
      p->InitRiderGear(c.ids, false, nullptr);
    EXPECT_EQ(CustomizationMenuBuyPopup::CustomBuyStatusLine(), c.line);
    p->CloseImmediate();
    engine::Engine::StepFrame();
  }
  EXPECT_EQ(CustomizationMenuBuyPopup::CustomBuyStatusLine(), "custombuy none");
}

// The pieces fly from the button pressed as the popup closes; a purchase refused for want of
// currency throws none and leaves the popup open.
TEST_F(CustomizationMenuBuyPopupTest, APurchaseThrowsTheConfettiFromTheButtonPressed) {
  Wallet& wallet = PlayerData().wallet();
  wallet.EarnSoft(600, std::string("test"));  // one 600-soft helmet; no hard currency
  const struct {
    const char* name;
    bool soft;
    bool bought;
  } cases[] = {{"hard, short of currency", false, false}, {"soft", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CustomizationMenuBuyPopup* p = CustomizationMenuBuyPopup::Open();
    ASSERT_TRUE(p);
    p->InitRiderGear({"aurvik_helmet_decal"}, false, nullptr);
    engine::Engine::StepFrame();
    ASSERT_FALSE(p->particles.empty());
    engine::GameObject* button = c.soft ? p->softButton : p->hardButton;
    if (c.soft)
      p->OnClickSoftCurrencyButton();
    else
      p->OnClickHardCurrencyButton();
    engine::Engine::StepFrame();
    EXPECT_EQ(wallet.OwnsItem("aurvik_helmet_decal"), c.bought);
    const engine::Vector3 at = button->transform().position();
    for (engine::ParticleSystem* system : p->particles) {
      EXPECT_EQ(system->particleCount(), c.bought ? kCelebrationPieces : 0);
      for (const engine::Particle& piece : system->particles()) {
        const engine::Vector3 where = system->WorldPosition(piece);
        EXPECT_NEAR(where.x, at.x, 40);
        EXPECT_NEAR(where.y, at.y, 40);
      }
    }
    engine::Engine::StepFrames(2 * 60);
    EXPECT_EQ(CustomizationMenuBuyPopup::CustomBuyStatusLine() == "custombuy none", c.bought) << "closed once bought";
    if (!c.bought) p->CloseImmediate();
    engine::Engine::StepFrame();
  }
}

}  // namespace
