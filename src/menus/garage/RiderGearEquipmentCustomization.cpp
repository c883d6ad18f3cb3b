#include "menus/garage/RiderGearEquipmentCustomization.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "core/Resources.h"
#include "foundation/util/Log.h"
#include "menuscene/MenuBackground.h"
#include "race/presentation/compose/MeshSets.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace {

// tolower is undefined for negative values, so the bytes go in as unsigned char.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool Has(const RiderGearTypes& types, RiderGearType t) {
  return std::find(types.begin(), types.end(), t) != types.end();
}

// Keeps the order in which types were first met, so overlapping groups do not reset a slot twice.
void AddOnce(RiderGearTypes& out, RiderGearType t) {
  if (!Has(out, t)) out.push_back(t);
}

}  // namespace

// ---- the rules

const RiderGearDecal* RiderGearRules::Worn(const Rider& rider, RiderGearType type) const {
  // An absent slot and a slot with an empty id both mean that nothing is worn, and neither is
  // logged.
  auto it = rider.riderGearDecal.find(static_cast<int32_t>(type));
  if (it == rider.riderGearDecal.end() || it->second.empty()) return nullptr;
  auto found = gears.allRiderGearDecalsDict.find(it->second);
  if (found == gears.allRiderGearDecalsDict.end()) {
    // Another device's save may name gear this catalogue lacks.
    ZarnothUtils::Log::Warning(fmt::format("Rider gear: unknown decal \"{}\" worn as {}, skipped", it->second,
                                           RiderGearTypeHelpers::Name(type)));
    return nullptr;
  }
  // The catalogue owns the decal, so the pointer outlasts a later write to the rider's slot;
  // ResetItems depends on that.
  return found->second.get();
}

const std::vector<std::shared_ptr<RiderGearDecal>>& RiderGearRules::SetPieces(const RiderGearDecal& decal) const {
  // A static empty list lets an unknown set return a reference that stays valid after the call.
  static const std::vector<std::shared_ptr<RiderGearDecal>> kNone;
  auto it = gears.riderGearDecalBySetDict.find(decal.decalSetName);
  return it == gears.riderGearDecalBySetDict.end() ? kNone : it->second;
}

const RiderGearDecal* RiderGearRules::UnbrandedDefault(RiderGearType type) const {
  auto it = gears.riderGearDecalBySetDict.find(kDefaultGearSet);
  if (it != gears.riderGearDecalBySetDict.end())
    for (const auto& d : it->second)
      if (d->type == type) return d.get();
  ZarnothUtils::Log::Warning(fmt::format("Rider gear: the set \"{}\" has no {}, that piece is left as it is",
                                         kDefaultGearSet, RiderGearTypeHelpers::Name(type)));
  return nullptr;
}

// The slot comes from the decal's own type, so a monosuit of type Jersey lands in the jersey slot.
void RiderGearRules::Put(Rider& rider, const RiderGearDecal& decal) {
  rider.riderGearDecal[static_cast<int32_t>(decal.type)] = decal.id;
}

void RiderGearRules::PutSavedBack(RiderGearType type) {
  const auto key = static_cast<int32_t>(type);
  // Looked up with find because operator[] would add an empty slot to the saved rider.
  auto it = saved.riderGearDecal.find(key);
  if (it == saved.riderGearDecal.end())
    preview.riderGearDecal.erase(key);
  else
    preview.riderGearDecal[key] = it->second;
}

bool RiderGearRules::IsGearEquipped(const RiderGearDecal& decal, bool fullSet) const {
  if (fullSet) {
    // The pieces are tested with fullSet false; passing true would look up the same set again
    // without end.
    for (const auto& piece : SetPieces(decal))
      if (!IsGearEquipped(*piece, false)) return false;
    return true;
  }
  // The test reads the saved rider, so a piece that is merely tried on does not count as equipped.
  const RiderGearDecal* worn = Worn(saved, decal.type);
  return worn && Lower(worn->name) == Lower(decal.name);
}

// Lists the further slots to clear when the decal goes on. With a pairList it gathers the groups
// of what the preview wears in those slots, and checkEquippedItem plays no part. Without one it
// starts from the decal now in the slot, on the saved or the preview rider. No value means that
// neither the new decal nor the worn one belongs to a group; an empty list means a group with
// nothing left over.
std::optional<RiderGearTypes> RiderGearRules::FindUnequipList(const RiderGearDecal& decal,
                                                              const std::optional<RiderGearTypes>& pairList,
                                                              bool checkEquippedItem) const {
  RiderGearTypes collected;
  auto collect = [&](const Rider& rider, RiderGearType t) {
    if (const RiderGearDecal* w = Worn(rider, t))
      if (auto group = pairs.GetGearPairs(*w))
        for (RiderGearType g : *group) AddOnce(collected, g);
  };
  RiderGearTypes out;
  if (pairList) {
    // Say the new group covers slots 1 and 2, and the decal worn in slot 2 is grouped with slot 3.
    // Collected then holds 2 and 3, and the result is slot 3 alone, since slot 2 is about to be
    // overwritten.
    for (RiderGearType t : *pairList) collect(preview, t);
    for (RiderGearType t : collected)
      if (!Has(*pairList, t)) out.push_back(t);
    return out;
  }
  const Rider& rider = checkEquippedItem ? saved : preview;
  const RiderGearDecal* worn = Worn(rider, decal.type);
  std::optional<RiderGearTypes> group = worn ? pairs.GetGearPairs(*worn) : std::nullopt;
  if (!group) return std::nullopt;
  // The worn group is followed one step: the groups of the decals in its slots are added, but not
  // the groups of those in turn.
  for (RiderGearType t : *group) collect(rider, t);
  for (RiderGearType t : collected)
    if (t != decal.type) out.push_back(t);
  return out;
}

// Puts unbranded pieces into the slots FindUnequipList names and returns the new decal's own
// group, which tells the callers which set pieces to put on. It has to run before they write the
// new pieces, because it reads what is still worn.
std::optional<RiderGearTypes> RiderGearRules::CheckToUnequipItems(const RiderGearDecal& decal, bool shouldEquip,
                                                                  bool isPreview) {
  std::optional<RiderGearTypes> group = pairs.GetGearPairs(decal);
  std::optional<RiderGearTypes> reset = FindUnequipList(decal, group, shouldEquip);
  if (reset) {
    // An unowned decal must not strip the saved rider, so its fallbacks can reach the preview at
    // most.
    const bool toSaved = shouldEquip && owned(decal);
    for (RiderGearType t : *reset) {
      // A group may name Monosuit, which is worn in the jersey's slot and has no piece of its own.
      if (RiderGearTypeHelpers::IsNonBasicRiderGearType(t)) continue;
      const RiderGearDecal* fallback = UnbrandedDefault(t);
      if (!fallback) continue;
      if (isPreview) Put(preview, *fallback);
      if (toSaved) Put(saved, *fallback);
    }
  }
  return group;
}

void RiderGearRules::PreviewItems(const RiderGearDecal& decal, bool isWatchingSets) {
  if (isWatchingSets) {
    // A whole set is put on piece by piece with no fallback step; slots the set does not cover
    // keep what they had.
    for (const auto& piece : SetPieces(decal)) Put(preview, *piece);
    return;
  }
  std::optional<RiderGearTypes> group = CheckToUnequipItems(decal, false, true);
  if (!group || decal.decalSetName.empty()) {
    Put(preview, decal);
    return;
  }
  // Of the decal's set, the pieces in its group go on; the set's other pieces are left out.
  for (const auto& piece : SetPieces(decal))
    if (Has(*group, piece->type)) Put(preview, *piece);
}

bool RiderGearRules::EquipItems(const RiderGearDecal& decal, bool isWatchingSets) {
  // The preview is written even for an unowned piece, but the saved rider and the looked-at list
  // are not. False tells the caller that the saved rider did not get this piece.
  auto equip = [&](const RiderGearDecal& piece) {
    Put(preview, piece);
    if (!owned(piece)) return false;
    Put(saved, piece);
    if (lookedAt) lookedAt(piece.id);
    return true;
  };
  if (isWatchingSets) {
    for (const auto& piece : SetPieces(decal)) {
      // Clearing comes before equipping for each piece, so a later piece sees the slots that
      // earlier ones have filled.
      CheckToUnequipItems(*piece, true, false);
      equip(*piece);
    }
    return true;
  }
  std::optional<RiderGearTypes> group = CheckToUnequipItems(decal, true, false);
  // A piece without a group, or without a set to take partners from, goes on alone, and its own
  // result decides whether a save follows.
  if (!group || decal.decalSetName.empty()) return equip(decal);
  for (const auto& piece : SetPieces(decal))
    if (Has(*group, piece->type)) equip(*piece);
  return true;
}

std::vector<const RiderGearDecal*> RiderGearRules::ResetItems(const RiderGearDecal& decal) {
  const RiderGearDecal* savedDecal = Worn(saved, decal.type);
  std::optional<RiderGearTypes> group = pairs.GetGearPairs(decal);
  // An ungrouped decal may have displaced a grouped saved look, so the saved decal's group is used
  // to bring all of it back.
  if (!group && savedDecal) group = pairs.GetGearPairs(*savedDecal);
  std::vector<const RiderGearDecal*> replaced;
  if (!group) {
    PutSavedBack(decal.type);
    return replaced;
  }
  // The slots outside the group are worked out first, while the preview still wears the tried
  // pieces that lead to them.
  if (auto reset = FindUnequipList(decal, group, false))
    for (RiderGearType t : *reset) PutSavedBack(t);
  for (RiderGearType t : *group) {
    // Read before the slot is overwritten. Slots restored by the loop above are not part of the
    // returned list.
    if (const RiderGearDecal* w = Worn(preview, t)) replaced.push_back(w);
    PutSavedBack(t);
  }
  return replaced;
}

// ---- on the game's state

namespace {

struct GameRiders {
  MenuBackground* background = MenuBackground::current();
  ZarnNet::Glimra::UserData::Equipment::Rider* preview =
      background && background->visualEquipment ? &background->visualEquipment->rider : nullptr;
  RiderGearRules rules() {
    auto& record = PlayerData().equipment;
    // Without a preview rider both references name the saved rider. IsGearEquipped can still work
    // that way, as it reads and never writes; the writing entry points return before they get
    // here.
    RiderGearRules r(preview ? *preview : record.data.rider, record.data.rider, RiderGears(),
                     RiderGearEquipmentCustomization::MeshPairs());
    r.lookedAt = [&record](const std::string& id) { record.data.AddItemToLookedAtList(id); };
    return r;
  }
  void Redress() {
    if (!background || !preview) return;
    background->willResetRider = true;
    background->SetRiderEquipment(*preview);
  }
};

}  // namespace

const MeshPairHandler& RiderGearEquipmentCustomization::MeshPairs() {
  static const MeshPairHandler kEmpty;
  if (!engine::Resources::Has("MeshPairHandler")) return kEmpty;
  return *engine::Resources::Load<MeshPairHandler>("MeshPairHandler");
}

bool RiderGearEquipmentCustomization::IsGearEquipped(const RiderGearDecal& decal, bool fullSet) {
  return GameRiders().rules().IsGearEquipped(decal, fullSet);
}

void RiderGearEquipmentCustomization::PreviewItems(const RiderGearDecal& decal, bool isWatchingSets) {
  GameRiders game;
  if (!game.preview) return;
  game.rules().PreviewItems(decal, isWatchingSets);
  game.Redress();
}

void RiderGearEquipmentCustomization::EquipItems(const RiderGearDecal& decal, bool isWatchingSets) {
  GameRiders game;
  if (!game.preview) return;
  // An unowned single piece changes the preview without causing a save, yet the menu rider is
  // re-dressed either way.
  if (game.rules().EquipItems(decal, isWatchingSets)) PlayerData().equipment.Save();
  game.Redress();
}

std::vector<const RiderGearDecal*> RiderGearEquipmentCustomization::ResetItems(const RiderGearDecal& decal) {
  GameRiders game;
  if (!game.preview) return {};
  auto replaced = game.rules().ResetItems(decal);
  game.Redress();
  return replaced;
}

// ---- the decal choice

std::vector<const RiderGearDecal*> GetRiderGearDecalsByType(const std::vector<std::shared_ptr<RiderGearDecal>>& all,
                                                            RiderGearType type,
                                                            const std::function<bool(const RiderGearDecal&)>& owned) {
  std::vector<const RiderGearDecal*> out;
  std::vector<std::string> sets, diffuses;
  // Answers whether the text was met before and records it if not, so the test itself changes the
  // list.
  auto seen = [](std::vector<std::string>& list, const std::string& s) {
    if (std::find(list.begin(), list.end(), s) != list.end()) return true;
    list.push_back(s);
    return false;
  };
  for (const auto& d : all) {
    if (type == RiderGearType::Set) {
      if (d->decalSetName.empty() || seen(sets, d->decalSetName)) continue;
    } else {
      if (!owned(*d) && !d->isPurchasable && d->localizationIfNotPurchasable.empty()) continue;
      // A monosuit is stored as a Jersey with isMonosuit set: it fails on the Jersey tab and
      // passes on Monosuit.
      const bool fits = type == RiderGearType::Monosuit ? d->isMonosuit && d->type == RiderGearType::Jersey
                                                        : !d->isMonosuit && d->type == type;
      if (!fits) continue;
    }
    // Tested last, so that a decal rejected above does not use up its texture and hide a later one
    // that fits.
    if (seen(diffuses, d->textureDiffuse)) continue;
    out.push_back(d.get());
  }
  return out;
}

std::vector<const RiderGearDecal*> OrderRiderGearDecals(std::vector<const RiderGearDecal*> decals,
                                                        const std::string& brand,
                                                        const std::function<bool(const RiderGearDecal&)>& owned,
                                                        const std::function<std::string(const RiderGearDecal&)>& name) {
  // Ownership and name are fetched once per decal here rather than in each comparison of the sort.
  struct Keyed {
    const RiderGearDecal* d;
    bool owned;
    std::string name;
  };
  const bool all = brand == kAllBrandsFilter;
  const std::string wanted = Lower(brand);
  std::vector<Keyed> keyed;
  for (const RiderGearDecal* d : decals)
    if (all || Lower(d->brand) == wanted) keyed.push_back({d, owned(*d), name(*d)});
  std::stable_sort(keyed.begin(), keyed.end(), [all](const Keyed& a, const Keyed& b) {
    // Brands compare by their exact bytes, so "Zed" comes before "alpha"; the single-brand filter
    // above ignores case.
    if (all && a.d->brand != b.d->brand) return a.d->brand < b.d->brand;
    if (a.owned != b.owned) return a.owned;
    return a.name < b.name;
  });
  std::vector<const RiderGearDecal*> out;
  for (const Keyed& k : keyed) out.push_back(k.d);
  return out;
}
