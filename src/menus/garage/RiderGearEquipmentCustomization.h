#pragma once
// How rider gear is tried on, equipped, taken off and tested as worn. Trying writes only the
// preview rider; equipping writes the preview and, for owned pieces, the saved rider. Decal sets
// whose meshes change together (the mesh-pair table) are put on and taken off as a group, and a
// look only partly covered falls back to the unbranded pieces. Also the rider menu's choice and
// order of the decals a gear tab lists.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "garage/RiderGearManager.h"
#include "userdata/sections/Equipment.h"

class MeshPairHandler;

// The decal set of the default pieces, as the gear table names it.
inline constexpr const char* kDefaultGearSet = "unbranded1";
// The brand filter value meaning every brand.
inline constexpr const char* kAllBrandsFilter = "all_brands";

using RiderGearTypes = std::vector<RiderGearType>;

// The rules over two riders the caller owns; nothing is saved here.
class RiderGearRules {
 public:
  using Rider = ZarnNet::Glimra::UserData::Equipment::Rider;

  RiderGearRules(Rider& preview, Rider& saved, const RiderGearManager& gears, const MeshPairHandler& pairs)
      : preview(preview), saved(saved), gears(gears), pairs(pairs) {}

  Rider& preview;
  Rider& saved;
  const RiderGearManager& gears;
  const MeshPairHandler& pairs;
  // Told each id that equipping wrote to the saved rider.
  std::function<void(const std::string& id)> lookedAt;
  // Ownership; the catalogue's by default.
  std::function<bool(const RiderGearDecal&)> owned = [](const RiderGearDecal& d) { return d.isOwned(); };

  // Same lower-cased name as the saved rider's decal of its type; a whole set: every piece.
  bool IsGearEquipped(const RiderGearDecal& decal, bool fullSet) const;
  void PreviewItems(const RiderGearDecal& decal, bool isWatchingSets);
  // True when the saved rider should be saved.
  bool EquipItems(const RiderGearDecal& decal, bool isWatchingSets);
  // Puts the saved look back in the decal's slots of the preview; the preview decals replaced.
  std::vector<const RiderGearDecal*> ResetItems(const RiderGearDecal& decal);
  std::optional<RiderGearTypes> CheckToUnequipItems(const RiderGearDecal& decal, bool shouldEquip, bool isPreview);
  std::optional<RiderGearTypes> FindUnequipList(const RiderGearDecal& decal,
                                                const std::optional<RiderGearTypes>& pairList,
                                                bool checkEquippedItem) const;

  // The default set's piece of the type; null (logged) when the table has none.
  const RiderGearDecal* UnbrandedDefault(RiderGearType type) const;
  // The decal the rider wears in the type; null when none, and logged when the id is unknown.
  const RiderGearDecal* Worn(const Rider& rider, RiderGearType type) const;
  const std::vector<std::shared_ptr<RiderGearDecal>>& SetPieces(const RiderGearDecal& decal) const;

 private:
  static void Put(Rider& rider, const RiderGearDecal& decal);
  // A type's saved decal copied onto the preview (or its slot emptied when the saved has none).
  void PutSavedBack(RiderGearType type);
};

// The rules on the game's state: the menu background's preview rider, the saved rider and the
// "MeshPairHandler" table. Writes raise the background's willResetRider, equipping saves the
// equipment section, and the menu rider is re-dressed from the preview.
struct RiderGearEquipmentCustomization {
  static bool IsGearEquipped(const RiderGearDecal& decal, bool fullSet);
  static void PreviewItems(const RiderGearDecal& decal, bool isWatchingSets);
  static void EquipItems(const RiderGearDecal& decal, bool isWatchingSets);
  static std::vector<const RiderGearDecal*> ResetItems(const RiderGearDecal& decal);
  // The shipped table, or an empty one when it is not registered.
  static const MeshPairHandler& MeshPairs();
};

// A gear tab's decals: one tile per set for Set (no ownership filter); otherwise owned,
// purchasable or explained decals of exactly that type (monosuit jerseys only on Monosuit);
// each diffuse texture once, the first in catalogue order.
std::vector<const RiderGearDecal*> GetRiderGearDecalsByType(const std::vector<std::shared_ptr<RiderGearDecal>>& all,
                                                            RiderGearType type,
                                                            const std::function<bool(const RiderGearDecal&)>& owned);
// "all_brands": by brand, owned first, then translated name; another brand: only its decals
// (letter case ignored), owned first, then name. Stable, ordinal comparisons.
std::vector<const RiderGearDecal*> OrderRiderGearDecals(std::vector<const RiderGearDecal*> decals,
                                                        const std::string& brand,
                                                        const std::function<bool(const RiderGearDecal&)>& owned,
                                                        const std::function<std::string(const RiderGearDecal&)>& name);
