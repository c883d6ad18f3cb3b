// Putting a bought reward to use: sleds first (the tier becomes current and stored), then parts
// onto their tier's sled, then, when allowed, decals and gear on the now current sled and rider
// and owned trails; an applied trail is saved like the rest. And the colours-only question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/GarageStoreManager.h"
#include "garage/SledEquipment.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/store/StoreMenu.h"
#include "shared/FreshGarage.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"

namespace {

using Equipment = ZarnNet::Glimra::UserData::Equipment;

// Used on sleds of tier 2 and 3 below. It is stored under the id of the bar the sled carries, so
// the sled needs a bar to take it.
constexpr const char* kBarDecal = "aurvik_bar_t1_decal";
// Set on a sled only when the wallet owns it, so tests that want it earn it first.
constexpr const char* kTrail = "smoke_trail";

// Equips rewards against the real garage content and a fresh garage. Ownership questions go to the
// player's wallet and results are read back from the equipment section, both the live data and the
// text it last saved. The two service tables are global, so they are copied before editing and
// installed again afterwards.
class StoreRewardEquipTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    glimra::testkit::FreshGarage();
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    savedUserData_ = UserDataServices::Get();
    UserDataServices::Edit([](UserDataServices& s) {
      // Fills in the equipment hooks first, then sets itemType, so the garage store's answer is
      // the one that stands.
      EquipmentTools::FillUserDataServices(s);
      s.itemType = [](const std::string& id) { return static_cast<int32_t>(GarageStore().GetItemType(id)); };
    });
    savedGarage_ = GarageServices::Get();
    GarageServices::Edit([](GarageServices& s) {
      // Without this hook the trail tests could not tell an owned trail from one that is not.
      s.ownsItem = [](const std::string& id) { return PlayerData().wallet().OwnsItem(id); };
    });
    auto& data = PlayerData();
    // Prepares the equipment data as a load would, before the section is marked as loaded.
    data.equipment.data.OnLoad();
    data.equipment.isLoaded = true;
    data.didLoadAll = true;
  }
  void TearDown() override {
    UserDataServices::Install(std::move(savedUserData_));
    GarageServices::Install(std::move(savedGarage_));
    MainMenuTest::TearDown();
  }
  UserDataServices savedUserData_;
  GarageServices savedGarage_;
  static Equipment& Saved() { return PlayerData().equipment.data; }
  // Gives empty text when nothing has been saved, so a search for an id then fails as it should.
  static std::string SavedText() { return PlayerData().equipment.savedValue.value_or(""); }
  static Reward Items(const std::vector<std::string>& ids) {
    Reward r;
    for (const auto& id : ids) r.AddItem(id, 1);
    return r;
  }
  // Gives three answers: no bar at all, an empty string for a bar without a decal of its own, or
  // the decal's id.
  static std::string BarDecalOn(int32_t tier) {
    Equipment::Bike& bike = Saved().GetBike(tier);
    const std::string* bar = bike.PartId(static_cast<int32_t>(BikePartType::Bar));
    if (!bar) return "no bar";
    auto at = bike.overrideBikePartDecal.find(*bar);
    return at == bike.overrideBikePartDecal.end() ? "" : at->second;
  }
  // Null when no popup is open or when the current one is of another kind, so it also serves as
  // the condition to wait on.
  static GenericPopup* Question() { return dynamic_cast<GenericPopup*>(Popup<>::current()); }
};

TEST_F(StoreRewardEquipTest, TheSledComesFirstSoItsPartsAndDecalsLandOnIt) {
  // The part belongs to tier 3, the tier of the sled in the same reward; fitted before the change
  // of sled, the decal would land on the old one.
  const BikePart* rare = BikeUpgrades().GetBikePart(BikePartType::Engine, 3, BikePartRarity::Rare);
  ASSERT_TRUE(rare);
  StoreMenu::EquipReward(Items({"bike_3", rare->id, kBarDecal}), false);
  EXPECT_EQ(Saved().bikeTier, 3);
  EXPECT_EQ(Saved().storedEquippedBikeTier, 3);
  const std::string* engine = Saved().GetBike(3).PartId(static_cast<int32_t>(BikePartType::Engine));
  ASSERT_TRUE(engine);
  EXPECT_EQ(*engine, rare->id);
  EXPECT_EQ(BarDecalOn(3), kBarDecal) << "the decal goes on the sled the reward made current";
  // The tier 1 sled must be left alone.
  EXPECT_NE(BarDecalOn(1), kBarDecal);
  EXPECT_NE(SavedText().find(kBarDecal), std::string::npos) << "saved";
}

TEST_F(StoreRewardEquipTest, SledIdsWhoseTierDoesNotReadAreSkipped) {
  StoreMenu::EquipReward(Items({"bike_10"}), false);
  // Both digits are read, giving tier 10 and not 1. The unreadable id that follows leaves that
  // tier in place.
  EXPECT_EQ(Saved().bikeTier, 10);
  EXPECT_EQ(Saved().storedEquippedBikeTier, 10);
  StoreMenu::EquipReward(Items({"bike_x"}), false);
  EXPECT_EQ(Saved().bikeTier, 10);
}

TEST_F(StoreRewardEquipTest, AnsweringNoKeepsTheLooksButStillTakesTheSled) {
  StoreMenu::EquipReward(Items({"bike_2", kBarDecal}), true);
  EXPECT_EQ(Saved().bikeTier, 2) << "taken without waiting for the answer";
  EXPECT_NE(SavedText().find("\"bikeTier\":2"), std::string::npos) << SavedText();
  // Read while the question is still unanswered, so the comparison after No shows that nothing was
  // put on in between.
  const std::string stock = BarDecalOn(2);
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Question() != nullptr; }, 10));
  Question()->OnClickNo();
  Frames(30);
  EXPECT_EQ(BarDecalOn(2), stock);
  EXPECT_NE(stock, kBarDecal);

  // The refusal is not remembered: the same decal is offered again, and the sled taken earlier is
  // still current.
  StoreMenu::EquipReward(Items({kBarDecal}), true);
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Question() != nullptr; }, 10));
  Question()->OnClickYes();
  Frames(30);
  EXPECT_EQ(BarDecalOn(2), kBarDecal);
  EXPECT_NE(SavedText().find(kBarDecal), std::string::npos);
}

TEST_F(StoreRewardEquipTest, AnOwnedTrailIsSetWithTheLooksAndSavedEvenWhenNothingElseChanged) {
  PlayerData().wallet().EarnItems(kTrail, 1, std::string("test"));
  // A sled without a bar takes the bar decal nowhere, silently; the trail alone changes it.
  Saved().currentBike().bikePartsIds.erase(static_cast<int32_t>(BikePartType::Bar));
  // The decal makes this a reward with looks, which is what lets the trail through, though the
  // decal itself finds no bar.
  StoreMenu::EquipReward(Items({kBarDecal, kTrail}), false);
  EXPECT_EQ(Saved().currentBike().equippedTrailId, kTrail);
  EXPECT_NE(SavedText().find(kTrail), std::string::npos) << "kept for the next start";
}

TEST_F(StoreRewardEquipTest, ATrailAloneOrNotOwnedIsNotSet) {
  const std::string before = Saved().currentBike().equippedTrailId;
  PlayerData().wallet().EarnItems(kTrail, 1, std::string("test"));
  // Owning the trail is not enough when the reward brings nothing else to wear.
  StoreMenu::EquipReward(Items({kTrail}), false);
  EXPECT_EQ(Saved().currentBike().equippedTrailId, before);
  // The reverse case: a decal comes along, but the wallet does not hold this trail.
  StoreMenu::EquipReward(Items({kBarDecal, "rainbow_trail"}), false);
  EXPECT_EQ(Saved().currentBike().equippedTrailId, before) << "not owned";
}

TEST_F(StoreRewardEquipTest, OnlyColoursMeansAtLeastOneItemAndNothingElse) {
  struct Case {
    std::vector<std::string> items;
    bool onlyColors;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{"neon_pink"}, true},
      {{"neon_pink", kBarDecal}, false},
  };
  for (const Case& c : cases) {
    Reward reward = Items(c.items);
    // Currency without items must not count as colours only, which a plain check that no item is
    // something else would get wrong.
    if (c.items.empty()) reward.hard = 10;
    EXPECT_EQ(StoreMenu::IsOnlyColorsOffer(reward), c.onlyColors) << c.items.size();
  }
}

}  // namespace
