// Garage prices and brands: the brand keyword order, the soft prices by kind, the hard-currency
// conversion's rounding, colour ownership and availability, and the art assets' lookups.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "GarageTestKit.h"

namespace {

using Brand = GarageStoreManager::BrandType;

// The tests share the one garage store and set up only what they need: rounding works from a rate
// written straight into the store, the price lookups load the shipped tables, and the parser test
// feeds small tables of its own. Lookups by item id go through the colour, effect and bike upgrade
// catalogues, so those must be loaded before a price is asked for.
class StoreTest : public garagetest::GarageTest {};

TEST_F(StoreTest, BrandOrder) {
  // The positions are pinned as numbers, so an enumerator inserted or moved shows up here.
  // VantrelPro follows Vantrel in value although its keyword has to be tried first.
  EXPECT_EQ(static_cast<int>(Brand::Vantrel), 13);
  EXPECT_EQ(static_cast<int>(Brand::VantrelPro), 14);
  EXPECT_EQ(static_cast<int>(Brand::velmora), 36);
  EXPECT_EQ(GarageStoreManager::brandCount, 38);
  struct Case {
    const char* id;
    Brand brand;
  };
  // The first keyword that matches decides, so an id holding two of them shows their order:
  // "default_aurvik_seat" is Aurvik, but "default_obrika_seat" stops at Default.
  const Case cases[] = {
      {"mesh1_tier1_vantrel_focus_hood_decal", Brand::Vantrel},
      {"vantrel_pro_hood_t1_decal", Brand::VantrelPro},  // the longer keyword first
      {"VANTREL PRO jersey", Brand::VantrelPro},         // ids are lower-cased; every spelling
      {"vantrelpro_bar", Brand::VantrelPro},
      {"default_aurvik_seat", Brand::Aurvik},   // "default" comes after the first brands
      {"default_obrika_seat", Brand::Default},  // ...but before the later ones
      {"default_trail", Brand::Default},
      {"kelvra_boots", Brand::Kelvra},
      {"team_kelvra_boots", Brand::None},     // Kelvra only at the start of an id
      {"helmet_kv1100_team", Brand::Kelvra},  // or by its product ids
      {"drift kings hood", Brand::DriftKings},
      {"yetitech_gloves", Brand::YetiTech},
      {"velmora_monosuit_decal", Brand::velmora},
      {"unbranded1_helmet_decal", Brand::None},
      {"", Brand::None},
  };
  for (const auto& c : cases) EXPECT_EQ(GarageStore().GetBrandFromItem(c.id), c.brand) << c.id;
}

TEST_F(StoreTest, HardCurrencyRounding) {
  struct Case {
    double rate;
    int soft, hard, expected;
  };
  // The soft price times the rate, plus the hard price, goes to the nearest multiple of 5. 250 x
  // 0.04 + 3 = 13 is 2.6 fives, so 3 fives or 15; 300 x 0.04 = 12 is 2.4 fives, so 10. At a half
  // the even number of fives wins: 12.5 is 2.5 fives and goes down to 10, 17.5 is 3.5 fives and
  // goes up to 20.
  const Case cases[] = {{0.04, 250, 3, 15},  // 13
                        {0.04, 300, 0, 10},  // 12
                        {0.05, 250, 0, 10},  // 12.5: halfway, even quotient 2
                        {0.05, 350, 0, 20},  // 17.5: halfway, even quotient 4
                        {0.05, 50, 0, 0},    // 2.5: halfway, even quotient 0
                        {0.04, 0, 0, 0}};
  for (const auto& c : cases) {
    GarageStore().hardCurrencyRate = c.rate;
    const GaragePrice p = GarageStore().MakePriceHardCurrencyOnly({c.soft, c.hard});
    EXPECT_EQ(p.hard, c.expected) << c.rate << " x " << c.soft << " + " << c.hard;
    EXPECT_EQ(p.soft, 0);
  }
}

TEST_F(StoreTest, SoftPricesByKind) {
  ASSERT_EQ(garagetest::LoadShipped(), std::vector<std::string>{});
  // Started after the tables are loaded, so that the error count below covers the price lookups
  // alone.
  engine::LogCapture capture;
  EXPECT_EQ(GarageStore().GetSoftCurrencyPriceIfPossible("hellracer_fire_trail").soft, 200);
  const ItemColor* asphalt = ItemColors().GetItemColor("asphalt");
  ASSERT_NE(asphalt, nullptr);
  // The expected price is read from the tier table, so a change to the shipped colour prices does
  // not break the test; the trail's 200 above is a fixed number and would.
  EXPECT_EQ(GarageStore().GetSoftCurrencyPriceIfPossible("asphalt").soft,
            GarageStore().colorTierSoftCurrency.at(asphalt->tier));
  const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal("aurvik_bar_t1_decal");
  ASSERT_NE(decal, nullptr);
  EXPECT_EQ(GarageStore().GetSoftCurrencyPriceIfPossible(decal->id).soft,
            GarageStore().GetSledDecalPricing(decal->brandTier, BikePartType::Bar)->softCost);
  // The capture keeps adding up, so this has to come before the lookups that are meant to fail.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);

  EXPECT_EQ(GarageStore().GetSoftCurrencyPriceIfPossible("no_such_item"), GaragePrice::zero());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Item: no_such_item cannot find type of item"));
  // A decal whose id names no brand has no price, even though its brand tier is priced.
  auto unbranded = std::make_shared<BikePartDecal>(*decal);
  // The copy keeps the brand tier and everything else of a priced decal; with only the id changed,
  // the missing price can come from the id alone.
  unbranded->id = "plain_bar_decal";
  BikeUpgrades().allPartDecalsDict[unbranded->id] = unbranded;
  EXPECT_EQ(GarageStore().GetSoftCurrencyPriceIfPossible("plain_bar_decal"), GaragePrice::zero());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Item: plain_bar_decal has no brand"));
  EXPECT_EQ(GarageStore().GetSoftCurrencyPriceIfPossible("bike_3"), GaragePrice::zero()) << "no brand";

  // Colours: "default" owned by everyone, others by the wallet; empty availability sells.
  ItemColor def;
  def.id = ItemColor::defaultId;
  EXPECT_TRUE(def.isOwned());
  EXPECT_FALSE(asphalt->isOwned());
  player.owned.insert("asphalt");
  EXPECT_TRUE(GarageStore().OwnsItem("asphalt"));
  // Owned and not yet looked at counts as new; the entry in lookedAt ends it.
  EXPECT_TRUE(asphalt->isNew());
  player.lookedAt.insert("asphalt");
  EXPECT_FALSE(asphalt->isNew());
  // Still true for a colour the player owns by now: this answers whether the item is sold, not
  // whether the player lacks it.
  EXPECT_TRUE(GarageStore().CanBuyItem("asphalt"));
  EXPECT_FALSE(GarageStore().CanBuyItem("team_velmora")) << "availability no";
  EXPECT_TRUE(GarageStore().CanBuyItem("bike_3")) << "other kinds are always sellable";
}

TEST_F(StoreTest, ArtLookups) {
  GarageFontsData fonts;
  fonts.fonts = {{"a.ttf", "A", ""}, {"b.ttf", "B", ""}, {"c.ttf", "C", ""}};
  // Indices outside the list are clamped to its ends: -3 gives the first font and 40 the last of
  // three.
  EXPECT_EQ(fonts.GetFont(-3).fontName, "A");
  EXPECT_EQ(fonts.GetFont(1).fontName, "B");
  EXPECT_EQ(fonts.GetFont(40).fontName, "C");
  GarageBrandsData brands;
  // Names and textures belong together by position, so both lists need the same order and are
  // filled before Init.
  brands.allBrandNames = {"Aurvik", "Drift Kings"};
  brands.allBrandTextures = {"logo_a", "logo_d"};
  brands.Init();
  EXPECT_EQ(brands.GetTextureForBrand("aURVIK"), "logo_a");
  EXPECT_EQ(brands.GetTextureForBrand("drift kings"), "logo_d");
  EXPECT_EQ(brands.GetTextureForBrand(""), std::nullopt);
  EXPECT_EQ(brands.GetTextureForBrand("Obrika"), std::nullopt);
}

TEST_F(StoreTest, PriceTablesRejectRepeatedTiersAndIncompleteBlocks) {
  const std::string kBrandHeader = garagetest::ShippedHeader(GarageStoreManager::brandPricingFileName, 1);
  std::string block;
  // A block is eleven rows, and only the first carries the tier; the empty first cell of the
  // others means the tier above still applies.
  for (int i = 0; i < 11; ++i) block += (i ? "" : "2") + std::string(",x,100,4\n");
  EXPECT_TRUE(
      GarageStore().ParseTable(GarageStoreManager::brandPricingFileName, garagetest::Bytes(kBrandHeader + block)));
  EXPECT_EQ(GarageStore().GetRiderGearPricing(2, RiderGearType::Boots)->softCost, 100);
  EXPECT_EQ(GarageStore().GetSledDecalPricing(3, BikePartType::Bar), nullptr);
  // A part kind without a row in the block gives null even though its tier was read.
  EXPECT_EQ(GarageStore().GetSledDecalPricing(2, BikePartType::Ecu), nullptr);
  // Without this the tier 2 read above would still be there, and the refusal would not prove that
  // the repeat lies within the one table.
  GarageStore().Clear();
  EXPECT_FALSE(GarageStore().ParseTable(GarageStoreManager::brandPricingFileName,
                                        garagetest::Bytes(kBrandHeader + block + block)));
  GarageStore().Clear();
  // One complete block, then a tier 3 of a single row: the table ends before that block is full.
  EXPECT_FALSE(GarageStore().ParseTable(GarageStoreManager::brandPricingFileName,
                                        garagetest::Bytes(kBrandHeader + block + "3,x,1,1\n")));
  EXPECT_FALSE(GarageStore().ParseTable(
      GarageStoreManager::colorTierPriceFileName,
      garagetest::Bytes(garagetest::ShippedHeader(GarageStoreManager::colorTierPriceFileName, 1) +
                        "1,5,100\n1,6,120\n")));
}

}  // namespace
