// The wiring between the garage's mods catalogue and the player's mods section: what the
// garage gives lands in the section, and the section asks the catalogue for rows and kinds.

#include <gtest/gtest.h>

#include "shared/FreshGarage.h"
#include "app/ServiceWiring.h"
#include "core/Application.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/UserDataServices.h"
#include "shared/TempDir.h"

namespace {

class ModsWired : public ::testing::Test {
 protected:
  void SetUp() override {
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    garage_ = GarageServices::Get();
    userdata_ = UserDataServices::Get();
    glimra::app::WireServices();
    glimra::testkit::FreshGarage();
    PlayerData().mods.data = {};
  }
  void TearDown() override {
    glimra::testkit::FreshGarage();
    PlayerData().mods.data = {};
    GarageServices::Install(garage_);
    UserDataServices::Install(userdata_);
    engine::Application::SetPersistentDataPath(savedData_);
  }
  static ZarnNet::Glimra::UserData::ModsUserData& Mods() { return PlayerData().mods.data; }

 private:
  testkit::TempDir dir_{"modswiring"};
  std::string savedData_;
  GarageServices garage_;
  UserDataServices userdata_;
};

TEST_F(ModsWired, TheGarageWorksOnTheSectionAndTheSectionOnTheCatalogue) {
  // Before the section has loaded the garage sees no slots.
  EXPECT_EQ(GarageServices::Get().modChestSlots(), nullptr);
  EXPECT_EQ(ModItems().GainChest("common_chest"), nullptr);

  // Without tables nothing held is taken for unknown.
  Mods().modChestInstances = ZarnNet::Glimra::UserData::ModChestSlots(4);
  (*Mods().modChestInstances)[2] = std::make_shared<ModChestInstance>();
  (*Mods().modChestInstances)[2]->ID = "rare_chest";
  Mods().OnLoad();
  EXPECT_EQ((*Mods().modChestInstances)[2]->ID, "rare_chest");

  // With tables a kind they lack goes at the next load, and rows decide the levels.
  ModItems().GetModChestData("common_chest", true);
  ModItems().modUpgradeCost = {{1, 10, 0}, {2, 16, 50}};
  Mods().OnLoad();
  EXPECT_EQ((*Mods().modChestInstances)[2], nullptr);

  ASSERT_EQ(GarageServices::Get().modChestSlots(), &*Mods().modChestInstances);
  ASSERT_TRUE(ModItems().GainChest("common_chest"));
  EXPECT_EQ((*Mods().modChestInstances)[1]->ID, "common_chest");
  EXPECT_EQ(ModItems().GetNumFreeChestSlots(), 2);

  GarageServices::Get().earnModCards("RollCage", 10, "test");
  EXPECT_EQ(GarageServices::Get().modLevel("RollCage"), 1);
  EXPECT_EQ(GarageServices::Get().modCardCount("RollCage"), 10);
  EXPECT_FALSE(GarageServices::Get().upgradeMod("RollCage"));
  GarageServices::Get().earnModCards("RollCage", 6, "test");
  EXPECT_TRUE(GarageServices::Get().upgradeMod("RollCage"));
  EXPECT_EQ(Mods().GetModLevel("RollCage"), 2);
  EXPECT_FALSE(GarageServices::Get().upgradeMod("RollCage")) << "no third row";
}

}  // namespace
