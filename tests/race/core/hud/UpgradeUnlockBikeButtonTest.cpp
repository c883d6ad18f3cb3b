// The race's upgrade-or-unlock button: what it offers for the asked tier, the buttons disabled
// until activated, and its presses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "race/RaceServices.h"
#include "race/core/hud/UpgradeUnlockBikeButton.h"
#include "shared/FreshGarage.h"
#include "shared/ServicesScope.h"
#include "ui/widgets/NormalizedButton.h"
#include "userdata/sections/Equipment.h"

namespace {

using State = UpgradeUnlockBikeButton::State;

// Builds a button under a bare host object and checks which of its two offers it shows. SetUp
// loads the real garage content and wires the race and garage services to test data, so a test
// sets owned parts and the best owned tier first, then calls Init and reads the resulting state.
// Activate, the click handlers and Reset are then driven directly, with no frames stepped.
class UpgradeUnlockBikeButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    // Reads owned_ at call time, so a test can change the set between Init calls without wiring
    // the service again.
    garage_->ownsItem = [this](const std::string& id) { return owned_.count(id) > 0; };
    race_->playerEquipment = [] {
      ZarnNet::Glimra::UserData::Equipment e;
      e.bikeTier = 2;
      return e;
    };
    root_ = engine::CreateUIObject("Host");
    button_ = UpgradeUnlockBikeButton::Build(*engine::AsRect(*root_));
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Owns the tier's track and engine of that rarity, the two parts the offer looks at.
  void Own(int32_t tier, BikePartRarity rarity) {
    // The looked-up part is dereferenced unchecked, so the content must be loaded and must hold
    // this tier and rarity.
    for (BikePartType type : {BikePartType::Track, BikePartType::Engine})
      owned_.insert(BikeUpgrades().GetBikePart(type, tier, rarity)->id);
  }

  ServicesScope<RaceServices> race_;
  ServicesScope<GarageServices> garage_;
  std::set<std::string> owned_;
  engine::Handle<engine::GameObject> root_;
  UpgradeUnlockBikeButton* button_ = nullptr;
};

TEST_F(UpgradeUnlockBikeButtonTest, UnlockAboveTheBestOwnedTierElseUpgradeUntilAllLegendary) {
  struct Case {
    std::string what;
    int32_t best, asked;
    bool legendary, forceNoDisplay;
    State state;
  };
  // Asked 3 over best 1 unlocks, while 3 over 3 is not above and falls to the parts. Row four
  // shows the tier deciding before the parts: 4 is above 2, so it unlocks although all is
  // legendary. The last row repeats the first one's tiers, and the flag alone hides it.
  const std::vector<Case> cases = {
      {"a tier above the best owned", 1, 3, false, false, State::Unlock},
      {"the best owned tier asked, parts to upgrade", 3, 3, false, false, State::Upgrade},
      {"a lower tier asked, all legendary", 3, 2, true, false, State::Null},
      {"a tier above, all legendary", 2, 4, true, false, State::Unlock},
      {"hidden by the host", 1, 3, false, true, State::Null},
  };
  for (const Case& c : cases) {
    owned_.clear();
    Own(2, BikePartRarity::Common);
    // Legendary parts join the common ones, so a common part still owned must not keep the upgrade
    // offer alive.
    if (c.legendary) Own(2, BikePartRarity::Legendary);
    race_->bestOwnedBikeTier = [best = c.best] { return best; };
    button_->Init(c.asked, c.forceNoDisplay);
    EXPECT_EQ(button_->state, c.state) << c.what;
    EXPECT_EQ(button_->bikeTierObject->activeSelf(), c.state == State::Unlock) << c.what;
    EXPECT_EQ(button_->bikeUpgradeObject->activeSelf(), c.state == State::Upgrade) << c.what;
    // Init leaves even the visible button disabled; the next test shows Activate turning it
    // Positive.
    EXPECT_EQ(button_->bikeTierButton->status, NormalizedButton::Status::Disabled) << c.what;
    EXPECT_EQ(button_->bikeUpgradeButton->status, NormalizedButton::Status::Disabled) << c.what;
    if (c.state == State::Unlock) {
      EXPECT_EQ(button_->tier, c.asked) << c.what;
      EXPECT_EQ(button_->sledTierParams.parameters().at("tier"), std::to_string(c.asked)) << c.what;
    }
  }
}

TEST_F(UpgradeUnlockBikeButtonTest, ActivatedPressesOpenTheSledListOrTheGarage) {
  std::vector<std::string> opened;
  race_->openSledList = [&opened](int32_t tier) { opened.push_back("list " + std::to_string(tier)); };
  race_->openSledGarage = [&opened] { opened.push_back("garage"); };
  race_->bestOwnedBikeTier = [] { return 2; };
  button_->Init(5, false);
  button_->Activate();
  EXPECT_EQ(button_->bikeTierButton->status, NormalizedButton::Status::Positive);
  button_->OnClickUnlock();
  // Tier 2 is not above the best owned 2 and no parts are owned here, so the same button turns
  // from unlock to upgrade.
  button_->Init(2, false);
  button_->OnClickUpgrade();
  EXPECT_EQ(opened, (std::vector<std::string>{"list 5", "garage"}));
  button_->Reset();
  EXPECT_EQ(button_->state, State::Null);
  EXPECT_FALSE(button_->bikeTierObject->activeSelf());
  EXPECT_EQ(button_->bikeTierButton->status, NormalizedButton::Status::Disabled);
}

}  // namespace
