/*
 * Fills the sled tab's lists and carries a pick through to the sled. The choice flows downward:
 * the brand list hands its brand to the decal list, and a clicked decal is put on the sled and
 * then refills both colour lists, whose default colour depends on it. Clicks on colours and decals
 * edit the bike returned by PreviewBike, edit the saved bike too when the item and viewed tier are
 * owned, then save the equipment and call RedrawInventorySled. Lists that hold pointers to each
 * other test them before use, so a list also works unlinked.
 */
#include "menus/garage/InventoryBikeLists.h"

#include <algorithm>
#include <functional>

#include "core/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "enginekit/scene/UIHelpers.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/GarageWallet.h"
#include "garage/SledEquipment.h"
#include "menus/garage/ColorOrder.h"
#include "menus/garage/GarageRowParts.h"
#include "menus/garage/InventoryBikeTab.h"
#include "menuscene/BikePartIconRenderer.h"
#include "menuscene/MenuBackground.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"

namespace {

using garageparts::AttachList;
using garageparts::Mark;
using Equipment = ZarnNet::Glimra::UserData::Equipment;
using Bike = Equipment::Bike;

// An empty handle is skipped, so a row built without one of its marks can still be refreshed.
void Show(const engine::Handle<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

Equipment& Saved() { return PlayerData().equipment.data; }
// The viewed tier is read from the saved equipment on every call, so the helpers below follow a
// tier change at once.
int32_t ViewedTier() { return Saved().bikeTier; }
bool ViewedTierOwned() { return BikeUpgrades().OwnsBike(ViewedTier()); }

// The preview sled (the saved one when there is no background).
Bike& PreviewBike() {
  MenuBackground* background = MenuBackground::current();
  // Callers compare the address of this result with the saved bike's to tell whether a change must
  // be made once or twice, so it has to stay a reference to the real object, not a copy.
  if (background && background->visualEquipment) return background->visualEquipment->GetBike(ViewedTier());
  return Saved().currentBike();
}

void MarkBikeForReset() {
  if (MenuBackground* background = MenuBackground::current()) background->willResetBike = true;
}

// An exact comparison, alpha included: a colour that differs by the smallest step in one channel
// is not a twin.
bool SameColor(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

template <class T>
T* MakeItem(engine::Transform& row, engine::Vector2 size, engine::Text** label) {
  // The last size follows the row height: a row 100 high gives 130 by 90, one 210 high gives 273
  // by 200.
  return garageparts::MakeItem<T>(row, size, label, {size.y * 1.3f, size.y - 10});
}

template <class T>
void AddMarks(T* item, engine::Vector2 size) {
  garageparts::AddCornerMarks(*item, size);
  // Black at 45% opacity over the whole row. T must have a shadeLayer member, so this template
  // does not fit InventoryBikePartButton.
  item->shadeLayer = Mark(*engine::AsRect(item->transform()), "Shade", {0, 0}, size, {0, 0, 0, 0.45f});
}

}  // namespace

// Counts redraws asked for since the last reset. With none finishing in between, calls one to
// three leave 1, 2 and 3; the fourth reaches 4, passes the limit and goes back to 0.
void RedrawInventorySled(int& counter) {
  ++counter;
  if (MenuBackground* background = MenuBackground::current()) {
    int* shared = &counter;
    engine::Handle<MenuBackground> host(background);
    background->UpdateBikeGraphics().Done([shared, host] {
      // If the background is gone when the redraw ends, the callback does nothing and leaves the
      // counter as it is.
      if (!host) return;
      *shared = 0;
      ResourcesUtil::UnloadUnusedAssets();
    });
  }
  if (counter > 3) {
    counter = 0;
    ResourcesUtil::UnloadUnusedAssets();
  }
}

// ---------------------------------------------------------------- part list

InventoryBikePartScroller* InventoryBikePartScroller::Build(engine::Transform& parent) {
  auto* list = AttachList<InventoryBikePartScroller>(parent, "BikePartList", {360, 520}, 110);
  // The row width is read from the list each time a row is made, not once when the list is built.
  list->makeItem = [list](engine::Transform& row) -> InventoryItem* {
    engine::Text* label = nullptr;
    auto* item = MakeItem<InventoryBikePartButton>(row, {list->itemWidth, 100}, &label);
    item->label = label;
    return item;
  };
  list->Attach(*engine::AsRect(list->transform()));
  return list;
}

// The list is refilled from scratch: parts of the type at exactly this tier, in garage order, with
// the part fitted on the preview sled selected. The tier must be at least 1, because it is used as
// a shift below.
void InventoryBikePartScroller::ShowBikePartType(BikePartType type, int32_t tier) {
  bikeParts.clear();
  for (BikePart* part : BikeUpgrades().GetAllBikePartsOfType(type))
    if (part && part->tier == tier) bikeParts.push_back(part);
  // Parts that compare equal keep the order in which the upgrade manager returned them.
  std::stable_sort(bikeParts.begin(), bikeParts.end(),
                   [](const BikePart* a, const BikePart* b) { return BikePart::CompareGarageOrder(*a, *b) < 0; });
  const std::string* fitted = PreviewBike().PartId(static_cast<int32_t>(type));
  int selection = -1;
  // A null id from the preview sled skips the loop and leaves the selection at -1, meaning none.
  for (size_t i = 0; fitted && i < bikeParts.size(); ++i)
    if (bikeParts[i]->id == *fitted) selection = static_cast<int>(i);
  selection = std::clamp(selection, -1, static_cast<int>(bikeParts.size()) - 1);
  // The second argument is a single bit for the tier: tier 1 gives 1, tier 3 gives 4, tier 5 gives
  // 16. The 64-bit constant keeps the shift valid for tiers above 32.
  SetCategory(static_cast<int>(type), int64_t{1} << (tier - 1), selection);
  if (scroller) scroller->vertical = false;
  currentPart = selectedPart();
  // With nothing selected, the first part in order stands in, so currentPart is null only when the
  // list is empty.
  if (!currentPart && !bikeParts.empty()) currentPart = bikeParts.front();
  currentDecal = currentPart ? BikeTools::GetOverrideBikePartDecal(PreviewBike(), currentPart->id) : nullptr;
}

BikePart* InventoryBikePartScroller::selectedPart() const { return GetPart(selectedItemIndex); }

BikePart* InventoryBikePartScroller::GetPart(int i) const {
  return i >= 0 && i < static_cast<int>(bikeParts.size()) ? bikeParts[static_cast<size_t>(i)] : nullptr;
}

Tessolt::Promise<engine::TextureRef> InventoryBikePartScroller::RenderIcon(engine::Component& host, int index) {
  (void)index;
  return NoIcon(host);
}

// The cast gives null for a missing scroller or one of another kind, and the row then keeps its
// old text.
void InventoryBikePartButton::OnRefreshCellView() {
  auto* list = dynamic_cast<InventoryBikePartScroller*>(scroller);
  const BikePart* part = list ? list->GetPart(m_index) : nullptr;
  if (label && part) label->SetText(part->localizedName());
}

// ---------------------------------------------------------------- colour lists

InventoryBikePartColorScroller* InventoryBikePartColorScroller::Build(engine::Transform& parent,
                                                                      const std::string& name, Target target) {
  auto* list = AttachList<InventoryBikePartColorScroller>(parent, name, {260, 520}, 110);
  list->target = target;
  list->makeItem = [list](engine::Transform& row) -> InventoryItem* {
    const engine::Vector2 size{list->itemWidth, 100};
    auto* item = MakeItem<InventoryBikePartColorButton>(row, size, nullptr);
    garageparts::AddSwatch(*item, size, 70);
    AddMarks(item, size);
    return item;
  };
  list->Attach(*engine::AsRect(list->transform()));
  return list;
}

// The decal's own colour wins when it has one for this target; otherwise the part's base colour is
// used. With neither decal colour nor part, a default-constructed colour comes back.
engine::Color InventoryBikePartColorScroller::DefaultColorFor(const BikePartDecal* d) const {
  const bool primary = target == Target::primary;
  if (d) {
    const auto& own = primary ? d->baseDiffuseColor0 : d->baseDiffuseColor1;
    if (own) return *own;
  }
  if (!selectedPart) return {};
  return primary ? selectedPart->baseDiffuseColor0 : selectedPart->baseDiffuseColor1;
}

void InventoryBikePartColorScroller::UpdateDefaultColor(const BikePartDecal* d) {
  defaultColor.color = DefaultColorFor(d);
}

void InventoryBikePartColorScroller::ShowBikePart(BikePart* part, const BikePartDecal* newDecal, bool applyFullSet) {
  // Set before the null check, so a null part clears the selection while the old rows stay. It
  // must also come before UpdateDefaultColor, which falls back on the selected part's colours.
  selectedPart = part;
  if (!part) return;
  defaultColor.id = ItemColor::defaultId;
  defaultColor.name = ItemColor::defaultId;
  decal = newDecal;
  shouldApplyFullSet = applyFullSet;
  UpdateDefaultColor(newDecal);

  bikePartColors.clear();
  // The entry points at the list's own member. Its address is what marks it as the default
  // everywhere in this class, and refilling the member's colour updates the row without rebuilding
  // the list.
  bikePartColors.push_back(&defaultColor);
  for (const auto& c : ItemColors().allColorsList) bikePartColors.push_back(c.get());
  // The default entry counts as owned whatever isOwned would say, so it is sorted among the owned
  // colours.
  SortOwnedThenHue(bikePartColors, [this](const ItemColor& c) { return &c == &defaultColor || c.isOwned(); });

  // The default entry gives way to its first owned twin of another name.
  int defaultIndex = -1;
  for (size_t i = 0; i < bikePartColors.size(); ++i)
    if (bikePartColors[i] == &defaultColor) defaultIndex = static_cast<int>(i);
  isDefaultColorRemoved = false;
  for (size_t i = 0; i < bikePartColors.size(); ++i) {
    const ItemColor* c = bikePartColors[i];
    // A twin must be owned, must not be the default entry itself and must not carry the default
    // name.
    if (c == &defaultColor || c->name == ItemColor::defaultId || !c->isOwned()) continue;
    if (!SameColor(c->color, defaultColor.color)) continue;
    bikePartColors.erase(bikePartColors.begin() + defaultIndex);
    isDefaultColorRemoved = true;
    // Erasing moves later entries down by one. With the default at 2 and the twin at 5, the twin
    // ends at 4; with the twin at 1 it stays at 1. The loop must stop here, since the default
    // entry is now gone.
    defaultIndex = static_cast<int>(i) - (static_cast<int>(i) > defaultIndex ? 1 : 0);
    break;
  }
  // When the default was removed the old index stays behind, which is why ApplyColor tests
  // isDefaultColorRemoved along with it.
  if (!isDefaultColorRemoved) currentDefaultColorIndex = defaultIndex;

  const Bike& preview = PreviewBike();
  const ItemColor* worn = target == Target::primary ? BikeTools::GetOverrideBikePartColor0(preview, part->id)
                                                    : BikeTools::GetOverrideBikePartColor1(preview, part->id);
  bool anyNew = false;
  for (const ItemColor* c : bikePartColors) anyNew = anyNew || (c != &defaultColor && c->isNew());
  // Three cases follow: a colour override on the preview sled selects that colour; without one,
  // but with new colours listed, the first usable entry equal to the default colour is taken;
  // otherwise the default's place, or its twin's, is used.
  int selection = -1;
  if (worn) {
    for (size_t i = 0; i < bikePartColors.size() && selection < 0; ++i)
      if (bikePartColors[i]->id == worn->id) selection = static_cast<int>(i);
  } else if (anyNew) {
    for (size_t i = 0; i < bikePartColors.size() && selection < 0; ++i) {
      const ItemColor* c = bikePartColors[i];
      if ((c == &defaultColor || c->isOwned()) && SameColor(c->color, defaultColor.color))
        selection = static_cast<int>(i);
    }
  } else {
    selection = defaultIndex;
  }
  // A worn colour that is not listed leaves -1, which becomes row 0. The inner max keeps the upper
  // bound from falling below the lower one, as std::clamp requires.
  SetCategory(static_cast<int>(part->type), 0, std::clamp(selection, 0, std::max(0, numItems() - 1)));
  if (anyNew) ScrollToTop();
  // Showing a part can therefore change the sled: with no override worn and the default replaced
  // by its twin, the twin is applied as if clicked, including the save and the redraw. The next
  // call finds it worn and skips this step.
  if (!worn && isDefaultColorRemoved && defaultIndex >= 0) {
    selectedItemIndex = defaultIndex;
    OnClickItem(defaultIndex);
    Refresh();
  }
}

const ItemColor* InventoryBikePartColorScroller::GetBikePartColor(int i) const {
  return i >= 0 && i < numItems() ? bikePartColors[static_cast<size_t>(i)] : nullptr;
}

void InventoryBikePartColorScroller::ApplyColor(int index, const BikePart& part) {
  const ItemColor* c = GetBikePartColor(index);
  if (!c) return;
  const bool primary = target == Target::primary;
  const int32_t tier = ViewedTier();
  const bool isDefaultEntry = index == currentDefaultColorIndex && !isDefaultColorRemoved;
  // One change for whichever bike is passed in. The default entry goes back to the default colour
  // instead of storing an override with the default entry's id.
  auto change = [&](Bike& bike) {
    if (isDefaultEntry) {
      if (primary)
        BikeTools::SetBikePartColor0ToDefault(bike, part.id, tier);
      else
        BikeTools::SetBikePartColor1ToDefault(bike, part.id, tier);
    } else if (primary) {
      BikeTools::SetOverrideBikePartColor0(bike, part.id, *c, tier);
    } else {
      BikeTools::SetOverrideBikePartColor1(bike, part.id, *c, tier);
    }
  };
  Bike& preview = PreviewBike();
  const bool owned = c == &defaultColor || c->isOwned();
  if (ViewedTierOwned() && owned) {
    change(preview);
    // Without a background the preview is the saved bike itself, and the change has already been
    // made.
    if (&preview != &Saved().currentBike()) change(Saved().currentBike());
    if (c != &defaultColor) Saved().AddItemToLookedAtList(c->id);
  } else {
    // A colour or tier not owned is a trial: the background is told to reset its bike later, and
    // the colour is not added to the looked-at list.
    MarkBikeForReset();
    change(preview);
  }
}

// With a full set active, the colour goes to each part on the saved sled whose type has a decal in
// the set. If the set's name is not found, no part is coloured, not even the selected one.
void InventoryBikePartColorScroller::OnClickItem(int index) {
  if (shouldApplyFullSet && decal) {
    auto set = BikeUpgrades().decalBySet.find(decal->decalSetName);
    if (set != BikeUpgrades().decalBySet.end())
      for (const auto& member : set->second)
        if (BikePart* part = BikeTools::GetPart(Saved().currentBike(), member->type)) ApplyColor(index, *part);
  } else if (selectedPart) {
    ApplyColor(index, *selectedPart);
  }
  PlayerData().equipment.Save();
  RedrawInventorySled(updateBikeGraphicCounter);
  if (bikePartScroller) bikePartScroller->UnloadAllIcons();
  UpdateOfferOfStartingMenu();
}

void InventoryBikePartColorButton::OnRefreshCellView() {
  auto* list = dynamic_cast<InventoryBikePartColorScroller*>(scroller);
  const ItemColor* c = list ? list->GetBikePartColor(m_index) : nullptr;
  if (!c) return;
  gameObject().name = "Item";
  if (swatch) swatch->color = c->color;
  // The default entry is told apart by address, so it shows neither a lock nor a new mark.
  const bool isDefault = c == &list->defaultColor;
  Show(lockIcon, !isDefault && !c->isOwned());
  Show(newItemIcon, !isDefault && c->isNew());
  Show(shadeLayer, !ViewedTierOwned());
}

// ---------------------------------------------------------------- brand list

InventoryBrandScroller* InventoryBrandScroller::Build(engine::Transform& parent) {
  auto* list = AttachList<InventoryBrandScroller>(parent, "BrandList", {300, 520}, 110);
  list->makeItem = [list](engine::Transform& row) -> InventoryItem* {
    const engine::Vector2 size{list->itemWidth, 100};
    engine::Text* label = nullptr;
    auto* item = MakeItem<InventoryBrandButton>(row, size, &label);
    item->label = label;
    AddMarks(item, size);
    return item;
  };
  list->Attach(*engine::AsRect(list->transform()));
  return list;
}

// With the pro pass active no brand is marked new, even though newBrands is still filled.
bool InventoryBrandScroller::IsNewBrandItem(const std::string& brand) const {
  return !GarageWallet::ProPassActive() && newBrands.count(brand) != 0;
}

std::string InventoryBrandScroller::selectedBrand() const {
  return selectedIndex >= 0 && selectedIndex < numItems() ? brands[static_cast<size_t>(selectedIndex)] : std::string();
}

void InventoryBrandScroller::ShowBikePart(BikePart* part, bool applyFullSet) {
  if (!part) return;
  shouldApplyFullSet = applyFullSet;
  auto byType = BikeUpgrades().brandsByType.find(part->type);
  brands = byType == BikeUpgrades().brandsByType.end() ? std::vector<std::string>{} : byType->second;
  // The default brand counts as owned even when no decal of it is.
  ownedBrands = {BikePartDecal::defaultBrand};
  newBrands.clear();
  for (const auto& d : BikeUpgrades().allPartDecalsList) {
    // One owned decal of this part type is enough to own its brand, and one owned decal not yet
    // looked at makes the brand new. The default brand is never marked new.
    if (d->type != part->type || !d->isOwned()) continue;
    ownedBrands.insert(d->brand());
    if (!Saved().IsLookedAt(d->id) && d->brand() != BikePartDecal::defaultBrand) newBrands.insert(d->brand());
  }
  // Owned brands come first and, among them, the new ones. The comparison reads ownedBrands and
  // newBrands, so both must be filled before the sort.
  std::stable_sort(brands.begin(), brands.end(), [this](const std::string& a, const std::string& b) {
    const bool ownedA = OwnsBrand(a), ownedB = OwnsBrand(b);
    if (ownedA != ownedB) return ownedA;
    return IsNewBrandItem(a) && !IsNewBrandItem(b);
  });
  const BikePartDecal* worn = BikeTools::GetOverrideBikePartDecal(PreviewBike(), part->id);
  // No decal override selects the first brand; a worn decal whose brand is not listed gives -1,
  // and the decal list is then shown for all brands.
  int selection = 0;
  if (worn) {
    auto it = std::find(brands.begin(), brands.end(), worn->brand());
    selection = it == brands.end() ? -1 : static_cast<int>(it - brands.begin());
  }
  selectedIndex = selection;
  SetCategory(static_cast<int>(part->type), 0, selection);
  if (!newBrands.empty()) ScrollToTop();
  if (decalScroller) {
    const std::string brand = selectedBrand();
    decalScroller->ShowBikePart(part, selection < 0 ? nullptr : &brand, applyFullSet);
  }
}

// Changes just the brand filter: the decal list keeps the part and full-set flag it already had.
// The brand is passed by pointer, with null meaning every brand.
void InventoryBrandScroller::OnClickItem(int index) {
  selectedIndex = index;
  if (!decalScroller) return;
  const std::string brand = selectedBrand();
  decalScroller->ShowBikePart(decalScroller->selectedBikePart, index < 0 ? nullptr : &brand,
                              decalScroller->shouldApplyFullSet);
}

void InventoryBrandButton::OnRefreshCellView() {
  auto* list = dynamic_cast<InventoryBrandScroller*>(scroller);
  if (!list || m_index >= list->numItems()) return;
  const std::string& brand = list->GetBrand(m_index);
  gameObject().name = brand;
  engine::TextureRef logo;
  if (const auto& art = CurrentGarageArt())
    if (const std::optional<std::string> key = art->brands.GetTextureForBrand(brand))
      logo = engine::Assets::Find<engine::Texture2D>(*key);
  // Both branches set the icon and the label, so a refreshed row keeps nothing from the brand it
  // showed before.
  if (logo && icon) {
    icon->texture = logo;
    icon->gameObject().SetActive(true);
    if (auto* rt = engine::AsRect(icon->transform()))
      rt->SetSizeDelta({static_cast<float>(logo->width()), static_cast<float>(logo->height())});
    if (label) label->SetText("");
  } else {
    if (icon) icon->gameObject().SetActive(false);
    if (label) label->SetText(brand);
  }
  Show(lockIcon, !list->OwnsBrand(brand));
  Show(newItemIcon, list->IsNewBrandItem(brand));
  Show(shadeLayer, !ViewedTierOwned());
}

// The brand leaves newBrands before the base click runs. This does not mark its decals as looked
// at, so the next ShowBikePart can list the brand as new again.
void InventoryBrandButton::OnClickItem() {
  Show(newItemIcon, false);
  if (auto* list = dynamic_cast<InventoryBrandScroller*>(scroller); list && m_index >= 0 && m_index < list->numItems())
    list->NewBrandSeen(list->GetBrand(m_index));
  InventoryItem::OnClickItem();
}

// ---------------------------------------------------------------- decal list

InventoryDecalScroller* InventoryDecalScroller::Build(engine::Transform& parent) {
  auto* list = AttachList<InventoryDecalScroller>(parent, "DecalList", {320, 620}, 220);
  list->makeItem = [list](engine::Transform& row) -> InventoryItem* {
    const engine::Vector2 size{list->itemWidth, 210};
    engine::Text* label = nullptr;
    auto* item = MakeItem<InventoryDecalButton>(row, size, &label);
    item->label = label;
    AddMarks(item, size);
    return item;
  };
  list->Attach(*engine::AsRect(list->transform()));
  return list;
}

BikePartDecal* InventoryDecalScroller::GetDecal(int i) const {
  return i >= 0 && i < numItems() ? decals[static_cast<size_t>(i)] : nullptr;
}

void InventoryDecalScroller::ShowBikePart(BikePart* part, const std::string* brand, bool applyFullSet) {
  if (!part) return;
  shouldApplyFullSet = applyFullSet;
  selectedBikePart = part;
  decals.clear();
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    if (d->type == part->type && d->tier < kTierLimit && (!brand || d->brand() == *brand)) decals.push_back(d.get());
  // New decals rank 0, other owned ones 1 and the rest 2; the stable sort keeps the manager's
  // order within each rank.
  auto rank = [](const BikePartDecal* d) { return d->isNew() ? 0 : d->isOwned() ? 1 : 2; };
  std::stable_sort(decals.begin(), decals.end(),
                   [&rank](const BikePartDecal* a, const BikePartDecal* b) { return rank(a) < rank(b); });
  const BikePartDecal* wanted = BikeTools::GetOverrideBikePartDecal(PreviewBike(), part->id);
  // Without an override the part wears its default look, so in the default brand the first listed
  // decal of the part's own tier is shown as selected.
  if (!wanted && brand && *brand == BikePartDecal::defaultBrand)
    for (const BikePartDecal* d : decals)
      if (d->tier == part->tier) {
        wanted = d;
        break;
      }
  auto it = std::find(decals.begin(), decals.end(), wanted);
  selectedIndex = wanted && it != decals.end() ? static_cast<int>(it - decals.begin()) : -1;
  // The key differs between brands, barring a hash collision, so two brands of one part type count
  // as separate categories; 0 stands for all brands.
  const int64_t key = brand ? static_cast<int64_t>(std::hash<std::string>{}(*brand)) : 0;
  SetCategory(static_cast<int>(part->type), key, selectedIndex);
  const bool anyNew = std::any_of(decals.begin(), decals.end(), [](const BikePartDecal* d) { return d->isNew(); });
  if (anyNew)
    ScrollToTop();
  else
    ScrollToSelectedItem();
}

Tessolt::Promise<engine::TextureRef> InventoryDecalScroller::RenderIcon(engine::Component& host, int index) {
  const BikePartDecal* d = GetDecal(index);
  if (!d || !selectedBikePart) return NoIcon(host);
  if (iconSource) return iconSource(host, *selectedBikePart, *d);
  MenuBackground* background = MenuBackground::current();
  // Icons are drawn from the preview equipment, so choices being tried out are what the renderer
  // receives; the saved equipment is the fallback.
  const Equipment& equipment = background && background->visualEquipment ? *background->visualEquipment : Saved();
  return BikePartIconRenderer::instance()->RenderIcon(engine::Handle<engine::Component>(host), equipment,
                                                      *selectedBikePart, d, kIconWidth, kIconHeight, false);
}

// Records the choice and drops the part icons. Putting the decal on the sled is done by
// InventoryDecalButton::OnClickItem.
void InventoryDecalScroller::OnClickItem(int index) {
  selectedIndex = index;
  if (bikePartScroller) bikePartScroller->UnloadAllIcons();
}

void InventoryDecalButton::OnRefreshCellView() {
  auto* list = dynamic_cast<InventoryDecalScroller*>(scroller);
  const BikePartDecal* d = list ? list->GetDecal(m_index) : nullptr;
  if (!d) return;
  // Kept on the row for the click handler: either the list's flag or the decal's own is enough to
  // apply the whole set.
  applyFullSet = list->shouldApplyFullSet || d->willEquipFullSet;
  if (label) label->SetText(d->localizedName());
  Show(lockIcon, !d->isOwned());
  Show(newItemIcon, d->isNew());
  // Decal rows stay unshaded even when the viewed tier is not owned, unlike colour and brand rows.
  Show(shadeLayer, false);
}

void InventoryDecalButton::ApplyDecal(const BikePartDecal& d, const BikePart& part) {
  const int32_t tier = ViewedTier();
  auto change = [&](Bike& bike) {
    // A part's default decal is worn by going back to the default, not by storing its id as an
    // override.
    if (d.IsDefaultFor(part))
      BikeTools::SetBikePartDecalToDefault(bike, part.id, tier);
    else
      BikeTools::SetOverrideBikePartDecalId(bike, part.id, d.id, tier);
  };
  Bike& preview = PreviewBike();
  // The same rule as for colours: both must be owned for the saved bike to follow and the decal to
  // count as looked at. In a full set this is decided for each member separately.
  if (ViewedTierOwned() && d.isOwned()) {
    change(preview);
    if (&preview != &Saved().currentBike()) change(Saved().currentBike());
    Show(newItemIcon, false);
    Saved().AddItemToLookedAtList(d.id);
  } else {
    MarkBikeForReset();
    change(preview);
  }
}

void InventoryDecalButton::OnClickItem() {
  auto* list = dynamic_cast<InventoryDecalScroller*>(scroller);
  if (!list) return;
  // Part and decal are read before the base click runs, so the steps below use the pair the rider
  // clicked, whatever that click changes in the list.
  BikePart* part = list->selectedBikePart;
  BikePartDecal* clicked = list->GetDecal(m_index);
  InventoryItem::OnClickItem();
  if (!part || !clicked) return;
  const int32_t tier = ViewedTier();
  const bool commit = ViewedTierOwned() && clicked->isOwned();
  Bike& saved = Saved().currentBike();
  Bike& preview = PreviewBike();

  // Over a worn full set every part first goes back to its default decal; the saved sled only
  // when this choice is committed, so a preview keeps the saved look.
  bool wearsFullSet = false;
  // The saved sled's overrides decide this, not the preview's. Ids with no known decal are
  // ignored.
  for (const auto& [partId, decalId] : saved.overrideBikePartDecal) {
    const BikePartDecal* worn = BikeUpgrades().GetBikePartDecal(decalId);
    wearsFullSet = wearsFullSet || (worn && worn->willEquipFullSet);
  }
  // This must come before the new decal is applied, or the reset would wipe it out again.
  if (wearsFullSet) {
    for (BikePartType type : kAllBikePartTypes) {
      BikePart* typePart = BikeUpgrades().GetBikePartOfTypeAndTier(type, tier);
      if (!typePart) continue;
      BikeTools::SetBikePartDecalToDefault(preview, typePart->id, tier);
      if (commit && &preview != &saved) BikeTools::SetBikePartDecalToDefault(saved, typePart->id, tier);
    }
  }

  if (applyFullSet) {
    std::set<BikePartType> covered;
    auto set = BikeUpgrades().decalBySet.find(clicked->decalSetName);
    if (set != BikeUpgrades().decalBySet.end())
      for (const auto& member : set->second) {
        // The type is noted even if the sled has no part for it, so the loop below leaves it
        // alone.
        covered.insert(member->type);
        if (BikePart* memberPart = BikeTools::GetPart(saved, member->type)) ApplyDecal(*member, *memberPart);
      }
    // For types outside the set, the preview keeps a worn decal that is purchasable and returns
    // any other to the default.
    for (BikePartType type : kAllBikePartTypes) {
      if (covered.count(type)) continue;
      BikePart* typePart = BikeTools::GetPart(preview, type);
      const BikePartDecal* worn = typePart ? BikeTools::GetOverrideBikePartDecal(preview, typePart->id) : nullptr;
      if (worn && !worn->isPurchasable) BikeTools::SetBikePartDecalToDefault(preview, typePart->id, tier);
    }
  } else {
    ApplyDecal(*clicked, *part);
  }
  PlayerData().equipment.Save();

  // The default colour can come from the decal, so both lists are rebuilt around the clicked one.
  for (InventoryBikePartColorScroller* colors : {list->colorScroller0, list->colorScroller1}) {
    if (!colors) continue;
    colors->ShowBikePart(part, clicked, applyFullSet);
    colors->UpdateDefaultColor(clicked);
    colors->Refresh();
  }
  // Comes after the colour lists, because showing a part there can still apply a colour to the
  // sled.
  RedrawInventorySled(list->updateBikeGraphicCounter);
  list->UpdateOfferOfStartingMenu();
}
