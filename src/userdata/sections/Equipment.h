#pragma once
// The Equipment save section's record: what a rider has equipped. One sled per tier used (parts,
// colour and decal choices keyed by part id, trail, plate, engine sound), the tier in use and the
// owned tier to return to, the rider's outfit, the three mods with their levels and the items
// already looked at. Every rider in the game is described by this record: races, replays, other
// players and bots carry copies of it.
//
// This layer keeps the data, its JSON form and the operations that need no catalogue. The
// catalogue work (building sleds, their values, the repair) lives in the garage and reaches the
// record through UserDataServices; without it a new sled has no parts and values stay 0.
//
// JSON: members in declaration order, enumerations as integers, part and gear types by name,
// tiers as decimal keys, unset texts as null, the three members of an earlier layout always null,
// and the current sled written again under "currentBike". Reading starts from a new record and
// fills maps, lists and nested records in place, so default entries a file does not mention stay;
// "currentBike" is filled into the sled of the "bikeTier" read before it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

enum class EngineTypeAudio : int32_t { Stroke2 = 0, Stroke4 = 1 };

struct Equipment : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "Equipment";
  static constexpr int32_t MaxSnowmobileTier = 20;
  static constexpr int32_t MaxUnlockedSnowmobileTier = 10;
  static constexpr int32_t MaxUnlockedSnowmobileTierInEditor = 12;
  // The part slots (the garage's part types by number, Bar 0 ... Engine 6) and gear kinds
  // (Helmet 0 ... Boots 5, Set 6, Monosuit 7).
  static constexpr int32_t kPartTypeCount = 7;
  static constexpr int32_t kBasicGearTypeCount = 6;
  static constexpr int32_t kGearTypeCount = 8;

  enum class CopySetting : int32_t { OnlyEquipped = 0, Everything = 1 };
  using TextMap = std::map<std::string, std::string>;

  struct Bike {
    static constexpr int32_t BasePower = 100;

    std::map<int32_t, std::string> bikePartsIds;  // part type -> part id
    EngineTypeAudio engineTypeAudio = EngineTypeAudio::Stroke2;
    std::string equippedTrailId;
    std::string equippedTrailColorId;
    std::optional<std::string> plateNumber;
    bool isPlateNumberActivated = false;
    int32_t plateNumberFont = 0;
    int32_t plateNumberColor = 0;
    TextMap overrideBikePartColor0;  // part id -> colour id
    TextMap overrideBikePartColor1;
    TextMap overrideBikePartDecal;  // part id -> sled decal id

    // Derived from the parts, never written.
    int32_t acceleration = 0, speed = 0, handling = 0, weight = 0, traction = 0;
    bool holeshotDevice = false;

    int32_t totalStats() const { return acceleration + speed + traction + weight + handling + BasePower; }
    void SetStats(int32_t speed, int32_t acceleration, int32_t traction, int32_t weight, int32_t handling);
    // The id in a slot, or none.
    const std::string* PartId(int32_t partType) const;
    void SetOverrideBikePartColor0Id(const std::string& partId, const std::string& colorId);
    void SetOverrideBikePartColor1Id(const std::string& partId, const std::string& colorId);
    // Same parts in the same slots; looks, trail, plate and sound are not compared.
    bool Equals(const Bike& other) const;
    // Texts for analytics, each cut to 100 characters: the part ids of the slots joined by ", ",
    // and the slots' decal overrides followed by their first colour overrides (a missing one
    // gives an empty part).
    std::string PartsToStringHoodAndBar() const;
    std::string PartsToStringSeatAndTrack() const;
    std::string PartsToStringSkis() const;
    std::string DecalsToStringHoodAndBar() const;
    std::string DecalsToStringSeatAndTrack() const;
    std::string DecalsToStringSkis() const;
  };

  struct Rider {
    using GearMap = std::map<int32_t, std::string>;  // gear type -> id

    GearMap riderGearColor0;
    GearMap riderGearColor1;
    GearMap riderGearDecal;
    GearMap riderGearMixedColor0Stashed;
    GearMap riderGearMixedColor1Stashed;
    GearMap riderGearMixedDecalStached;
    GearMap riderGearSetDecalStashed;
    bool isUsingGearSet = false;
    bool isMale = true;

    void OnLoad() {}
    // Keep the mixed outfit (colours and decals of the six pieces) while a gear set is worn.
    void StashRiderGearMixed();
    void ApplyStashedRiderGearMixed();
    // Keep the worn decals as the gear set's.
    void StashRiderGearSet();
    void ApplyStashedRiderGearSet();
    // Texts for analytics of a gear pair: the two decals, then the two first colours, joined by
    // ", " (a missing one gives an empty part), cut to 100 characters.
    std::string GearToStringHelmetAndGoogles() const;
    std::string GearToStringGlovesAndJersey() const;
    std::string GearToStringPantsAndBoots() const;
  };

  struct Mods {
    int32_t trackMod = 0, skiMod = 0, frameMod = 0;  // the mod kind of each slot, 0: none
    int32_t trackModLevel = 0, skiModLevel = 0, frameModLevel = 0;
    bool operator==(const Mods&) const = default;
  };

  int32_t storedEquippedBikeTier = 1;
  int32_t bikeTier = 1;
  std::map<int32_t, Bike> bikes;
  std::vector<std::string> lookedAtItems;
  bool didLookAtAllOwnedItems = false;
  Rider rider;
  Mods mods;

  // A new record: the after-load steps on an empty record (tier 1 and its common sled).
  Equipment();
  Equipment(const Equipment&) = default;
  Equipment(Equipment&&) = default;
  Equipment& operator=(const Equipment&) = default;
  Equipment& operator=(Equipment&&) = default;
  // A copy of the rider's looks, the mods, both tiers and the current sled (OnlyEquipped) or
  // every sled (Everything; the plate and engine sound of the other's current sled on each).
  // The looked-at list is never copied.
  Equipment(const Equipment& other, CopySetting setting);

  // The repair after every load: tiers of 0 become 1, the current sled exists with its values,
  // stored sleds are put right against the catalogue.
  void OnLoad() override;

  // The sled stored under the tier, created common on first use.
  Bike& GetBike(int32_t tier);
  Bike& currentBike() { return GetBike(bikeTier); }
  // None when nothing is stored under the tier.
  const Bike* FindBike(int32_t tier) const;

  // Every sled of the other record into this one: parts and choices, the plate and sound of the
  // other's current sled; trails stay.
  void CopyAllBikes(const Equipment& other);

  bool hasValidBike() const;
  bool hasValidRider() const;
  bool hasValidRiderAndBike() const { return hasValidRider() && hasValidBike(); }
  bool hasValidRiderAndGearSet() const;
  void AddItemToLookedAtList(const std::string& itemId);
  bool IsLookedAt(const std::string& itemId) const;

  static bool DictionaryEquals(const TextMap* a, const TextMap* b);
};
USERDATA_DECLARE_RECORD_JSON(Equipment)

// The JSON names of the part slots and gear kinds; none outside their ranges.
std::optional<std::string_view> EquipmentPartTypeName(int32_t partType);
std::optional<std::string_view> EquipmentGearTypeName(int32_t gearType);

}  // namespace ZarnNet::Glimra::UserData
