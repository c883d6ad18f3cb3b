/*
 * Turns the part and decal tables into in-memory lookups and answers questions about them. Load
 * and ParseTable share one list of table definitions, whose row actions call ReadPartTable and
 * ReadDecalTable on the manager. Parts and decals sit behind shared pointers in an id map and a
 * list; id lookups use the map, the others scan the list in reading order. Lookups hand out raw
 * pointers that the catalogue owns, while ownership by the player is not stored here.
 */
#include "garage/BikeUpgradeManager.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/csv/ContentTable.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "garage/ContentIssues.h"
#include "garage/GarageWallet.h"
#include "garage/ItemColorManager.h"

using ZarnothUtils::ContentTable;
using ZarnothUtils::Log;

const char* BikeUpgradeManager::FileNameFor(BikePartType type) {
  switch (type) {
    case BikePartType::Bar:
      return barFilename;
    case BikePartType::Seat:
      return seatFilename;
    case BikePartType::Ecu:
      return ecuFilename;
    case BikePartType::Skis:
      return skisFilename;
    case BikePartType::Track:
      return trackFilename;
    case BikePartType::Hood:
      return hoodFilename;
    case BikePartType::Engine:
      return engineFilename;
  }
  return barFilename;
}

// Releases the catalogue's shared pointers, so raw pointers from earlier lookups must not be used
// afterwards. Needed before the part tables are read again, since ids still registered count as
// duplicates.
void BikeUpgradeManager::Clear() {
  allBikesDict.clear();
  allPartsDict.clear();
  allPartsList.clear();
  allPartDecalsDict.clear();
  allPartDecalsList.clear();
  brandsByType.clear();
  decalBySet.clear();
}

void BikeUpgradeManager::RegisterPart(const std::shared_ptr<BikePart>& part) {
  // The first part of a tier makes the tier known: tier 3 adds "bike_3", and later parts of tier 3
  // leave the entry alone. OwnsBike relies on the size of this map.
  allBikesDict.try_emplace(part->tier, "bike_" + std::to_string(part->tier));
  if (!allPartsDict.emplace(part->id, part).second) throw ZarnothUtils::FormatError("Duplicate part id " + part->id);
  allPartsList.push_back(part);
}

namespace {

// Names on the first line, a line of hints under them.
ZarnothUtils::ContentTableDef PartsTable() {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 2;
  def.columns = {"Tier",    "Rarity",     "Speed",      "Acceleration", "Traction",   "Weight",     "Handling",
                 "Id",      "Mesh0",      "Mesh1",      "Mesh2",        "BaseColor0", "BaseColor1", "Decal0",
                 "Decal1",  "DecalAlpha", "DecalColor", "Dirt",         "Rough0",     "Rough1",     "RoughF0",
                 "RoughF1", "Normal0",    "Normal1",    "Audio",        "Holeshot",   "Name"};
  def.exactWidth = false;
  return def;
}

// The second "Name" is the term.
ZarnothUtils::ContentTableDef DecalsTable() {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 2;
  def.columns = {"Tier",           "Brand",  "Type",      "Name",  "Id",     "Default",    "Available",
                 "NotForSaleText", "Decal0", "Decal1",    "Base0", "Base1",  "BaseColor0", "BaseColor1",
                 "Dirt",           "Name#2", "BrandTier", "Set",   "FullSet"};
  def.exactWidth = false;
  return def;
}

constexpr const char* kBadColour = "a colour cell that is not a hexadecimal colour";

}  // namespace

void BikeUpgradeManager::ReadPartTable(const ContentTable& t, BikePartType type) {
  // Each row's tier is handed to the reading of the next row, starting at 1, so rows have to be
  // processed in table order.
  int32_t tier = 1;
  for (const ContentTable::Row& row : t.rows()) {
    int32_t bad = 0;
    auto part = BikePart::ReadRow(row, type, tier, &bad);
    if (bad) GarageContentIssues().Add(t.file(), row.line(), kBadColour);
    tier = part->tier;
    // Checked before RegisterPart so that the refusal is raised through the row. The map spans the
    // part tables, so an id may not recur in another type's table either.
    if (allPartsDict.count(part->id)) row.Refuse("Duplicate part id " + part->id);
    RegisterPart(part);
  }
}

void BikeUpgradeManager::ReadDecalTable(const ContentTable& t) {
  std::map<BikePartType, std::vector<std::shared_ptr<const std::string>>> brands;
  for (const ContentTable::Row& row : t.rows()) {
    int32_t bad = 0;
    auto decal = BikePartDecal::ReadRow(row, &bad);
    if (bad) GarageContentIssues().Add(t.file(), row.line(), kBadColour);
    auto& known = brands[decal->type];
    // Brands are compared by text, so decals of one type with equal brand names end up sharing the
    // first one's string.
    auto same = std::find_if(known.begin(), known.end(), [&](const auto& b) { return *b == *decal->brandShared; });
    if (same != known.end())
      decal->brandShared = *same;
    else
      known.push_back(decal->brandShared);
    // Unlike a duplicate part, a repeated decal id does not refuse the table: the first decal
    // stays and this row is skipped. Its brand has already been counted above.
    if (allPartDecalsDict.count(decal->id)) {
      Log::Error("Problem when loading decals: It appears " + t.file() +
                 " contains a duplicate set of a decal with id \"" + decal->id + "\"");
      GarageContentIssues().Add(t.file(), row.line(), "decal id " + decal->id + " appears twice");
      continue;
    }
    allPartDecalsDict.emplace(decal->id, decal);
    allPartDecalsList.push_back(decal);
    decalBySet[decal->decalSetName].push_back(decal);
  }
  for (const auto& [type, list] : brands) {
    auto& names = brandsByType[type];
    names.clear();
    for (const auto& b : list) names.push_back(*b);
  }
}

namespace {

// The seven part tables, then the decals.
std::vector<ZarnothUtils::ContentTableFile> Tables(BikeUpgradeManager& m) {
  std::vector<ZarnothUtils::ContentTableFile> files;
  // The row actions hold a reference to the manager, so it must outlive the loading that Load
  // starts. The type is captured by value because it changes with each turn.
  for (BikePartType type : {BikePartType::Bar, BikePartType::Ecu, BikePartType::Seat, BikePartType::Track,
                            BikePartType::Hood, BikePartType::Skis, BikePartType::Engine})
    files.push_back(
        {m.FileNameFor(type), PartsTable(), [&m, type](const ContentTable& t) { m.ReadPartTable(t, type); }});
  files.push_back(
      {BikeUpgradeManager::decalsFilename, DecalsTable(), [&m](const ContentTable& t) { m.ReadDecalTable(t); }});
  return files;
}

}  // namespace

engine::Result<void> BikeUpgradeManager::ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  return ZarnothUtils::ReadContentTables(fileName, bytes, Tables(*this), "Not a sled part or decal table: ");
}

Tessolt::Promise<> BikeUpgradeManager::Load(const Listener& listener) {
  return ZarnothUtils::LoadContentTables(listener, Tables(*this));
}

// Tiers must run from 1 without gaps, because the highest tier is taken from the number of known
// tiers: with 12 tiers, 13 is refused without asking the wallet. Tier 1 is free, but only after
// the size check, so an empty catalogue owns no tier above 0.
bool BikeUpgradeManager::OwnsBike(int32_t tier) {
  if (tier <= 0) return true;
  if (tier > static_cast<int32_t>(allBikesDict.size())) return false;
  if (tier == 1) return true;
  return GarageWallet::Owns(BikeId(tier));
}

std::string BikeUpgradeManager::BikeId(int32_t tier) {
  // Uses find rather than the index operator, so asking for an unknown tier does not add it and
  // change the count OwnsBike uses.
  auto it = allBikesDict.find(tier);
  return it == allBikesDict.end() ? "bike_" + std::to_string(tier) : it->second;
}

// Walks down from 19, so gaps in ownership do not matter: owning 1 and 4 gives 4. The result is -1
// when even tier 1 is not owned, which happens only with an empty catalogue.
int32_t BikeUpgradeManager::GetBestOwnedBikeTier() {
  for (int32_t tier = 19; tier >= 1; --tier)
    if (OwnsBike(tier)) return tier;
  return -1;
}

int32_t BikeUpgradeManager::GetNextPurchasableTier() {
  const int32_t next = GetBestOwnedBikeTier() + 1;
  return next > 10 ? -1 : next;
}

void BikeUpgradeManager::OnAquireBike(int32_t tier) {
  const std::string source = "comes with bike " + std::to_string(tier);
  const auto& services = GarageServices::Get();
  for (BikePartType type : kAllBikePartTypes) {
    BikePart* part = GetBikePart(type, tier, BikePartRarity::Common);
    if (!part) {
      Log::Error("Sled tier {0} has no Common {1} part", tier,
                 BikePartTypeTools::GetLocalizationKey(type).value_or("?"));
      continue;
    }
    if (!GarageWallet::Owns(part->id)) {
      GarageWallet::Earn(part->id, 1, source);
      GarageWallet::Save();
    }
    // The hook may be unset, in which case the default decal is granted. When it reports an
    // override for this part, no decal is granted.
    if (services.currentBikeHasDecalOverride && services.currentBikeHasDecalOverride(part->id)) continue;
    if (BikePartDecal* decal = GetDefaultBikePartDecal(type, tier)) {
      GarageWallet::Earn(decal->id, 1, source);
      GarageWallet::Save();
    }
  }
}

BikePart* BikeUpgradeManager::GetBikePart(const std::string& id) {
  auto it = allPartsDict.find(id);
  return it == allPartsDict.end() ? nullptr : it->second.get();
}

BikePart* BikeUpgradeManager::GetBikePart(BikePartType type, int32_t tier, BikePartRarity rarity) {
  for (const auto& p : allPartsList)
    if (p->type == type && p->tier == tier && p->rarity == rarity) return p.get();
  return nullptr;
}

BikePart* BikeUpgradeManager::GetBikePartAtMostRarity(BikePartType type, int32_t tier, BikePartRarity rarity) {
  // Steps down through the numeric rarity values, which must therefore be consecutive from 0. With
  // parts at 0 and 1, a request for 3 tries 3 and 2, then returns the part at 1.
  for (int32_t r = static_cast<int32_t>(rarity); r >= 0; --r)
    if (BikePart* p = GetBikePart(type, tier, static_cast<BikePartRarity>(r))) return p;
  return nullptr;
}

BikePart* BikeUpgradeManager::GetBikePartOfTypeAndTier(BikePartType type, int32_t tier) {
  for (const auto& p : allPartsList)
    if (p->type == type && p->tier == tier) return p.get();
  return nullptr;
}

std::vector<BikePart*> BikeUpgradeManager::GetAllBikePartsOfType(BikePartType type) {
  std::vector<BikePart*> out;
  for (const auto& p : allPartsList)
    if (p->type == type) out.push_back(p.get());
  return out;
}

std::vector<BikePart*> BikeUpgradeManager::GetAllBikePartsOfTypeForTier(BikePartType type, int32_t tier) {
  std::vector<BikePart*> out;
  for (const auto& p : allPartsList)
    if (p->type == type && p->tier == tier) out.push_back(p.get());
  return out;
}

bool BikeUpgradeManager::OwnsBikePart(BikePartType type, int32_t tier, BikePartRarity rarity) {
  BikePart* p = GetBikePart(type, tier, rarity);
  return p && GarageWallet::Owns(p->id);
}

bool BikeUpgradeManager::IsPartUpgradable(BikePartType type, int32_t tier) {
  int count = 0;
  for (const auto& p : allPartsList)
    if (p->type == type && p->tier == tier && ++count > 1) return true;
  return false;
}

BikePartRarity BikeUpgradeManager::GetBestEquipmentRarityForBike(int32_t tier) {
  BikePartRarity best = BikePartRarity::Common;
  for (const auto& p : allPartsList)
    if (p->tier == tier && p->rarity > best && GarageWallet::Owns(p->id)) best = p->rarity;
  return best;
}

std::map<BikePartType, BikePartRarity> BikeUpgradeManager::GetBestOwnedRarityForEachPart(int32_t tier) {
  std::map<BikePartType, BikePartRarity> best;
  for (const auto& p : allPartsList) {
    if (p->tier != tier || !GarageWallet::Owns(p->id)) continue;
    // emplace leaves an existing entry alone and returns it, so the comparison below then decides.
    // Types without an owned part are missing from the map.
    auto [it, fresh] = best.emplace(p->type, p->rarity);
    if (!fresh && p->rarity > it->second) it->second = p->rarity;
  }
  return best;
}

// Compares only track and engine: a best owned Common track and Legendary engine give Common. A
// type with no owned part is left out, so with neither owned the starting Legendary comes back.
BikePartRarity BikeUpgradeManager::GetWorstEquipmentRarityForBike(int32_t tier) {
  BikePartRarity worst = BikePartRarity::Legendary;
  const auto best = GetBestOwnedRarityForEachPart(tier);
  for (BikePartType type : {BikePartType::Track, BikePartType::Engine})
    if (auto it = best.find(type); it != best.end() && it->second < worst) worst = it->second;
  return worst;
}

BikePartDecal* BikeUpgradeManager::GetDefaultBikePartDecal(BikePartType type, int32_t tier) {
  for (const auto& d : allPartDecalsList)
    if (d->isDefault && d->type == type && d->tier == tier) return d.get();
  return nullptr;
}

BikePartDecal* BikeUpgradeManager::GetBikePartDecal(const std::string& id) {
  auto it = allPartDecalsDict.find(id);
  return it == allPartDecalsDict.end() ? nullptr : it->second.get();
}

const ItemColor* BikeUpgradeManager::GetBikePartColor(const std::string& id) {
  const ItemColor* c = ItemColors().GetItemColor(id);
  if (!c) Log::Warning("Missing color " + id);
  return c;
}

std::string BikeUpgradeManager::PadZeroesLeft(const std::string& text) {
  // "ff" becomes "0000ff". The length test comes first because 6 - text.size() is unsigned and
  // would wrap for longer texts.
  return text.size() >= 6 ? text : std::string(6 - text.size(), '0') + text;
}
