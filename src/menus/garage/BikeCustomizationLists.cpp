/*
 * Builds the garage's brand, decal and colour lists on recycling lists: createItem makes a cell
 * once, and bindItem refills it whenever it stands for another index. A scroller's Init filters
 * and sorts the entries, and cells find theirs by position in that order. Clicking a decal or
 * colour edits the preview look held by MenuBackground, and the saved equipment as well when the
 * item is owned. The click then redraws the sled and notifies the scroller, which recomputes the
 * marks of its visible cells before passing the choice on to its owner.
 */
#include "menus/garage/BikeCustomizationLists.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "engine/render/QualityUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/GarageWallet.h"
#include "garage/SledEquipment.h"
#include "menus/garage/BikeGarageShopWidget.h"
#include "menus/garage/ColorOrder.h"
#include "menuscene/BikePartIconRenderer.h"
#include "menuscene/MenuBackground.h"
#include "race/presentation/audio/Audio.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/Reward.h"
#include "userdata/UserDataManager.h"

namespace {

constexpr const char* kSelectSound = "UI_garage_select";
// Decals above this tier are left out of the decal list and do not mark their brand as new.
constexpr int32_t kMaxListedDecalTier = 10;

void PlaySelect() {
  if (Audio::hasInstance()) Audio::PlaySound(kSelectSound);
}

// Accepts null and leaves an object alone that already has the wanted state, so callers can set
// every mark on each refresh.
void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

MenuBackground* Background() { return MenuBackground::current(); }

// A decal is worn on a part when it is the part's override, or, without one, the part's default.
bool Wears(const SledEquipment::Bike& bike, const BikePart* part, const BikePartDecal* decal) {
  if (!part || !decal) return false;
  // An override decides alone: a part overridden with another decal does not wear its default,
  // even though that default still belongs to it.
  auto it = bike.overrideBikePartDecal.find(part->id);
  if (it != bike.overrideBikePartDecal.end()) return it->second == decal->id;
  return decal->IsDefaultFor(*part);
}

// Null when the decal names no set or the set is unknown; callers then treat it as a single decal.
const std::vector<std::shared_ptr<BikePartDecal>>* SetOf(const BikePartDecal& decal) {
  auto& sets = BikeUpgrades().decalBySet;
  auto it = sets.find(decal.decalSetName);
  return it == sets.end() || decal.decalSetName.empty() ? nullptr : &it->second;
}

// The default colour counts as owned without asking its ownership, so it can be applied and saved
// by everyone.
bool ColorOwned(const ItemColor* c) { return c && (c->id == ItemColor::defaultId || c->isOwned()); }

// A vertical recycling list over `parent`'s area, `cell` tall per row.
engine::RecyclingList* MakeList(engine::RectTransform& parent, const char* name, float cell) {
  engine::RectTransform* view = widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}});
  // Clips the rows that reach past the visible area.
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = view;
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  auto* list = view->gameObject().AddComponent<engine::RecyclingList>();
  // Must match the height of the rows that createItem builds, or they overlap or leave gaps.
  list->itemHeight = cell;
  return list;
}

engine::GameObject* Mark(engine::RectTransform& at, const char* name, const char* sprite, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size, engine::Color color = engine::Color::white()) {
  engine::RectTransform* box = widgets::Box(at, {.name = name, .anchor = anchor, .position = position, .size = size});
  widgets::Panel(*box, {.sprite = sprite, .color = color});
  // Marks start hidden; the owning button's SetStatus decides when they show.
  box->gameObject().SetActive(false);
  return &box->gameObject();
}

}  // namespace

// The preview look, created through ResetEquipment on first need; null when there is no menu
// background. The background owns it, so callers fetch it anew instead of keeping the pointer.
SledEquipment* GaragePreviewEquipment() {
  MenuBackground* bg = Background();
  if (!bg) return nullptr;
  if (!bg->visualEquipment) bg->ResetEquipment();
  return &*bg->visualEquipment;
}

SledEquipment& GarageSavedEquipment() { return PlayerData().equipment.data; }
void GarageSaveEquipment() { PlayerData().equipment.Save(); }

// ---------------------------------------------------------------- brands

void BikeBrandButton::Init(const std::string& logo, const std::string& brand, int32_t position) {
  // The name and index are set first because SetStatus asks the scroller about exactly these.
  brandName = brand;
  index = position;
  gameObject().name = "Brand_" + brand;
  SetStatus();
  // Without a logo the brand's name stands in as plain text.
  const engine::SpriteRef sprite = logo.empty() ? nullptr : widgets::FrameworkSprite(logo);
  if (brandImage) {
    brandImage->sprite = sprite;
    // The logo and the plain name exclude each other, and both are set on every bind because a
    // recycled cell may come from a brand of the other kind.
    SetActive(&brandImage->gameObject(), sprite != nullptr);
  }
  if (debugText) {
    debugText->SetText(brand);
    SetActive(&debugText->gameObject(), sprite == nullptr);
  }
}

// Nothing is remembered in the cell: each mark is asked from the scroller again, so a rebind is
// enough to bring it up to date.
void BikeBrandButton::SetStatus() {
  if (!scroller) return;
  const bool selected = scroller->IsSelected(index);
  SetActive(selectedNodeBackground, selected);
  SetActive(selectedNodeForeground, selected);
  SetActive(lockIcon, !scroller->OwnsBrand(brandName));
  SetActive(newItemIcon, scroller->IsNewBrandItem(brandName));
}

void BikeBrandButton::OnClickBrand() {
  PlaySelect();
  onToggleBrand.Invoke(brandName);
}

void BikeBrandScroller::Init(BikePartType type, const std::string& startingBrand, bool fullSet) {
  auto& catalogue = BikeUpgrades();
  auto found = catalogue.brandsByType.find(type);
  // An unknown part type, or one without brands, leaves the previous list and selection in place.
  if (found == catalogue.brandsByType.end()) return;
  std::vector<std::string> list = found->second;
  if (list.empty()) return;
  // Outside full-set mode a brand is removed entirely as soon as one of its decals equips a full
  // set, even if it has single decals too.
  if (!fullSet) {
    std::set<std::string> fullSetBrands;
    for (const auto& d : catalogue.allPartDecalsList)
      if (d->willEquipFullSet) fullSetBrands.insert(d->brand());
    std::erase_if(list, [&](const std::string& b) { return fullSetBrands.count(b) != 0; });
  }
  brands = std::move(list);
  // Must be set before UpdateOwnedAndNewBrands, which filters by it, and the sort below in turn
  // relies on the sets that call fills.
  partType = type;
  UpdateOwnedAndNewBrands();
  std::stable_sort(brands.begin(), brands.end(), [this](const std::string& a, const std::string& b) {
    // Lower ranks come first: owned and new is 0, owned is 1, not owned is 3. Owning weighs 2 so
    // that it outranks being new. The stable sort keeps the catalogue's order within a rank.
    const int ra = (OwnsBrand(a) ? 0 : 2) + (IsNewBrandItem(a) ? 0 : 1);
    const int rb = (OwnsBrand(b) ? 0 : 2) + (IsNewBrandItem(b) ? 0 : 1);
    return ra < rb;
  });
  auto at = std::find(brands.begin(), brands.end(), startingBrand);
  // -1 when the starting brand was filtered out or is unknown; no row is then selected.
  selectedIndex = at == brands.end() ? -1 : static_cast<int32_t>(at - brands.begin());
  Reload();
}

void BikeBrandScroller::UpdateOwnedAndNewBrands() {
  // The default brand counts as owned even if no decal of it is.
  ownedBrands = {BikePartDecal::defaultBrand};
  newBrands.clear();
  for (const auto& d : BikeUpgrades().allPartDecalsList) {
    if (d->type != partType || !d->isOwned()) continue;
    ownedBrands.insert(d->brand());
    // A brand is new when the player owns a listed decal of it that they have not looked at yet.
    // The default brand is exempt.
    if (d->brand() != BikePartDecal::defaultBrand && d->tier <= kMaxListedDecalTier && !GarageWallet::IsLookedAt(d->id))
      newBrands.insert(d->brand());
  }
}

bool BikeBrandScroller::IsNewBrandItem(const std::string& brand) const {
  // With the pro pass active no brand is marked new, which also takes newness out of the sort in
  // Init.
  return !GarageWallet::ProPassActive() && newBrands.count(brand) != 0;
}

// Out of range gives an empty name, so binding a stale index does no harm to the list.
std::string BikeBrandScroller::GetBrand(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(brands.size()) ? brands[static_cast<size_t>(index)] : "";
}

void BikeBrandScroller::OnBrandSelected(const std::string& brand) {
  auto at = std::find(brands.begin(), brands.end(), brand);
  selectedIndex = at == brands.end() ? -1 : static_cast<int32_t>(at - brands.begin());
  // Rebinds all rows, since the previously selected one has to lose its highlight as well.
  if (listView) listView->RebindAll();
}

// Recomputes ownership and newness but does not sort again, so rows keep their places while the
// player is looking at them.
void BikeBrandScroller::Refresh() {
  UpdateOwnedAndNewBrands();
  if (listView) listView->RebindAll();
}

void BikeBrandScroller::Reload() {
  if (listView) listView->SetItemCount(static_cast<int>(brands.size()));
}

BikeBrandScroller* BikeBrandScroller::Make(engine::RectTransform& parent) {
  auto* scroller = parent.gameObject().AddComponent<BikeBrandScroller>();
  // The 66 high buttons in 72 high rows leave a gap of 6 between brands.
  scroller->listView = MakeList(parent, "BrandList", 72);
  scroller->listView->createItem = [scroller](engine::RectTransform& content) {
    engine::Text* text = nullptr;
    engine::Button* b = widgets::Button(
        content,
        {.box = {.name = "Brand", .anchor = {0.5f, 1}, .size = {200, 66}},
         // Dark under the white name a brand without a logo shows.
         .panel = {.sprite = "garage_part_button", .color = {0.22f, 0.27f, 0.38f, 1}, .raycastTarget = true},
         .label = {.fontSize = 24, .bold = true},
         .labelInsets = widgets::Insets{12, 0, 38, 0}},  // the lock's room
        &text);
    auto* button = b->gameObject().AddComponent<BikeBrandButton>();
    auto& box = *engine::AsRect(b->transform());
    button->scroller = scroller;
    button->debugText = text;
    engine::RectTransform* logo = widgets::Box(box, {.name = "Logo", .size = {180, 56}});
    button->brandImage = widgets::Panel(*logo, {.sprite = "garage_part_button", .preserveAspect = true});
    button->selectedNodeBackground =
        Mark(box, "SelectedBack", "garage_part_button", {0.5f, 0.5f}, {0, 0}, {206, 70}, {1, 0.85f, 0.2f, 0.5f});
    button->selectedNodeForeground = Mark(box, "SelectedFront", "dot", {0, 0.5f}, {10, 0}, {12, 12});
    button->lockIcon = Mark(box, "Lock", "topbar_lock", {1, 0.5f}, {-18, 0}, {26, 26});
    button->newItemIcon = Mark(box, "New", "dot", {1, 1}, {-8, -8}, {18, 18});
    b->onClick.AddListener([button] { button->OnClickBrand(); });
    button->onToggleBrand.AddListener([scroller](std::string brand) {
      // The selection moves first, so the owner's callback already sees the new index.
      scroller->OnBrandSelected(brand);
      if (scroller->onSelectBrand) scroller->onSelectBrand(brand);
    });
    return &box;
  };
  scroller->listView->bindItem = [scroller](engine::RectTransform& item, int index) {
    auto* button = item.gameObject().GetComponent<BikeBrandButton>();
    if (!button) return;
    const std::string brand = scroller->GetBrand(index);
    // Stays empty when the art is not available or has no texture for the brand; Init then shows
    // the name.
    std::string logo;
    if (const auto& art = CurrentGarageArt())
      if (auto t = art->brands.GetTextureForBrand(brand)) logo = *t;
    button->Init(logo, brand, index);
  };
  return scroller;
}

// ---------------------------------------------------------------- decals

void BikeDecalScroller::Init(const BikePart* forPart, int32_t tier, bool fullSet, const std::string& brand) {
  part = forPart;
  bikeTier = tier;
  isFullSet = fullSet;
  // Cleared before the part is checked, so a null part yields an empty list instead of the
  // previous part's decals.
  decals.clear();
  if (part)
    for (const auto& d : BikeUpgrades().allPartDecalsList)
      if (d->type == part->type && d->tier <= kMaxListedDecalTier && d->brand() == brand) decals.push_back(d.get());
  // New decals come first, then owned ones, then the rest. The stable sort keeps the catalogue's
  // order within each group.
  auto rank = [](const BikePartDecal* d) { return d->isNew() ? 0 : d->isOwned() ? 1 : 2; };
  std::stable_sort(decals.begin(), decals.end(),
                   [&](const BikePartDecal* a, const BikePartDecal* b) { return rank(a) < rank(b); });
  if (listView) {
    // Rounds up so that a partly filled last row counts: 7 decals at 3 per row give (7 + 2) / 3 =
    // 3 rows. The floor of 1 prevents a division by zero.
    const int perRow = std::max(1, numberOfDecalsPerRow);
    listView->SetItemCount((static_cast<int>(decals.size()) + perRow - 1) / perRow);
  }
}

// Null past the end, which is how a row learns that its last buttons have nothing to show.
const BikePartDecal* BikeDecalScroller::GetDecalFromRow(int32_t position) const {
  return position >= 0 && position < static_cast<int32_t>(decals.size()) ? decals[static_cast<size_t>(position)]
                                                                         : nullptr;
}

Tessolt::Promise<engine::TextureRef> BikeDecalScroller::RenderIcon(const engine::Handle<engine::Component>& host,
                                                                   int32_t position, int32_t width, int32_t height) {
  const BikePartDecal* decal = GetDecalFromRow(position);
  SledEquipment* preview = GaragePreviewEquipment();
  // Reported as a rejected promise, not a null texture, so callers need just one failure path.
  if (!decal || !part || !preview)
    return Tessolt::Promise<>::Reject<engine::TextureRef>(Tessolt::Value(std::string("no decal to draw")));
  // The size is scaled by the quality setting and rounded down: at a factor of 0.5 a width of 101
  // is drawn at 50.
  const float scale = QualityUtil::downScaleFactorDecalPreview();
  return BikePartIconRenderer::instance()->RenderIcon(host, *preview, *part, decal,
                                                      static_cast<int32_t>(std::floor(width * scale)),
                                                      static_cast<int32_t>(std::floor(height * scale)), false);
}

void BikeDecalScroller::OnDecalSelected(const BikePartDecal* decal) {
  (void)decal;
  // All visible cells are refreshed, not just the pressed one: the earlier choice loses its mark,
  // and one click can change a whole set.
  Refresh();
}

void BikeDecalScroller::Refresh() {
  if (!listView) return;
  // Covers the rows from firstVisible up to but not including lastVisible. Rows outside need no
  // update here, as binding them computes their status.
  for (int i = listView->firstVisible(); i < listView->lastVisible(); ++i)
    if (engine::RectTransform* item = listView->ItemFor(i))
      if (auto* row = item->gameObject().GetComponent<BikeDecalRow>())
        for (BikeDecalButton* b : row->decalButtons) b->SetStatus();
}

// Finds a decal only among the visible rows. Hidden buttons are passed over because they may still
// hold the decal of an earlier binding.
BikeDecalButton* BikeDecalScroller::ButtonFor(const std::string& decalId) const {
  if (!listView) return nullptr;
  for (int i = listView->firstVisible(); i < listView->lastVisible(); ++i)
    if (engine::RectTransform* item = listView->ItemFor(i))
      if (auto* row = item->gameObject().GetComponent<BikeDecalRow>())
        for (BikeDecalButton* b : row->decalButtons)
          if (b->decal && b->decal->id == decalId && b->gameObject().activeSelf()) return b;
  return nullptr;
}

void BikeDecalRow::Init(BikeDecalScroller& scroller, int32_t firstPosition) {
  // Everything is hidden first, so buttons beyond the end of the list do not keep showing what the
  // recycled row held before.
  for (BikeDecalButton* b : decalButtons) b->gameObject().SetActive(false);
  for (size_t i = 0; i < decalButtons.size(); ++i) {
    const int32_t position = firstPosition + static_cast<int32_t>(i);
    const BikePartDecal* decal = scroller.GetDecalFromRow(position);
    if (!decal) continue;
    decalButtons[i]->gameObject().SetActive(true);
    decalButtons[i]->Init(decal, position, scroller.bikeTier, scroller.part);
  }
}

void BikeDecalButton::Init(const BikePartDecal* d, int32_t position, int32_t tier, const BikePart* forPart) {
  // The fields must be in place before SetStatus and SetIcon, which read the decal and part from
  // the button.
  decal = d;
  index = position;
  bikeTier = tier;
  part = forPart;
  gameObject().name = d ? "Decal_" + d->id : "Decal";
  SetStatus();
  // When previews are turned off, the decal's name takes the picture's place and no icon is
  // requested.
  if (QualityUtil::doNotShowPreviewDecal()) {
    if (label) {
      label->SetText(d ? d->localizedName() : "");
      SetActive(&label->gameObject(), true);
    }
    if (icon) SetActive(&icon->gameObject(), false);
    return;
  }
  if (label) SetActive(&label->gameObject(), false);
  SetIcon();
}

void BikeDecalButton::SetStatus() {
  // Starts blank, so a button without a decal, scroller or preview ends up with every mark off.
  marks = {};
  SledEquipment* preview = GaragePreviewEquipment();
  if (decal && scroller && preview) {
    const SledEquipment::Bike& shown = preview->currentBike();
    const SledEquipment::Bike& saved = GarageSavedEquipment().currentBike();
    GarageStoreManager& store = GarageStore();
    const bool purchasable = BikeGarageShopWidget::CanBuyItem(decal->id);
    // In full-set mode the cell stands for the whole set; a decal that belongs to no set falls
    // back to the single case.
    const auto* set = scroller->isFullSet ? SetOf(*decal) : nullptr;
    if (set) {
      bool allWornPreview = true, allWornSaved = true, allOwned = true;
      int32_t soft = 0;
      for (const auto& d : *set) {
        // Parts are taken from the saved sled for both checks, so the preview is tested on the
        // same parts as the saved look.
        const BikePart* on = BikeTools::GetPart(saved, d->type);
        allWornPreview = allWornPreview && Wears(shown, on, d.get());
        allWornSaved = allWornSaved && Wears(saved, on, d.get());
        if (!d->isOwned()) {
          allOwned = false;
          // Only missing members are charged: three decals at 100 each with one already owned show
          // 200.
          soft += store.GetSoftCurrencyPriceIfPossible(d->id).soft;
        }
      }
      // The set counts as worn or owned only when each of its decals is; a single missing one
      // clears the mark.
      marks.selected = allWornPreview;
      marks.lock = !allOwned;
      marks.locked = !allOwned && !purchasable;
      marks.price = purchasable && !allOwned;
      marks.equipped = allWornSaved;
      if (marks.price) marks.priceText = Price::Soft(soft).ToStringWithSprites();
    } else {
      const bool owned = decal->isOwned();
      marks.selected = Wears(shown, part, decal);
      marks.lock = !owned;
      // An item not owned shows either the locked overlay or a price, depending on whether it can
      // be bought; the small lock icon appears in both cases.
      marks.locked = !purchasable && !owned;
      marks.price = purchasable && !owned;
      // Selected looks at the previewed sled and the listed part, equipped at the saved sled's own
      // part of that type, so the two marks can sit on different decals.
      marks.equipped = part && Wears(saved, BikeTools::GetPart(saved, part->type), decal);
      if (marks.price) {
        const GaragePrice p = store.GetSoftCurrencyPriceIfPossible(decal->id);
        marks.priceText = Price(p.soft, p.hard).ToStringWithSprites();
      }
    }
    marks.isNew = decal->isNew();
  }
  SetActive(selectedNode, marks.selected);
  SetActive(lockIcon, marks.lock);
  SetActive(lockedNode, marks.locked);
  SetActive(priceNode, marks.price);
  SetActive(equippedNode, marks.equipped);
  SetActive(newItemIcon, marks.isNew);
  if (priceLabel) priceLabel->SetText(marks.priceText);
}

void BikeDecalButton::SetIcon() {
  // Hidden first, so a recycled cell does not show the previous decal's picture while the new one
  // is drawn.
  if (icon) SetActive(&icon->gameObject(), false);
  if (!decal || !scroller) return;
  // Pictures are kept per decal id in the scroller, so scrolling back to a decal needs no second
  // render.
  auto cached = scroller->decalsIcons.find(decal->id);
  if (cached != scroller->decalsIcons.end()) {
    if (icon) {
      icon->texture = cached->second;
      SetActive(&icon->gameObject(), true);
    }
    return;
  }
  if (!BikePartIconRenderer::hasInstance() && !MenuBackground::current()) return;
  // Remembers which decal was asked for, because the cell may be bound to another one before the
  // picture is ready.
  const std::string requested = decal->id;
  engine::Handle<BikeDecalButton> self(this);
  engine::Handle<BikeDecalScroller> list(scroller);
  scroller->RenderIcon(self, index, xResolution, yResolution)
      .Then([self, list, requested](const engine::TextureRef& texture) {
        // The picture is cached even if the cell is gone or shows something else by now, so the
        // work is not lost.
        if (BikeDecalScroller* l = list.Get()) l->decalsIcons[requested] = texture;
        BikeDecalButton* b = self.Get();
        // Only shown if the cell still stands for the requested decal; otherwise a late picture
        // would appear on the wrong one.
        if (!b || !b->decal || b->decal->id != requested || !b->icon) return;
        b->icon->texture = texture;
        SetActive(&b->icon->gameObject(), true);
      })
      .Fail([](const Tessolt::Value&) {});
}

void BikeDecalButton::OnClickDecal() {
  PlaySelect();
  MenuBackground* bg = Background();
  SledEquipment* preview = GaragePreviewEquipment();
  // A tier of 0 counts as no sled, so the click then ends after its sound.
  if (!bg || !preview || bikeTier == 0 || !scroller || !decal) return;
  SledEquipment::Bike& shown = preview->currentBike();
  SledEquipment::Bike& saved = GarageSavedEquipment().currentBike();
  auto wearsFullSet = [](const SledEquipment::Bike& bike) {
    for (const auto& [partId, decalId] : bike.overrideBikePartDecal)
      if (const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(decalId); d && d->willEquipFullSet) return true;
    return false;
  };
  // A full-set decal dresses the entire sled, so before anything new goes on, every part of this
  // tier is put back to its default. Otherwise remains of the set would mix with the new decal.
  if (wearsFullSet(saved) || wearsFullSet(shown)) {
    // The saved look is only given up for a decal the player may wear on a sled they own.
    const bool keepsSaved = decal->isOwned() && BikeUpgrades().OwnsBike(bikeTier);
    for (BikePartType type : kAllBikePartTypes) {
      const BikePart* p = BikeUpgrades().GetBikePartOfTypeAndTier(type, bikeTier);
      if (!p) continue;
      BikeTools::SetBikePartDecalToDefault(shown, p->id, bikeTier);
      if (keepsSaved) BikeTools::SetBikePartDecalToDefault(saved, p->id, bikeTier);
    }
  }
  const auto* set = scroller->isFullSet ? SetOf(*decal) : nullptr;
  if (set) {
    // Each decal of the set goes onto the saved sled's part of its type; types without a part are
    // skipped.
    for (const auto& d : *set)
      if (const BikePart* on = BikeTools::GetPart(saved, d->type)) UpdateBikeDecals(*on, *d);
  } else if (part) {
    UpdateBikeDecals(*part, *decal);
  }
  bg->UpdateBikeGraphics();
  // Copied so that a listener which rebinds this cell cannot change the value being passed on.
  const BikePartDecal* pressed = decal;
  onSelectDecal.Invoke(pressed);
  GarageSaveEquipment();
}

// Puts one decal on one part. Owned decals go onto both the saved and the previewed sled, others
// onto the preview alone.
void BikeDecalButton::UpdateBikeDecals(const BikePart& on, const BikePartDecal& d) {
  MenuBackground* bg = Background();
  SledEquipment* preview = GaragePreviewEquipment();
  if (!bg || !preview) return;
  SledEquipment::Bike& shown = preview->currentBike();
  auto apply = [&](SledEquipment::Bike& bike) {
    // The default is expressed by dropping back to it rather than by an override, matching Wears,
    // where a part without an override wears its default.
    if (d.IsDefaultFor(on))
      BikeTools::SetBikePartDecalToDefault(bike, on.id, bikeTier);
    else
      BikeTools::SetOverrideBikePartDecalId(bike, on.id, d.id, bikeTier);
  };
  if (d.isOwned()) {
    apply(GarageSavedEquipment().currentBike());
    apply(shown);
    // Putting on an owned decal counts as having looked at it, which clears the basis for its
    // brand's new mark.
    GarageSavedEquipment().AddItemToLookedAtList(d.id);
  } else {
    // The preview now carries something the player does not own; the flag tells the background
    // that this look is to be reset.
    bg->willResetBike = true;
    apply(shown);
  }
}

BikeDecalScroller* BikeDecalScroller::Make(engine::RectTransform& parent) {
  auto* scroller = parent.gameObject().AddComponent<BikeDecalScroller>();
  constexpr float kCell = 200;
  scroller->listView = MakeList(parent, "DecalList", kCell);
  scroller->listView->createItem = [scroller](engine::RectTransform& content) {
    engine::RectTransform* rowBox =
        widgets::Box(content, {.name = "DecalRow", .anchor = {0.5f, 1}, .size = {0, kCell}});
    auto* row = rowBox->gameObject().AddComponent<BikeDecalRow>();
    // Fixes the number of buttons when the row is made. Binding multiplies by the same field, so
    // changing it later would skip or repeat decals in existing rows.
    const int perRow = std::max(1, scroller->numberOfDecalsPerRow);
    for (int i = 0; i < perRow; ++i) {
      // Centres the buttons 200 apart: three per row stand at -200, 0 and 200.
      const float x = (static_cast<float>(i) - (perRow - 1) / 2.0f) * 200;
      engine::Text* name = nullptr;
      engine::Button* b = widgets::Button(
          *rowBox,
          {.box = {.name = "Decal", .position = {x, 0}, .size = {190, 190}},
           .panel = {.sprite = "garage_part_button", .color = {0.22f, 0.27f, 0.38f, 1}, .raycastTarget = true},
           .label = {.fontSize = 22, .bold = true},
           .labelPosition = {0, 50}},
          &name);
      auto& box = *engine::AsRect(b->transform());
      auto* button = b->gameObject().AddComponent<BikeDecalButton>();
      button->scroller = scroller;
      button->label = name;
      // The picture above the price strip: the white price never sits on it.
      engine::RectTransform* iconBox = widgets::Box(box, {.name = "Icon", .position = {0, 16}, .size = {176, 132}});
      button->icon = iconBox->gameObject().AddComponent<engine::RawImage>();
      button->selectedNode =
          Mark(box, "Selected", "garage_part_button", {0.5f, 0.5f}, {0, 0}, {196, 196}, {1, 0.85f, 0.2f, 0.45f});
      button->equippedNode = Mark(box, "Equipped", "dot", {0, 1}, {16, -16}, {22, 22}, {0.3f, 1, 0.4f, 1});
      button->lockIcon = Mark(box, "Lock", "topbar_lock", {1, 1}, {-20, -20}, {28, 28});
      button->newItemIcon = Mark(box, "New", "dot", {1, 1}, {-8, -8}, {18, 18});
      button->lockedNode = Mark(box, "Locked", "garage_part_button", {0.5f, 0.5f}, {0, 0}, {190, 190}, {0, 0, 0, 0.5f});
      engine::RectTransform* price =
          widgets::Box(box, {.name = "Price", .anchor = {0.5f, 0}, .position = {0, 24}, .size = {180, 36}});
      button->priceLabel = widgets::Label(*price, {.fontSize = 26, .bold = true});
      button->priceNode = &price->gameObject();
      b->onClick.AddListener([button] { button->OnClickDecal(); });
      button->onSelectDecal.AddListener([scroller](const BikePartDecal* d) {
        // The marks are refreshed before the owner hears of the choice.
        scroller->OnDecalSelected(d);
        if (scroller->onSelectDecal) scroller->onSelectDecal(d);
      });
      row->decalButtons.push_back(button);
    }
    return rowBox;
  };
  scroller->listView->bindItem = [scroller](engine::RectTransform& item, int index) {
    if (auto* row = item.gameObject().GetComponent<BikeDecalRow>())
      row->Init(*scroller, index * std::max(1, scroller->numberOfDecalsPerRow));
  };
  return scroller;
}

// ---------------------------------------------------------------- colours

BikeColorScroller::BikeColorScroller() {
  // Both fields are needed: ownership is decided by the id, while Init finds the default entry by
  // its name.
  defaultColor.id = ItemColor::defaultId;
  defaultColor.name = ItemColor::defaultId;
}

// The decal's own colour for the current target wins over the part's. If the decal has none and no
// part is selected, the earlier colour stays.
void BikeColorScroller::UpdateDefaultColor(const BikePartDecal* forDecal) {
  const bool primary = target == Target::primary;
  std::optional<engine::Color> fromDecal;
  if (forDecal) fromDecal = primary ? forDecal->baseDiffuseColor0 : forDecal->baseDiffuseColor1;
  if (fromDecal)
    defaultColor.color = *fromDecal;
  else if (selectedPart)
    defaultColor.color = primary ? selectedPart->baseDiffuseColor0 : selectedPart->baseDiffuseColor1;
}

void BikeColorScroller::Init(const BikePart* forPart, const BikePartDecal* forDecal, const SledEquipment::Bike& sled,
                             int32_t tier, bool fullSet) {
  bike = sled;
  bikeTier = tier;
  selectedPart = forPart;
  isFullSet = fullSet;
  decal = forDecal;
  // Without a part the old colours stay listed, although the sled, tier and decal above have
  // already been replaced.
  if (!forPart) return;
  colors.clear();
  UpdateDefaultColor(forDecal);
  // Points at the scroller's own member, so the list is valid only while this scroller stays where
  // it is.
  colors.push_back(&defaultColor);
  for (const auto& c : ItemColors().allColorsList) colors.push_back(c.get());
  SortOwnedThenHue(colors, [](const ItemColor& c) { return ColorOwned(&c); });
  isDefaultColorRemoved = false;
  currentDefaultColorIndex = -1;
  // Looks for an owned catalogue colour with exactly the default's value. The default swatch would
  // then be a duplicate, so it is taken out of the list.
  const bool twinOwned = std::any_of(colors.begin(), colors.end(), [this](const ItemColor* c) {
    return c != &defaultColor && c->name != ItemColor::defaultId && c->isOwned() && c->color == defaultColor.color;
  });
  if (twinOwned) {
    std::erase(colors, &defaultColor);
    isDefaultColorRemoved = true;
  } else {
    // The index is searched after sorting, since the default can end up anywhere among the owned
    // colours. It stays -1 when the default was removed.
    for (size_t i = 0; i < colors.size(); ++i)
      if (colors[i]->name == ItemColor::defaultId) currentDefaultColorIndex = static_cast<int32_t>(i);
  }
  if (listView)
    listView->SetItemCount((static_cast<int>(colors.size()) + NumberOfColorsPerRow - 1) / NumberOfColorsPerRow);
}

// Chooses which of the two colours the cells show and change. An unknown name changes nothing, and
// no refresh follows.
void BikeColorScroller::SwitchTarget(const std::string& name) {
  if (name == "primary")
    target = Target::primary;
  else if (name == "secondary")
    target = Target::secondary;
  else
    return;
  Refresh();
}

const ItemColor* BikeColorScroller::GetColorFromRow(int32_t position) const {
  return position >= 0 && position < static_cast<int32_t>(colors.size()) ? colors[static_cast<size_t>(position)]
                                                                         : nullptr;
}

void BikeColorScroller::OnSelectColor(const ItemColor* color) {
  (void)color;
  // The old and the new choice both need their marks recomputed, so all visible cells are
  // refreshed.
  Refresh();
}

void BikeColorScroller::Refresh() {
  if (!listView) return;
  for (int i = listView->firstVisible(); i < listView->lastVisible(); ++i)
    if (engine::RectTransform* item = listView->ItemFor(i))
      if (auto* row = item->gameObject().GetComponent<BikeColorRow>())
        for (BikeColorButton* b : row->colorButtons) b->SetStatus();
}

// Like its decal counterpart, sees visible rows only and ignores hidden buttons, whose colour may
// be left over from an earlier binding.
BikeColorButton* BikeColorScroller::ButtonFor(const std::string& colorId) const {
  if (!listView) return nullptr;
  for (int i = listView->firstVisible(); i < listView->lastVisible(); ++i)
    if (engine::RectTransform* item = listView->ItemFor(i))
      if (auto* row = item->gameObject().GetComponent<BikeColorRow>())
        for (BikeColorButton* b : row->colorButtons)
          if (b->color && b->color->id == colorId && b->gameObject().activeSelf()) return b;
  return nullptr;
}

void BikeColorRow::Init(BikeColorScroller& scroller, int32_t firstPosition) {
  // Hides leftovers of the recycled row before the positions that exist are shown again.
  for (BikeColorButton* b : colorButtons) b->gameObject().SetActive(false);
  for (size_t i = 0; i < colorButtons.size(); ++i) {
    const int32_t position = firstPosition + static_cast<int32_t>(i);
    const ItemColor* color = scroller.GetColorFromRow(position);
    if (!color) continue;
    colorButtons[i]->gameObject().SetActive(true);
    colorButtons[i]->Init(color, position, scroller.selectedPart, scroller.bikeTier);
  }
}

void BikeColorButton::Init(const ItemColor* c, int32_t position, const BikePart* forPart, int32_t tier) {
  color = c;
  index = position;
  part = forPart;
  bikeTier = tier;
  gameObject().name = c ? "Color_" + c->id : "Color";
  if (imageColor && c) imageColor->color = c->color;
  // SetStatus keeps all marks off until this is set, so it must come before the call below.
  hasBeenInitialized = true;
  SetStatus();
}

void BikeColorButton::SetStatus() {
  // All marks start off and are applied at the end in any case, so a cell without data is wiped
  // rather than left as it was.
  selected_ = false;
  bool lock = false, locked = false, price = false, isNew = false;
  std::string priceText;
  SledEquipment* preview = GaragePreviewEquipment();
  if (hasBeenInitialized && color && scroller && preview) {
    const bool owned = ColorOwned(color);
    const bool purchasable = BikeGarageShopWidget::CanBuyItem(color->id);
    lock = !owned;
    locked = !purchasable && !owned;
    price = purchasable && !owned;
    // The default colour is exempt from the new mark, just as it is from the ownership check.
    isNew = color->id != ItemColor::defaultId && color->isNew();
    if (!owned) {
      const GaragePrice p = GarageStore().GetSoftCurrencyPriceIfPossible(color->id);
      priceText = Price(p.soft, p.hard).ToStringWithSprites();
    }
    const SledEquipment::Bike& shown = preview->currentBike();
    if (scroller->isFullSet) {
      const SledEquipment::Bike& saved = GarageSavedEquipment().currentBike();
      // For a full set the colour is selected only if every part of the saved sled shows it as the
      // primary colour in the preview. One differing part clears the mark; missing part types are
      // ignored.
      selected_ = true;
      for (BikePartType type : kAllBikePartTypes) {
        const std::string* id = saved.PartId(static_cast<int32_t>(type));
        if (id && !BikeTools::IsSameAsOverrideBikeColor(shown, *id, color, true)) selected_ = false;
      }
    } else if (part) {
      selected_ = BikeTools::IsSameAsOverrideBikeColor(shown, part->id, color,
                                                       scroller->target == BikeColorScroller::Target::primary);
    }
  }
  SetActive(selectedImage, selected_);
  SetActive(lockIcon, lock);
  SetActive(lockedNode, locked);
  SetActive(priceNode, price);
  SetActive(newItemIcon, isNew);
  if (priceLabel) priceLabel->SetText(priceText);
}

void BikeColorButton::OnClickColor() {
  PlaySelect();
  MenuBackground* bg = Background();
  if (!bg || !scroller || !color) return;
  // The number is passed on as `which`, where 0 means the first colour and anything else the
  // second, so it depends on the enumerator values.
  const int32_t target = static_cast<int32_t>(scroller->target);
  if (scroller->isFullSet) {
    // A full set takes the colour on every part and in both places, whatever the current target.
    // The part ids come from the sled copied in Init.
    for (const auto& [type, id] : scroller->bike.bikePartsIds)
      if (const BikePart* p = BikeUpgrades().GetBikePart(id)) {
        UpdateBikePartColors(*p, index, 0);
        UpdateBikePartColors(*p, index, 1);
      }
  } else if (part) {
    UpdateBikePartColors(*part, index, target);
  }
  // Saved even when only the preview changed: the file is written unchanged.
  GarageSaveEquipment();
  bg->UpdateBikeGraphics();
  // Copied for the listeners, so rebinding this cell during the call does not alter what they
  // receive.
  const ItemColor* pressed = color;
  onSelectColor.Invoke(pressed);
}

void BikeColorButton::UpdateBikePartColors(const BikePart& on, int32_t position, int32_t which) {
  MenuBackground* bg = Background();
  SledEquipment* preview = GaragePreviewEquipment();
  if (!bg || !preview || !scroller || !color) return;
  // Default is recognised by position, not by colour value: a catalogue colour that merely looks
  // like the default is stored as an override.
  const bool toDefault = scroller->IsDefaultIndex(position);
  auto apply = [&](SledEquipment::Bike& bike) {
    if (which == 0) {
      if (toDefault)
        BikeTools::SetBikePartColor0ToDefault(bike, on.id, bikeTier);
      else
        BikeTools::SetOverrideBikePartColor0(bike, on.id, *color, bikeTier);
    } else if (toDefault) {
      BikeTools::SetBikePartColor1ToDefault(bike, on.id, bikeTier);
    } else {
      BikeTools::SetOverrideBikePartColor1(bike, on.id, *color, bikeTier);
    }
  };
  // As with decals, an owned colour is written to the saved and the previewed sled, one not owned
  // to the preview only.
  if (ColorOwned(color)) {
    apply(GarageSavedEquipment().currentBike());
    apply(preview->currentBike());
    // The default is not recorded as looked at, since it has no new mark to clear.
    if (color->id != ItemColor::defaultId) GarageSavedEquipment().AddItemToLookedAtList(color->id);
  } else {
    bg->willResetBike = true;
    apply(preview->currentBike());
  }
}

BikeColorScroller* BikeColorScroller::Make(engine::RectTransform& parent) {
  auto* scroller = parent.gameObject().AddComponent<BikeColorScroller>();
  constexpr float kCell = 120;
  scroller->listView = MakeList(parent, "ColorList", kCell);
  scroller->listView->createItem = [scroller](engine::RectTransform& content) {
    engine::RectTransform* rowBox =
        widgets::Box(content, {.name = "ColorRow", .anchor = {0.5f, 1}, .size = {0, kCell}});
    auto* row = rowBox->gameObject().AddComponent<BikeColorRow>();
    for (int i = 0; i < BikeColorScroller::NumberOfColorsPerRow; ++i) {
      // Centres the swatches 130 apart; four in a row would stand at -195, -65, 65 and 195.
      const float x = (static_cast<float>(i) - (BikeColorScroller::NumberOfColorsPerRow - 1) / 2.0f) * 130;
      engine::Button* b = widgets::Button(*rowBox, {.box = {.name = "Color", .position = {x, 0}, .size = {110, 110}},
                                                    .panel = {.sprite = "garage_part_button", .raycastTarget = true}});
      auto& box = *engine::AsRect(b->transform());
      auto* button = b->gameObject().AddComponent<BikeColorButton>();
      button->scroller = scroller;
      engine::RectTransform* swatch = widgets::Box(box, {.name = "Swatch", .size = {90, 90}});
      button->imageColor = widgets::Panel(*swatch, {.color = engine::Color::white(), .plain = true});
      // Slightly larger than the 110 wide button, so the highlight shows as a rim around it.
      button->selectedImage =
          Mark(box, "Selected", "garage_part_button", {0.5f, 0.5f}, {0, 0}, {118, 118}, {1, 0.85f, 0.2f, 0.6f});
      button->lockIcon = Mark(box, "Lock", "topbar_lock", {1, 1}, {-16, -16}, {24, 24});
      button->newItemIcon = Mark(box, "New", "dot", {1, 1}, {-6, -6}, {16, 16});
      button->lockedNode = Mark(box, "Locked", "garage_part_button", {0.5f, 0.5f}, {0, 0}, {110, 110}, {0, 0, 0, 0.5f});
      engine::RectTransform* price =
          widgets::Box(box, {.name = "Price", .anchor = {0.5f, 0}, .position = {0, 16}, .size = {110, 30}});
      button->priceLabel = widgets::Label(*price, {.fontSize = 20, .bold = true});
      button->priceNode = &price->gameObject();
      b->onClick.AddListener([button] { button->OnClickColor(); });
      button->onSelectColor.AddListener([scroller](const ItemColor* c) {
        // The scroller refreshes its marks before the owner's callback runs.
        scroller->OnSelectColor(c);
        if (scroller->onSelectColor) scroller->onSelectColor(c);
      });
      row->colorButtons.push_back(button);
    }
    return rowBox;
  };
  scroller->listView->bindItem = [scroller](engine::RectTransform& item, int index) {
    if (auto* row = item.gameObject().GetComponent<BikeColorRow>())
      row->Init(*scroller, index * BikeColorScroller::NumberOfColorsPerRow);
  };
  return scroller;
}
