// The store's item kinds and names over the shipped catalogues: each catalogue's ids, the test
// order when two catalogues share an id, trimmed and lower-cased ids, sled upgrades, mod chests,
// the unknown rest, and the names' fallbacks.
#include <gtest/gtest.h>

#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/ProfileFrameManager.h"
#include "garage/RiderGearManager.h"
#include "garage/mods/ModItemManager.h"
#include "GarageTestKit.h"

namespace {

using Kind = GarageItemType;

// Fixture that loads the shipped catalogues before each test, so the tests can take real ids from
// the front of the lists instead of writing them out. The tests then add or overwrite entries in
// the loaded dictionaries to build collisions and missing names.
class ItemKindsTest : public garagetest::GarageTest {
 protected:
  // The base set-up runs before the load, and the load has to report an empty list of strings. The
  // later checks guard the front() calls in the tests, which are undefined on an empty list; a
  // fatal failure here makes gtest skip the test body.
  void SetUp() override {
    GarageTest::SetUp();
    ASSERT_EQ(garagetest::LoadShipped(), std::vector<std::string>{});
    ASSERT_FALSE(BikeUpgrades().allPartsList.empty());
    ASSERT_FALSE(BikeUpgrades().allPartDecalsList.empty());
    ASSERT_FALSE(RiderGears().allRiderGearDecalsList.empty());
    ASSERT_FALSE(ItemColors().allColorsList.empty());
  }
};

TEST_F(ItemKindsTest, EachCatalogueAndTheRest) {
  const std::string part = BikeUpgrades().allPartsList.front()->id;
  const std::string decal = BikeUpgrades().allPartDecalsList.front()->id;
  const std::string gear = RiderGears().allRiderGearDecalsList.front()->id;
  const std::string colour = ItemColors().allColorsList.front()->id;
  // This dictionary's mapped value is itself a bike id, so it goes straight into the table below.
  const std::string bike = BikeUpgrades().allBikesDict.begin()->second;
  // A mod chest kind of our own, so the test does not depend on the shipped chest table.
  ModItems().GetModChestData("test_chest", true);
  struct Case {
    std::string id;
    Kind kind;
  };
  const Case cases[] = {
      {part, Kind::SledPart},
      {decal, Kind::SledDecal},
      {gear, Kind::RiderGear},
      {colour, Kind::Color},
      {bike, Kind::Bike},
      {"  " + part + "\t", Kind::SledPart},  // trimmed
      {"ASPHALT", Kind::Color},              // lower-cased
      {"hellracer_fire_trail", Kind::Trails},
      {"my_sled_upgrade_3", Kind::SledUpgrade},
      {"test_chest", Kind::ModChest},
      {"soft", Kind::Unknown},
      {"hard", Kind::Unknown},
      {"medal.0", Kind::Unknown},
      {"", Kind::Unknown},
  };
  // The quotes in the failure message keep the padded and the empty id readable.
  for (const auto& c : cases) EXPECT_EQ(GarageStore().GetItemType(c.id), c.kind) << "'" << c.id << "'";
  for (const auto& frame : ProfileFrames().Keys())
    EXPECT_EQ(GarageStore().GetItemType(frame), Kind::ProfileFrame) << frame;

  // Rider gear counts as a decal here just as a sled decal does, and one match anywhere in the
  // list is enough: the gear stands second, after "soft". A colour does not count, and an empty
  // reward holds none.
  EXPECT_TRUE(GarageStore().RewardContainsDecals({"soft", gear}));
  EXPECT_TRUE(GarageStore().RewardContainsDecals({decal}));
  EXPECT_FALSE(GarageStore().RewardContainsDecals({part, colour, "soft"}));
  EXPECT_FALSE(GarageStore().RewardContainsDecals({}));
}

TEST_F(ItemKindsTest, SharedIdsTakeTheFirstKind) {
  // A part id that is also a colour and a decal is a part; a colour that is also a decal a colour.
  const BikePart& part = *BikeUpgrades().allPartsList.front();
  // A copy, because the list shares ownership of the original; writing the id through that pointer
  // would rename the shipped colour as well.
  auto colour = std::make_shared<ItemColor>(*ItemColors().allColorsList.front());
  colour->id = part.id;
  ItemColors().allColorsDict[part.id] = colour;
  auto decal = std::make_shared<BikePartDecal>(*BikeUpgrades().allPartDecalsList.front());
  decal->id = part.id;
  BikeUpgrades().allPartDecalsDict[part.id] = decal;
  // Three dictionaries now hold this id, and the part wins. The lists were left alone, so the
  // later check on "asphalt" likewise rests on dictionary entries.
  EXPECT_EQ(GarageStore().GetItemType(part.id), Kind::SledPart);
  // Another copy, since the first decal is still stored under the part's id and would be renamed
  // with it.
  auto decalToo = std::make_shared<BikePartDecal>(*decal);
  decalToo->id = "asphalt";
  BikeUpgrades().allPartDecalsDict["asphalt"] = decalToo;
  EXPECT_EQ(GarageStore().GetItemType("asphalt"), Kind::Color);
}

TEST_F(ItemKindsTest, AllKeysInCatalogueOrder) {
  const std::vector<std::string> keys = GarageStore().GetAllItemKeys();
  // One term per catalogue that GetAllItemKeys covers. Mod chests and sled upgrades have kinds but
  // no term here, so adding them to the keys would break the count.
  size_t expected = BikeUpgrades().allPartsList.size() + BikeUpgrades().allPartDecalsList.size() +
                    RiderGears().allRiderGearDecalsList.size() + BikeUpgrades().allBikesDict.size() +
                    ItemColors().allColorsList.size() + Effects().Keys().size() + ProfileFrames().Keys().size();
  // Fatal on a mismatch, because the lines below index into the keys.
  ASSERT_EQ(keys.size(), expected);
  EXPECT_EQ(keys.front(), BikeUpgrades().allPartsList.front()->id);
  // The first slot after the parts: with 3 parts, keys[3] is the first decal.
  EXPECT_EQ(keys[BikeUpgrades().allPartsList.size()], BikeUpgrades().allPartDecalsList.front()->id);
  EXPECT_EQ(keys.back(), ProfileFrames().Keys().back());
}

TEST_F(ItemKindsTest, NamesFallBackToTheId) {
  // A known colour whose term does not exist. The plain name falls back to the id while the
  // prefixed name is empty; an id that no catalogue knows gives the id from both calls.
  auto colour = std::make_shared<ItemColor>(*ItemColors().allColorsList.front());
  colour->id = "untranslated_colour";
  colour->localizationKey = "CSV/no_such_term_anywhere";
  ItemColors().allColorsDict[colour->id] = colour;
  EXPECT_EQ(GarageStore().GetItemNameLocalized("untranslated_colour"), "untranslated_colour");
  EXPECT_EQ(GarageStore().GetItemNameAndPrefixLocalized("untranslated_colour"), "");
  EXPECT_EQ(GarageStore().GetItemNameLocalized("mystery_item"), "mystery_item");
  EXPECT_EQ(GarageStore().GetItemNameAndPrefixLocalized("mystery_item"), "mystery_item");
  // An id outside the catalogues can still get a name from a term made of "StoreOffer/" and the
  // id.
  LocalizationManager::SetTerm("StoreOffer/mystery_named", "Mystery");
  EXPECT_EQ(GarageStore().GetItemNameAndPrefixLocalized("mystery_named"), "Mystery");

  const BikePart& part = *BikeUpgrades().allPartsList.front();
  EXPECT_EQ(GarageStore().GetItemNameLocalized(part.id), part.localizedName());
  // A part's prefixed name has two lines: a tier 2 part gives "Bike 2" on the first, then rarity
  // and name with a space between.
  EXPECT_EQ(GarageStore().GetItemNameAndPrefixLocalized(part.id),
            "Bike " + std::to_string(part.tier) + "\n" + part.localizedRarity() + " " + part.localizedName());
  // A known colour and gear name comes from its term.
  const ItemColor& known = *ItemColors().allColorsList.front();
  LocalizationManager::SetTerm(known.localizationKey, "Shiny");
  EXPECT_EQ(GarageStore().GetItemNameLocalized(known.id), "Shiny");
}

}  // namespace
