// A mod's level, card and equip rules over the player's data: upgrades need the next row's cards
// and none past the last row, an upgraded equipped mod stores its new level in the equipment at
// once, and mods below level 1 are taken off the sled.
#include <map>

#include "ModsFixture.h"

using namespace modstest;

namespace {

// Fixture that keeps the player's data in plain members and points the garage services at them. A
// test sets levels and cards directly, acts through the mod or the manager, then reads the stored
// equipment and the save counters.
class ModItemTest : public ModsTest {
 protected:
  void SetUp() override {
    ModsTest::SetUp();
    LoadShipped();
    GarageServices::Edit([this](GarageServices& s) {
      // Indexing the map adds a 0 for an id not seen before, so a mod that a test never mentions
      // has level 0 and no cards. The keys are case-sensitive.
      s.modLevel = [this](const std::string& id) { return levels[id]; };
      s.modCardCount = [this](const std::string& id) { return cards[id]; };
      // The row is looked up with the level before the step, and there is none past the last
      // level. Cards are compared but not taken away, which fits requirements that are running
      // totals.
      s.upgradeMod = [this](const std::string& id) {
        const auto row = ModItems().GetModUpgradeCost(id, levels[id]);
        if (!row || cards[id] < row->cardReq) return false;
        ++levels[id];
        return true;
      };
      s.saveMods = [this] { ++modSaves; };
      s.equippedMods = [this] { return equipment; };
      s.saveEquippedMods = [this](const EquippedMods& e) {
        equipment = e;
        ++equipmentSaves;
      };
      s.updateAllSledModVisuals = [this](const EquippedMods& e) { shown.push_back(e); };
    });
  }
  std::map<std::string, int32_t> levels, cards;
  EquippedMods equipment;
  std::vector<EquippedMods> shown;
  int modSaves = 0, equipmentSaves = 0;
};

}  // namespace

TEST_F(ModItemTest, UpgradesFollowTheRowsAndStopAtTheLast) {
  auto cage = ModItems().GetModItem("RollCage");
  ASSERT_TRUE(cage);
  EXPECT_FALSE(cage->isOwned());
  EXPECT_EQ(cage->cardsToUpgrade(), 1);
  EXPECT_EQ(cage->coinsToUpgrade(), 0);
  // At level 1 the next row asks for 3 cards, so 2 are one short; the refused upgrade must not
  // save anything.
  cards["RollCage"] = 2;
  levels["RollCage"] = 1;
  EXPECT_EQ(cage->upgradeProgressString(), "2/3");
  EXPECT_FALSE(cage->CanUpgrade());
  EXPECT_FALSE(cage->Upgrade());
  EXPECT_EQ(modSaves, 0);

  int upgraded = 0;
  cage->onModWasUpgraded.AddListener([&] { ++upgraded; });
  cards["RollCage"] = 3;
  EXPECT_TRUE(cage->CanUpgrade());
  EXPECT_TRUE(cage->Upgrade());
  EXPECT_EQ(cage->level(), 2);
  EXPECT_EQ(cage->levelString(), "lvl. 2");
  EXPECT_EQ(cage->analyticsID(), "RollCage_2");
  EXPECT_EQ(upgraded, 1);
  EXPECT_EQ(modSaves, 1);
  EXPECT_EQ(equipmentSaves, 0) << "not equipped: the equipment is left alone";

  // Level 10 is the last row, so no next row exists: both costs read 0, progress reads full, and
  // even 1000 cards do not allow an upgrade.
  levels["RollCage"] = 10;
  cards["RollCage"] = 1000;
  EXPECT_TRUE(cage->isMaxLevel());
  EXPECT_EQ(cage->cardsToUpgrade(), 0);
  EXPECT_EQ(cage->coinsToUpgrade(), 0);
  EXPECT_EQ(cage->cardProgress(), 1.0f);
  EXPECT_FALSE(cage->CanUpgrade());
  EXPECT_FALSE(cage->Upgrade());
  EXPECT_FALSE(ModItems().CanUpgradeAnyModForSlot(ModSlot::Frame));
  // WideSkis is at level 0, where one card meets the first row. The frame check above was false
  // because RollCage is at the top and no other frame mod has cards.
  cards["WideSkis"] = 1;
  EXPECT_TRUE(ModItems().CanUpgradeAnyModForSlot(ModSlot::Skis));
  EXPECT_TRUE(ModItems().CanUpgradeAnyMod());
}

TEST_F(ModItemTest, EquippedModsKeepTheirLevelInTheEquipment) {
  auto tank = ModItems().GetModItem("xlnitrotank");
  // The lookup above ignores case, but the services are called with the id as the catalogue spells
  // it, so the map keys need that spelling.
  levels["XlNitroTank"] = 2;
  cards["XlNitroTank"] = 7;
  tank->Equip();
  EXPECT_EQ(equipment.frameMod, "XlNitroTank");
  EXPECT_EQ(equipment.frameModLevel, 2);
  EXPECT_EQ(ModItems().GetEquippedMod(ModSlot::Frame), tank);
  EXPECT_FALSE(ModItems().GetEquippedMod(ModSlot::Track));

  ASSERT_TRUE(tank->Upgrade());
  EXPECT_EQ(equipment.frameModLevel, 3) << "stored at once";

  // IsEquipped judges the equipment it is given, not the stored one, and ignores case in the name.
  EquippedMods other;
  other.frameMod = "XLNITROTANK";
  EXPECT_TRUE(tank->IsEquipped(other));
  EXPECT_FALSE(ModItems().GetModItem("RollCage")->IsEquipped(other));

  tank->Unequip();
  EXPECT_EQ(equipment.frameMod, "None");
  // Unequip resets only the name; the old level stays behind and means nothing while the name is
  // "None".
  EXPECT_EQ(equipment.frameModLevel, 3);
  const int saves = equipmentSaves;
  tank->Unequip();
  EXPECT_EQ(equipmentSaves, saves) << "not equipped: nothing to write";
}

TEST_F(ModItemTest, ValidationTakesOffModsBelowLevelOne) {
  // UphillBoost and WideSkis have no level set and so read 0; RollCage at 1 is the lowest level
  // that may stay on.
  equipment.trackMod = "UphillBoost";
  equipment.frameMod = "RollCage";
  equipment.frameModLevel = 1;
  equipment.skiMod = "WideSkis";
  levels["RollCage"] = 1;
  ModItems().ValidateEquippedMods();
  EXPECT_EQ(equipment.trackMod, "None");
  EXPECT_EQ(equipment.frameMod, "RollCage");
  EXPECT_EQ(equipment.skiMod, "None");
  // Two mods come off, yet the visuals are updated once, with the final equipment.
  ASSERT_EQ(shown.size(), 1u) << "the menu's sled is refreshed";
  EXPECT_EQ(shown[0], equipment);
}
