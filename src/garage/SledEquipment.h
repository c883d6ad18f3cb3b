#pragma once
// The catalogue's work on the equipment record (userdata/sections/Equipment.h): the parts fitted
// to a sled and its values, colour and decal choices across a tier, the tier a sled's parts give,
// borrowing, the repair of sleds the catalogue no longer fits, generated sleds and riders, and the
// rider's outfit lookups. Ownership is the wallet's (GarageServices); nothing here checks it
// except borrowing and the highest power.
//
// Generated looks draw from the shared generator (SharedRandom) in a fixed order, so one seed
// gives one sled. A tier lacking the asked rarity of a part gives the nearest lower rarity there.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "garage/BikePart.h"
#include "garage/RiderGearManager.h"
#include "garage/mods/ModItem.h"
#include "userdata/sections/Equipment.h"

#include <functional>

// The equipment record's fitted mods by kind name, as the garage and the name tags show them.
EquippedMods EquippedModsOf(const ZarnNet::Glimra::UserData::Equipment::Mods& m);

struct UserDataServices;
struct GarageServices;
class ItemColor;

class BikeTools {
 public:
  using Bike = ZarnNet::Glimra::UserData::Equipment::Bike;

  // The catalogue part in the slot; an unknown or missing id logs and gives the first catalogue
  // part of the type (none when the catalogue has none).
  static BikePart* GetPart(const Bike& bike, BikePartType type);
  static void ReCalculateStats(Bike& bike);
  // Fits the part unless it is already fitted or of a lower rarity than the fitted one.
  static bool TryEquipBikePart(Bike& bike, const BikePart& part);

  // Choices written for every catalogue part of the part's type on the tier, then for the part
  // itself; a tier of -1 limits them to the part.
  static void SetOverrideBikePartColor0(Bike& bike, const std::string& partId, const ItemColor& color, int32_t tier);
  static void SetOverrideBikePartColor1(Bike& bike, const std::string& partId, const ItemColor& color, int32_t tier);
  static void SetBikePartColor0ToDefault(Bike& bike, const std::string& partId, int32_t tier);
  static void SetBikePartColor1ToDefault(Bike& bike, const std::string& partId, int32_t tier);
  static const ItemColor* GetOverrideBikePartColor0(const Bike& bike, const std::string& partId);
  static const ItemColor* GetOverrideBikePartColor1(const Bike& bike, const std::string& partId);
  static void SetOverrideBikePartDecalId(Bike& bike, const std::string& partId, const std::string& decalId,
                                         int32_t tier);
  // The default decal of the part's type on the tier, else on tier 1; nothing when there is none.
  // False when nothing was written.
  static bool SetBikePartDecalToDefault(Bike& bike, const std::string& partId, int32_t tier);
  static void SetToDefaultDecals(Bike& bike, int32_t tier);
  static BikePartDecal* GetOverrideBikePartDecal(const Bike& bike, const std::string& partId);
  static bool IsSameAsOverrideBikePartDecal(const Bike& bike, const std::string& partId, const BikePartDecal* decal);
  static bool IsSameAsOverrideBikeColor(const Bike& bike, const std::string& partId, const ItemColor* color,
                                        bool color0);
  // Per rarity, per type in slot order: the first catalogue part of the tier (at most 28 ids).
  static std::vector<std::string> GetOverridePartKeys(int32_t tier);
  // The engine sound, and the exhaust mesh of the fitted engine's shared catalogue record.
  static void UpdateBikeExhaustMesh(Bike& bike, bool is4Stroke);

  static Bike CreateWithRarity(BikePartRarity rarity, int32_t tier, int32_t randomizePlateSeed);
  static Bike CreateBasic(int32_t tier) { return CreateWithRarity(BikePartRarity::Common, tier, -1); }
  static Bike CreateBestPossible() { return CreateWithRarity(BikePartRarityTools::maxRarity, BikePart::maxTier, -1); }
  static Bike CreateDefaultSled();
  static Bike CreateRandom(int32_t tier, BikePartRarity engineRarity, BikePartRarity trackRarity, bool anyRarity,
                           int32_t randomSeed);
  static Bike& CreateRandomSledDecals(Bike& bike, int32_t tier);
  // One colour on every part but the ECU and the engine; keeps the generator's state.
  static std::string SetBikeToSingleRandomColor(Bike& bike, int32_t seed,
                                                const std::vector<std::string>* disabledColors);

  // Texts of the fitted parts and their looks for the race-ended report: ids joined with ", ",
  // an absent one empty, at most 100 characters.
  static std::string PartsToStringHoodAndBar(const Bike& bike);
  static std::string PartsToStringSeatAndTrack(const Bike& bike);
  static std::string PartsToStringSkis(const Bike& bike);
  // Decals of the two parts, then their primary colours.
  static std::string DecalsToStringHoodAndBar(const Bike& bike);
  static std::string DecalsToStringSeatAndTrack(const Bike& bike);
  static std::string DecalsToStringSkis(const Bike& bike);

  // The grey colours of generated looks.
  static std::vector<const ItemColor*> GreyColors();
};

class RiderTools {
 public:
  using Rider = ZarnNet::Glimra::UserData::Equipment::Rider;

  static const RiderGearDecal* GetRiderGearDecal(const Rider& rider, RiderGearType type);
  static void SetRiderGearDecal(Rider& rider, RiderGearType type, const RiderGearDecal& decal);
  static const ItemColor* GetRiderGearColor0(const Rider& rider, RiderGearType type);
  static const ItemColor* GetRiderGearColor1(const Rider& rider, RiderGearType type);
  // None removes the entry.
  static void SetRiderGearColor0(Rider& rider, RiderGearType type, const ItemColor* color);
  static void SetRiderGearColor1(Rider& rider, RiderGearType type, const ItemColor* color);
  static const RiderGearDecal* GetRiderGearSetDecalStashed(const Rider& rider, RiderGearType type);

  // "unbranded1" pieces in "pumped_blue", the set stash from "unbranded1_rider_gear_set".
  static Rider CreateBasic();
  static void ReplaceUnknownDecals(Rider& rider);
  static void SetFromRiderGearSet(Rider& rider, const RiderGearSet& set);
  // A generated single-colour outfit; keeps the generator's state; returns the primary colour id.
  static std::string SetRandomSingleColor(Rider& rider, int32_t seed, const std::vector<std::string>* disabledColors,
                                          const std::vector<std::string>* disabledDecalSets);
  static bool Equals(const Rider& a, const Rider& b);
  // For the race-ended report: the two pieces' decal ids, then their primary colour ids.
  static std::string GearToStringHelmetAndGoogles(const Rider& rider);
  static std::string GearToStringGlovesAndJersey(const Rider& rider);
  static std::string GearToStringPantsAndBoots(const Rider& rider);
  // For the rider graphics' cache: empty without a primary colour, else decal id and colour id.
  static std::string GearToString(const Rider& rider, RiderGearType type);
  static bool IsGarmentSimilar(const Rider& a, const Rider& b, RiderGearType type);
};

class EquipmentTools {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  using Bike = Equipment::Bike;

  // Rounded mean part tier over the seven slots (an unknown id counts 1), clamped to 1-20.
  static int32_t TierFromParts(const Bike& bike);
  // Stores the sled under the tier its parts give and makes that tier current.
  static void SetCurrentBike(Equipment& equipment, Bike bike);
  // Switches to the stored sled of the tier; an owned tier left is kept to return to.
  static void EquipOwnedOrBorrowBike(Equipment& equipment, int32_t tier);
  // Puts stored sleds of tiers 1-12 right against the catalogue; the repaired tiers in order
  // found (reported to analytics as "Bikes: 3,5").
  static std::vector<int32_t> RepairFaultyBikeData(Equipment& equipment);
  static int32_t GetHighestBikePower(const Equipment& equipment);
  static bool SelectedBikeAndRiderEquals(const Equipment* a, const Equipment* b);
  static Equipment CreateRandom(int32_t tier);
  // A bot's looks: a copy of the equipped items whose current sled and rider are each in one
  // colour drawn with the bot number as seed, never "neon_purple" or "lively_magenta" (the
  // rider's decals are not limited), so a bot looks the same every time.
  static Equipment CreateBotEquipment(const Equipment& equipment, int32_t botNumber);
  // A read replay's equipment made usable: none becomes a new record; without a valid sled the
  // current sled becomes an unseeded random tier-1 sled with common engine and track; without
  // a valid rider the rider becomes a new one.
  static void RepairReplayEquipment(std::optional<ZarnothUtils::Json>& equipment);

  // The player-data layer's hooks into the catalogue (new sleds, values, the repair).
  static void FillUserDataServices(UserDataServices& services);
  // The garage's questions about the saved equipment, answered from `record`; `save` saves it.
  static void FillGarageServices(GarageServices& services, std::function<Equipment&()> record,
                                 std::function<void()> save);
};
