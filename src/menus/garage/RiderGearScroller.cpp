/*
 * Runs the garage's rider gear picker: a recycling list of gear tiles under brand headers, and a
 * second list that picks the brand. UpdateList flattens the ordered decals into two parallel
 * lists, one entry per cell and two slots per cell, and BindCell hands the slots to pooled tiles
 * as they scroll into view. Selection lives in the shared item data, not in the tiles, so it
 * survives recycling. A tap on a tile changes the preview rider and reports to the scroller, which
 * updates the items and refreshes the visible tiles. The tile's button then equips, buys or
 * explains. The brand list hands its choice to a callback.
 */
#include "menus/garage/RiderGearScroller.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/GameObject.h"
#include "engine/render/QualityUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/GarageStoreManager.h"
#include "menus/garage/ColorPickerButton.h"
#include "menus/garage/CustomizationMenuPreviewSelection.h"
#include "menus/garage/GarageTweens.h"
#include "menus/garage/RiderGearEquipmentCustomization.h"
#include "menus/store/CustomizationMenuBuyPopup.h"
#include "menuscene/GearIconRenderer.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// Null objects are skipped, and so are those already in the wanted state, which keeps repeated
// tile refreshes from switching anything on or off again.
void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

// The cast to unsigned char matters for bytes above 127, which may be negative as plain char and
// are then not valid input for tolower.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

const engine::Color kTileBack{0.1f, 0.12f, 0.18f, 0.92f};

// A vertical recycling list over parent's area.
engine::RecyclingList* MakeList(engine::RectTransform& parent, const char* name) {
  // One object serves as viewport, mask and drag area, and the content is its child, so cells that
  // reach past the area are clipped.
  engine::RectTransform* view = widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}});
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = view;
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  // The list's gaps still take drags.
  widgets::Panel(*view, {.color = engine::Color(0, 0, 0, 0), .raycastTarget = true, .plain = true});
  return view->gameObject().AddComponent<engine::RecyclingList>();
}

}  // namespace

// ---------------------------------------------------------------- the action button

void CustomizationMenuItemButton::SetStatus(ButtonStatus s) {
  // Returning early is fine for a button that was shown or hidden in between, because ShowButton
  // sets the interactable state itself.
  if (s == status_) return;
  status_ = s;
  UpdateButtonVisuals();
}

// Equip and EquipAlt differ in style alone, so they share one name.
const char* CustomizationMenuItemButton::Name(ButtonStatus s) {
  switch (s) {
    case ButtonStatus::Equip:
    case ButtonStatus::EquipAlt:
      return "equip";
    case ButtonStatus::Equipped:
      return "equipped";
    case ButtonStatus::Buy:
      return "buy";
    case ButtonStatus::Info:
      return "info";
    default:
      return "none";
  }
}

// Turns the status into style, label and interactable state. None returns before anything is
// touched, so the button keeps its former look.
void CustomizationMenuItemButton::UpdateButtonVisuals() {
  using S = NormalizedButton::Status;
  struct Look {
    S style;
    const char* term;
    bool interactable;
  };
  Look look{};
  switch (status_) {
    case ButtonStatus::Equip:
      look = {S::Positive, "General/Button/Equip", true};
      break;
    case ButtonStatus::Equipped:
      look = {S::Disabled, "General/Button/Equipped", false};
      break;
    case ButtonStatus::Buy:
      look = {S::Positive, "Store/OfferBuy", true};
      break;
    case ButtonStatus::Info:
      look = {S::Secondary, "Menus/EventTracks/MoreInfo", true};
      break;
    case ButtonStatus::EquipAlt:
      look = {S::Secondary, "General/Button/Equip", true};
      break;
    case ButtonStatus::None:
      return;
  }
  if (button) {
    // The Disabled style is not stored as the default, which therefore stays on the last enabled
    // style.
    if (look.style != S::Disabled) button->defaultStatus = look.style;
    button->SetStatus(look.style);
    // A status change on a hidden button must not make it clickable, hence the test of isShowing.
    button->SetInteractable(look.interactable && isShowing);
  }
  if (buttonText) buttonText->SetText(LocalizationManager::GetTranslation(look.term));
}

// Moves, fades and switches the button in one step, without a tween. isShowing is set first
// because later status changes and SelectedChanged read it.
void CustomizationMenuItemButton::ShowButton(bool show) {
  isShowing = show;
  if (auto* rt = engine::AsRect(transform()))
    rt->SetAnchoredPosition({0, float(show ? openYPosition : closedYPosition)});
  if (buttonCanvasGroup) buttonCanvasGroup->alpha = show ? 1 : 0;
  // An equipped item has nothing left to do, so its button stays inert even while it is shown.
  if (button) button->SetInteractable(show && status_ != ButtonStatus::Equipped);
  SetActive(&gameObject(), show);
}

namespace {

CustomizationMenuItemButton* MakeItemButton(engine::RectTransform& parent, const char* name, engine::Vector2 size) {
  // The label starts empty and gets its text from UpdateButtonVisuals once a status is set.
  auto parts = WidgetTemplates::BuildNormalizedButton(parent, name, "", NormalizedButton::Status::Positive, size);
  auto* b = parts.button->gameObject().AddComponent<CustomizationMenuItemButton>();
  b->button = parts.button;
  b->buttonText = parts.label;
  if (parts.label) parts.label->fontSize = 30;
  b->buttonCanvasGroup = parts.button->gameObject().AddComponent<engine::CanvasGroup>();
  return b;
}

}  // namespace

// ---------------------------------------------------------------- tiles

RiderGearItem* RiderGearItem::Make(engine::RectTransform& parent, RiderGearScroller& scroller) {
  // Builds the tile once for its pooled cell; SetData fills it later, again and again. The border
  // is a full-size panel behind an inner one inset by 6 on each side, so on a 290 by 310 tile the
  // inner panel is 278 by 298 and a frame of 6 shows the status colour.
  engine::RectTransform* box = widgets::Box(parent, {.name = "Tile", .size = {290, 310}});
  auto* tile = box->gameObject().AddComponent<RiderGearItem>();
  tile->scroller = &scroller;
  tile->borderImage = widgets::Panel(*box, {.color = tile->lockedColor, .raycastTarget = true, .plain = true});
  auto* click = box->gameObject().AddComponent<engine::Button>();
  click->targetGraphic = tile->borderImage;
  RiderGearItem* t = tile;
  // A plain pointer is enough here: the button sits on the tile's own object, so the two share one
  // lifetime.
  click->onClick.AddListener([t] { t->OnClickItem(); });
  engine::RectTransform* inner = widgets::Box(*box, {.name = "Inner", .stretch = widgets::Insets{6, 6, 6, 6}});
  widgets::Panel(*inner, {.color = kTileBack, .plain = true});
  engine::RectTransform* glow = widgets::Box(*box, {.name = "Glow", .position = {0, 30}, .size = {200, 200}});
  widgets::Panel(*glow, {.color = engine::Color(1, 1, 1, 0.12f), .plain = true});
  tile->glowCanvasGroup = glow->gameObject().AddComponent<engine::CanvasGroup>();
  engine::RectTransform* pic = widgets::Box(*box, {.name = "Picture", .position = {0, 30}, .size = {185, 185}});
  tile->itemImage = pic->gameObject().AddComponent<engine::RawImage>();
  // The picture takes no taps, leaving them to the border graphic that the tile's button uses as
  // its target.
  tile->itemImage->raycastTarget = false;
  tile->itemNameText =
      widgets::Label(*widgets::Box(*box, {.name = "Name", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {270, 60}}),
                     {.fontSize = 26, .bold = true});
  engine::RectTransform* lock =
      widgets::Box(*box, {.name = "Lock", .anchor = {1, 1}, .position = {-30, -30}, .size = {40, 40}});
  widgets::Label(*lock, {.fontSize = 30, .color = {1, 0.85f, 0.3f, 1}, .text = "$"});
  tile->lockIcon = &lock->gameObject();
  engine::RectTransform* worn =
      widgets::Box(*box, {.name = "Equipped", .anchor = {0, 1}, .position = {30, -30}, .size = {40, 40}});
  widgets::Panel(*worn, {.color = tile->equippedColor, .plain = true});
  tile->equippedIcon = &worn->gameObject();
  // The colour holder sits under the picture's right edge.
  tile->colorContainer =
      widgets::Box(*box, {.name = "Colors", .anchor = {1, 0.5f}, .position = {-40, 42}, .size = {60, 130}});
  tile->primaryColorPicker =
      ColorPickerButton::Make(*tile->colorContainer, "PrimaryColorPicker", ColorPickerButton::ColorTarget::Primary);
  engine::AsRect(tile->primaryColorPicker->transform())->SetAnchoredPosition({0, 32});
  tile->secondaryColorPicker =
      ColorPickerButton::Make(*tile->colorContainer, "SecondaryColorPicker", ColorPickerButton::ColorTarget::Secondary);
  engine::AsRect(tile->secondaryColorPicker->transform())->SetAnchoredPosition({0, -32});
  // Both pickers share the scroller's one foldout. The pointer is copied now, so a foldout given
  // to the scroller later would not reach tiles that already exist.
  tile->primaryColorPicker->colorPickerFoldout = scroller.colorFoldout;
  tile->secondaryColorPicker->colorPickerFoldout = scroller.colorFoldout;
  engine::RectTransform* buttonHolder = widgets::Box(*box, {.name = "ButtonHolder", .size = {260, 70}});
  tile->itemButton = MakeItemButton(*buttonHolder, "ItemActionButton", {250, 64});
  // The positions are set before ShowButton below, which reads the closed one.
  tile->itemButton->openYPosition = -100;
  tile->itemButton->closedYPosition = -68;
  tile->itemButton->button->onClick.AddListener([t] { t->OnClickItemButton(); });
  tile->itemButton->ShowButton(false);
  // The tile stays inactive until BindCell finds an item for it.
  box->gameObject().SetActive(false);
  return tile;
}

// A set counts as owned when none of its pieces is missing, so one unowned piece shows the whole
// set as locked.
bool RiderGearItem::Owned() const {
  if (!itemData || !itemData->decal) return false;
  if (!itemData->isWatchingSets) return itemData->decal->isOwned();
  for (const auto& piece : RiderGears().riderGearDecalBySetDict[itemData->decal->decalSetName])
    if (!piece->isOwned()) return false;
  return true;
}

// Binds the tile to an item, or empties it when the item is null, as BindCell does for blank
// slots. The same item may be bound again; its callback is then set anew and the tile redrawn.
void RiderGearItem::SetData(const std::shared_ptr<RiderGearItemData>& item, int32_t index) {
  // The item left behind may live on in the list, and without this it would go on calling a tile
  // that now shows something else.
  if (itemData && itemData != item) itemData->selectedChanged = nullptr;
  itemData = item;
  if (!item) return;
  RiderGearItem* self = this;
  item->selectedChanged = [self](bool selected) { self->SelectedChanged(selected); };
  gameObject().name = "[Item] " + item->decal->name;
  // The index is the slot in the scroller's itemList, by which OnItemSelected finds the tapped
  // item.
  DataIndex = index;
  InitItem();
}

// Sets the colour holder at once, for a tile that has just been bound. A selected decal with its
// own masks gets y -42 and is shown; an unselected one, or one with the default mask, gets 42 and
// is hidden.
void RiderGearItem::PlaceColors(bool open) {
  if (!colorContainer || !itemData) return;
  // A slide still running for the previous item would otherwise move the holder again after it has
  // been placed.
  engine::Tweens::Kill(colorContainer);
  const bool masks = !itemData->decal->isDefaultMask();
  colorContainer->SetAnchoredPosition({-40, open && masks ? -42.0f : 42.0f});
  SetActive(&colorContainer->gameObject(), open && masks);
}

// The animated counterpart of PlaceColors, for a tile the player has just picked or left. Decals
// with the default mask have no colours to choose, so nothing moves.
void RiderGearItem::SlideColors(bool open) {
  if (!colorContainer || !itemData || itemData->decal->isDefaultMask()) return;
  engine::GameObject& holder = colorContainer->gameObject();
  // Made active before the slide starts, since the last fold-away may have switched it off.
  if (open) holder.SetActive(true);
  engine::Tween slide = garagetweens::MoveTo(*colorContainer, {-40, open ? -45.0f : 45.0f}, kColorSlideSeconds,
                                             open ? engine::Ease::OutCirc : engine::Ease::InCirc);
  // Folded away it is hidden, so nothing rests outside the tile.
  if (!open)
    slide.OnComplete([held = engine::Handle<engine::GameObject>(&holder)] {
      if (engine::GameObject* h = held.Get()) h->SetActive(false);
    });
}

// Brings the border to currentColor, by a fade or at once. A plain refresh during a fade must not
// cut it short, so a running fade is continued, or replaced by a new one if the colour has changed
// since.
void RiderGearItem::ShowBorder(bool tween) {
  if (!borderImage) return;
  if (tween || borderTween_.IsActive()) {
    // After a tap, SelectedChanged starts a fade and the scroller then refreshes the same tile
    // without one. The target is equal, so the fade runs on instead of starting over.
    if (borderTween_.IsActive() && borderTarget_ == currentColor) return;
    borderTarget_ = currentColor;
    borderTween_ = garagetweens::TintTo(*borderImage, currentColor, kBorderSeconds, engine::Ease::OutQuad);
    return;
  }
  borderImage->color = currentColor;
}

void RiderGearItem::PlaySelectAnimation() {
  if (itemImage) garagetweens::ScaleTo(itemImage->transform(), kPickedScale, kPickSeconds, engine::Ease::OutBack);
}

void RiderGearItem::PlayUnselectAnimation() {
  if (itemImage) garagetweens::ScaleTo(itemImage->transform(), 1, kPickSeconds, engine::Ease::OutQuad);
}

// Takes an icon that had to be rendered first. Cached icons do not come this way: InitItem shows
// them at full strength, without a fade.
void RiderGearItem::OnIconArrived(engine::TextureRef texture) {
  if (!itemImage) return;
  itemImage->texture = std::move(texture);
  engine::Color tint = Owned() ? engine::Color::white() : lockedRenderColor;
  // The fade starts from clear but already carries the owned or locked tint, so the colour does
  // not jump when the fade ends.
  tint.a = 0;
  itemImage->color = tint;
  garagetweens::FadeGraphicTo(*itemImage, 1, kIconFadeSeconds, engine::Ease::OutCubic);
  if (glowCanvasGroup) {
    glowCanvasGroup->alpha = 0;
    garagetweens::FadeTo(*glowCanvasGroup, 1, kIconFadeSeconds, engine::Ease::OutCubic);
  }
}

// Resets all that a recycled tile may carry over from its last item, then shows the new one
// without animation. The order matters: old tweens are stopped before values are written, and
// SetStatus comes last because it needs the picture, the button and the border in their fresh
// state.
void RiderGearItem::InitItem() {
  if (!itemData) return;
  const RiderGearDecal& decal = *itemData->decal;
  if (itemNameText) itemNameText->SetText(itemData->isWatchingSets ? decal.localizedSetName() : decal.localizedName());
  currentColor = lockedColor;
  if (itemImage) {
    // A recycled tile shows its new item at once: no fade or growth of the last one goes on.
    engine::Tweens::Kill(itemImage);
    engine::Tweens::Kill(&itemImage->transform());
    // An item that scrolls back into view while selected takes its enlarged size directly, without
    // playing the pick animation again.
    const float scale = itemData->Selected() ? kPickedScale : 1;
    itemImage->transform().SetLocalScale(engine::Vector3(scale, scale, 1));
    itemImage->texture = nullptr;
    itemImage->color = engine::Color(1, 1, 1, 0);
  }
  if (glowCanvasGroup) {
    engine::Tweens::Kill(glowCanvasGroup);
    glowCanvasGroup->alpha = 0;
  }
  // Numbers this binding. The same item can be bound twice, which the item pointer cannot tell
  // apart; the number lets an answer to the earlier request be dropped.
  const uint64_t ask = ++iconAsk_;
  if (!QualityUtil::doNotShowPreviewDecal()) {
    auto cache = RiderGearIconCacheManager::Shared();
    const auto [found, texture] = cache->TryToGetIcon(RiderGearIconCacheManager::Key(decal, itemData->isWatchingSets));
    // There are three outcomes: a cached texture is shown at once, an unknown key starts a render,
    // and a known key without a texture leaves the picture clear and asks for nothing.
    if (found && texture) {
      itemImage->texture = texture;
      itemImage->color = engine::Color::white();
      if (glowCanvasGroup) glowCanvasGroup->alpha = 1;
    } else if (!found) {
      // The answer may come after the tile is gone, so the callback holds a handle that can turn
      // null.
      engine::Handle<RiderGearItem> self(this);
      // Holding the item keeps its address from being reused, so the pointer comparison in the
      // callback cannot match a newer item by chance.
      const std::shared_ptr<RiderGearItemData> asked = itemData;
      cache
          ->RenderIcon({}, decal, RiderGearIconCacheManager::kIconSize, RiderGearIconCacheManager::kIconSize,
                       itemData->isWatchingSets)
          .Then([self, asked, ask](engine::TextureRef texture) {
            RiderGearItem* tile = self.Get();
            // A recycled tile shows another item by now.
            if (!tile || tile->itemData != asked || tile->iconAsk_ != ask || !tile->itemImage) return;
            tile->OnIconArrived(std::move(texture));
          });
    }
  }
  if (itemButton) itemButton->ShowButton(itemData->Selected());
  PlaceColors(itemData->Selected());
  // A recycled tile shows its new item's border at once.
  if (borderImage) engine::Tweens::Kill(borderImage);
  // With the handle cleared, ShowBorder sees no active fade and writes the colour directly.
  borderTween_ = {};
  SetStatus();
}

void RiderGearItem::SetStatus() { SetStatus(false); }

// Recomputes whatever depends on ownership, wear and selection; it is called after a bind, after a
// tap and on the scroller's refreshes. tweenBorder asks for a faded border, and the overload
// without it is the plain refresh.
void RiderGearItem::SetStatus(bool tweenBorder) {
  if (!itemData) return;
  const RiderGearDecal& decal = *itemData->decal;
  const bool owned = Owned();
  // Worn refers to the saved rider, so trying an item on does not mark it as equipped.
  const bool worn = RiderGearEquipmentCustomization::IsGearEquipped(decal, itemData->isWatchingSets);
  SetActive(lockIcon, !owned);
  // The first match wins: selected, then worn, then owned, then locked. A selected item that is
  // also worn has the selected border, while its equipped mark is still shown below.
  currentColor = itemData->Selected() ? selectedColor : worn ? equippedColor : owned ? ownedColor : lockedColor;
  ShowBorder(tweenBorder);
  // Without a texture the image stays clear; OnIconArrived applies the tint when the icon comes.
  if (itemImage && itemImage->texture) {
    engine::Color tint = owned ? engine::Color::white() : lockedRenderColor;
    tint.a = itemImage->color.a;  // a fading icon keeps fading
    itemImage->color = tint;
  }
  using S = CustomizationMenuItemButton::ButtonStatus;
  // Worn comes before owned, and buying is offered for what is not owned. An unowned decal that
  // cannot be bought gets Info, which leads to the explanation of how it is obtained.
  if (itemButton) itemButton->SetStatus(worn ? S::Equipped : owned ? S::Equip : decal.isPurchasable ? S::Buy : S::Info);
  SetActive(equippedIcon, worn);
  if (!decal.isDefaultMask()) {
    // In the set view the pickers work on the Set type, not on the type of the piece that stands
    // for the set.
    const RiderGearType type = itemData->isWatchingSets ? RiderGearType::Set : decal.type;
    if (primaryColorPicker) primaryColorPicker->InitRiderGear(type);
    if (secondaryColorPicker) secondaryColorPicker->InitRiderGear(type);
  }
}

// Runs when the bound item's selection is reported. Selecting changes the border alone, as
// OnClickItem plays the rest; deselecting also folds the tile up.
void RiderGearItem::SelectedChanged(bool selected) {
  if (!itemData) return;
  SetStatus(true);
  // OnItemSelected clears the mark on all other items, including those that were not selected. The
  // shown button singles out the tile that was open, so the others play no closing animation.
  if (!selected && itemButton && itemButton->isShowing) {
    PlayUnselectAnimation();
    SlideColors(false);
    itemButton->ShowButton(false);
  }
}

// Tries the item on and opens the tile. A second tap on a selected item does nothing, so the
// preview is not dressed again.
void RiderGearItem::OnClickItem() {
  if (!itemData || itemData->Selected()) return;
  RiderGearClick("preview_item", *itemData->decal, itemData->isWatchingSets);
  RiderGearEquipmentCustomization::PreviewItems(*itemData->decal, itemData->isWatchingSets);
  // The scroller marks this item as selected and the former one as not, which folds the old tile
  // before this one opens. The closing SetStatus relies on that mark for the border colour.
  if (scroller) scroller->OnItemSelected(this);
  PlaySelectAnimation();
  SlideColors(true);
  if (itemButton) itemButton->ShowButton(true);
  SetStatus();
}

// Acts on the status the button shows, so the player gets what the label promised.
void RiderGearItem::OnClickItemButton() {
  if (!itemData || !itemButton) return;
  using S = CustomizationMenuItemButton::ButtonStatus;
  switch (itemButton->Status()) {
    case S::Info:
      OnClickMoreInfo();
      break;
    case S::Buy:
      RiderGearClick("buy_item", *itemData->decal, itemData->isWatchingSets);
      // This opens a popup and returns. The refresh below therefore does not wait for the
      // purchase; the popup's callback does its own refresh later.
      OnClickBuy();
      break;
    case S::Equip:
      RiderGearClick("equip_item", *itemData->decal, itemData->isWatchingSets);
      RiderGearEquipmentCustomization::EquipItems(*itemData->decal, itemData->isWatchingSets);
      break;
    default:
      break;
  }
  SetStatus();
  // Null leaves the selection as it is; it refreshes the preview selection and the visible tiles,
  // whose worn marks may have moved.
  if (scroller) scroller->OnItemSelected(nullptr);
}

// In the set view the popup gets the ids of the set's pieces, otherwise the single decal's id.
void RiderGearItem::OnClickBuy() {
  std::vector<std::string> ids;
  if (itemData->isWatchingSets)
    for (const auto& piece : RiderGears().riderGearDecalBySetDict[itemData->decal->decalSetName])
      ids.push_back(piece->id);
  else
    ids.push_back(itemData->decal->id);
  CustomizationMenuBuyPopup* popup = CustomizationMenuBuyPopup::Open();
  if (!popup) return;
  // By the time the popup calls back, this tile may show another item or be gone. The callback
  // therefore keeps the item itself and a handle to the scroller, and does not touch the tile.
  std::shared_ptr<RiderGearItemData> item = itemData;
  engine::Handle<RiderGearScroller> list(scroller);
  popup->InitRiderGear(ids, item->isWatchingSets, [item, list] {
    // Equipping works without the scroller; the list is refreshed only if it still exists.
    RiderGearEquipmentCustomization::EquipItems(*item->decal, item->isWatchingSets);
    if (RiderGearScroller* s = list.Get()) s->OnItemSelected(nullptr);
  });
}

void RiderGearItem::OnClickMoreInfo() {
  std::vector<const RiderGearDecal*> decals;
  if (itemData->isWatchingSets)
    for (const auto& piece : RiderGears().riderGearDecalBySetDict[itemData->decal->decalSetName])
      decals.push_back(piece.get());
  else
    decals.push_back(itemData->decal);
  ShowRiderGearExplanation(decals);
}

// ---------------------------------------------------------------- the gear list

namespace {

// One pooled cell holds a header and a row of two tiles; binding shows the one its cell needs.
struct GearCell : engine::Component {
  engine::GameObject* header = nullptr;
  engine::Text* headerText = nullptr;
  engine::GameObject* row = nullptr;
  // Filled when the cell is created, before its first bind, and kept for the cell's lifetime.
  RiderGearItem* tiles[RiderGearScroller::numberOfItemsPerRow] = {};
};

}  // namespace

// Builds the list and gives it three callbacks: one creates a pooled cell, one fills it for an
// index, and one tells its height. They hold the plain scroller pointer, which works because the
// list is a child of the scroller's object.
RiderGearScroller* RiderGearScroller::Make(engine::RectTransform& parent) {
  engine::RectTransform* area = widgets::Box(parent, {.name = "GearList", .stretch = widgets::Insets{}});
  auto* scroller = area->gameObject().AddComponent<RiderGearScroller>();
  scroller->listView = MakeList(*area, "GearListView");
  engine::RectTransform* none = widgets::Box(*area, {.name = "NoItems", .size = {560, 120}});
  widgets::Label(*none, {.fontSize = 34, .term = "Menu/CustomizationMenu/NoItems"});
  scroller->noItemsTextObject = &none->gameObject();
  none->gameObject().SetActive(false);
  RiderGearScroller* s = scroller;
  scroller->listView->createItem = [s](engine::RectTransform& content) {
    engine::RectTransform* cell = engine::AsRect(*engine::CreateUIObject("Cell", &content));
    auto* parts = cell->gameObject().AddComponent<GearCell>();
    // Header and row both stretch over the whole cell, so whichever is shown takes the height that
    // GetCellViewSize reports.
    engine::RectTransform* header = widgets::Box(*cell, {.name = "Header", .stretch = widgets::Insets{}});
    widgets::Panel(*header, {.color = engine::Color(0.05f, 0.07f, 0.12f, 0.85f), .plain = true});
    parts->headerText =
        widgets::Label(*widgets::Box(*header, {.name = "Brand", .stretch = widgets::Insets{20, 0, 20, 0}}),
                       {.fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
    parts->header = &header->gameObject();
    engine::RectTransform* row = widgets::Box(*cell, {.name = "Row", .stretch = widgets::Insets{}});
    for (int i = 0; i < numberOfItemsPerRow; ++i) {
      parts->tiles[i] = RiderGearItem::Make(*row, *s);
      // The two centres are 300 apart and a tile is 290 wide, which leaves a gap of 10 between
      // them.
      engine::AsRect(parts->tiles[i]->transform())->SetAnchoredPosition({i == 0 ? -150.0f : 150.0f, 0});
    }
    parts->row = &row->gameObject();
    return cell;
  };
  scroller->listView->bindItem = [s](engine::RectTransform& cell, int index) { s->BindCell(cell, index); };
  scroller->listView->cellSizeOf = [s](int index) { return s->GetCellViewSize(index); };
  return scroller;
}

// Arms the special opening scroll position once; UpdateList uses it up on its first pass with a
// list view.
void RiderGearScroller::CheckInitialization() {
  if (initialized) return;
  initialized = true;
  firstInitScrollAnimation = true;
}

float RiderGearScroller::GetCellViewSize(int cell) const {
  if (cell < 0 || static_cast<size_t>(cell) >= headerAndRowList.size()) return 100;
  return std::holds_alternative<RiderGearHeaderData>(headerAndRowList[static_cast<size_t>(cell)]) ? kHeaderHeight
                                                                                                  : kRowHeight;
}

// Rebuilds both lists for a tab. The decals must arrive grouped by brand, because a header is
// added wherever the brand changes; a brand scattered over the input would get several headers. An
// empty input shows the "no items" text and leaves a list without cells.
void RiderGearScroller::UpdateList(const std::vector<const RiderGearDecal*>& decals, RiderGearType type) {
  CheckInitialization();
  gearType = type;
  SetActive(noItemsTextObject, decals.empty());
  // Old items can outlive the list, since tiles and an open buy popup share them. Cutting their
  // callbacks keeps them from changing tiles that are about to show new items.
  for (auto& slot : itemList)
    if (auto* item = std::get_if<std::shared_ptr<RiderGearItemData>>(&slot)) (*item)->selectedChanged = nullptr;
  itemList.clear();
  headerAndRowList.clear();
  decalCount_ = static_cast<int>(decals.size());
  size_t i = 0;
  while (i < decals.size()) {
    // Letter case is ignored when grouping, so spellings that differ in case share a header, which
    // shows the first decal's spelling.
    const std::string brand = Lower(decals[i]->brand);
    RiderGearHeaderData header{decals[i]->brand, GarageBrandsData{}.GetTextureForBrand(decals[i]->brand).value_or("")};
    itemList.emplace_back(header);
    // The blank fills the header's second slot, so that a cell's slots begin at twice its index.
    // For a first brand with three decals the cells are header, row, row and the slots are header,
    // blank, d0, d1, d2, blank; the next header is cell 3 and slot 6.
    itemList.emplace_back(std::monostate{});
    headerAndRowList.emplace_back(header);
    size_t end = i;
    while (end < decals.size() && Lower(decals[end]->brand) == brand) ++end;
    for (size_t k = i; k < end; k += numberOfItemsPerRow) {
      for (size_t j = k; j < k + numberOfItemsPerRow; ++j) {
        if (j < end) {
          auto item = std::make_shared<RiderGearItemData>();
          item->decal = decals[j];
          item->isWatchingSets = type == RiderGearType::Set;
          itemList.emplace_back(item);
        } else {
          // An odd last decal gets a blank partner; BindCell hides the tile for it.
          itemList.emplace_back(std::monostate{});
        }
      }
      headerAndRowList.emplace_back(RiderGearRowData{});
    }
    i = end;
  }
  if (!listView) return;
  listView->SetScrollPosition(0);
  listView->SetItemCount(GetNumberOfCells());
  // maxScrollPosition depends on the new count, so it is read after SetItemCount. The first list
  // opens at the kFirstScroll share of the way down, later ones at the top.
  listView->SetScrollPosition(firstInitScrollAnimation ? kFirstScroll * listView->maxScrollPosition() : 0);
  firstInitScrollAnimation = false;
}

// Fills a pooled cell for its index. The cell may have shown the other kind before, so header and
// row are both switched each time.
void RiderGearScroller::BindCell(engine::RectTransform& cell, int index) {
  auto* parts = cell.gameObject().GetComponent<GearCell>();
  if (!parts || index < 0 || static_cast<size_t>(index) >= headerAndRowList.size()) return;
  // Matches the two slots per cell that UpdateList lays out: cell 2 starts at slot 4, and its
  // second tile is slot 5.
  const size_t first = static_cast<size_t>(index) * 2;
  if (const auto* header = std::get_if<RiderGearHeaderData>(&headerAndRowList[static_cast<size_t>(index)])) {
    cell.gameObject().name = "[Header] " + header->brandName;
    SetActive(parts->header, true);
    SetActive(parts->row, false);
    if (parts->headerText) parts->headerText->SetText(header->brandName);
    return;
  }
  cell.gameObject().name = "Row";
  SetActive(parts->header, false);
  SetActive(parts->row, true);
  for (int k = 0; k < numberOfItemsPerRow; ++k) {
    RiderGearItem* tile = parts->tiles[k];
    const auto* item =
        first + k < itemList.size() ? std::get_if<std::shared_ptr<RiderGearItemData>>(&itemList[first + k]) : nullptr;
    // A blank slot hides its tile and passes null on, so that the tile lets go of the item it had.
    SetActive(&tile->gameObject(), item != nullptr);
    if (item)
      tile->SetData(*item, static_cast<int32_t>(first + k));
    else
      tile->SetData(nullptr, -1);
  }
}

// With a tile, makes its item the single selected one and adds it to the preview selection.
// Without one, the selection stays and the preview selection is refreshed.
void RiderGearScroller::OnItemSelected(RiderGearItem* tile) {
  if (tile && tile->itemData) {
    const int32_t selected = tile->DataIndex;
    // Walks the data rather than the tiles, so a selected item that has scrolled out of view is
    // cleared too.
    for (size_t i = 0; i < itemList.size(); ++i)
      if (auto* item = std::get_if<std::shared_ptr<RiderGearItemData>>(&itemList[i]))
        (*item)->SetSelected(static_cast<int32_t>(i) == selected);
    if (selectionPreview) selectionPreview->AddItemToPreview(tile->itemData.get());
  } else if (selectionPreview) {
    selectionPreview->RefreshPreviewSelection();
  }
  // Needed for the other tiles as well, because equipping one item can take the worn mark from
  // another.
  RefreshActiveCellViews();
}

// Updates the bound tiles in view without rebinding them, so icons and running animations are left
// alone. Cells out of view need nothing, as binding them computes their status anew.
void RiderGearScroller::RefreshActiveCellViews() {
  if (!listView) return;
  for (int i = listView->firstVisible(); i < listView->lastVisible(); ++i)
    if (engine::RectTransform* cell = listView->ItemFor(i))
      if (auto* parts = cell->gameObject().GetComponent<GearCell>())
        for (RiderGearItem* tile : parts->tiles)
          if (tile->gameObject().activeSelf()) tile->SetStatus();
}

// Glides to the first cell, then refreshes the tiles that are in view on arrival.
void RiderGearScroller::ScrollToTop() {
  if (!listView) return;
  RiderGearScroller* s = this;
  listView->JumpToDataIndex(0, 0, 0, 1.0f, engine::Ease::OutCirc, [s] { s->RefreshActiveCellViews(); });
}

// Gives null when nothing is selected. The list shares ownership of the item, so the pointer
// should not be kept past the next UpdateList.
const RiderGearItemData* RiderGearScroller::SelectedItem() const {
  for (const auto& slot : itemList)
    if (const auto* item = std::get_if<std::shared_ptr<RiderGearItemData>>(&slot))
      if ((*item)->Selected()) return item->get();
  return nullptr;
}

// ---------------------------------------------------------------- brands

namespace {

struct BrandCell : engine::Component {
  engine::Image* border = nullptr;
  engine::Text* text = nullptr;
  // The brand the cell shows now, rewritten at each bind. The click listener reads it at tap time,
  // so a recycled cell reports its current brand; -1 is refused by OnClickBrand.
  int index = -1;
};

}  // namespace

// Builds the brand list with cells of one fixed height, so unlike the gear list it needs no size
// callback.
CustomizationMenuBrandScroller* CustomizationMenuBrandScroller::Make(engine::RectTransform& parent) {
  engine::RectTransform* area = widgets::Box(parent, {.name = "BrandList", .stretch = widgets::Insets{}});
  auto* scroller = area->gameObject().AddComponent<CustomizationMenuBrandScroller>();
  scroller->scrollerRectTransform = area;
  // Remembered before InitBrandScroller moves the area away, as this is where the show animation
  // returns to.
  scroller->shownPosition_ = area->anchoredPosition();
  scroller->scrollerCanvasGroup = area->gameObject().AddComponent<engine::CanvasGroup>();
  scroller->listView = MakeList(*area, "BrandListView");
  scroller->listView->itemHeight = kCellHeight;
  scroller->listView->spacing = 8;
  CustomizationMenuBrandScroller* s = scroller;
  scroller->listView->createItem = [s](engine::RectTransform& content) {
    engine::RectTransform* cell = engine::AsRect(*engine::CreateUIObject("Brand", &content));
    auto* parts = cell->gameObject().AddComponent<BrandCell>();
    parts->border =
        widgets::Panel(*cell, {.color = engine::Color(0.3f, 0.29f, 0.29f, 1), .raycastTarget = true, .plain = true});
    engine::RectTransform* inner = widgets::Box(*cell, {.name = "Inner", .stretch = widgets::Insets{5, 5, 5, 5}});
    widgets::Panel(*inner, {.color = kTileBack, .plain = true});
    parts->text = widgets::Label(*widgets::Box(*cell, {.name = "Text", .stretch = widgets::Insets{8, 0, 8, 0}}),
                                 {.fontSize = 28, .bold = true});
    auto* button = cell->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = parts->border;
    BrandCell* p = parts;
    button->onClick.AddListener([s, p] { s->OnClickBrand(p->index); });
    return cell;
  };
  scroller->listView->bindItem = [s](engine::RectTransform& cell, int index) { s->BindCell(cell, index); };
  return scroller;
}

// Refills the brands and puts the list in its hidden pose, clear and at kHiddenX, from which
// AnimateBrandScroller brings it in. Running tweens are stopped first, or they would overwrite
// that pose.
void CustomizationMenuBrandScroller::InitBrandScroller() {
  if (scrollerCanvasGroup) {
    engine::Tweens::Kill(scrollerCanvasGroup);
    scrollerCanvasGroup->alpha = 0;
  }
  if (scrollerRectTransform) {
    engine::Tweens::Kill(scrollerRectTransform);
    scrollerRectTransform->SetAnchoredPosition({kHiddenX, shownPosition_.y});
  }
  brands.clear();
  auto all = std::make_shared<BrandData>();
  all->brand = kAllBrandsFilter;
  // The entry for all brands comes first and starts out selected, so a fresh list shows no
  // narrowing.
  all->SetSelected(true);
  brands.push_back(all);
  // The set drops repeated names and sorts them by their bytes, so capitals come before small
  // letters.
  std::set<std::string> names;
  for (const auto& d : RiderGears().allRiderGearDecalsList) names.insert(d->brand);
  for (const std::string& name : names) {
    auto b = std::make_shared<BrandData>();
    b->brand = name;
    brands.push_back(b);
  }
  if (listView) listView->SetItemCount(static_cast<int>(brands.size()));
}

// Fades and slides the list in or out together, over the same time. Both tweens run toward a
// target from wherever the list is.
void CustomizationMenuBrandScroller::AnimateBrandScroller(bool show) {
  // Activated before the tweens start, because an earlier hide ends by switching the object off.
  if (show) SetActive(&gameObject(), true);
  if (scrollerCanvasGroup)
    garagetweens::FadeTo(*scrollerCanvasGroup, show ? 1 : 0, show ? kShowSeconds : kHideSeconds,
                         show ? engine::Ease::OutCubic : engine::Ease::InCubic);
  if (!scrollerRectTransform) return;
  engine::Tween slide =
      garagetweens::MoveTo(*scrollerRectTransform, show ? shownPosition_ : engine::Vector2(kHiddenX, shownPosition_.y),
                           show ? kShowSeconds : kHideSeconds, show ? engine::Ease::OutCirc : engine::Ease::InCirc);
  // Hidden once away, so it never rests off the screen.
  if (!show)
    slide.OnComplete([held = engine::Handle<engine::GameObject>(&gameObject())] {
      if (engine::GameObject* g = held.Get()) g->SetActive(false);
    });
}

void CustomizationMenuBrandScroller::BindCell(engine::RectTransform& cell, int index) {
  auto* parts = cell.gameObject().GetComponent<BrandCell>();
  if (!parts || index < 0 || static_cast<size_t>(index) >= brands.size()) return;
  const BrandData& b = *brands[static_cast<size_t>(index)];
  parts->index = index;
  cell.gameObject().name = "[Item] " + b.brand;
  // The first entry holds a filter value and not a name, so a translated label stands in for it;
  // brand names are shown as the catalogue spells them.
  if (parts->text)
    parts->text->SetText(b.brand == kAllBrandsFilter
                             ? LocalizationManager::GetTranslation("Menu/CustomizationMenu/AllBrands")
                             : b.brand);
  if (parts->border)
    parts->border->color = b.Selected() ? engine::Color(0.9294118f, 0.4392157f, 0.2f, 1)
                                        : engine::Color(0.3019608f, 0.2941177f, 0.2941177f, 1);
}

// Marks the tapped brand as the single selected one, redraws the borders, and then reports the
// brand. Entry 0 reports the all-brands filter value. Tapping the selected brand again reports it
// again.
void CustomizationMenuBrandScroller::OnClickBrand(int index) {
  if (index < 0 || static_cast<size_t>(index) >= brands.size()) return;
  for (size_t i = 0; i < brands.size(); ++i) brands[i]->SetSelected(static_cast<int>(i) == index);
  // The borders are coloured in BindCell, so the change of selection shows once the cells are
  // bound again.
  if (listView) listView->RebindAll();
  if (updateBrandFilter) updateBrandFilter(brands[static_cast<size_t>(index)]->brand);
}
