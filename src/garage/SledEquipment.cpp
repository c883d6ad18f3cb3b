/*
 * Reads, changes, repairs and makes up the equipment record: sleds by tier, the rider's gear and
 * the fitted mods. The record stores ids only, and they are resolved through the part, colour and
 * gear catalogues on use, so an id the catalogue doesn't know has to be handled at each lookup. A
 * sled's stats are sums derived from its fitted parts and must be recalculated after those change.
 * Random looks draw from one shared sequence, so the number and order of draws are part of the
 * result. At the end, these operations are handed to other services as callbacks.
 */
#include "garage/SledEquipment.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/util/Log.h"
#include "foundation/util/SharedRandom.h"
#include "foundation/util/StringExt.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageServices.h"
#include "garage/ItemColorManager.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataServices.h"

using ZarnothUtils::Log;
using ZarnothUtils::SharedRandom;
using ZarnothUtils::SharedRandomScope;
using Equipment = ZarnNet::Glimra::UserData::Equipment;
using Bike = Equipment::Bike;
using Rider = Equipment::Rider;

// Turns the record's mod kinds into names, slot by slot. The saveEquippedMods callback in
// FillGarageServices does the reverse, so a new field has to be added in both places.
EquippedMods EquippedModsOf(const Equipment::Mods& m) {
  EquippedMods mods;
  mods.trackMod = std::string(ModKinds::Name(ModSlot::Track, m.trackMod));
  mods.frameMod = std::string(ModKinds::Name(ModSlot::Frame, m.frameMod));
  mods.skiMod = std::string(ModKinds::Name(ModSlot::Skis, m.skiMod));
  mods.trackModLevel = m.trackModLevel;
  mods.frameModLevel = m.frameModLevel;
  mods.skiModLevel = m.skiModLevel;
  return mods;
}

namespace {

// The record's maps are keyed by the enum's number. Renumbering an enum would make existing
// entries refer to another slot.
int32_t Slot(BikePartType type) { return static_cast<int32_t>(type); }
int32_t Slot(RiderGearType type) { return static_cast<int32_t>(type); }

std::string TypeName(BikePartType type) {
  return std::string(ZarnNet::Glimra::UserData::EquipmentPartTypeName(Slot(type)).value_or("?"));
}

// Writes (or with `value` none, removes) the entry of every catalogue part of the part's type on
// the tier, then of the part itself.
void WriteAcrossTier(Equipment::TextMap& map, const std::string& partId, int32_t tier,
                     const std::optional<std::string>& value) {
  auto write = [&](const std::string& id) {
    if (value)
      map[id] = *value;
    else
      map.erase(id);
  };
  // Overrides are keyed by part id, so writing to the whole type lets a look survive a swap to
  // another part of the same type on that tier. A part the catalogue doesn't know gets only the
  // write below.
  if (const BikePart* part = BikeUpgrades().GetBikePart(partId))
    for (BikePart* p : BikeUpgrades().GetAllBikePartsOfTypeForTier(part->type, tier)) write(p->id);
  // Needed when the part is unknown or belongs to another tier. When the loop has already covered
  // it, the repeat changes nothing.
  write(partId);
}

// The upper bound of Range is exclusive, so the index stays inside the list. An empty list gives
// null and uses up no draw, which shifts the draws that follow.
const ItemColor* PickColor(const std::vector<const ItemColor*>& colors) {
  if (colors.empty()) return nullptr;
  return colors[static_cast<size_t>(SharedRandom::Range(0, static_cast<int32_t>(colors.size())))];
}

std::vector<const ItemColor*> AllColors() {
  std::vector<const ItemColor*> out;
  for (const auto& c : ItemColors().allColorsList) out.push_back(c.get());
  return out;
}

// The catalogue with the disabled ids left out, unless that would leave out all of it.
std::vector<const ItemColor*> CandidateColors(const std::vector<std::string>* disabled) {
  std::vector<const ItemColor*> out = AllColors();
  // Compares lengths, not matches: with 3 colours and 3 disabled ids nothing is removed, even if
  // some of those ids are unknown. A shorter list can't empty a catalogue whose ids are unique.
  if (disabled && disabled->size() < out.size())
    std::erase_if(out, [disabled](const ItemColor* c) {
      return std::find(disabled->begin(), disabled->end(), c->id) != disabled->end();
    });
  return out;
}

void SetBothColors(Bike& bike, const std::string& partId, const ItemColor& color, int32_t tier) {
  BikeTools::SetOverrideBikePartColor0(bike, partId, color, tier);
  BikeTools::SetOverrideBikePartColor1(bike, partId, color, tier);
}

// Unlike RiderGearManager::GetDefaultDecal, this doesn't fall back to another brand, so null is
// possible even when the kind has decals.
const RiderGearDecal* FirstUnbranded(RiderGearType type) {
  for (const auto& d : RiderGears().allRiderGearDecalsList)
    if (d->type == type && d->brand == RiderGearDecal::defaultBrand) return d.get();
  return nullptr;
}

// A missing slot, an empty id and an id the catalogue doesn't know all come out as null.
const RiderGearDecal* LookupGearDecal(const Rider::GearMap& map, RiderGearType type) {
  auto it = map.find(Slot(type));
  if (it == map.end() || it->second.empty()) return nullptr;
  return RiderGears().GetRiderGearDecal(it->second);
}

// Empty pieces keep their separator, so a value's position tells what it is: "a", "" and "c" give
// "a, , c". The flag, rather than a test for empty text, keeps the comma after an empty first
// piece.
std::string Joined(std::initializer_list<std::string> pieces) {
  std::string text;
  bool first = true;
  for (const std::string& p : pieces) {
    if (!first) text += ", ";
    text += p;
    first = false;
  }
  return ZarnothUtils::StringExt::MaxLength(text, 100);
}

template <class Map, class Key>
std::string EntryOrEmpty(const Map& map, const Key& key) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

std::string FittedId(const Bike& bike, BikePartType type) {
  const std::string* id = bike.PartId(Slot(type));
  return id ? *id : std::string();
}

// Lists the decals first, then the first colours, in the order of the two types. Overrides are
// looked up under the id of the part now fitted, so those stored for other parts don't show.
std::string DecalsText(const Bike& bike, BikePartType a, std::optional<BikePartType> b) {
  const std::string ia = FittedId(bike, a);
  if (!b) return Joined({EntryOrEmpty(bike.overrideBikePartDecal, ia), EntryOrEmpty(bike.overrideBikePartColor0, ia)});
  const std::string ib = FittedId(bike, *b);
  return Joined({EntryOrEmpty(bike.overrideBikePartDecal, ia), EntryOrEmpty(bike.overrideBikePartDecal, ib),
                 EntryOrEmpty(bike.overrideBikePartColor0, ia), EntryOrEmpty(bike.overrideBikePartColor0, ib)});
}

std::string GearPairText(const Rider& r, RiderGearType a, RiderGearType b) {
  return Joined({EntryOrEmpty(r.riderGearDecal, Slot(a)), EntryOrEmpty(r.riderGearDecal, Slot(b)),
                 EntryOrEmpty(r.riderGearColor0, Slot(a)), EntryOrEmpty(r.riderGearColor0, Slot(b))});
}

}  // namespace

// --- sleds ---

std::string BikeTools::PartsToStringHoodAndBar(const Bike& bike) {
  return Joined({FittedId(bike, BikePartType::Hood), FittedId(bike, BikePartType::Bar)});
}
std::string BikeTools::PartsToStringSeatAndTrack(const Bike& bike) {
  return Joined({FittedId(bike, BikePartType::Seat), FittedId(bike, BikePartType::Track)});
}
std::string BikeTools::PartsToStringSkis(const Bike& bike) { return Joined({FittedId(bike, BikePartType::Skis)}); }
std::string BikeTools::DecalsToStringHoodAndBar(const Bike& bike) {
  return DecalsText(bike, BikePartType::Hood, BikePartType::Bar);
}
std::string BikeTools::DecalsToStringSeatAndTrack(const Bike& bike) {
  return DecalsText(bike, BikePartType::Seat, BikePartType::Track);
}
std::string BikeTools::DecalsToStringSkis(const Bike& bike) {
  return DecalsText(bike, BikePartType::Skis, std::nullopt);
}

std::string RiderTools::GearToStringHelmetAndGoogles(const Rider& rider) {
  return GearPairText(rider, RiderGearType::Helmet, RiderGearType::Goggles);
}
std::string RiderTools::GearToStringGlovesAndJersey(const Rider& rider) {
  return GearPairText(rider, RiderGearType::Gloves, RiderGearType::Jersey);
}
std::string RiderTools::GearToStringPantsAndBoots(const Rider& rider) {
  return GearPairText(rider, RiderGearType::Pants, RiderGearType::Boots);
}
// Without a first colour the result is empty, even if the slot has a decal.
std::string RiderTools::GearToString(const Rider& rider, RiderGearType type) {
  auto color = rider.riderGearColor0.find(Slot(type));
  if (color == rider.riderGearColor0.end()) return "";
  return Joined({EntryOrEmpty(rider.riderGearDecal, Slot(type)), color->second});
}

// Falls back to the first catalogue part of the type when the slot is empty or its id is unknown,
// without changing the sled. The result may therefore be a part that isn't fitted, and is null
// only when the catalogue has none of the type.
BikePart* BikeTools::GetPart(const Bike& bike, BikePartType type) {
  BikePart* part = nullptr;
  if (const std::string* id = bike.PartId(Slot(type))) {
    part = BikeUpgrades().GetBikePart(*id);
    if (!part) Log::Warning("Equipped bike part " + *id + " doesn't exist.");
  } else {
    Log::Error("Equipment is missing bike part " + TypeName(type) + ": ");
  }
  if (!part) {
    auto all = BikeUpgrades().GetAllBikePartsOfType(type);
    if (!all.empty()) part = all.front();
  }
  return part;
}

void BikeTools::ReCalculateStats(Bike& bike) {
  // Cleared first because the loop adds up; without this a second call would double the stats.
  bike.speed = bike.acceleration = bike.traction = bike.weight = bike.handling = 0;
  bike.holeshotDevice = false;
  for (const auto& [slot, id] : bike.bikePartsIds) {
    const BikePart* part = BikeUpgrades().GetBikePart(id);
    if (!part) {
      Log::Warning("Cannot find BikePart: " + id);
      // An unknown part adds nothing, and the rest still count.
      continue;
    }
    bike.speed += part->speed;
    bike.acceleration += part->acceleration;
    bike.traction += part->traction;
    bike.weight += part->weight;
    bike.handling += part->handling;
    if (part->holeshotDevice) bike.holeshotDevice = true;
  }
}

// Returns true only if the sled changed. A part of equal rarity replaces the current one and a
// lower one is refused; tier isn't compared.
bool BikeTools::TryEquipBikePart(Bike& bike, const BikePart& part) {
  const std::string* fitted = bike.PartId(Slot(part.type));
  if (fitted && *fitted == part.id) return false;
  if (const BikePart* current = GetPart(bike, part.type); current && part.rarity < current->rarity) return false;
  bike.bikePartsIds[Slot(part.type)] = part.id;
  // Stats are stored on the sled, so they would still describe the old part without this.
  ReCalculateStats(bike);
  return true;
}

void BikeTools::SetOverrideBikePartColor0(Bike& bike, const std::string& partId, const ItemColor& color, int32_t tier) {
  WriteAcrossTier(bike.overrideBikePartColor0, partId, tier, color.id);
}
void BikeTools::SetOverrideBikePartColor1(Bike& bike, const std::string& partId, const ItemColor& color, int32_t tier) {
  WriteAcrossTier(bike.overrideBikePartColor1, partId, tier, color.id);
}
void BikeTools::SetBikePartColor0ToDefault(Bike& bike, const std::string& partId, int32_t tier) {
  WriteAcrossTier(bike.overrideBikePartColor0, partId, tier, std::nullopt);
}
void BikeTools::SetBikePartColor1ToDefault(Bike& bike, const std::string& partId, int32_t tier) {
  WriteAcrossTier(bike.overrideBikePartColor1, partId, tier, std::nullopt);
}

const ItemColor* BikeTools::GetOverrideBikePartColor0(const Bike& bike, const std::string& partId) {
  auto it = bike.overrideBikePartColor0.find(partId);
  return it == bike.overrideBikePartColor0.end() ? nullptr : BikeUpgrades().GetBikePartColor(it->second);
}
// Null covers both no override and a stored id that the colour lookup doesn't find.
const ItemColor* BikeTools::GetOverrideBikePartColor1(const Bike& bike, const std::string& partId) {
  auto it = bike.overrideBikePartColor1.find(partId);
  return it == bike.overrideBikePartColor1.end() ? nullptr : BikeUpgrades().GetBikePartColor(it->second);
}

void BikeTools::SetOverrideBikePartDecalId(Bike& bike, const std::string& partId, const std::string& decalId,
                                           int32_t tier) {
  WriteAcrossTier(bike.overrideBikePartDecal, partId, tier, decalId);
}

// The return value tells whether any stored choice changed, not whether a default exists.
// RepairFaultyBikeData relies on this to report only real repairs.
bool BikeTools::SetBikePartDecalToDefault(Bike& bike, const std::string& partId, int32_t tier) {
  const BikePart* part = BikeUpgrades().GetBikePart(partId);
  if (!part) {
    Log::Error("Could not find a bikePart with id " + partId);
    return false;
  }
  const BikePartDecal* decal = BikeUpgrades().GetDefaultBikePartDecal(part->type, tier);
  // A tier without a default of its own borrows the one of tier 1.
  if (!decal) decal = BikeUpgrades().GetDefaultBikePartDecal(part->type, 1);
  if (!decal) return false;
  // The whole map is copied because the write below can touch several parts, not just this one.
  const Equipment::TextMap before = bike.overrideBikePartDecal;
  SetOverrideBikePartDecalId(bike, partId, decal->id, tier);
  return before != bike.overrideBikePartDecal;
}

// Types with no default decal are left as they are, since the result of each call is ignored.
void BikeTools::SetToDefaultDecals(Bike& bike, int32_t tier) {
  if (bike.bikePartsIds.empty()) return;
  for (BikePartType type : kAllBikePartTypes)
    if (const std::string* id = bike.PartId(Slot(type))) SetBikePartDecalToDefault(bike, *id, tier);
}

BikePartDecal* BikeTools::GetOverrideBikePartDecal(const Bike& bike, const std::string& partId) {
  auto it = bike.overrideBikePartDecal.find(partId);
  return it == bike.overrideBikePartDecal.end() ? nullptr : BikeUpgrades().GetBikePartDecal(it->second);
}

// A stored id missing from the catalogue counts as no decal, so it equals null.
bool BikeTools::IsSameAsOverrideBikePartDecal(const Bike& bike, const std::string& partId, const BikePartDecal* decal) {
  const BikePartDecal* stored = GetOverrideBikePartDecal(bike, partId);
  if (stored && decal) return stored->id == decal->id;
  return !stored && !decal;
}

// Compares the stored id directly, without a catalogue lookup. With no entry, both null and the
// default colour match; with an entry, null doesn't match, even if the entry holds the default id.
bool BikeTools::IsSameAsOverrideBikeColor(const Bike& bike, const std::string& partId, const ItemColor* color,
                                          bool color0) {
  const auto& map = color0 ? bike.overrideBikePartColor0 : bike.overrideBikePartColor1;
  auto it = map.find(partId);
  if (it != map.end()) return color && color->id == it->second;
  return !color || color->id == ItemColor::defaultId;
}

// Gives the part ids a sled of this tier may have overrides for, one for each rarity and type the
// catalogue has. RepairFaultyBikeData drops decal choices under any other key.
std::vector<std::string> BikeTools::GetOverridePartKeys(int32_t tier) {
  std::vector<std::string> keys;
  for (BikePartRarity rarity : kAllBikePartRarities)
    for (BikePartType type : kAllBikePartTypes)
      if (const BikePart* p = BikeUpgrades().GetBikePart(type, tier, rarity)) keys.push_back(p->id);
  return keys;
}

// The sound is stored on this sled, but the mesh is set on the catalogue's engine part, so it
// applies to every sled using that part until the next call.
void BikeTools::UpdateBikeExhaustMesh(Bike& bike, bool is4Stroke) {
  bike.engineTypeAudio = is4Stroke ? ZarnNet::Glimra::UserData::EngineTypeAudio::Stroke4
                                   : ZarnNet::Glimra::UserData::EngineTypeAudio::Stroke2;
  if (const std::string* id = bike.PartId(Slot(BikePartType::Engine)))
    if (BikePart* engine = BikeUpgrades().GetBikePart(*id))
      engine->mesh1 = is4Stroke ? "base4stroke_mesh1" : "base2stroke_mesh1";
}

// Fits the best part up to the given rarity in each slot; a type with none stays unfitted. A seed
// of -1 leaves the plate alone and makes no draws.
Bike BikeTools::CreateWithRarity(BikePartRarity rarity, int32_t tier, int32_t randomizePlateSeed) {
  Bike bike;
  for (BikePartType type : kAllBikePartTypes)
    if (const BikePart* p = BikeUpgrades().GetBikePartAtMostRarity(type, tier, rarity))
      bike.bikePartsIds[Slot(type)] = p->id;
  SetToDefaultDecals(bike, tier);
  if (randomizePlateSeed != -1) {
    // Reseeds the shared sequence itself, so draws made after this function returns also follow
    // from the seed.
    SharedRandom::InitState(randomizePlateSeed);
    // The upper bound is exclusive: the numbers run from 1 to 998, the colours from 0 to 1 and the
    // fonts from 0 to 3.
    bike.plateNumber = std::to_string(SharedRandom::Range(1, 999));
    bike.plateNumberColor = SharedRandom::Range(0, 2);
    bike.plateNumberFont = SharedRandom::Range(0, 4);
    bike.isPlateNumberActivated = true;
  }
  ReCalculateStats(bike);
  return bike;
}

Bike BikeTools::CreateDefaultSled() {
  Bike bike = CreateWithRarity(BikePartRarity::Common, 1, -1);
  const std::pair<BikePartType, const char*> startDecals[] = {
      {BikePartType::Hood, "mesh1_tier1_vantrel_focus_hood_decal"},
      {BikePartType::Seat, "mesh1_tier1_vantrel_focus_seat_decal"},
      {BikePartType::Bar, "mesh1_tier1_vantrel_focus_bar_decal"}};
  // Has to follow CreateWithRarity, which has already written default decals to these slots.
  for (const auto& [type, decalId] : startDecals)
    if (const std::string* id = bike.PartId(Slot(type))) SetOverrideBikePartDecalId(bike, *id, decalId, -1);
  // One grey is drawn for both bar and skis and one body colour for the remaining types, while the
  // track is fixed. Nothing is seeded here, so the result depends on where the shared sequence
  // stands.
  const ItemColor* grey = PickColor(GreyColors());
  const ItemColor* body = PickColor(AllColors());
  const ItemColor* asphalt = ItemColors().GetItemColor("asphalt");
  for (BikePartType type : kAllBikePartTypes) {
    const std::string* id = bike.PartId(Slot(type));
    if (!id) continue;
    const ItemColor* color = type == BikePartType::Bar || type == BikePartType::Skis ? grey
                             : type == BikePartType::Track                           ? asphalt
                                                                                     : body;
    // A colour the catalogue lacks is null, and its parts then keep their default look.
    if (color) SetBothColors(bike, *id, *color, 1);
  }
  ReCalculateStats(bike);
  return bike;
}

// Starts from a full common sled and redraws only the engine and the track. A negative seed
// carries on with the current shared sequence.
Bike BikeTools::CreateRandom(int32_t tier, BikePartRarity engineRarity, BikePartRarity trackRarity, bool anyRarity,
                             int32_t randomSeed) {
  Bike bike = CreateWithRarity(BikePartRarity::Common, tier, -1);
  if (randomSeed >= 0) SharedRandom::InitState(randomSeed);
  auto drawSlot = [&](BikePartType type, BikePartRarity rarity) {
    const auto all = BikeUpgrades().GetAllBikePartsOfTypeForTier(type, tier);
    std::vector<BikePart*> candidates;
    if (anyRarity) {
      // With anyRarity set, the rarity passed in is ignored.
      candidates = all;
    } else {
      // The nearest lower rarity the tier has when it lacks the asked one.
      for (int32_t r = static_cast<int32_t>(rarity); r >= 0 && candidates.empty(); --r)
        for (BikePart* p : all)
          if (static_cast<int32_t>(p->rarity) == r) candidates.push_back(p);
    }
    // The common part fitted at the start stays, and no draw is made.
    if (candidates.empty()) return;
    const BikePart* pick =
        candidates[static_cast<size_t>(SharedRandom::Range(0, static_cast<int32_t>(candidates.size())))];
    bike.bikePartsIds[Slot(type)] = pick->id;
  };
  // Engine, track, then looks: changing the order gives a different sled for the same seed.
  drawSlot(BikePartType::Engine, engineRarity);
  drawSlot(BikePartType::Track, trackRarity);
  return CreateRandomSledDecals(bike, tier);
}

// Changes the sled passed in and returns that same sled. A decal set is chosen first, then the
// colours, then the plate.
Bike& BikeTools::CreateRandomSledDecals(Bike& bike, int32_t tier) {
  std::vector<const std::vector<std::shared_ptr<BikePartDecal>>*> sets;
  for (const auto& [name, decals] : BikeUpgrades().decalBySet)
    if (!decals.empty() && decals.front()->brand() != "Default") sets.push_back(&decals);
  if (!sets.empty()) {
    const auto& set = *sets[static_cast<size_t>(SharedRandom::Range(0, static_cast<int32_t>(sets.size())))];
    for (const auto& decal : set)
      if (const BikePart* part = GetPart(bike, decal->type))
        SetOverrideBikePartDecalId(bike, part->id, decal->id, tier);
  }
  const ItemColor* body = PickColor(AllColors());
  const auto greys = GreyColors();
  const ItemColor* asphalt = ItemColors().GetItemColor("asphalt");
  for (BikePartType type : kAllBikePartTypes) {
    // The grey is drawn inside the loop, so bar and skis may differ, unlike in CreateDefaultSled.
    const ItemColor* color = type == BikePartType::Bar || type == BikePartType::Skis ? PickColor(greys)
                             : type == BikePartType::Track                           ? asphalt
                                                                                     : body;
    // Checked after the draw, so an unfitted bar or skis doesn't shift the draws that follow.
    const std::string* id = bike.PartId(Slot(type));
    if (id && color) SetBothColors(bike, *id, *color, tier);
  }
  // A draw of [0, 1): the sound stays two-stroke, but the draw keeps the sequence in step.
  bike.engineTypeAudio = static_cast<ZarnNet::Glimra::UserData::EngineTypeAudio>(SharedRandom::Range(0, 1));
  // Gives 0 to 998; zero is possible here, but not in CreateWithRarity.
  bike.plateNumber = std::to_string(SharedRandom::Range(0, 999));
  bike.plateNumberColor = SharedRandom::Range(0, 2);
  bike.plateNumberFont = SharedRandom::Range(0, 4);
  bike.isPlateNumberActivated = true;
  ReCalculateStats(bike);
  return bike;
}

// Paints the fitted parts, except the engine and the ECU, in one colour and returns its id. With
// no colour to choose from it returns an empty text and leaves the sled unchanged.
std::string BikeTools::SetBikeToSingleRandomColor(Bike& bike, int32_t seed,
                                                  const std::vector<std::string>* disabledColors) {
  SharedRandomScope scope(seed);
  const ItemColor* color = PickColor(CandidateColors(disabledColors));
  if (!color) return "";
  // Drawn once, before the loop, so about one sled in four has its decals reset and the painted
  // parts are treated alike.
  const bool defaultDecals = SharedRandom::value() < 0.25f;
  for (BikePartType type : kAllBikePartTypes) {
    if (type == BikePartType::Ecu || type == BikePartType::Engine) continue;
    const std::string* id = bike.PartId(Slot(type));
    if (!id) continue;
    // A copy, because the calls below change the sled that owns the original text.
    const std::string partId = *id;
    bike.SetOverrideBikePartColor0Id(partId, color->id);
    bike.SetOverrideBikePartColor1Id(partId, color->id);
    if (defaultDecals) SetBikePartDecalToDefault(bike, partId, 1);
  }
  return color->id;
}

std::vector<const ItemColor*> BikeTools::GreyColors() {
  std::vector<const ItemColor*> out;
  for (const auto& c : ItemColors().allColorsList)
    if (c->id == "asphalt" || c->id == "dark_gray" || c->id == "smoky_white") out.push_back(c.get());
  return out;
}

// --- rider ---

const RiderGearDecal* RiderTools::GetRiderGearDecal(const Rider& rider, RiderGearType type) {
  return LookupGearDecal(rider.riderGearDecal, type);
}

void RiderTools::SetRiderGearDecal(Rider& rider, RiderGearType type, const RiderGearDecal& decal) {
  rider.riderGearDecal[Slot(type)] = decal.id;
}

const ItemColor* RiderTools::GetRiderGearColor0(const Rider& rider, RiderGearType type) {
  auto it = rider.riderGearColor0.find(Slot(type));
  return it == rider.riderGearColor0.end() ? nullptr : BikeUpgrades().GetBikePartColor(it->second);
}

// An empty stored id counts as no colour. SetFromRiderGearSet can store one when a set names no
// second colour.
const ItemColor* RiderTools::GetRiderGearColor1(const Rider& rider, RiderGearType type) {
  auto it = rider.riderGearColor1.find(Slot(type));
  if (it == rider.riderGearColor1.end() || it->second.empty()) return nullptr;
  return BikeUpgrades().GetBikePartColor(it->second);
}

// Null removes the entry rather than storing an empty id, which makes the slot read as having no
// colour.
void RiderTools::SetRiderGearColor0(Rider& rider, RiderGearType type, const ItemColor* color) {
  if (color)
    rider.riderGearColor0[Slot(type)] = color->id;
  else
    rider.riderGearColor0.erase(Slot(type));
}

void RiderTools::SetRiderGearColor1(Rider& rider, RiderGearType type, const ItemColor* color) {
  if (color)
    rider.riderGearColor1[Slot(type)] = color->id;
  else
    rider.riderGearColor1.erase(Slot(type));
}

// The stash is a separate map from the worn decals; changing one doesn't change the other.
const RiderGearDecal* RiderTools::GetRiderGearSetDecalStashed(const Rider& rider, RiderGearType type) {
  return LookupGearDecal(rider.riderGearSetDecalStashed, type);
}

// Wears the default decal of each kind and stashes the pieces of the default set. If that set
// isn't in the catalogue the stash stays empty.
Rider RiderTools::CreateBasic() {
  Rider rider;
  const RiderGearSet* set = RiderGears().GetRiderGearSet(RiderGearSet::defaultId);
  for (RiderGearType type : kBasicRiderGearTypes) {
    if (const RiderGearDecal* d = RiderGears().GetDefaultDecal(type)) rider.riderGearDecal[Slot(type)] = d->id;
    rider.riderGearColor0[Slot(type)] = "pumped_blue";
    rider.riderGearColor1[Slot(type)] = "pumped_blue";
    // A set brand lacking a piece is dressed with the kind's default rather than left bare.
    if (set)
      if (const RiderGearDecal* d = RiderGears().GetRiderGearSetDecalOrDefault(*set, type))
        rider.riderGearSetDecalStashed[Slot(type)] = d->id;
  }
  return rider;
}

// Fills only slots whose decal is missing or unknown, and leaves colours alone. With no gear
// loaded the basic rider has no decals either, so nothing is overwritten.
void RiderTools::ReplaceUnknownDecals(Rider& rider) {
  std::optional<Rider> basic;
  auto getBasic = [&basic]() -> const Rider& {
    // Built on the first gap and then reused, so a rider with nothing to replace costs no
    // catalogue search for the basic one.
    if (!basic) basic = CreateBasic();
    return *basic;
  };
  for (RiderGearType type : kBasicRiderGearTypes) {
    if (!GetRiderGearDecal(rider, type)) {
      const auto& b = getBasic();
      if (auto it = b.riderGearDecal.find(Slot(type)); it != b.riderGearDecal.end())
        rider.riderGearDecal[Slot(type)] = it->second;
    }
    if (!GetRiderGearSetDecalStashed(rider, type)) {
      const auto& b = getBasic();
      if (auto it = b.riderGearSetDecalStashed.find(Slot(type)); it != b.riderGearSetDecalStashed.end())
        rider.riderGearSetDecalStashed[Slot(type)] = it->second;
    }
  }
}

// Clearing first also drops entries for the non-basic slots, which the loop doesn't refill. The
// stashed decals are kept.
void RiderTools::SetFromRiderGearSet(Rider& rider, const RiderGearSet& set) {
  rider.riderGearColor0.clear();
  rider.riderGearColor1.clear();
  rider.riderGearDecal.clear();
  for (RiderGearType type : kBasicRiderGearTypes) {
    rider.riderGearColor0[Slot(type)] = set.GetColor0(type);
    rider.riderGearColor1[Slot(type)] = set.GetColor1(type);
    if (const RiderGearDecal* d = RiderGears().GetRiderGearSetDecalOrDefault(set, type))
      rider.riderGearDecal[Slot(type)] = d->id;
  }
}

// Replaces the worn decals and both colours but keeps the stash. The draws are primary colour,
// secondary colour, then decal, and this order has to hold for a seed to give the same look.
std::string RiderTools::SetRandomSingleColor(Rider& rider, int32_t seed, const std::vector<std::string>* disabledColors,
                                             const std::vector<std::string>* disabledDecalSets) {
  rider.riderGearDecal.clear();
  rider.riderGearColor0.clear();
  rider.riderGearColor1.clear();
  SharedRandomScope scope(seed);
  std::vector<const RiderGearDecal*> decals;
  for (const auto& d : RiderGears().allRiderGearDecalsList) {
    const bool disabled = disabledDecalSets && std::find(disabledDecalSets->begin(), disabledDecalSets->end(),
                                                         d->decalSetName) != disabledDecalSets->end();
    if (!disabled) decals.push_back(d.get());
  }
  const auto colors = CandidateColors(disabledColors);
  const ItemColor* primary = PickColor(colors);
  // Drawn from the same list as the primary, so the two can be equal.
  const ItemColor* secondary = PickColor(colors);
  const RiderGearDecal* drawn =
      decals.empty() ? nullptr
                     : decals[static_cast<size_t>(SharedRandom::Range(0, static_cast<int32_t>(decals.size())))];
  for (int32_t t = 0; t < Equipment::kGearTypeCount; ++t) {
    const auto type = static_cast<RiderGearType>(t);
    if (primary) rider.riderGearColor0[t] = primary->id;
    if (secondary) rider.riderGearColor1[t] = secondary->id;
    const RiderGearDecal* wear = nullptr;
    // One drawn decal picks the set, and each slot takes its piece from that set. There is no
    // break, so the last match in table order wins.
    if (drawn)
      for (const RiderGearDecal* d : decals)
        if (d->type == type && d->decalSetName == drawn->decalSetName) wear = d;
    // Searches the whole catalogue, so the unbranded decal is used even if its set is disabled.
    if (!wear) wear = FirstUnbranded(type);
    if (wear)
      rider.riderGearDecal[t] = wear->id;
    else
      rider.riderGearDecal.erase(t);
  }
  return primary ? primary->id : "";
}

// Compares what the ids resolve to, not the ids themselves, so an unknown decal matches an empty
// slot. Two missing values are equal, while one missing and one present are not.
bool RiderTools::IsGarmentSimilar(const Rider& a, const Rider& b, RiderGearType type) {
  auto sameColor = [](const ItemColor* x, const ItemColor* y) {
    if (!x && !y) return true;
    return x && y && x->id == y->id;
  };
  if (!sameColor(GetRiderGearColor0(a, type), GetRiderGearColor0(b, type))) return false;
  if (!sameColor(GetRiderGearColor1(a, type), GetRiderGearColor1(b, type))) return false;
  const RiderGearDecal* da = GetRiderGearDecal(a, type);
  const RiderGearDecal* db = GetRiderGearDecal(b, type);
  if (!da && !db) return true;
  return da && db && da->id == db->id;
}

// Compares the gender flag, worn decals and colours; stashed decals don't count.
bool RiderTools::Equals(const Rider& a, const Rider& b) {
  if (&a == &b) return true;
  if (a.isMale != b.isMale) return false;
  for (int32_t t = 0; t < Equipment::kGearTypeCount; ++t)
    if (!IsGarmentSimilar(a, b, static_cast<RiderGearType>(t))) return false;
  return true;
}

// --- the record ---

int32_t EquipmentTools::TierFromParts(const Bike& bike) {
  int32_t sum = 0;
  for (const auto& [slot, id] : bike.bikePartsIds) {
    const BikePart* part = BikeUpgrades().GetBikePart(id);
    sum += part ? part->tier : 1;
  }
  // Halves round up: an average of 2.5 gives tier 3. The clamp lifts a sled without parts from 0
  // to 1.
  const auto tier = static_cast<int32_t>(std::lround(sum / static_cast<double>(Equipment::kPartTypeCount)));
  return std::clamp(tier, 1, Equipment::MaxSnowmobileTier);
}

void EquipmentTools::SetCurrentBike(Equipment& equipment, Bike bike) {
  // The tier comes from the parts, not the caller, and must be worked out before the sled is moved
  // away below. Any sled already stored under that tier is replaced.
  const int32_t tier = TierFromParts(bike);
  equipment.bikeTier = tier;
  equipment.bikes[tier] = std::move(bike);
}

void EquipmentTools::EquipOwnedOrBorrowBike(Equipment& equipment, int32_t tier) {
  if (tier == equipment.bikeTier) return;
  // Only an owned sled is remembered, so going from one borrowed sled to another keeps the last
  // owned tier to return to.
  if (BikeUpgrades().OwnsBike(equipment.bikeTier)) equipment.storedEquippedBikeTier = equipment.bikeTier;
  equipment.bikeTier = tier;
  // Files the sled under the tier its parts average to, which replaces the bikeTier set above if
  // the two differ.
  SetCurrentBike(equipment, equipment.GetBike(tier));
}

// Returns the tiers it changed. For each sled it first puts the parts on the right tier, then
// drops or replaces bad decal choices, then fills in missing ones.
std::vector<int32_t> EquipmentTools::RepairFaultyBikeData(Equipment& equipment) {
  std::vector<int32_t> repaired;
  // Without the part tables (a tool that reads the sections alone) every choice would look
  // out of place and be dropped.
  if (BikeUpgrades().allPartsList.empty()) return repaired;
  for (auto& [tier, bike] : equipment.bikes) {
    if (tier < 1 || tier > BikePart::maxTier) continue;
    bool fixed = false;
    for (BikePartType type : kAllBikePartTypes) {
      const std::string* id = bike.PartId(Slot(type));
      const BikePart* part = id ? BikeUpgrades().GetBikePart(*id) : nullptr;
      // An empty slot or an unknown part is left as it is, since there is no rarity to match.
      if (!part) continue;
      // A tier without the fitted rarity gives its nearest lower one, written straight in:
      // fitting would refuse a lower rarity and the sled would stay on the wrong tier.
      const BikePart* same = BikeUpgrades().GetBikePartAtMostRarity(type, tier, part->rarity);
      // The same id means the part already fits the tier. Null means the tier has nothing at or
      // below that rarity, so the old part stays.
      if (!same || same->id == part->id) continue;
      bike.bikePartsIds[Slot(type)] = same->id;
      BikeTools::ReCalculateStats(bike);
      fixed = true;
    }
    const auto keys = BikeTools::GetOverridePartKeys(tier);
    auto isKey = [&keys](const std::string& id) { return std::find(keys.begin(), keys.end(), id) != keys.end(); };
    // A copy, because the loop erases from and writes to the original map, which would invalidate
    // its iterators.
    const Equipment::TextMap choices = bike.overrideBikePartDecal;
    for (const auto& [partId, decalId] : choices) {
      if (!isKey(partId)) {
        bike.overrideBikePartDecal.erase(partId);
        fixed = true;
      } else if (!BikeUpgrades().GetBikePartDecal(decalId)) {
        // The call stands before the ||, so it still runs when an earlier repair has already set
        // the flag.
        fixed = BikeTools::SetBikePartDecalToDefault(bike, partId, tier) || fixed;
      }
    }
    // Only a choice actually written counts: a type without default decals (the engine)
    // would otherwise be reported as repaired at every load.
    for (const std::string& key : keys)
      if (!bike.overrideBikePartDecal.count(key))
        fixed = BikeTools::SetBikePartDecalToDefault(bike, key, tier) || fixed;
    if (fixed) repaired.push_back(tier);
  }
  if (!repaired.empty()) {
    std::string label = "Bikes: ";
    // Tiers 2 and 3 give "Bikes: 2,3".
    for (size_t i = 0; i < repaired.size(); ++i) label += (i ? "," : "") + std::to_string(repaired[i]);
    engine::Log::Debug("Repaired sleds: " + label);
    Analytics::EventTrigger("bikes_menu", "repair_faulty_data", label);
  }
  return repaired;
}

// The best stat total among owned sleds, or 0 when none is owned. Borrowed sleds are left out.
int32_t EquipmentTools::GetHighestBikePower(const Equipment& equipment) {
  int32_t best = 0;
  for (int32_t tier = BikePart::maxTier; tier >= 1; --tier) {
    const Bike* bike = equipment.FindBike(tier);
    if (bike && BikeUpgrades().OwnsBike(tier)) best = std::max(best, bike->totalStats());
  }
  return best;
}

bool EquipmentTools::SelectedBikeAndRiderEquals(const Equipment* a, const Equipment* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  const Bike* ba = a->FindBike(a->bikeTier);
  const Bike* bb = b->FindBike(b->bikeTier);
  // At least one is null here, so the comparison is true only when neither record has its selected
  // sled.
  if (!ba || !bb) return ba == bb;
  return Equipment::DictionaryEquals(&ba->overrideBikePartDecal, &bb->overrideBikePartDecal) &&
         Equipment::DictionaryEquals(&ba->overrideBikePartColor0, &bb->overrideBikePartColor0) &&
         Equipment::DictionaryEquals(&ba->overrideBikePartColor1, &bb->overrideBikePartColor1) &&
         RiderTools::Equals(a->rider, b->rider) && ba->Equals(*bb);
}

// Draws the rider before the sled, both from the shared sequence, so swapping them changes the
// outcome for a given state. The sled is stored under the tier its parts give.
Equipment EquipmentTools::CreateRandom(int32_t tier) {
  Equipment equipment;
  const auto fallback = RiderGears().GetAllRiderGearFallbackSets();
  if (!fallback.empty())
    RiderTools::SetFromRiderGearSet(
        equipment.rider, *fallback[static_cast<size_t>(SharedRandom::Range(0, static_cast<int32_t>(fallback.size())))]);
  else
    RiderTools::SetRandomSingleColor(equipment.rider, SharedRandom::Range(1, 9999), nullptr, nullptr);
  // The seed of -1 carries on with the sequence instead of restarting it.
  SetCurrentBike(equipment, BikeTools::CreateRandom(tier, BikePartRarity::Common, BikePartRarity::Common, false, -1));
  return equipment;
}

// Works on a copy, so the source record keeps its looks. The bot's number is the seed, which gives
// a bot the same look each time for the same source and catalogues.
Equipment EquipmentTools::CreateBotEquipment(const Equipment& equipment, int32_t botNumber) {
  static const std::vector<std::string> kNeverOnBots = {"neon_purple", "lively_magenta"};
  Equipment bot(equipment, Equipment::CopySetting::OnlyEquipped);
  BikeTools::SetBikeToSingleRandomColor(bot.currentBike(), botNumber, &kNeverOnBots);
  // Takes the same seed and disabled list as the sled, and both functions draw their main colour
  // first. Changing the draw order in one can stop sled and rider from matching.
  RiderTools::SetRandomSingleColor(bot.rider, botNumber, &kNeverOnBots, nullptr);
  return bot;
}

// Leaves a readable, valid record exactly as it was. Otherwise it replaces only the invalid half,
// sled or rider, and writes the result back, also when there was no record at all.
void EquipmentTools::RepairReplayEquipment(std::optional<ZarnothUtils::Json>& record) {
  Equipment equipment;
  bool readable = false;
  if (record) {
    try {
      record->get_to(equipment);
      readable = true;
    } catch (const std::exception& e) {
      // Unreadable equipment is no equipment: the run still races in made-up looks.
      Log::Warning(std::string("A replay's equipment could not be read: ") + e.what());
      // Reading may have filled some fields before it failed, so the half-read object is thrown
      // away.
      equipment = Equipment();
    }
  }
  const bool validBike = equipment.hasValidBike();
  const bool validRider = equipment.hasValidRider();
  if (readable && validBike && validRider) return;
  if (!validBike)
    SetCurrentBike(equipment, BikeTools::CreateRandom(1, BikePartRarity::Common, BikePartRarity::Common, false, -1));
  if (!validRider) equipment.rider = Equipment().rider;
  record = ZarnothUtils::Json(equipment);
}

// Lets the user data code use these functions through callbacks. The list of repaired tiers is
// dropped, as the callback returns nothing.
void EquipmentTools::FillUserDataServices(UserDataServices& services) {
  services.createBasicBike = [](int32_t tier) { return BikeTools::CreateBasic(tier); };
  services.recalculateBikeStats = [](Bike& bike) { BikeTools::ReCalculateStats(bike); };
  services.repairFaultyBikeData = [](Equipment& equipment) { RepairFaultyBikeData(equipment); };
}

// The callbacks call record() on each use instead of keeping a reference, so they follow the
// record if it is replaced. Whatever record and save capture must live as long as the services do.
void EquipmentTools::FillGarageServices(GarageServices& services, std::function<Equipment&()> record,
                                        std::function<void()> save) {
  services.currentBikeHasDecalOverride = [record](const std::string& partId) {
    return record().currentBike().overrideBikePartDecal.count(partId) > 0;
  };
  services.equippedPartId = [record](int tier, int partType) {
    // A tier without a sled, or a sled without that part, gives an empty id instead of an error.
    const Bike* bike = record().FindBike(tier);
    const std::string* id = bike ? bike->PartId(partType) : nullptr;
    return id ? *id : std::string();
  };
  services.isLookedAt = [record](const std::string& itemId) { return record().IsLookedAt(itemId); };
  // Changes the record only; storing it is left to a separate saveEquipment call.
  services.addLookedAt = [record](const std::string& itemId) { record().AddItemToLookedAtList(itemId); };
  services.saveEquipment = save;
  services.equippedMods = [record] { return EquippedModsOf(record().mods); };
  services.saveEquippedMods = [record, save](const EquippedMods& mods) {
    // Names are parsed with the same slot that EquippedModsOf used to write them, so each mod
    // returns to its own field.
    Equipment::Mods& m = record().mods;
    m.trackMod = ModKinds::Parse(ModSlot::Track, mods.trackMod);
    m.frameMod = ModKinds::Parse(ModSlot::Frame, mods.frameMod);
    m.skiMod = ModKinds::Parse(ModSlot::Skis, mods.skiMod);
    m.trackModLevel = mods.trackModLevel;
    m.frameModLevel = mods.frameModLevel;
    m.skiModLevel = mods.skiModLevel;
    // An empty std::function throws when called, so save may be left out here.
    if (save) save();
  };
}
