/*
 * Builds the rider gear catalogue from two tables and answers queries on it. A row becomes one
 * shared object, held both in an id map and in a list that keeps table order, and that order
 * decides which decal wins when several fit. A set stores brand names rather than decals, so its
 * pieces are looked up by brand and kind on demand, while ownership is asked of GarageWallet at
 * the time of the call. Both tables must be read before sets can be resolved, and Clear must come
 * before reading a table again, since a repeated id is refused.
 */
#include "garage/RiderGearManager.h"

#include <algorithm>
#include <iterator>

#include "foundation/csv/ContentTable.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/Log.h"
#include "garage/BikePartTypes.h"
#include "garage/GarageWallet.h"
#include "garage/ItemColorManager.h"

using ZarnothUtils::ContentTable;
using ZarnothUtils::Log;

// These names do three jobs: GetTypeFromString matches them against the decal table's type cell,
// PieceColumn builds set column names from them, and localizedRiderGearType appends them to a
// translation key such as "Store/RiderGear_Boots". Changing one changes all three.
const char* RiderGearTypeHelpers::Name(RiderGearType t) {
  switch (t) {
    case RiderGearType::Helmet:
      return "Helmet";
    case RiderGearType::Goggles:
      return "Goggles";
    case RiderGearType::Gloves:
      return "Gloves";
    case RiderGearType::Jersey:
      return "Jersey";
    case RiderGearType::Pants:
      return "Pants";
    case RiderGearType::Boots:
      return "Boots";
    case RiderGearType::Set:
      return "Set";
    case RiderGearType::Monosuit:
      return "Monosuit";
  }
  // Reached only by a value outside the enumeration, for instance one cast from an integer.
  return "";
}

// A decal also counts as owned when another decal of the same kind with the same non-empty
// duplicateId is in the wallet. Without the empty test, decals that have no duplicateId would all
// pass for copies of each other.
bool RiderGearDecal::isOwned() const {
  if (GarageWallet::Owns(id)) return true;
  if (duplicateId.empty()) return false;
  for (const auto& d : RiderGears().allRiderGearDecalsList)
    if (d.get() != this && d->type == type && d->duplicateId == duplicateId && GarageWallet::Owns(d->id)) return true;
  return false;
}
bool RiderGearDecal::isNew() const { return GarageWallet::IsNew(id); }
std::string RiderGearDecal::localizedName() const { return GarageTranslate(localizationKey); }
std::string RiderGearDecal::localizedSetName() const { return GarageTranslate("CSV/" + decalSetName); }
std::string RiderGearDecal::localizedRiderGear() { return GarageTranslate("Store/Rider_Gear"); }
std::string RiderGearDecal::localizedRiderGearType(RiderGearType type) {
  return GarageTranslate(std::string("Store/RiderGear_") + RiderGearTypeHelpers::Name(type));
}

// Set (6) and Monosuit (7) have no entry in the six pieces, so the test also keeps the index
// inside the array. They get an empty text, here and in the two colour getters.
std::string RiderGearSet::GetBrand(RiderGearType t) const {
  return RiderGearTypeHelpers::IsNonBasicRiderGearType(t) ? std::string() : pieces[static_cast<int>(t)].brand;
}
std::string RiderGearSet::GetColor0(RiderGearType t) const {
  return RiderGearTypeHelpers::IsNonBasicRiderGearType(t) ? std::string() : pieces[static_cast<int>(t)].color0;
}
std::string RiderGearSet::GetColor1(RiderGearType t) const {
  return RiderGearTypeHelpers::IsNonBasicRiderGearType(t) ? std::string() : pieces[static_cast<int>(t)].color1;
}

// Pointers handed out by the getters don't keep their objects alive, so don't hold them across
// this call.
void RiderGearManager::Clear() {
  allRiderGearDecalsDict.clear();
  allRiderGearDecalsList.clear();
  allRiderGearSetsDict.clear();
  allRiderGearSetsList.clear();
  riderGearDecalBySetDict.clear();
}

// Ignores case and knows only the six basic kinds: "HELMET" gives Helmet, while "Set" and
// "Monosuit" give nothing.
std::optional<RiderGearType> RiderGearManager::GetTypeFromString(const std::string& text) {
  const std::string lower = GarageLower(text);
  for (RiderGearType t : kBasicRiderGearTypes)
    if (lower == GarageLower(RiderGearTypeHelpers::Name(t))) return t;
  return std::nullopt;
}

namespace {

// Names on the first line, a line of hints under them; the second "Name" is the term.
ZarnothUtils::ContentTableDef DecalsTable() {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 2;
  def.columns = {"Brand",       "SubBrand",  "Type",      "Name",        "Id",       "Set",
                 "DuplicateId", "PartOfSet", "Acquire",   "NotForSale",  "Diffuse",  "Mask",
                 "Monosuit",    "Name#2",    "BrandTier", "LeftDiffuse", "LeftMask", "MeshSet"};
  def.exactWidth = false;
  return def;
}

// Piece 1 with "Color0" gives "GogglesColor0". The reader and the table definition both build the
// name here, so they can't drift apart.
std::string PieceColumn(size_t piece, const char* what) {
  return RiderGearTypeHelpers::Name(static_cast<RiderGearType>(piece)) + std::string(what);
}

ZarnothUtils::ContentTableDef SetsTable() {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 2;
  def.columns = {"Name", "Id", "Fallback", "Boss", "Startup", "Equippable"};
  // Adds three columns per piece in enum order, 18 after the six fixed ones. The order has to
  // follow the table's own column order.
  for (size_t piece = 0; piece < std::size(RiderGearSet{}.pieces); ++piece)
    for (const char* what : {"Brand", "Color0", "Color1"}) def.columns.push_back(PieceColumn(piece, what));
  def.exactWidth = false;
  return def;
}

}  // namespace

void RiderGearManager::ReadDecalTable(const ContentTable& t) {
  for (const ContentTable::Row& row : t.rows()) {
    auto d = std::make_shared<RiderGearDecal>();
    d->brand = row.Text("Brand");
    d->subBrandTexture = row.Text("SubBrand");
    const std::string kind = row.Text("Type");
    d->name = row.Text("Name");
    d->id = row.Text("Id");
    auto type = GetTypeFromString(kind);
    // The line below dereferences the type, so this relies on Refuse not returning.
    if (!type) row.Refuse("Unknown rider gear decal type for " + d->name + " (" + d->id + "): type=" + kind);
    d->type = *type;
    d->decalSetName = row.Text("Set");
    d->duplicateId = row.Text("DuplicateId");
    d->isPartOfSet = row.Bool("PartOfSet");
    // An empty cell or "yes" means the decal can be bought, "rewardedad" that it is an advert
    // reward. Any other text leaves both flags false.
    const std::string acquisition = GarageLower(row.Text("Acquire"));
    d->isPurchasable = acquisition.empty() || acquisition == "yes";
    d->isRewardedAdReward = acquisition == "rewardedad";
    d->localizationIfNotPurchasable = row.Text("NotForSale");
    d->textureDiffuse = row.Text("Diffuse");
    d->textureMask = row.Text("Mask");
    d->isMonosuit = row.Bool("Monosuit");
    d->localizationKey = row.LocalizationKey("Name#2");
    d->brandTier = row.Int("BrandTier");
    d->leftTextureDiffuse = row.Text("LeftDiffuse");
    d->leftTextureMask = row.Text("LeftMask");
    d->overrideMeshSet = row.Text("MeshSet");
    // The map insert comes first, so a duplicate id is refused before it reaches the list or the
    // by-set index.
    if (!allRiderGearDecalsDict.emplace(d->id, d).second) row.Refuse("Duplicate rider gear decal id " + d->id);
    allRiderGearDecalsList.push_back(d);
    if (!d->decalSetName.empty()) riderGearDecalBySetDict[d->decalSetName].push_back(d);
  }
}

void RiderGearManager::ReadSetTable(const ContentTable& t) {
  for (const ContentTable::Row& row : t.rows()) {
    auto s = std::make_shared<RiderGearSet>();
    s->name = row.Text("Name");
    s->id = row.Text("Id");
    s->isFallback = row.Bool("Fallback");
    s->isBoss = row.Bool("Boss");
    s->isStartup = row.Bool("Startup");
    s->isEquippable = row.Bool("Equippable");
    // The piece index equals the numeric RiderGearType, which is what lets GetBrand and the colour
    // getters index by kind.
    for (size_t piece = 0; piece < std::size(s->pieces); ++piece) {
      s->pieces[piece].brand = row.Text(PieceColumn(piece, "Brand"));
      s->pieces[piece].color0 = row.Text(PieceColumn(piece, "Color0"));
      s->pieces[piece].color1 = row.Text(PieceColumn(piece, "Color1"));
    }
    if (!allRiderGearSetsDict.emplace(s->id, s).second) row.Refuse("Duplicate rider gear set id " + s->id);
    allRiderGearSetsList.push_back(s);
  }
}

namespace {

// Pairs each file name with its column layout and its reader. The readers hold a reference to the
// manager, so it must outlive a Load still in progress.
std::vector<ZarnothUtils::ContentTableFile> Tables(RiderGearManager& m) {
  return {
      {RiderGearManager::riderGearDecalsFilename, DecalsTable(), [&m](const ContentTable& t) { m.ReadDecalTable(t); }},
      {RiderGearManager::riderGearSetsFilename, SetsTable(), [&m](const ContentTable& t) { m.ReadSetTable(t); }}};
}

}  // namespace

engine::Result<void> RiderGearManager::ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  return ZarnothUtils::ReadContentTables(fileName, bytes, Tables(*this), "Not a rider gear table: ");
}

Tessolt::Promise<> RiderGearManager::Load(const Listener& listener) {
  return ZarnothUtils::LoadContentTables(listener, Tables(*this));
}

const RiderGearDecal* RiderGearManager::GetRiderGearDecal(const std::string& id) {
  auto it = allRiderGearDecalsDict.find(id);
  return it == allRiderGearDecalsDict.end() ? nullptr : it->second.get();
}

const RiderGearSet* RiderGearManager::GetRiderGearSet(const std::string& id) {
  auto it = allRiderGearSetsDict.find(id);
  return it == allRiderGearSetsDict.end() ? nullptr : it->second.get();
}

// Asks the wallet for each decal's own id only; a decal held through a duplicate, which
// RiderGearDecal::isOwned accepts, isn't listed.
std::vector<const RiderGearDecal*> RiderGearManager::GetAllOwnedRiderGearDecals() {
  std::vector<const RiderGearDecal*> out;
  for (const auto& d : allRiderGearDecalsList)
    if (GarageWallet::Owns(d->id)) out.push_back(d.get());
  return out;
}

namespace {
// Filters the installed catalogue's sets and keeps their table order, whatever the predicate.
template <class Pred>
std::vector<const RiderGearSet*> SetsWhere(Pred pred) {
  std::vector<const RiderGearSet*> out;
  for (const auto& s : RiderGears().allRiderGearSetsList)
    if (pred(*s)) out.push_back(s.get());
  return out;
}
}  // namespace

std::vector<const RiderGearSet*> RiderGearManager::GetAllRiderGearSets() {
  return SetsWhere([](const RiderGearSet&) { return true; });
}
std::vector<const RiderGearSet*> RiderGearManager::GetAllRiderGearFallbackSets() {
  return SetsWhere([](const RiderGearSet& s) { return s.isFallback; });
}
std::vector<const RiderGearSet*> RiderGearManager::GetAllRiderEquippableSets() {
  return SetsWhere([](const RiderGearSet& s) { return s.isEquippable; });
}

std::vector<const RiderGearSet*> RiderGearManager::GetAllOwnedEquippableRiderGearSets() {
  // Fetched once, outside the filter, so the wallet isn't asked again for each set.
  const auto owned = GetAllOwnedRiderGearDecals();
  return SetsWhere([this, &owned](const RiderGearSet& s) {
    if (!s.isEquippable) return false;
    for (RiderGearType t : kBasicRiderGearTypes) {
      const RiderGearDecal* d = GetRiderGearSetDecal(s, t);
      // Comparing pointers is enough, as both sides point at the objects in this manager's decal
      // list. A single unresolved or unowned piece rules the set out.
      if (!d || std::find(owned.begin(), owned.end(), d) == owned.end()) return false;
    }
    return true;
  });
}

// Grants one of each of the six pieces. A piece whose brand has no decal is logged by
// GetRiderGearSetDecal and skipped, and the others are still granted.
void RiderGearManager::EarnEquippableRiderGearSet(const std::string& setId, const std::string& source) {
  const RiderGearSet* set = GetRiderGearSet(setId);
  if (!set) {
    Log::Error("No rider gear set " + setId);
    return;
  }
  for (RiderGearType t : kBasicRiderGearTypes)
    if (const RiderGearDecal* d = GetRiderGearSetDecal(*set, t)) GarageWallet::Earn(d->id, 1, source);
}

// Ignores case. When a brand has several decals of the kind, the first in the table wins, so
// reordering rows can change what a set looks like.
std::string RiderGearManager::GetRiderGearDecalIdForBrand(const std::string& brand, RiderGearType type) {
  const std::string lower = GarageLower(brand);
  for (const auto& d : allRiderGearDecalsList)
    if (d->type == type && GarageLower(d->brand) == lower) return d->id;
  return {};
}

const RiderGearDecal* RiderGearManager::GetRiderGearSetDecal(const RiderGearSet& set, RiderGearType type) {
  const std::string id = GetRiderGearDecalIdForBrand(GarageLower(set.GetBrand(type)), type);
  const RiderGearDecal* d = id.empty() ? nullptr : GetRiderGearDecal(id);
  if (!d)
    Log::Error("Rider gear set " + set.id + " names brand \"" + set.GetBrand(type) + "\" without a " +
               RiderGearTypeHelpers::Name(type) + " decal");
  return d;
}

const RiderGearDecal* RiderGearManager::GetRiderGearSetDecalOrDefault(const RiderGearSet& set, RiderGearType type) {
  const RiderGearDecal* d = GetRiderGearSetDecal(set, type);
  return d ? d : GetDefaultDecal(type);
}

// The brand test is exact, case included, unlike the lookup by brand. Null means the catalogue has
// no decal of the kind.
const RiderGearDecal* RiderGearManager::GetDefaultDecal(RiderGearType type) {
  const RiderGearDecal* first = nullptr;
  for (const auto& d : allRiderGearDecalsList) {
    if (d->type != type) continue;
    if (d->brand == RiderGearDecal::defaultBrand) return d.get();
    if (!first) first = d.get();
  }
  return first;
}

const ItemColor* RiderGearManager::GetRiderGearSetColor0(const RiderGearSet& set, RiderGearType type) {
  return ItemColors().GetItemColor(set.GetColor0(type));
}
const ItemColor* RiderGearManager::GetRiderGearSetColor1(const RiderGearSet& set, RiderGearType type) {
  return ItemColors().GetItemColor(set.GetColor1(type));
}

// Returns decalSetName values, the field that RiderTools::SetRandomSingleColor checks its disabled
// list against. Jerseys alone are scanned, so a set without one isn't reported, and a set with two
// jerseys appears twice.
std::vector<std::string> RiderGearManager::careerOpponentDisabledGearBrands() {
  std::vector<std::string> out;
  for (const auto& d : allRiderGearDecalsList) {
    if (d->type != RiderGearType::Jersey) continue;
    if (std::find(careerOpponentEnabledGearBrands.begin(), careerOpponentEnabledGearBrands.end(), d->decalSetName) ==
        careerOpponentEnabledGearBrands.end())
      out.push_back(d->decalSetName);
  }
  return out;
}

ZarnothUtils::CSVDownloader::CSVDownloadInformation RiderGearManager::GetRiderGearSpreadsheetsInformation() {
  using Info = ZarnothUtils::CSVDownloader::CSVDownloadInformation;
  return Info("", riderGearDecalsFilename, riderGearDecalsFilename) +
         Info("", riderGearSetsFilename, riderGearSetsFilename);
}
