/*
 * Fills the rider's colour, decal and sub-brand lists from the gear catalogues and turns a press
 * on a row into changes of the worn gear. The ShowRiderGear methods rebuild a list's vector and
 * pick the selected row from what the preview rider wears; row indexes are positions in those
 * vectors, so they hold until the next rebuild. A decal row stands for a brand group, and the
 * sub-brand list shows that group's members. Presses in both decal lists end in SelectItem, which
 * first resets the gear types the new decal uncovers, then wears the decal, saves, and has the tab
 * redraw the preview.
 */
#include "menus/garage/InventoryRiderLists.h"

#include <algorithm>

#include "core/Assets.h"
#include "core/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/util/Log.h"
#include "garage/GarageStoreManager.h"
#include "menus/garage/ColorOrder.h"
#include "menus/garage/GarageRowParts.h"
#include "menus/garage/GarageMenu.h"
#include "menus/garage/InventoryRiderTab.h"
#include "menuscene/MenuBackground.h"
#include "race/presentation/compose/MeshSets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"

namespace {

using garageparts::AttachList;
using Equipment = ZarnNet::Glimra::UserData::Equipment;
using Rider = Equipment::Rider;

void Show(const engine::Handle<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// A reference into the player data: writing through it changes the data in memory at once, and
// whoever writes must also see that equipment.Save() is called.
Rider& SavedRider() { return PlayerData().equipment.data.rider; }

// The preview rider (the saved one when there is no background).
Rider& PreviewRider() {
  // The fallback also covers a background that has no visualEquipment. Preview and saved rider are
  // then the same object.
  MenuBackground* background = MenuBackground::current();
  if (background && background->visualEquipment) return background->visualEquipment->rider;
  return SavedRider();
}

// The rider stores a decal id per gear type, keyed by the enum's integer value. Null means that
// the type has no entry, or that the catalogue lookup gave nothing for the stored id.
const RiderGearDecal* WornDecal(const Rider& rider, RiderGearType type) {
  auto it = rider.riderGearDecal.find(static_cast<int32_t>(type));
  return it == rider.riderGearDecal.end() ? nullptr : RiderGears().GetRiderGearDecal(it->second);
}

bool Contains(const RiderGearTypes& types, RiderGearType t) {
  return std::find(types.begin(), types.end(), t) != types.end();
}

// A row item with its lock and new marks.
template <class T>
T* MakeItem(engine::Transform& row, engine::Vector2 size, engine::Text** label) {
  // The label box is 30 narrower and 16 lower than the item, so a row 100 high has a label 84
  // high. The colour list passes a null label because its rows show a swatch instead of text.
  T* item = garageparts::MakeItem<T>(row, size, label, {size.x - 30, size.y - 16});
  garageparts::AddCornerMarks(*item, size);
  return item;
}

// The sub-brand picture's asset key: the first listed whose name is the decal's sub-brand.
std::optional<std::string> SubBrandPicture(const RiderGearDecal& d) {
  const auto& art = CurrentGarageArt();
  if (!art || d.subBrandTexture.empty()) return std::nullopt;
  for (const std::string& key : art->brands.subBrandsTextures) {
    const size_t slash = key.rfind('/');
    // The part after the last slash is compared, so a key such as "a/b/logo" matches the sub-brand
    // "logo". A key without a slash is compared whole.
    if ((slash == std::string::npos ? key : key.substr(slash + 1)) == d.subBrandTexture) return key;
  }
  return std::nullopt;
}

// Shows either the picture or the name. Both branches set icon and label, so a row refreshed for
// another decal keeps nothing from the one before.
void ShowPicture(InventoryItem& item, engine::Text* label, const std::optional<std::string>& key,
                 const std::string& name) {
  // A key whose texture is not found ends up like no key at all: the row falls back to the name.
  engine::TextureRef picture = key ? engine::Assets::Find<engine::Texture2D>(*key) : nullptr;
  if (picture && item.icon) {
    item.icon->texture = picture;
    item.icon->gameObject().SetActive(true);
    // The icon takes the texture's own size in pixels, so pictures of different shapes are not
    // stretched to a common box.
    if (auto* rt = engine::AsRect(item.icon->transform()))
      rt->SetSizeDelta({static_cast<float>(picture->width()), static_cast<float>(picture->height())});
    if (label) label->SetText("");
  } else {
    if (item.icon) item.icon->gameObject().SetActive(false);
    if (label) {
      label->color = {1, 1, 1, 1};
      label->SetText(name);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- rules

std::vector<RiderGearGroup> BuildRiderGearGroups(const std::vector<std::shared_ptr<RiderGearDecal>>& all,
                                                 RiderGearType type, bool applyFullSet, bool isMonosuit) {
  // The groups hold raw pointers into the catalogue's shared decals, so they are usable only as
  // long as the catalogue keeps those decals.
  std::vector<RiderGearGroup> groups;
  for (const auto& shared : all) {
    const RiderGearDecal* d = shared.get();
    if (!d || d->isPartOfSet) continue;
    // With the set flag, type and isMonosuit play no part: every decal that passed the test above
    // is grouped.
    if (!applyFullSet) {
      // A monosuit is a Jersey decal with isMonosuit set. The monosuit list therefore ignores the
      // type passed in, and the plain Jersey list has to leave those decals out.
      const bool wanted =
          isMonosuit ? d->type == RiderGearType::Jersey && d->isMonosuit : d->type == type && !d->isMonosuit;
      if (!wanted) continue;
    }
    RiderGearGroup* home = nullptr;
    // Only the first group of the decal's brand is considered. In set mode a decal whose set is
    // already in that group opens a new group. For one brand with decals of the sets S1, S1, S2 in
    // that order, the result is {S1, S2} and {S1}: the second S1 starts its own group, and S2
    // joins the first.
    for (RiderGearGroup& g : groups) {
      if (g.front()->brand != d->brand) continue;
      const bool sameSet = applyFullSet && std::any_of(g.begin(), g.end(), [d](const RiderGearDecal* o) {
                             return o->decalSetName == d->decalSetName;
                           });
      if (!sameSet) home = &g;
      break;
    }
    if (home)
      home->push_back(d);
    else
      groups.push_back({d});
  }
  // The sort is stable, so groups with equal keys stay in catalogue order: keys 1, -1, -3, -1
  // become -3, -1, -1, 1, with the two -1 groups in their old order.
  std::stable_sort(groups.begin(), groups.end(), [](const RiderGearGroup& a, const RiderGearGroup& b) {
    return RiderGearGroupKey(a) < RiderGearGroupKey(b);
  });
  return groups;
}

// The order of the tests decides: a default brand group with a new decal gets -3, not -2. An empty
// group fails all three tests and gets 1.
int RiderGearGroupKey(const RiderGearGroup& group) {
  if (std::any_of(group.begin(), group.end(), [](const RiderGearDecal* d) { return d->isNew(); })) return -3;
  if (!group.empty() && group.front()->brand == RiderGearDecal::defaultBrand) return -2;
  if (std::any_of(group.begin(), group.end(), [](const RiderGearDecal* d) { return d->isOwned(); })) return -1;
  return 1;
}

// Preferring an owned decal means that a brand row shows its lock only when nothing in the group
// is owned. An empty group gives null.
const RiderGearDecal* RiderGearGroupRepresentative(const RiderGearGroup& group) {
  for (const RiderGearDecal* d : group)
    if (d->isOwned()) return d;
  return group.empty() ? nullptr : group.front();
}

// Works out which gear types lose their cover when the decal replaces what the rider wears. It
// reads the worn decals from the rider, so it has to run before the new decal is written there. No
// value means that the replaced piece has no pairs; an empty list means that pairs were looked at
// and nothing is left uncovered.
std::optional<RiderGearTypes> FindRiderUnequipList(const Rider& rider, const RiderGearDecal& decal,
                                                   const std::optional<RiderGearTypes>& pairs, RiderGearManager& gears,
                                                   const MeshPairHandler* meshPairs) {
  // Gives the types that the decal worn at t changes together with. An empty slot, an unknown id
  // or a missing pair table all give no value.
  auto pairsOf = [&](RiderGearType t) -> std::optional<RiderGearTypes> {
    auto it = rider.riderGearDecal.find(static_cast<int32_t>(t));
    if (it == rider.riderGearDecal.end() || !meshPairs) return std::nullopt;
    const RiderGearDecal* worn = gears.GetRiderGearDecal(it->second);
    return worn ? meshPairs->GetGearPairs(*worn) : std::nullopt;
  };
  RiderGearTypes out;
  // Several worn pieces can name the same type, so it is added once.
  auto add = [&out](RiderGearType t) {
    if (!Contains(out, t)) out.push_back(t);
  };
  // The new decal covers several types itself. If it covers Jersey and Pants, and the worn jersey
  // is paired with Jersey, Pants and Gloves, the result is Gloves: the other two are dressed by
  // the new decal.
  if (pairs) {
    for (RiderGearType t : *pairs)
      if (const auto q = pairsOf(t))
        for (RiderGearType u : *q)
          if (!Contains(*pairs, u)) add(u);
    return out;
  }
  // The new decal covers its own type alone, so the search starts from the piece it replaces. If
  // the worn jersey and pants are both paired as Jersey and Pants, a plain new jersey gives Pants.
  const auto own = pairsOf(decal.type);
  if (!own) return std::nullopt;
  for (RiderGearType t : *own)
    if (const auto q = pairsOf(t))
      for (RiderGearType u : *q)
        if (u != decal.type) add(u);
  return out;
}

// The resource is checked for before it is loaded. With a null result no pairs are found, so
// outside full set mode a decal is worn by itself and no other type is reset.
std::shared_ptr<const MeshPairHandler> RiderMeshPairs() {
  if (!engine::Resources::Has("MeshPairHandler")) return nullptr;
  return engine::Resources::Load<MeshPairHandler>("MeshPairHandler");
}

// ---------------------------------------------------------------- colour lists

InventoryRiderGearColorScroller* InventoryRiderGearColorScroller::Build(engine::Transform& parent,
                                                                        const std::string& name, Target target) {
  auto* list = AttachList<InventoryRiderGearColorScroller>(parent, name, {220, 560}, 100);
  list->target = target;
  // The lambda keeps the list pointer and reads itemWidth when a row is made, not when the lambda
  // is set.
  list->makeItem = [list](engine::Transform& row) -> InventoryItem* {
    const engine::Vector2 size{list->itemWidth, 90};
    auto* item = MakeItem<InventoryRiderGearColorButton>(row, size, nullptr);
    garageparts::AddSwatch(*item, size, 60);
    return item;
  };
  list->Attach(*engine::AsRect(list->transform()));
  return list;
}

void InventoryRiderGearColorScroller::ShowRiderGear(RiderGearType type, bool applyFullSet) {
  selectedGear = type;
  shouldApplyFullSet = applyFullSet;
  riderGearColors.clear();
  for (const auto& c : ItemColors().allColorsList) riderGearColors.push_back(c.get());
  // Sorting comes before the search for the selection, because the selected index is a position in
  // the sorted vector.
  SortOwnedThenHue(riderGearColors, [](const ItemColor& c) { return c.isOwned(); });
  const Rider& preview = PreviewRider();
  const auto& colours = target == Target::primary ? preview.riderGearColor0 : preview.riderGearColor1;
  auto worn = colours.find(static_cast<int32_t>(type));
  int selection = -1;
  // Looks for the worn colour or, when the type has no colour entry, the first colour that is not
  // new. A worn id missing from the list leaves -1.
  for (size_t i = 0; i < riderGearColors.size() && selection < 0; ++i) {
    const ItemColor* c = riderGearColors[i];
    if (worn != colours.end() ? c->id == worn->second : !c->isNew()) selection = static_cast<int>(i);
  }
  const bool anyNew =
      std::any_of(riderGearColors.begin(), riderGearColors.end(), [](const ItemColor* c) { return c->isNew(); });
  // The clamp turns -1 into the first row. The inner max keeps the upper bound at 0 for an empty
  // list, since std::clamp needs a range whose end is not below its start.
  SetCategory(static_cast<int>(type), 0, std::clamp(selection, 0, std::max(0, numItems() - 1)));
  // Runs after SetCategory, so the top position prevails over any scrolling done for the
  // selection.
  if (anyNew) ScrollToTop();
}

// Null for an index outside the list; a press and a row refresh both treat that as nothing to do.
const ItemColor* InventoryRiderGearColorScroller::GetColor(int i) const {
  return i >= 0 && i < numItems() ? riderGearColors[static_cast<size_t>(i)] : nullptr;
}

void InventoryRiderGearColorScroller::OnClickItem(int index) {
  const ItemColor* c = GetColor(index);
  if (!c) return;
  const bool owned = c->isOwned();
  const bool primary = target == Target::primary;
  std::vector<RiderGearType> types{selectedGear};
  // In full set mode one press gives the colour to all the basic gear types instead of the
  // selected one.
  if (shouldApplyFullSet) types.assign(std::begin(kBasicRiderGearTypes), std::end(kBasicRiderGearTypes));
  for (RiderGearType t : types)
    PreviewCosmetic(PreviewTarget::Rider, owned, c->id, [&](Equipment& e) {
      (primary ? e.rider.riderGearColor0 : e.rider.riderGearColor1)[static_cast<int32_t>(t)] = c->id;
    });
  // One save after the loop covers all the types written. Full set mode saves whether or not the
  // colour is owned.
  if (shouldApplyFullSet || owned) PlayerData().equipment.Save();
  // The tab redraws the preview rider after all the slots are written, and the purchase offer is
  // updated after that.
  if (tab) tab->OnClickAnyRiderGearButton();
  if (garage) garage->UpdateOfferToBuyUnownedParts();
}

void InventoryRiderGearColorButton::OnRefreshCellView() {
  auto* list = dynamic_cast<InventoryRiderGearColorScroller*>(scroller);
  const ItemColor* c = list ? list->GetColor(m_index) : nullptr;
  if (!c) return;
  gameObject().name = "Color_" + c->id;
  if (swatch) swatch->color = c->color;
  Show(lockIcon, !c->isOwned());
  Show(newItemIcon, c->isNew());
}

// ---------------------------------------------------------------- sub-brand list

InventoryRiderGearSubBrandScroller* InventoryRiderGearSubBrandScroller::Build(engine::Transform& parent) {
  auto* list = AttachList<InventoryRiderGearSubBrandScroller>(parent, "SubBrandList", {260, 560}, 110);
  list->makeItem = [list](engine::Transform& row) -> InventoryItem* {
    engine::Text* label = nullptr;
    auto* item = MakeItem<InventoryRiderGearDecalButton>(row, {list->itemWidth, 100}, &label);
    item->label = label;
    // This flag makes the shared button class read its decal from the sub-brand list and show the
    // sub-brand's picture instead of the brand's.
    item->subBrand = true;
    return item;
  };
  list->Attach(*engine::AsRect(list->transform()));
  engine::RectTransform* locked =
      widgets::Box(*engine::AsRect(list->transform()), {.name = "ColorLocked", .anchor = {0.5f, 0}, .size = {240, 40}});
  widgets::Label(*locked, {.fontSize = 20, .term = "Menus/Garage/ColorLocked"});
  // The label starts hidden. It is switched on when the decal in question is a default mask.
  locked->gameObject().SetActive(false);
  list->colorLocked = engine::Handle<engine::GameObject>(&locked->gameObject());
  return list;
}

const RiderGearDecal* InventoryRiderGearSubBrandScroller::GetRiderGearDecal(int i) const {
  return i >= 0 && i < numItems() ? riderGearDecals[static_cast<size_t>(i)] : nullptr;
}

void InventoryRiderGearSubBrandScroller::ShowSubBrands(const RiderGearGroup& group) {
  // The group is copied, so this list keeps its rows even when the decal list rebuilds its groups.
  riderGearDecals = group;
  // An empty group has no front() to take the type from, so the method ends with the list emptied
  // but no category set.
  if (group.empty()) return;
  const RiderGearType type = group.front()->type;
  const RiderGearDecal* worn = WornDecal(PreviewRider(), type);
  auto it = std::find(group.begin(), group.end(), worn);
  // Unlike the colour list, this one passes -1 on when the worn decal is not in the group, so no
  // row is claimed to be worn.
  const int selection = it == group.end() ? -1 : static_cast<int>(it - group.begin());
  Show(colorLocked, worn && worn->isDefaultMask());
  SetCategory(static_cast<int>(type), 0, selection);
}

// The callback leads to the decal list's SelectItem, which returns early while the click lock
// runs. The label is therefore set here from the pressed row in either case.
void InventoryRiderGearSubBrandScroller::OnClickItem(int index) {
  if (onClickItem) onClickItem(index);
  const RiderGearDecal* d = GetRiderGearDecal(index);
  Show(colorLocked, d && d->isDefaultMask());
}

// ---------------------------------------------------------------- decal list

InventoryRiderGearDecalScroller* InventoryRiderGearDecalScroller::Build(engine::Transform& parent) {
  auto* list = AttachList<InventoryRiderGearDecalScroller>(parent, "DecalList", {280, 560}, 110);
  list->makeItem = [list](engine::Transform& row) -> InventoryItem* {
    engine::Text* label = nullptr;
    auto* item = MakeItem<InventoryRiderGearDecalButton>(row, {list->itemWidth, 100}, &label);
    item->label = label;
    return item;
  };
  list->Attach(*engine::AsRect(list->transform()));
  list->meshPairHandler = RiderMeshPairs();
  return list;
}

const RiderGearDecal* InventoryRiderGearDecalScroller::GetRiderGearDecal(int group) const {
  if (group < 0 || group >= numItems()) return nullptr;
  return RiderGearGroupRepresentative(riderGearDecals[static_cast<size_t>(group)]);
}

// Falls back to the first group when nothing is worn for the type, when there is at most one
// group, or when the worn brand is not listed. Only the brand is compared, so of several groups of
// one brand the first is taken.
int InventoryRiderGearDecalScroller::GroupOfPreviewBrand() const {
  const RiderGearDecal* worn = WornDecal(PreviewRider(), selectedGearType);
  if (!worn || riderGearDecals.size() <= 1) return 0;
  for (size_t i = 0; i < riderGearDecals.size(); ++i)
    if (riderGearDecals[i].front()->brand == worn->brand) return static_cast<int>(i);
  return 0;
}

void InventoryRiderGearDecalScroller::ShowRiderGear(RiderGearType type, bool applyFullSet, bool isMonosuit) {
  selectedGearType = type;
  shouldApplyFullSet = applyFullSet;
  riderGearDecals = BuildRiderGearGroups(RiderGears().allRiderGearDecalsList, type, applyFullSet, isMonosuit);
  // Needs both the type and the groups set above, since it looks up the worn decal by the first
  // and its brand in the second.
  const int selection = GroupOfPreviewBrand();
  SetCategory(static_cast<int>(type), 0, selection);
  // An empty list still gives selection 0, so the index has to be checked before it is used.
  if (selection >= 0 && selection < numItems()) {
    const RiderGearGroup& g = riderGearDecals[static_cast<size_t>(selection)];
    if (std::any_of(g.begin(), g.end(), [](const RiderGearDecal* d) { return d->isNew(); })) ScrollToTop();
    if (scrollerSubBrand && std::any_of(g.begin(), g.end(), [](const RiderGearDecal* d) { return d->isDefaultMask(); }))
      Show(scrollerSubBrand->colorLocked, true);
  }
  ShowColoursOrSubBrands(selection);
}

void InventoryRiderGearDecalScroller::ShowColoursOrSubBrands(int group) {
  if (group < 0 || group >= numItems() || !scrollerSubBrand) return;
  const RiderGearGroup& g = riderGearDecals[static_cast<size_t>(group)];
  // A lone decal without a sub-brand picture offers no choice, so the panel is hidden. Two or more
  // decals show it even without pictures, as their rows fall back to names.
  if (g.size() == 1 && !SubBrandPicture(*g.front())) {
    Show(scrollerSubBrand->panel, false);
    return;
  }
  Show(scrollerSubBrand->panel, true);
  scrollerSubBrand->ShowSubBrands(g);
}

void InventoryRiderGearDecalScroller::OnClickItem(int index) {
  // Sub-index 0 asks for the group's first decal, while the row itself shows the first owned one.
  // The sub-brand list below is updated at once, even if the click lock holds the choice back.
  SelectItem(index, 0);
  ShowColoursOrSubBrands(index);
}

// The sub-brand list knows only the row pressed. The group passed along is what a press during the
// click lock stores for its replay.
void InventoryRiderGearDecalScroller::OnSubBrandClick(int subIndex) { SelectItem(GroupOfPreviewBrand(), subIndex); }

std::optional<RiderGearTypes> InventoryRiderGearDecalScroller::FindUnequipList(
    const RiderGearDecal& decal, const std::optional<RiderGearTypes>& pairs) const {
  return FindRiderUnequipList(PreviewRider(), decal, pairs, RiderGears(), meshPairHandler.get());
}

// Has to run before Wear for the same decal: afterwards the preview rider no longer holds the
// replaced piece, and its pairs could not be looked up.
void InventoryRiderGearDecalScroller::WearDefaultsFor(const RiderGearDecal& decal, bool commit) {
  const MeshPairHandler* pairs = meshPairHandler.get();
  const auto uncovered = FindUnequipList(decal, pairs ? pairs->GetGearPairs(decal) : std::nullopt);
  if (!uncovered) return;
  const auto& byset = RiderGears().riderGearDecalBySetDict;
  auto set = byset.find(kUnbrandedGearSet);
  // The list of types was worked out before this loop, so the writes below do not change which
  // types are visited.
  for (RiderGearType t : *uncovered) {
    const RiderGearDecal* unbranded = nullptr;
    if (set != byset.end())
      for (const auto& d : set->second)
        if (d->type == t && !unbranded) unbranded = d.get();
    // Without a replacement the slot keeps its decal and the loop goes on with the next type.
    if (!unbranded) {
      ZarnothUtils::Log::Error(std::string("Rider gear: no unbranded piece of the type ") +
                               RiderGearTypeHelpers::Name(t) + " to reset it to; left as it is");
      continue;
    }
    const auto slot = static_cast<int32_t>(t);
    // The preview slot is written in any case, the saved one only with commit. Saving is left to
    // SelectItem.
    PreviewRider().riderGearDecal[slot] = unbranded->id;
    if (commit) SavedRider().riderGearDecal[slot] = unbranded->id;
  }
}

void InventoryRiderGearDecalScroller::Wear(const RiderGearDecal& decal, bool& save) {
  const bool owned = decal.isOwned();
  PreviewCosmetic(PreviewTarget::Rider, owned, decal.id,
                  [&](Equipment& e) { e.rider.riderGearDecal[static_cast<int32_t>(decal.type)] = decal.id; });
  // The flag is only ever raised, so one owned piece among several is enough to cause the save.
  save = save || owned;
}

void InventoryRiderGearDecalScroller::SelectItem(int group, int subIndex) {
  // During the lock a press is only remembered, and a later press replaces an earlier one, so at
  // most one is waiting.
  if (timeSinceLastUpdate > 0) {
    lastPressedItem = {group, subIndex};
    return;
  }
  lastPressedItem = {-1, -1};
  // The lock starts before the checks below, so a press that they turn away also starts it.
  timeSinceLastUpdate = kClickLockSeconds;
  // The decal comes from the row selected in the list, not the group asked for.
  if (selectedItemIndex < 0 || selectedItemIndex >= numItems()) return;
  const RiderGearGroup& g = riderGearDecals[static_cast<size_t>(selectedItemIndex)];
  if (subIndex < 0 || subIndex >= static_cast<int>(g.size())) return;
  const RiderGearDecal& d = *g[static_cast<size_t>(subIndex)];
  if (scrollerSubBrand) Show(scrollerSubBrand->colorLocked, d.isDefaultMask());
  const MeshPairHandler* meshPairs = meshPairHandler.get();
  const auto& bySet = RiderGears().riderGearDecalBySetDict;
  auto set = bySet.find(d.decalSetName);
  bool save = false;
  // Full set mode goes through every piece of the pressed decal's set. Whether a reset also
  // reaches the saved rider depends on the pressed decal being owned; whether a piece counts as
  // owned depends on that piece.
  if (shouldApplyFullSet) {
    if (set != bySet.end())
      for (const auto& s : set->second) {
        WearDefaultsFor(*s, d.isOwned());
        Wear(*s, save);
      }
    save = true;
  } else {
    WearDefaultsFor(d, d.isOwned());
    const auto pairs = meshPairs ? meshPairs->GetGearPairs(d) : std::nullopt;
    // A paired decal brings along the pieces of its set whose types are in its pairs. With the
    // pairs Jersey and Pants, the set's jersey and pants are put on and its helmet is not.
    if (pairs) {
      if (set != bySet.end())
        for (const auto& s : set->second)
          if (Contains(*pairs, s->type)) Wear(*s, save);
      save = true;
    } else {
      Wear(d, save);
    }
  }
  if (save) PlayerData().equipment.Save();
  if (tab) tab->OnClickAnyRiderGearButton();
  if (garage) garage->UpdateOfferToBuyUnownedParts();
}

void InventoryRiderGearDecalScroller::Step(float deltaTime) {
  InventoryScroller::Step(deltaTime);
  if (timeSinceLastUpdate <= 0) return;
  // Counts down from 0.5: with steps of 0.2 it goes to 0.3, 0.1 and about -0.1, so the third step
  // ends the lock.
  timeSinceLastUpdate -= deltaTime;
  if (timeSinceLastUpdate > 0 || lastPressedItem.first < 0) return;
  // The press made during the lock, with the first of its group.
  const int group = lastPressedItem.first;
  timeSinceLastUpdate = 0;
  // The replay passes through SelectItem, which clears the stored press and starts a new lock, so
  // a press is replayed once.
  OnClickItem(group);
}

void InventoryRiderGearDecalButton::OnRefreshCellView() {
  const RiderGearDecal* d = nullptr;
  if (subBrand) {
    if (auto* list = dynamic_cast<InventoryRiderGearSubBrandScroller*>(scroller)) d = list->GetRiderGearDecal(m_index);
  } else if (auto* list = dynamic_cast<InventoryRiderGearDecalScroller*>(scroller)) {
    d = list->GetRiderGearDecal(m_index);
  }
  // A scroller of another kind or an index outside the list leaves the row as it is.
  if (!d) return;
  gameObject().name = d->brand;
  std::optional<std::string> picture;
  if (subBrand)
    picture = SubBrandPicture(*d);
  else if (const auto& art = CurrentGarageArt())
    picture = art->brands.GetTextureForBrand(d->brand);
  ShowPicture(*this, label, picture, d->localizedName());
  Show(lockIcon, !d->isOwned());
  // New marks appear on the brand rows only, not on the sub-brand rows.
  Show(newItemIcon, !subBrand && d->isNew());
}
