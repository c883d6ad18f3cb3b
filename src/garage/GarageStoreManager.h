#pragma once
// The garage price list (decal and gear prices by brand tier, colour tier prices, the trail
// price, the soft-to-hard rate), the garage brands recognised from item ids, and the garage art
// assets (brand logos, number-plate fonts and colours).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePartTypes.h"
#include "garage/RiderGearManager.h"

namespace ZarnothUtils {
class ContentTable;
}

// A garage price in the two currencies.
struct GaragePrice {
  int32_t soft = 0;
  int32_t hard = 0;
  static GaragePrice zero() { return {}; }
  bool operator==(const GaragePrice&) const = default;
};

enum class GarageItemType {
  Unknown,
  SledPart,
  SledDecal,
  Color,
  RiderGear,
  Bike,
  Trails,
  ProfileFrame,
  SledUpgrade,
  ModChest
};

class GarageStoreManager {
 public:
  // The garage brands; the shipped names, keywords and test order are content (BrandTests).
  enum class BrandType : int32_t {
    None = 0,
    Default = 1,
    Aurvik = 2,
    Brellow = 3,
    Cindervale = 4,
    DriftKings = 5,
    Eskerline = 6,
    Frostpeak = 7,
    GlacierForge = 8,
    Hollowpine = 9,
    Isbrand = 10,
    Junivo = 11,
    Kelvra = 12,
    Vantrel = 13,
    VantrelPro = 14,
    Lumentra = 15,
    Morainex = 16,
    Nordvalt = 17,
    Obrika = 18,
    Pelmont = 19,
    Quillmark = 20,
    Rimeworks = 21,
    Sastrudi = 22,
    Taigen = 23,
    Ulvesk = 24,
    Verglane = 25,
    Windhollow = 26,
    Xylert = 27,
    YetiTech = 28,
    Zephyra = 29,
    Hellracer = 30,
    Cyber = 31,
    Snowdrac = 32,
    Tundrix = 33,
    Ridgewell = 34,
    Avalant = 35,
    velmora = 36,
    Corvane = 37,
  };
  static constexpr int32_t brandCount = 38;
  const char* BrandName(BrandType brand);
  // The keyword tests in their order: (brand, how the id is tested, keyword).
  enum class Test { Contains, StartsWith };
  struct BrandTest {
    BrandType brand;
    Test test;
    const char* keyword;
  };
  const std::vector<BrandTest>& BrandTests();

  struct BrandSledPricing {
    BikePartType type;
    int32_t softCost = 0, hardCost = 0;
  };
  struct BrandRiderPricing {
    RiderGearType type;
    int32_t softCost = 0, hardCost = 0;
  };

  static constexpr const char* brandPricingFileName = "Garage Brand Pricing.csv";
  static constexpr const char* currencyEquivalenceFileName = "Garage Currency Equivalence.csv";
  static constexpr const char* colorTierPriceFileName = "Garage Color Tier Price.csv";
  static constexpr int32_t trailSoftPrice = 200;

  std::map<int32_t, std::vector<BrandSledPricing>> sledBrandPricingPerTier;
  std::map<int32_t, std::vector<BrandRiderPricing>> riderBrandPricingPerTier;
  std::map<int32_t, int32_t> colorTierHardCurrency;
  std::map<int32_t, int32_t> colorTierSoftCurrency;
  double hardCurrencyRate = 0;

  using Listener = engine::Handle<engine::Component>;
  Tessolt::Promise<> Load(const Listener& listener);
  void ReadBrandPricing(const ZarnothUtils::ContentTable& table);
  void ReadCurrencyEquivalence(const ZarnothUtils::ContentTable& table);
  void ReadColorTierPrice(const ZarnothUtils::ContentTable& table);
  engine::Result<void> ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes);
  void Clear();

  // The store's kind of an item id: trimmed and lower-cased, then the first that holds: sled
  // part, colour, sled decal, rider gear, sled, trail, profile frame, an id containing
  // "sled_upgrade", mod chest; otherwise unknown (currencies, products and other keys).
  GarageItemType GetItemType(const std::string& id);
  // Sled part, sled decal, rider gear, sled, colour, trail and profile frame ids, in that order.
  std::vector<std::string> GetAllItemKeys();
  // One of the ids is a sled decal or a rider gear decal.
  bool RewardContainsDecals(const std::vector<std::string>& ids);
  // The item's player-visible name; an empty translation gives the id.
  std::string GetItemNameLocalized(const std::string& id);
  // The name the item display shows (a sled part with its tier and rarity).
  std::string GetItemNameAndPrefixLocalized(const std::string& id);
  BrandType GetBrandFromItem(const std::string& id);
  GaragePrice GetSoftCurrencyPriceIfPossible(const std::string& id);
  const BrandSledPricing* GetSledDecalPricing(int32_t brandTier, BikePartType type);
  const BrandRiderPricing* GetRiderGearPricing(int32_t brandTier, RiderGearType type);
  GaragePrice MakePriceHardCurrencyOnly(const GaragePrice& price);
  // Advert-only rider gear counts as on sale unless the caller offers it by advert instead.
  bool CanBuyItem(const std::string& id, bool advertGearForSale = true);
  bool OwnsItem(const std::string& id);
  bool IsRewardedAdItem(const std::string& id);
};

// Brand logos (lower-cased brand name -> logo texture asset key).
class GarageBrandsData {
 public:
  std::vector<std::string> allBrandNames, allBrandTextures, subBrandsTextures;
  std::map<std::string, std::string> appBrandsTextureDictionary;
  void Init();
  // The logo of the brand ignoring case; none for an unknown brand or an empty name.
  std::optional<std::string> GetTextureForBrand(const std::string& brand) const;
};

// Number-plate fonts and colours.
class GarageFontsData {
 public:
  struct FontData {
    std::string font, fontName, logo;
  };
  std::vector<FontData> fonts;
  int32_t availableFontsCount = 0;
  // The font at the index clamped into the list (which must not be empty).
  const FontData& GetFont(int32_t index) const;
};

class GaragePlateColorData {
 public:
  struct ColorData {
    engine::Color background, fontColor;
  };
  std::vector<ColorData> colorsData;
  const ColorData& GetColorData(int32_t index) const;
};

// The three garage art assets from data/GarageArt.json; raises on a malformed text.
struct GarageArt {
  GarageBrandsData brands;
  GarageFontsData fonts;
  GaragePlateColorData plateColors;
  static GarageArt FromJsonText(const std::string& text);
};

// The shipped art once read (GarageContent), else null (garage/GarageCatalogues.h).
std::shared_ptr<const GarageArt>& CurrentGarageArt();

// The installed catalogue (garage/GarageCatalogues.h).
GarageStoreManager& GarageStore();
