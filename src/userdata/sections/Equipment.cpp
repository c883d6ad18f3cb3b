/*
 * Keeps a rider's sleds, outfit and mods consistent through creation, copying, loading and saving.
 * Construction runs OnLoad, so a new record already holds a sled for tier 1, and both from_json
 * and the copying constructor build on that start. Sleds live in the bikes map: GetBike adds a
 * missing one, FindBike only looks. Catalogue work goes through hooks in UserDataServices, each
 * tested before it is called. Copies write the parts first and call Recalculate last, because a
 * sled's values come from its parts. The Write and Fill helpers work in pairs and must agree on
 * the key texts.
 */
#include "userdata/sections/Equipment.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <stdexcept>

#include "foundation/util/Log.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

namespace {

using Json = ::ZarnothUtils::Json;
using Log = ::ZarnothUtils::Log;

// The position is the part type number used in bikePartsIds and the text is its key in the JSON: 4
// in memory is "Track" in a file. Reordering would load saved parts into other slots; a list that
// is too short would still compile and leave empty names at the end.
constexpr std::array<std::string_view, Equipment::kPartTypeCount> kPartTypeNames = {"Bar",   "Seat", "Ecu",   "Skis",
                                                                                    "Track", "Hood", "Engine"};
// The six basic pieces come first, so loops from 0 to kBasicGearTypeCount - 1 cover Helmet to
// Boots and leave out Set and Monosuit.
constexpr std::array<std::string_view, Equipment::kGearTypeCount> kGearTypeNames = {
    "Helmet", "Goggles", "Gloves", "Jersey", "Pants", "Boots", "Set", "Monosuit"};

// Turns a saved name back into its type number by exact comparison: "Skis" gives 3 among the part
// names, "skis" gives none.
template <size_t N>
std::optional<int32_t> IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int32_t>(i);
  return std::nullopt;
}

template <size_t N>
Json WriteKeyed(const std::map<int32_t, std::string>& map, const std::array<std::string_view, N>& names) {
  Json j = Json::object();
  // A number outside the table has no name to be saved under, so its entry is left out: keys 0 and
  // 9 with the part names write only "Bar".
  for (const auto& [key, id] : map)
    if (key >= 0 && key < static_cast<int32_t>(N)) j[std::string(names[key])] = id;
  return j;
}

// Entries read replace those with the same key; keys the names do not know are dropped with a
// warning, so one stray entry does not cost the player the rest of the record.
template <size_t N>
void FillKeyed(const Json& j, std::map<int32_t, std::string>& map, const std::array<std::string_view, N>& names,
               std::string_view what) {
  // A null map changes nothing, so entries already there stay; a null value under a known name
  // removes just that entry, which is how a file can take out a default.
  if (j.is_null()) return;
  for (const auto& [key, value] : j.items()) {
    auto index = IndexOf(names, key);
    if (!index) {
      Log::Warning("Equipment: unknown " + std::string(what) + " \"" + key + "\" dropped");
      continue;
    }
    if (value.is_null()) {
      map.erase(*index);
      continue;
    }
    map[*index] = value.template get<std::string>();
  }
}

// Merges like FillKeyed, but the keys are part ids with no table to check them against, so each is
// taken as it stands.
void FillTextMap(const Json& j, Equipment::TextMap& map) {
  if (j.is_null()) return;
  for (const auto& [key, value] : j.items()) {
    if (value.is_null())
      map.erase(key);
    else
      map[key] = value.get<std::string>();
  }
}

// For texts where none and empty mean the same, such as the trail ids; plateNumber is optional and
// keeps null apart from an empty text.
std::string TextOrEmpty(const Json& j) { return j.is_null() ? std::string() : j.get<std::string>(); }

// Leaves out the derived values and holeshotDevice, so a sled read into a blank Bike has them at
// their defaults until something sets them.
Json WriteBike(const Equipment::Bike& b) {
  Json j = Json::object();
  j["bikePartsIds"] = WriteKeyed(b.bikePartsIds, kPartTypeNames);
  j["engineTypeAudio"] = static_cast<int32_t>(b.engineTypeAudio);
  j["equippedTrailId"] = b.equippedTrailId;
  j["equippedTrailColorId"] = b.equippedTrailColorId;
  j["plateNumber"] = b.plateNumber ? Json(*b.plateNumber) : Json(nullptr);
  j["isPlateNumberActivated"] = b.isPlateNumberActivated;
  j["plateNumberFont"] = b.plateNumberFont;
  j["plateNumberColor"] = b.plateNumberColor;
  j["overrideBikePartColor0"] = b.overrideBikePartColor0;
  j["overrideBikePartColor1"] = b.overrideBikePartColor1;
  j["overrideBikePartDecal"] = b.overrideBikePartDecal;
  return j;
}

// Lays the members found in j over b: one not mentioned keeps its value, and an unknown key is
// passed over. from_json uses this both on a blank Bike for entries of "bikes" and on a sled
// already in the record for "currentBike". Unlike FillRider and FillMods it has no null test of
// its own, so callers test first.
void FillBike(const Json& j, Equipment::Bike& b) {
  RequireRecordObject(j, "Equipment.Bike");
  for (const auto& [key, v] : j.items()) {
    if (key == "bikePartsIds")
      FillKeyed(v, b.bikePartsIds, kPartTypeNames, "part type");
    else if (key == "engineTypeAudio")
      b.engineTypeAudio = static_cast<EngineTypeAudio>(v.get<int32_t>());
    else if (key == "equippedTrailId")
      b.equippedTrailId = TextOrEmpty(v);
    else if (key == "equippedTrailColorId")
      b.equippedTrailColorId = TextOrEmpty(v);
    else if (key == "plateNumber")
      b.plateNumber = v.is_null() ? std::nullopt : std::optional<std::string>(v.get<std::string>());
    else if (key == "isPlateNumberActivated")
      b.isPlateNumberActivated = v.get<bool>();
    else if (key == "plateNumberFont")
      b.plateNumberFont = v.get<int32_t>();
    else if (key == "plateNumberColor")
      b.plateNumberColor = v.get<int32_t>();
    else if (key == "overrideBikePartColor0")
      FillTextMap(v, b.overrideBikePartColor0);
    else if (key == "overrideBikePartColor1")
      FillTextMap(v, b.overrideBikePartColor1);
    else if (key == "overrideBikePartDecal")
      FillTextMap(v, b.overrideBikePartDecal);
  }
}

Json WriteRider(const Equipment::Rider& r) {
  Json j = Json::object();
  j["riderGearColor0"] = WriteKeyed(r.riderGearColor0, kGearTypeNames);
  j["riderGearColor1"] = WriteKeyed(r.riderGearColor1, kGearTypeNames);
  j["riderGearDecal"] = WriteKeyed(r.riderGearDecal, kGearTypeNames);
  j["riderGearMixedColor0Stashed"] = WriteKeyed(r.riderGearMixedColor0Stashed, kGearTypeNames);
  j["riderGearMixedColor1Stashed"] = WriteKeyed(r.riderGearMixedColor1Stashed, kGearTypeNames);
  // The spelling of this key is part of the saved format; FillRider looks for the same text, and
  // changing one side alone would lose the stashed decals on reading.
  j["riderGearMixedDecalStached"] = WriteKeyed(r.riderGearMixedDecalStached, kGearTypeNames);
  j["riderGearSetDecalStashed"] = WriteKeyed(r.riderGearSetDecalStashed, kGearTypeNames);
  j["isUsingGearSet"] = r.isUsingGearSet;
  j["isMale"] = r.isMale;
  return j;
}

void FillRider(const Json& j, Equipment::Rider& r) {
  // Null keeps the rider that the new record started with.
  if (j.is_null()) return;
  RequireRecordObject(j, "Equipment.Rider");
  for (const auto& [key, v] : j.items()) {
    if (key == "riderGearColor0")
      FillKeyed(v, r.riderGearColor0, kGearTypeNames, "gear type");
    else if (key == "riderGearColor1")
      FillKeyed(v, r.riderGearColor1, kGearTypeNames, "gear type");
    else if (key == "riderGearDecal")
      FillKeyed(v, r.riderGearDecal, kGearTypeNames, "gear type");
    else if (key == "riderGearMixedColor0Stashed")
      FillKeyed(v, r.riderGearMixedColor0Stashed, kGearTypeNames, "gear type");
    else if (key == "riderGearMixedColor1Stashed")
      FillKeyed(v, r.riderGearMixedColor1Stashed, kGearTypeNames, "gear type");
    else if (key == "riderGearMixedDecalStached")
      FillKeyed(v, r.riderGearMixedDecalStached, kGearTypeNames, "gear type");
    else if (key == "riderGearSetDecalStashed")
      FillKeyed(v, r.riderGearSetDecalStashed, kGearTypeNames, "gear type");
    else if (key == "isUsingGearSet")
      r.isUsingGearSet = v.get<bool>();
    else if (key == "isMale")
      r.isMale = v.get<bool>();
  }
}

Json WriteMods(const Equipment::Mods& m) {
  Json j = Json::object();
  j["trackMod"] = m.trackMod;
  j["skiMod"] = m.skiMod;
  j["frameMod"] = m.frameMod;
  j["trackModLevel"] = m.trackModLevel;
  j["skiModLevel"] = m.skiModLevel;
  j["frameModLevel"] = m.frameModLevel;
  return j;
}

// Kind and level are read independently, so a level is kept even when the kind of its slot is 0.
void FillMods(const Json& j, Equipment::Mods& m) {
  if (j.is_null()) return;
  RequireRecordObject(j, "Equipment.Mods");
  for (const auto& [key, v] : j.items()) {
    if (key == "trackMod")
      m.trackMod = v.get<int32_t>();
    else if (key == "skiMod")
      m.skiMod = v.get<int32_t>();
    else if (key == "frameMod")
      m.frameMod = v.get<int32_t>();
    else if (key == "trackModLevel")
      m.trackModLevel = v.get<int32_t>();
    else if (key == "skiModLevel")
      m.skiModLevel = v.get<int32_t>();
    else if (key == "frameModLevel")
      m.frameModLevel = v.get<int32_t>();
  }
}

// Hands the sled to the hook that sets its values from the parts. Without the hook the sled keeps
// the values it has. Call it after the parts have changed, not before.
void Recalculate(Equipment::Bike& bike) {
  if (const auto& f = UserDataServices::Get().recalculateBikeStats) f(bike);
}

// Merges rather than assigns: choices in the target for other part ids stay, and for the same part
// id the source wins.
void CopyChoices(const Equipment::Bike& from, Equipment::Bike& to) {
  for (const auto& [k, v] : from.overrideBikePartColor0) to.overrideBikePartColor0[k] = v;
  for (const auto& [k, v] : from.overrideBikePartColor1) to.overrideBikePartColor1[k] = v;
  for (const auto& [k, v] : from.overrideBikePartDecal) to.overrideBikePartDecal[k] = v;
}

// Both copying functions pass the other record's current sled as the source, whichever sled they
// are filling, so the copied sleds all get one plate and one engine sound.
void CopyPlateAndSound(const Equipment::Bike& from, Equipment::Bike& to) {
  to.engineTypeAudio = from.engineTypeAudio;
  to.plateNumberColor = from.plateNumberColor;
  to.plateNumberFont = from.plateNumberFont;
  to.plateNumber = from.plateNumber;
  to.isPlateNumberActivated = from.isPlateNumberActivated;
}

}  // namespace

// The range test has to come first because the table is indexed directly: 6 gives "Engine", 7 and
// -1 give none.
std::optional<std::string_view> EquipmentPartTypeName(int32_t partType) {
  if (partType < 0 || partType >= Equipment::kPartTypeCount) return std::nullopt;
  return kPartTypeNames[partType];
}

std::optional<std::string_view> EquipmentGearTypeName(int32_t gearType) {
  if (gearType < 0 || gearType >= Equipment::kGearTypeCount) return std::nullopt;
  return kGearTypeNames[gearType];
}

// --- Bike ---

void Equipment::Bike::SetStats(int32_t speed_, int32_t acceleration_, int32_t traction_, int32_t weight_,
                               int32_t handling_) {
  // The arguments come in a different order from the field declarations and all are int32_t, so a
  // call with two of them swapped still compiles.
  speed = speed_;
  acceleration = acceleration_;
  traction = traction_;
  weight = weight_;
  handling = handling_;
}

// The pointer leads into bikePartsIds and must not be kept once that entry is erased or the map is
// replaced.
const std::string* Equipment::Bike::PartId(int32_t partType) const {
  auto it = bikePartsIds.find(partType);
  return it == bikePartsIds.end() ? nullptr : &it->second;
}

// Keyed by part id, not by slot: the colour stays stored while another part is in the slot and is
// found again when this part comes back.
void Equipment::Bike::SetOverrideBikePartColor0Id(const std::string& partId, const std::string& colorId) {
  overrideBikePartColor0[partId] = colorId;
}

void Equipment::Bike::SetOverrideBikePartColor1Id(const std::string& partId, const std::string& colorId) {
  overrideBikePartColor1[partId] = colorId;
}

bool Equipment::Bike::Equals(const Bike& other) const {
  if (this == &other) return true;
  return bikePartsIds == other.bikePartsIds;
}

// --- Rider ---

void Equipment::Rider::StashRiderGearMixed() {
  // Clearing first makes the stash match the present outfit; otherwise a piece missing now would
  // keep its id from an earlier stash.
  riderGearMixedColor0Stashed.clear();
  riderGearMixedColor1Stashed.clear();
  riderGearMixedDecalStached.clear();
  for (int32_t t = 0; t < kBasicGearTypeCount; ++t) {
    if (auto it = riderGearColor0.find(t); it != riderGearColor0.end()) riderGearMixedColor0Stashed[t] = it->second;
    if (auto it = riderGearColor1.find(t); it != riderGearColor1.end()) riderGearMixedColor1Stashed[t] = it->second;
    // A piece without a decal (older saved data) stays without one.
    if (auto it = riderGearDecal.find(t); it != riderGearDecal.end()) riderGearMixedDecalStached[t] = it->second;
  }
}

// Replaces the worn colours and decals, entries for Set and Monosuit included, with the six
// stashed pieces. The stash is kept and isUsingGearSet is left to the caller. With nothing stashed
// the outfit ends up empty, so StashRiderGearMixed has to run first.
void Equipment::Rider::ApplyStashedRiderGearMixed() {
  riderGearColor0.clear();
  riderGearColor1.clear();
  riderGearDecal.clear();
  for (int32_t t = 0; t < kBasicGearTypeCount; ++t) {
    if (auto it = riderGearMixedColor0Stashed.find(t); it != riderGearMixedColor0Stashed.end())
      riderGearColor0[t] = it->second;
    if (auto it = riderGearMixedColor1Stashed.find(t); it != riderGearMixedColor1Stashed.end())
      riderGearColor1[t] = it->second;
    if (auto it = riderGearMixedDecalStached.find(t); it != riderGearMixedDecalStached.end())
      riderGearDecal[t] = it->second;
  }
}

// A set is stashed as decals alone, so applying it later leaves whatever colours are worn at that
// time.
void Equipment::Rider::StashRiderGearSet() {
  riderGearSetDecalStashed.clear();
  for (int32_t t = 0; t < kBasicGearTypeCount; ++t)
    if (auto it = riderGearDecal.find(t); it != riderGearDecal.end()) riderGearSetDecalStashed[t] = it->second;
}

void Equipment::Rider::ApplyStashedRiderGearSet() {
  // Drops the decals of pieces the set lacks, and also those under Set and Monosuit, which the
  // loop does not bring back.
  riderGearDecal.clear();
  for (int32_t t = 0; t < kBasicGearTypeCount; ++t)
    if (auto it = riderGearSetDecalStashed.find(t); it != riderGearSetDecalStashed.end())
      riderGearDecal[t] = it->second;
}

// --- Equipment ---

Equipment::Equipment() { OnLoad(); }

// Delegates to Equipment() so that the defaults exist first, then lays the other's entries over
// them. With OnlyEquipped and the other on tier 4, the result holds two sleds: tier 1 from the
// default constructor and tier 4 from the copy. The stashed outfits and isUsingGearSet keep their
// new-record values.
Equipment::Equipment(const Equipment& other, CopySetting setting) : Equipment() {
  rider.isMale = other.rider.isMale;
  for (const auto& [k, v] : other.rider.riderGearColor0) rider.riderGearColor0[k] = v;
  for (const auto& [k, v] : other.rider.riderGearColor1) rider.riderGearColor1[k] = v;
  for (const auto& [k, v] : other.rider.riderGearDecal) rider.riderGearDecal[k] = v;
  mods = other.mods;
  storedEquippedBikeTier = other.storedEquippedBikeTier;
  bikeTier = other.bikeTier;

  // Null when the other has no sled under its own tier: OnlyEquipped then copies no sled, and
  // Everything leaves plate and sound as GetBike supplied them.
  const Bike* otherCurrent = other.FindBike(other.bikeTier);
  auto copyOne = [&](const Bike& from, Bike& to) {
    for (const auto& [k, v] : from.bikePartsIds) to.bikePartsIds[k] = v;
    CopyChoices(from, to);
    to.equippedTrailId = from.equippedTrailId;
    to.equippedTrailColorId = from.equippedTrailColorId;
    if (otherCurrent) CopyPlateAndSound(*otherCurrent, to);
    Recalculate(to);
  };
  if (setting == CopySetting::OnlyEquipped) {
    if (otherCurrent) copyOne(*otherCurrent, GetBike(other.bikeTier));
  } else {
    for (const auto& [tier, bike] : other.bikes) copyOne(bike, GetBike(tier));
  }
}

void Equipment::OnLoad() {
  // Must come before GetBike below, which would otherwise create a sled under tier 0.
  if (bikeTier == 0) bikeTier = 1;
  if (storedEquippedBikeTier == 0) storedEquippedBikeTier = 1;
  // Taken before GetBike, which may add a sled and so make an empty record look like a loaded one.
  // A record under construction has no sleds yet, so the repair is skipped for it.
  const bool hadBikes = !bikes.empty();
  Recalculate(GetBike(bikeTier));
  if (hadBikes) {
    if (const auto& repair = UserDataServices::Get().repairFaultyBikeData) repair(*this);
  }
  rider.OnLoad();
}

// Can grow the map, so use FindBike where looking must not create anything. References stay valid
// when sleds for other tiers are added, because std::map does not move its elements.
Equipment::Bike& Equipment::GetBike(int32_t tier) {
  auto it = bikes.find(tier);
  if (it != bikes.end()) return it->second;
  const auto& create = UserDataServices::Get().createBasicBike;
  return bikes.emplace(tier, create ? create(tier) : Bike{}).first->second;
}

const Equipment::Bike* Equipment::FindBike(int32_t tier) const {
  auto it = bikes.find(tier);
  return it == bikes.end() ? nullptr : &it->second;
}

// Treats sleds as the copying constructor does with Everything, but leaves trails, both tiers,
// rider and mods alone. Sleds under tiers the other lacks stay, as do parts in slots the other's
// sled leaves unset.
void Equipment::CopyAllBikes(const Equipment& other) {
  const Bike* otherCurrent = other.FindBike(other.bikeTier);
  for (const auto& [tier, bike] : other.bikes) {
    Bike& to = GetBike(tier);
    for (const auto& [k, v] : bike.bikePartsIds) to.bikePartsIds[k] = v;
    CopyChoices(bike, to);
    if (otherCurrent) CopyPlateAndSound(*otherCurrent, to);
    Recalculate(to);
  }
}

bool Equipment::hasValidBike() const {
  const Bike* bike = FindBike(bikeTier);
  // The count rules out extra keys and the loop rules out gaps: keys 0 to 5 plus 9 make seven
  // entries, but slot 6 is not found and the result is false.
  if (!bike || bike->bikePartsIds.size() != kPartTypeCount) return false;
  for (int32_t t = 0; t < kPartTypeCount; ++t)
    if (!bike->PartId(t)) return false;
  return true;
}

// Looks at decals alone: a piece without colours passes, and so does an empty id, since only the
// key is tested.
bool Equipment::hasValidRider() const {
  for (int32_t t = 0; t < kBasicGearTypeCount; ++t)
    if (!rider.riderGearDecal.count(t)) return false;
  return true;
}

bool Equipment::hasValidRiderAndGearSet() const {
  if (!hasValidRider()) return false;
  for (int32_t t = 0; t < kBasicGearTypeCount; ++t)
    if (!rider.riderGearSetDecalStashed.count(t)) return false;
  return true;
}

// Searches before adding, so the call never stores an item twice and the list keeps the order of
// first sight.
void Equipment::AddItemToLookedAtList(const std::string& itemId) {
  if (!IsLookedAt(itemId)) lookedAtItems.push_back(itemId);
}

bool Equipment::IsLookedAt(const std::string& itemId) const {
  return std::find(lookedAtItems.begin(), lookedAtItems.end(), itemId) != lookedAtItems.end();
}

bool Equipment::DictionaryEquals(const TextMap* a, const TextMap* b) {
  // Makes two nulls equal and spares comparing a map with itself. After the next test both
  // pointers are set, so they can be dereferenced.
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

// --- JSON ---

void to_json(Json& j, const Equipment& t) {
  j = Json::object();
  j["storedEquippedBikeTier"] = t.storedEquippedBikeTier;
  j["bikeTier"] = t.bikeTier;
  Json bikes = Json::object();
  for (const auto& [tier, bike] : t.bikes) bikes[std::to_string(tier)] = WriteBike(bike);
  j["bikes"] = std::move(bikes);
  j["lookedAtItems"] = t.lookedAtItems;
  j["didLookAtAllOwnedItems"] = t.didLookAtAllOwnedItems;
  j["rider"] = WriteRider(t.rider);
  j["mods"] = WriteMods(t.mods);
  // An earlier layout kept these on the record; readers of old data expect the keys.
  j["overrideBikePartColor0"] = nullptr;
  j["overrideBikePartColor1"] = nullptr;
  j["overrideBikePartDecal"] = nullptr;
  // Writing must not add a sled, hence FindBike; a tier without one gives null here, which
  // from_json passes over.
  const Equipment::Bike* current = t.FindBike(t.bikeTier);
  j["currentBike"] = current ? WriteBike(*current) : Json(nullptr);
}

void from_json(const Json& j, Equipment& t) {
  RequireRecordObject(j, "Equipment");
  // Discards what t held and starts from a constructed record, so even an empty object yields tier
  // 1 with its sled.
  t = Equipment{};
  for (const auto& [key, v] : j.items()) {
    if (key == "storedEquippedBikeTier") {
      t.storedEquippedBikeTier = v.get<int32_t>();
    } else if (key == "bikeTier") {
      t.bikeTier = v.get<int32_t>();
    } else if (key == "bikes") {
      if (v.is_null()) continue;
      RequireRecordObject(v, "Equipment.bikes");
      for (const auto& [tierText, bikeJson] : v.items()) {
        int32_t tier = 0;
        // The whole text must be a number that fits an int: "12" gives 12, "12x" stops with used =
        // 2 of 3, and "x" or "99999999999" makes stoi throw. Each failure ends in the catch and
        // costs that one sled, not the load.
        try {
          size_t used = 0;
          tier = std::stoi(tierText, &used);
          if (used != tierText.size()) throw std::invalid_argument(tierText);
        } catch (const std::exception&) {
          Log::Warning("Equipment: a sled under the tier \"" + tierText + "\" dropped");
          continue;
        }
        if (bikeJson.is_null()) continue;
        // Filled from a blank Bike and then assigned, so a stored sled for tier 1 replaces the one
        // made by the constructor instead of merging with its parts.
        Equipment::Bike bike;
        FillBike(bikeJson, bike);
        t.bikes[tier] = std::move(bike);
      }
    } else if (key == "lookedAtItems") {
      if (v.is_null()) continue;
      for (const auto& item : v) t.lookedAtItems.push_back(item.get<std::string>());
    } else if (key == "didLookAtAllOwnedItems") {
      t.didLookAtAllOwnedItems = v.get<bool>();
    } else if (key == "rider") {
      FillRider(v, t.rider);
    } else if (key == "mods") {
      FillMods(v, t.mods);
    } else if (key == "currentBike") {
      // Uses bikeTier as read so far; if that key came later in the object, the data would go to
      // tier 1. GetBike creates the sled when "bikes" had none for the tier.
      if (!v.is_null()) FillBike(v, t.GetBike(t.bikeTier));
    }
  }
}

namespace {

constexpr size_t kAnalyticsTextLimit = 100;

// Returns a copy, so a missing key can give an empty text without adding an entry as operator[]
// would.
template <class Map, class Key>
std::string Lookup(const Map& map, const Key& key) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

// An empty part still gets its separator, so positions stay readable: "a", "" and "c" give "a, ,
// c". The cut comes last and can fall inside a part, losing those after it.
std::string Joined(std::initializer_list<std::string> parts) {
  std::string text;
  for (const auto& part : parts) {
    if (&part != parts.begin()) text += ", ";
    text += part;
  }
  return text.substr(0, kAnalyticsTextLimit);
}

// Bar 0, Seat 1, Skis 3, Track 4, Hood 5.
constexpr int32_t kBar = 0, kSeat = 1, kSkis = 3, kTrack = 4, kHood = 5;

std::string PartOf(const Equipment::Bike& bike, int32_t type) { return Lookup(bike.bikePartsIds, type); }

// Decals go before colours, so when long ids reach the limit the colours are cut first.
std::string Gear(const Equipment::Rider& rider, int32_t first, int32_t second) {
  return Joined({Lookup(rider.riderGearDecal, first), Lookup(rider.riderGearDecal, second),
                 Lookup(rider.riderGearColor0, first), Lookup(rider.riderGearColor0, second)});
}

}  // namespace

std::string Equipment::Bike::PartsToStringHoodAndBar() const {
  return Joined({PartOf(*this, kHood), PartOf(*this, kBar)});
}
std::string Equipment::Bike::PartsToStringSeatAndTrack() const {
  return Joined({PartOf(*this, kSeat), PartOf(*this, kTrack)});
}
std::string Equipment::Bike::PartsToStringSkis() const { return Joined({PartOf(*this, kSkis)}); }

std::string Equipment::Bike::DecalsToStringHoodAndBar() const {
  // Two lookups are needed: slot to part id, then part id to override.
  const std::string hood = PartOf(*this, kHood), bar = PartOf(*this, kBar);
  return Joined({Lookup(overrideBikePartDecal, hood), Lookup(overrideBikePartDecal, bar),
                 Lookup(overrideBikePartColor0, hood), Lookup(overrideBikePartColor0, bar)});
}
std::string Equipment::Bike::DecalsToStringSeatAndTrack() const {
  const std::string seat = PartOf(*this, kSeat), track = PartOf(*this, kTrack);
  return Joined({Lookup(overrideBikePartDecal, seat), Lookup(overrideBikePartDecal, track),
                 Lookup(overrideBikePartColor0, seat), Lookup(overrideBikePartColor0, track)});
}
// With a single slot the text has two parts, the decal and then the first colour.
std::string Equipment::Bike::DecalsToStringSkis() const {
  const std::string skis = PartOf(*this, kSkis);
  return Joined({Lookup(overrideBikePartDecal, skis), Lookup(overrideBikePartColor0, skis)});
}

// Helmet 0, Goggles 1, Gloves 2, Jersey 3, Pants 4, Boots 5.
std::string Equipment::Rider::GearToStringHelmetAndGoogles() const { return Gear(*this, 0, 1); }
std::string Equipment::Rider::GearToStringGlovesAndJersey() const { return Gear(*this, 2, 3); }
std::string Equipment::Rider::GearToStringPantsAndBoots() const { return Gear(*this, 4, 5); }

}  // namespace ZarnNet::Glimra::UserData
