/*
 * Classifies, names and prices store items by id. ParseTable and Load share one list of three
 * table readers, which fill the price maps and the currency rate. Queries about an item's kind,
 * name, soft price or ownership go through GetItemType and then ask the catalogue that holds the
 * item, so those catalogues must be loaded as well. Brands are found separately, by keywords in
 * the id. The last part builds the brand, font and plate colour data of the garage art from JSON.
 */
#include "garage/GarageStoreManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "foundation/csv/ContentTable.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Log.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/EffectManager.h"
#include "garage/GarageWallet.h"
#include "garage/ItemColorManager.h"
#include "garage/ProfileFrameManager.h"
#include "garage/mods/ModItemManager.h"

using ZarnothUtils::ContentTable;
using ZarnothUtils::Log;
using BrandType = GarageStoreManager::BrandType;

// The names are indexed by the enum's numeric value, so a new brand must take the same position in
// both. Too few names would leave null pointers at the end of the array. A value outside the range
// reads as "None".
const char* GarageStoreManager::BrandName(BrandType brand) {
  static const char* const names[brandCount] = {
      "None",          "Default",    "Aurvik",     "Brellow", "Cindervale", "Drift Kings", "Eskerline",   "Frostpeak",
      "Glacier Forge", "Hollowpine", "Isbrand",    "Junivo",  "Kelvra",     "Vantrel",     "Vantrel Pro", "Lumentra",
      "Morainex",      "Nordvalt",   "Obrika",     "Pelmont", "Quillmark",  "Rimeworks",   "Sastrudi",    "Taigen",
      "Ulvesk",        "Verglane",   "Windhollow", "Xylert",  "Yeti Tech",  "Zephyra",     "Hellracer",   "Cyber",
      "Snowdrac",      "Tundrix",    "Ridgewell",  "Avalant", "velmora",    "Corvane"};
  const int32_t i = static_cast<int32_t>(brand);
  return i >= 0 && i < brandCount ? names[i] : "None";
}

// GetBrandFromItem stops at the first row that matches, so the order of rows is part of the
// result. Keywords must be lower case, because the id is lowered before the comparison. Matching
// is on plain text, which is why a two-word brand has a row for each spelling: "yeti tech",
// "yeti_tech" and "yetitech". The keyword "kelvra" counts only at the start of an id, while
// "kv900" counts anywhere in it.
const std::vector<GarageStoreManager::BrandTest>& GarageStoreManager::BrandTests() {
  using T = Test;
  // A keyword that contains another brand's keyword comes first ("vantrel pro" before
  // "vantrel"); "default" follows the first eighteen brands, so they win over it.
  static const std::vector<BrandTest> tests = {
      {BrandType::VantrelPro, T::Contains, "vantrel pro"},
      {BrandType::VantrelPro, T::Contains, "vantrel_pro"},
      {BrandType::VantrelPro, T::Contains, "vantrelpro"},
      {BrandType::Vantrel, T::Contains, "vantrel"},
      {BrandType::Hellracer, T::Contains, "hellracer"},
      {BrandType::Cyber, T::Contains, "cyber"},
      {BrandType::Aurvik, T::Contains, "aurvik"},
      {BrandType::Brellow, T::Contains, "brellow"},
      {BrandType::Cindervale, T::Contains, "cindervale"},
      {BrandType::DriftKings, T::Contains, "drift kings"},
      {BrandType::DriftKings, T::Contains, "drift_kings"},
      {BrandType::DriftKings, T::Contains, "driftkings"},
      {BrandType::Eskerline, T::Contains, "eskerline"},
      {BrandType::Frostpeak, T::Contains, "frostpeak"},
      {BrandType::GlacierForge, T::Contains, "glacier forge"},
      {BrandType::GlacierForge, T::Contains, "glacier_forge"},
      {BrandType::GlacierForge, T::Contains, "glacierforge"},
      {BrandType::Hollowpine, T::Contains, "hollowpine"},
      {BrandType::Isbrand, T::Contains, "isbrand"},
      {BrandType::Junivo, T::Contains, "junivo"},
      {BrandType::Kelvra, T::StartsWith, "kelvra"},
      {BrandType::Kelvra, T::Contains, "kv900"},
      {BrandType::Kelvra, T::Contains, "kv1100"},
      {BrandType::Kelvra, T::Contains, "kv1300"},
      {BrandType::Lumentra, T::Contains, "lumentra"},
      {BrandType::Morainex, T::Contains, "morainex"},
      {BrandType::Nordvalt, T::Contains, "nordvalt"},
      {BrandType::Default, T::Contains, "default"},
      {BrandType::Obrika, T::Contains, "obrika"},
      {BrandType::Pelmont, T::Contains, "pelmont"},
      {BrandType::Quillmark, T::Contains, "quillmark"},
      {BrandType::Rimeworks, T::Contains, "rimeworks"},
      {BrandType::Sastrudi, T::Contains, "sastrudi"},
      {BrandType::Taigen, T::Contains, "taigen"},
      {BrandType::Ulvesk, T::Contains, "ulvesk"},
      {BrandType::Verglane, T::Contains, "verglane"},
      {BrandType::Windhollow, T::Contains, "windhollow"},
      {BrandType::Xylert, T::Contains, "xylert"},
      {BrandType::YetiTech, T::Contains, "yeti tech"},
      {BrandType::YetiTech, T::Contains, "yeti_tech"},
      {BrandType::YetiTech, T::Contains, "yetitech"},
      {BrandType::Zephyra, T::Contains, "zephyra"},
      {BrandType::Snowdrac, T::Contains, "snowdrac"},
      {BrandType::Tundrix, T::Contains, "tundrix"},
      {BrandType::Ridgewell, T::Contains, "ridgewell"},
      {BrandType::Avalant, T::Contains, "avalant"},
      {BrandType::velmora, T::Contains, "velmora"},
      {BrandType::Corvane, T::Contains, "corvane"},
  };
  return tests;
}

// The brand and colour readers refuse a tier that is already in their maps, so the maps must be
// emptied before the same tables are read again. With the rate at 0, MakePriceHardCurrencyOnly
// counts the soft part of a price as nothing.
void GarageStoreManager::Clear() {
  sledBrandPricingPerTier.clear();
  riderBrandPricingPerTier.clear();
  colorTierHardCurrency.clear();
  colorTierSoftCurrency.clear();
  hardCurrencyRate = 0;
}

namespace {

// These column names are the ones ReadBrandPricing asks its rows for, so a renamed column has to
// change in both places.
ZarnothUtils::ContentTableDef BrandPricingTable() {
  ZarnothUtils::ContentTableDef def;
  def.columns = {"Brand tier", "Soft", "Hard"};
  def.exactWidth = false;
  return def;
}

// A title line, then the names line over the one row of the rate.
ZarnothUtils::ContentTableDef CurrencyEquivalenceTable() {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 2;
  def.namesLine = 1;
  def.columns = {"Hard per soft"};
  def.exactWidth = false;
  return def;
}

ZarnothUtils::ContentTableDef ColorTierPriceTable() {
  ZarnothUtils::ContentTableDef def;
  def.columns = {"Tier", "Hard", "Soft"};
  def.exactWidth = false;
  return def;
}

}  // namespace

// The table has no column for the item type. A row's type follows from its position in the block,
// so the order of rows in the file is part of the format. The row at offset 7, for example, is
// rider piece 7 - 5 = 2, the pants. The tier is taken from the first row of the block alone.
void GarageStoreManager::ReadBrandPricing(const ContentTable& t) {
  static constexpr BikePartType sledOrder[] = {BikePartType::Seat, BikePartType::Hood, BikePartType::Bar,
                                               BikePartType::Skis, BikePartType::Track};
  static constexpr RiderGearType riderOrder[] = {RiderGearType::Jersey, RiderGearType::Helmet,  RiderGearType::Pants,
                                                 RiderGearType::Gloves, RiderGearType::Goggles, RiderGearType::Boots};
  // A block of eleven rows per brand tier: the five sled decals, then the six rider gear pieces.
  constexpr size_t kBlock = 11;
  const auto& rows = t.rows();
  for (size_t first = 0; first < rows.size(); first += kBlock) {
    // With 25 rows the blocks start at 0, 11 and 22, and the last has 3 rows left, so it is
    // refused. The inner loop relies on Refuse not returning, since it would otherwise index past
    // the last row.
    const int32_t tier = rows[first].Int("Brand tier");
    if (rows.size() - first < kBlock)
      rows.back().Refuse("The block of brand tier " + std::to_string(tier) + " is not complete.");
    std::vector<BrandSledPricing> sled;
    std::vector<BrandRiderPricing> rider;
    for (size_t line = 0; line < kBlock; ++line) {
      const ContentTable::Row& row = rows[first + line];
      const int32_t soft = row.Int("Soft");
      const int32_t hard = row.Int("Hard");
      if (line < 5)
        sled.push_back({sledOrder[line], soft, hard});
      else
        rider.push_back({riderOrder[line - 5], soft, hard});
    }
    // Checking the sled map is enough, because the two maps are always filled together for a tier.
    // The check comes before both assignments, so a repeated tier overwrites neither.
    if (sledBrandPricingPerTier.count(tier))
      rows[first].Refuse("Brand tier " + std::to_string(tier) + " appears twice.");
    sledBrandPricingPerTier[tier] = std::move(sled);
    riderBrandPricingPerTier[tier] = std::move(rider);
  }
}

// The rate is taken from the first row and further rows are ignored. The empty check has to come
// first, as front() on an empty list is undefined.
void GarageStoreManager::ReadCurrencyEquivalence(const ContentTable& t) {
  if (t.rows().empty()) t.Refuse(0, "The currency rate line is missing.");
  hardCurrencyRate = t.rows().front().Double("Hard per soft");
}

void GarageStoreManager::ReadColorTierPrice(const ContentTable& t) {
  for (const ContentTable::Row& row : t.rows()) {
    const int32_t tier = row.Int("Tier");
    const int32_t hard = row.Int("Hard");
    const int32_t soft = row.Int("Soft");
    // emplace leaves an existing entry alone and returns false in second, which is how a repeated
    // tier is noticed. The hard price is stored only afterwards, so both maps hold the same tiers.
    if (!colorTierSoftCurrency.emplace(tier, soft).second)
      row.Refuse("Colour tier " + std::to_string(tier) + " appears twice.");
    colorTierHardCurrency[tier] = hard;
  }
}

namespace {

// Ties each file name to its column layout and its reader. The readers capture the manager by
// reference, so the manager must outlive the returned list and its copies.
std::vector<ZarnothUtils::ContentTableFile> Tables(GarageStoreManager& m) {
  return {{GarageStoreManager::brandPricingFileName, BrandPricingTable(),
           [&m](const ContentTable& t) { m.ReadBrandPricing(t); }},
          {GarageStoreManager::currencyEquivalenceFileName, CurrencyEquivalenceTable(),
           [&m](const ContentTable& t) { m.ReadCurrencyEquivalence(t); }},
          {GarageStoreManager::colorTierPriceFileName, ColorTierPriceTable(),
           [&m](const ContentTable& t) { m.ReadColorTierPrice(t); }}};
}

}  // namespace

// Uses the same list as Load, so bytes in memory and the start-up path go through the same columns
// and checks.
engine::Result<void> GarageStoreManager::ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  return ZarnothUtils::ReadContentTables(fileName, bytes, Tables(*this), "Not a garage price table: ");
}

// The readers handed over refer to this manager, which must therefore stay alive for as long as
// the loading can still call them.
Tessolt::Promise<> GarageStoreManager::Load(const Listener& listener) {
  return ZarnothUtils::LoadContentTables(listener, Tables(*this));
}

namespace {

// Gives ids one form for lookups: " Yeti_Tech\n" becomes "yeti_tech". An id of only whitespace
// becomes empty. The view avoids copying the trimmed part before it is lowered.
std::string TrimmedLower(const std::string& id) {
  const auto first = id.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return {};
  const auto last = id.find_last_not_of(" \t\r\n\v\f");
  return GarageLower(std::string_view(id).substr(first, last - first + 1));
}

// An empty translation names the item by its id.
std::string TranslatedOr(const std::string& term, const std::string& id) {
  std::string text = GarageTranslate(term);
  return text.empty() ? id : text;
}

}  // namespace

// The first catalogue that holds the id decides, so the order matters if an id appears in two. The
// id is trimmed and lowered here, which lets callers pass it as they received it. An id that
// nothing recognises is Unknown, not an error.
GarageItemType GarageStoreManager::GetItemType(const std::string& rawId) {
  const std::string id = TrimmedLower(rawId);
  if (BikeUpgrades().GetBikePart(id)) return GarageItemType::SledPart;
  if (ItemColors().GetItemColor(id)) return GarageItemType::Color;
  if (BikeUpgrades().GetBikePartDecal(id)) return GarageItemType::SledDecal;
  if (RiderGears().GetRiderGearDecal(id)) return GarageItemType::RiderGear;
  // The dictionary is keyed by tier, so finding a sled by its id means walking the values.
  for (const auto& [tier, bikeId] : BikeUpgrades().allBikesDict)
    if (bikeId == id) return GarageItemType::Bike;
  if (Effects().ContainsValue(id)) return GarageItemType::Trails;
  if (ProfileFrames().ContainsValue(id)) return GarageItemType::ProfileFrame;
  // This is a substring test, unlike the lookups above. Placed after them, it cannot take over a
  // catalogued id that happens to contain the text.
  if (id.find("sled_upgrade") != std::string::npos) return GarageItemType::SledUpgrade;
  if (ModItems().IsModChestId(id)) return GarageItemType::ModChest;
  return GarageItemType::Unknown;
}

// Keys come grouped by catalogue, in the order below, and repeats are not removed. Mod chests and
// sled upgrades, which GetItemType also recognises, are not in the list.
std::vector<std::string> GarageStoreManager::GetAllItemKeys() {
  std::vector<std::string> keys;
  for (const auto& part : BikeUpgrades().allPartsList) keys.push_back(part->id);
  for (const auto& decal : BikeUpgrades().allPartDecalsList) keys.push_back(decal->id);
  for (const auto& gear : RiderGears().allRiderGearDecalsList) keys.push_back(gear->id);
  for (const auto& [tier, bikeId] : BikeUpgrades().allBikesDict) keys.push_back(bikeId);
  for (const auto& colour : ItemColors().allColorsList) keys.push_back(colour->id);
  for (const std::string& trail : Effects().Keys()) keys.push_back(trail);
  for (const std::string& frame : ProfileFrames().Keys()) keys.push_back(frame);
  return keys;
}

// Rider gear counts as a decal here, next to sled decals. An empty list gives false.
bool GarageStoreManager::RewardContainsDecals(const std::vector<std::string>& ids) {
  return std::any_of(ids.begin(), ids.end(), [this](const std::string& id) {
    const GarageItemType kind = GetItemType(id);
    return kind == GarageItemType::SledDecal || kind == GarageItemType::RiderGear;
  });
}

// Lookups use the cleaned id, but a missing translation falls back to the id exactly as the caller
// wrote it. Parts, decals, colours and gear are dereferenced without a null check because
// GetItemType has just found them under the same id.
std::string GarageStoreManager::GetItemNameLocalized(const std::string& rawId) {
  const std::string id = TrimmedLower(rawId);
  switch (GetItemType(id)) {
    case GarageItemType::SledPart:
      return BikeUpgrades().GetBikePart(id)->localizedName();
    case GarageItemType::SledDecal:
      return BikeUpgrades().GetBikePartDecal(id)->localizedNameAndType();
    case GarageItemType::Color:
      return TranslatedOr(ItemColors().GetItemColor(id)->localizationKey, rawId);
    case GarageItemType::RiderGear:
      return TranslatedOr(RiderGears().GetRiderGearDecal(id)->localizationKey, rawId);
    case GarageItemType::Trails:
      return TranslatedOr("CSV/" + Effects().effectHandler->GetTrailEffectObject(id).localizationKey(), rawId);
    default:
      // Reached by sleds, profile frames, chests, upgrades and unknown ids. The id itself serves
      // as the translation term and is shown unchanged when it has no translation.
      return TranslatedOr(rawId, rawId);
  }
}

// Differs from GetItemNameLocalized in its fallbacks: colours, gear, trails and frames return an
// empty text when the translation is empty, and only the default branch falls back to the id.
// Sleds and profile frames have branches of their own here.
std::string GarageStoreManager::GetItemNameAndPrefixLocalized(const std::string& rawId) {
  const std::string id = TrimmedLower(rawId);
  switch (GetItemType(id)) {
    case GarageItemType::SledPart: {
      const BikePart* part = BikeUpgrades().GetBikePart(id);
      // A part of tier 3 reads "Bike 3", then on a second line its rarity and its name.
      return "Bike " + std::to_string(part->tier) + "\n" + part->localizedRarity() + " " + part->localizedName();
    }
    case GarageItemType::SledDecal:
      return BikeUpgrades().GetBikePartDecal(id)->localizedNameAndType();
    case GarageItemType::Color:
      return GarageTranslate(ItemColors().GetItemColor(id)->localizationKey);
    case GarageItemType::RiderGear:
      return GarageTranslate(RiderGears().GetRiderGearDecal(id)->localizationKey);
    case GarageItemType::Bike:
      // When LocalizeRarity gives no value the name becomes empty, whereas GetStoreTitle keeps the
      // unprocessed title in that case.
      return BikePartRarityTools::LocalizeRarity(GarageTranslate("CSV/" + rawId)).value_or("");
    case GarageItemType::Trails:
      return GarageTranslate("CSV/" + Effects().effectHandler->GetTrailEffectObject(id).localizationKey());
    case GarageItemType::ProfileFrame:
      return GarageTranslate("CSV/" + ProfileFrames().frameHandler->GetProfileFrameData(id).localizationKey());
    default:
      return TranslatedOr("StoreOffer/" + rawId, rawId);
  }
}

// For "hood_Vantrel_Pro_01" the row "vantrel_pro" matches before the plain "vantrel" row is
// reached, so the result is VantrelPro. "default_yetitech" gives Default, because that row
// precedes the Yeti Tech rows. An id without a keyword gives None.
BrandType GarageStoreManager::GetBrandFromItem(const std::string& id) {
  const std::string lower = GarageLower(id);
  for (const BrandTest& test : BrandTests()) {
    // rfind with position 0 can match only at the very start, so it tests the prefix without
    // scanning the rest of the id.
    const bool match = test.test == Test::StartsWith ? lower.rfind(test.keyword, 0) == 0
                                                     : lower.find(test.keyword) != std::string::npos;
    if (match) return test.brand;
  }
  return BrandType::None;
}

// Null means that the tier was not in the price table or that the type is not one of the five in a
// block. The pointer leads into the stored list and is no longer valid after Clear.
const GarageStoreManager::BrandSledPricing* GarageStoreManager::GetSledDecalPricing(int32_t brandTier,
                                                                                    BikePartType type) {
  auto it = sledBrandPricingPerTier.find(brandTier);
  if (it == sledBrandPricingPerTier.end()) return nullptr;
  for (const auto& p : it->second)
    if (p.type == type) return &p;
  return nullptr;
}

// Works on the rider half of the same blocks. Since a block fills all six gear types, null for one
// of those six means that its tier is absent. The pointer ends with Clear here too.
const GarageStoreManager::BrandRiderPricing* GarageStoreManager::GetRiderGearPricing(int32_t brandTier,
                                                                                     RiderGearType type) {
  auto it = riderBrandPricingPerTier.find(brandTier);
  if (it == riderBrandPricingPerTier.end()) return nullptr;
  for (const auto& p : it->second)
    if (p.type == type) return &p;
  return nullptr;
}

// A failure returns a zero price, so a caller cannot tell it from a real price of 0. Sled parts,
// sleds, frames, chests and upgrades have no soft price here: with a brand in the id they end in
// the default branch, without one they stop at the brand check.
GaragePrice GarageStoreManager::GetSoftCurrencyPriceIfPossible(const std::string& id) {
  const BrandType brand = GetBrandFromItem(id);
  const GarageItemType kind = GetItemType(id);
  auto soft = [](int32_t value) {
    GaragePrice p;
    p.soft = value;
    return p;
  };
  if (kind == GarageItemType::Unknown) {
    Log::Error("Item: " + id + " cannot find type of item");
    return GaragePrice::zero();
  }
  // The brand only decides whether pricing goes on; the amount comes from the brand tier stored
  // with the item. Colours and trails are exempt because a colour is priced by its own tier and
  // trails share one fixed price.
  if (brand == BrandType::None && kind != GarageItemType::Color && kind != GarageItemType::Trails) {
    Log::Error("Item: " + id + " has no brand");
    return GaragePrice::zero();
  }
  switch (kind) {
    case GarageItemType::SledDecal: {
      const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(id);
      const BrandSledPricing* pricing = decal ? GetSledDecalPricing(decal->brandTier, decal->type) : nullptr;
      if (!pricing) {
        Log::Error("Item: " + id + " identified as decal but cannot find the pricing");
        return GaragePrice::zero();
      }
      return soft(pricing->softCost);
    }
    case GarageItemType::Color: {
      const ItemColor* colour = ItemColors().GetItemColor(id);
      // An unknown colour is mapped to end() as well, so the single check below covers both a
      // missing colour and a tier without a price.
      auto price = colour ? colorTierSoftCurrency.find(colour->tier) : colorTierSoftCurrency.end();
      if (price == colorTierSoftCurrency.end()) {
        Log::Error("Missing color " + id);
        return GaragePrice::zero();
      }
      return soft(price->second);
    }
    case GarageItemType::Trails:
      return soft(trailSoftPrice);
    case GarageItemType::RiderGear: {
      const RiderGearDecal* gear = RiderGears().GetRiderGearDecal(id);
      if (!gear) return GaragePrice::zero();
      const BrandRiderPricing* pricing = GetRiderGearPricing(gear->brandTier, gear->type);
      if (!pricing) {
        Log::Error("Item: " + id + " identified as decal but cannot find the pricing");
        return GaragePrice::zero();
      }
      return soft(pricing->softCost);
    }
    default:
      Log::Error("item: " + id + " cannot find what type of item it is");
      return GaragePrice::zero();
  }
}

// Converts the soft part with the rate, adds the hard part and rounds the sum to a multiple of 5.
// At a rate of 0.5, 25 soft make 12.5, which is 2.5 fives, rounded to 2 and so to 10 hard. 35 soft
// make 17.5, which is 3.5 fives, rounded to 4 and so to 20.
GaragePrice GarageStoreManager::MakePriceHardCurrencyOnly(const GaragePrice& price) {
  const float v =
      static_cast<float>(hardCurrencyRate * static_cast<double>(price.soft) + static_cast<double>(price.hard));
  // Halfway values go to the even multiple (the default rounding mode rounds half to even).
  const float fives = std::nearbyint(v / 5.0f);
  // Small sums can vanish: a total of 2 is 0.4 fives, which rounds to 0 and gives a hard price of
  // 0.
  GaragePrice out;
  out.hard = static_cast<int32_t>(fives) * 5;
  return out;
}

// Only decals, colours, gear and trails carry a purchasable flag that is consulted here.
// advertGearForSale widens the answer for rider gear alone, letting pieces given for rewarded
// adverts count as buyable.
bool GarageStoreManager::CanBuyItem(const std::string& id, bool advertGearForSale) {
  switch (GetItemType(id)) {
    case GarageItemType::SledDecal: {
      const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id);
      return d && d->isPurchasable;
    }
    case GarageItemType::Color: {
      const ItemColor* c = ItemColors().GetItemColor(id);
      return c && c->isPurchasable;
    }
    case GarageItemType::RiderGear: {
      const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id);
      return g && (g->isPurchasable || (advertGearForSale && g->isRewardedAdReward));
    }
    case GarageItemType::Trails: {
      // The handler is null after GarageContent::ClearAll until effects are loaded again, and
      // until then no trail can be bought.
      if (!Effects().effectHandler) return false;
      const auto& trails = Effects().effectHandler->trailList;
      const auto it = std::find_if(trails.begin(), trails.end(), [&id](const auto& t) { return t.id == id; });
      return it != trails.end() && it->purchasableInGarage;
    }
    default:
      // Parts, sleds, frames, chests and upgrades land here, and so does an unknown id. True
      // therefore does not prove that the item exists.
      return true;
  }
}

// Decals, colours, gear and trails answer through their own isOwned, while the remaining kinds are
// looked up in the wallet by id. The catalogue lookups clean the id the same way GetItemType does,
// so they find the item it classified.
bool GarageStoreManager::OwnsItem(const std::string& id) {
  switch (GetItemType(id)) {
    case GarageItemType::SledDecal: {
      const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(TrimmedLower(id));
      return decal && decal->isOwned();
    }
    case GarageItemType::Color: {
      const ItemColor* colour = ItemColors().GetItemColor(TrimmedLower(id));
      return colour && colour->isOwned();
    }
    case GarageItemType::RiderGear: {
      const RiderGearDecal* gear = RiderGears().GetRiderGearDecal(TrimmedLower(id));
      return gear && gear->isOwned();
    }
    case GarageItemType::Trails:
      // The handler is tested first, so without loaded effects the answer is false and nothing is
      // dereferenced.
      return Effects().effectHandler && Effects().effectHandler->GetTrailEffectObject(TrimmedLower(id)).isOwned();
    default:
      return GarageWallet::Owns(id);
  }
}

// Only rider gear and sled decals can be advert rewards here. Gear is asked first and its answer
// is final for an id it holds; an id in neither catalogue gives false.
bool GarageStoreManager::IsRewardedAdItem(const std::string& id) {
  if (const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id)) return g->isRewardedAdReward;
  if (const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id)) return d->isRewardedAdReward;
  return false;
}

// Names and textures are paired by position, and the surplus of the longer list is ignored. Keys
// are lowered so that lookups ignore case; of two names that differ only in case, the later
// texture stays. Clearing first lets Init run again after the lists change.
void GarageBrandsData::Init() {
  appBrandsTextureDictionary.clear();
  for (size_t i = 0; i < allBrandNames.size() && i < allBrandTextures.size(); ++i)
    appBrandsTextureDictionary[GarageLower(allBrandNames[i])] = allBrandTextures[i];
}

// Lowers the name as Init does, so "Isbrand" and "ISBRAND" find the same texture. An empty or
// unknown brand gives no value.
std::optional<std::string> GarageBrandsData::GetTextureForBrand(const std::string& brand) const {
  if (brand.empty()) return std::nullopt;
  auto it = appBrandsTextureDictionary.find(GarageLower(brand));
  if (it == appBrandsTextureDictionary.end()) return std::nullopt;
  return it->second;
}

// An index out of range is moved to the nearest end: with 4 fonts, -3 gives font 0 and 99 gives
// font 3. The list must not be empty, because last would be -1 and clamp requires a lower bound no
// greater than the upper one. FromJsonText refuses art without fonts for this reason.
const GarageFontsData::FontData& GarageFontsData::GetFont(int32_t index) const {
  const int32_t last = static_cast<int32_t>(fonts.size()) - 1;
  return fonts.at(static_cast<size_t>(std::clamp(index, 0, last)));
}

// Clamps like GetFont and likewise needs at least one entry, which FromJsonText checks.
const GaragePlateColorData::ColorData& GaragePlateColorData::GetColorData(int32_t index) const {
  const int32_t last = static_cast<int32_t>(colorsData.size()) - 1;
  return colorsData.at(static_cast<size_t>(std::clamp(index, 0, last)));
}

// Required keys are read with at(), which throws when one is absent; value() marks the optional
// ones and supplies their default. Problems leave as exceptions, and LoadArtFromText turns them
// into a Failure. The art is built in a local object, so a throw leaves no partial result.
GarageArt GarageArt::FromJsonText(const std::string& text) {
  const auto j = ZarnothUtils::ReadContentJson("GarageArt.json", text);
  GarageArt art;
  const auto& b = j.at("GarageBrandsData");
  art.brands.allBrandNames = b.at("allBrandNames").get<std::vector<std::string>>();
  art.brands.allBrandTextures = b.at("allBrandTextures").get<std::vector<std::string>>();
  art.brands.subBrandsTextures = b.value("subBrandsTextures", std::vector<std::string>());
  // Must follow the two assignments above, since Init builds the texture lookup from those lists;
  // run earlier, it would leave the lookup empty.
  art.brands.Init();
  const auto& f = j.at("GarageFontsData");
  for (const auto& font : f.at("fonts"))
    art.fonts.fonts.push_back({font.at("font").get<std::string>(), font.at("fontName").get<std::string>(),
                               font.value("logo", std::string())});
  // Read after the loop because the default is the number of fonts just loaded: three fonts and no
  // stated count give 3.
  art.fonts.availableFontsCount = f.value("availableFontsCount", static_cast<int32_t>(art.fonts.fonts.size()));
  for (const auto& c : j.at("GaragePlateColorData").at("colorsData")) {
    auto bg = ParseTableColor(c.at("background").get<std::string>(), false);
    auto fg = ParseTableColor(c.at("fontColor").get<std::string>(), false);
    // One unreadable colour refuses the whole art. Skipping the entry instead would shift the
    // index of the colours after it, and GetColorData selects by index.
    if (!bg || !fg) throw std::runtime_error("a plate colour is not a hexadecimal colour");
    art.plateColors.colorsData.push_back({*bg, *fg});
  }
  // GetFont and GetColorData cannot clamp an index into an empty list, so such art is refused
  // before anything can use it.
  if (art.fonts.fonts.empty() || art.plateColors.colorsData.empty())
    throw std::runtime_error("the garage art needs at least one font and one plate colour");
  return art;
}
