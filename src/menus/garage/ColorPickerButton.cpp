/*
 * Lets the player try and choose colours for rider gear and sled parts. A picker button shows the
 * current colour and, when clicked, opens the foldout with two callbacks: one for a colour, marked
 * as preview or final, and one for closing. Previews are written to the background's visual
 * equipment, not to the saved record. On closing, the picker looks at whether the last colour was
 * a preview to decide if the old look must come back, so a final colour has to be reported before
 * the close. The foldout handles its list, its placement beside the picker, and the equip or buy
 * button.
 */
#include "menus/garage/ColorPickerButton.h"

#include "menus/garage/GarageTweens.h"

#include "core/Assets.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/ColorOrder.h"
#include "menus/garage/GarageTweens.h"
#include "menus/store/CustomizationMenuBuyPopup.h"
#include "menuscene/MenuBackground.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/LayoutWidgets.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace {

using GearMap = ZarnNet::Glimra::UserData::Equipment::Rider::GearMap;

void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

// Returns a reference into the given rider, so the same code serves both the visual and the saved
// equipment.
GearMap& Slot(ZarnNet::Glimra::UserData::Equipment::Rider& rider, ColorPickerButton::ColorTarget target) {
  return target == ColorPickerButton::ColorTarget::Secondary ? rider.riderGearColor1 : rider.riderGearColor0;
}

// The types a picker writes: the six basic ones for a whole set, else its own slot.
std::vector<RiderGearType> Targets(bool fullSet, RiderGearType type) {
  if (fullSet) return {std::begin(kBasicRiderGearTypes), std::end(kBasicRiderGearTypes)};
  // A suit is worn in the jersey's slot; its own type holds nothing the rider shows.
  if (type == RiderGearType::Monosuit) return {RiderGearType::Jersey};
  return {type};
}

// A null colour removes the entries instead of storing an empty id, which puts the gear back to
// having no colour of its own.
void Write(GearMap& map, const std::vector<RiderGearType>& types, const ItemColor* colour) {
  for (RiderGearType t : types) {
    if (colour)
      map[static_cast<int32_t>(t)] = colour->id;
    else
      map.erase(static_cast<int32_t>(t));
  }
}

}  // namespace

// ---------------------------------------------------------------- the picker

ColorPickerButton* ColorPickerButton::Make(engine::RectTransform& parent, const char* name, ColorTarget target) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .size = {56, 56}});
  auto* picker = box->gameObject().AddComponent<ColorPickerButton>();
  picker->colorTarget = target;
  // The border is the lower, clickable panel, and the fill lies on it with an inset of 5. That
  // leaves a ring of 5 around a 46 by 46 fill, and the ring is what gets tinted on selection.
  picker->borderImage = widgets::Panel(*box, {.color = picker->deselectedColor, .raycastTarget = true, .plain = true});
  engine::RectTransform* fill = widgets::Box(*box, {.name = "Fill", .stretch = widgets::Insets{5, 5, 5, 5}});
  picker->backgroundImage = widgets::Panel(*fill, {.color = engine::Color::white(), .plain = true});
  auto* button = box->gameObject().AddComponent<engine::Button>();
  button->targetGraphic = picker->borderImage;
  ColorPickerButton* p = picker;
  button->onClick.AddListener([p] { p->OnColorPickerButtonClicked(); });
  return picker;
}

void ColorPickerButton::ShowColor(const ItemColor* colour) {
  if (!backgroundImage) return;
  // A tint from an earlier close may still be running and would overwrite the colour set here.
  engine::Tweens::Kill(backgroundImage);
  backgroundImage->color = colour ? colour->color : engine::Color::white();
}

// Prepares the picker for a gear type from the look on the background, not from the saved record.
// It does nothing when no visual equipment is there, and the picker then keeps its earlier state.
void ColorPickerButton::InitRiderGear(RiderGearType type) {
  MenuBackground* bg = MenuBackground::current();
  if (!bg || !bg->visualEquipment) return;
  selectedGear = type;
  isFullSet = type == RiderGearType::Set;
  // Sets and suits show the jersey's colours.
  const RiderGearType read = RiderGearTypeHelpers::IsNonBasicRiderGearType(type) ? RiderGearType::Jersey : type;
  const GearMap& map = Slot(bg->visualEquipment->rider, colorTarget);
  auto it = map.find(static_cast<int32_t>(read));
  // No entry gives a null start colour, which ShowColor draws as white.
  startColor = it == map.end() ? nullptr : ItemColors().GetItemColor(it->second);
  ShowColor(startColor);
  itemType = ItemType::Rider;
}

// Prepares the picker for a part of the saved current sled. The colour the player set on the part
// comes first; without one, the part's base colour is matched to a catalogue colour, so the
// foldout can mark it as the equipped one.
void ColorPickerButton::InitSled(const BikePart& part, bool fullSet) {
  isFullSet = fullSet;
  selectedPartId = part.id;
  const bool second = colorTarget == ColorTarget::Secondary;
  auto& saved = PlayerData().equipment.data;
  const auto& bike = saved.currentBike();
  startColor = second ? BikeTools::GetOverrideBikePartColor1(bike, part.id)
                      : BikeTools::GetOverrideBikePartColor0(bike, part.id);
  if (!startColor) {
    BikePartLook look;
    look.decal = BikeTools::GetOverrideBikePartDecal(bike, part.id);
    const engine::Color base = part.GetBaseDiffuseColor(second ? 1 : 0, look);
    for (const auto& c : ItemColors().allColorsList) {
      const float dr = c->color.r - base.r, dg = c->color.g - base.g, db = c->color.b - base.b,
                  da = c->color.a - base.a;
      // The squared distance over all four channels must be under 1e-10, a distance of 0.00001,
      // which allows for float rounding only. One 8-bit step in a single channel is about 0.0039,
      // or 0.000015 squared, and does not match. If nothing matches, the start colour stays null.
      if (dr * dr + dg * dg + db * db + da * da < 1e-10f) {
        startColor = c.get();
        break;
      }
    }
  }
  ShowColor(startColor);
  itemType = ItemType::Sled;
}

// Writes the colour to the visual sled and redraws it. OnColorPickerClosed uses it too, with the
// start colour, to undo a preview.
void ColorPickerButton::PreviewSledColor(const ItemColor& colour) {
  MenuBackground* bg = MenuBackground::current();
  if (!bg || !bg->visualEquipment) return;
  auto& bike = bg->visualEquipment->currentBike();
  const bool second = colorTarget == ColorTarget::Secondary;
  auto write = [&](const std::string& partId) {
    if (second)
      BikeTools::SetOverrideBikePartColor1(bike, partId, colour, -1);
    else
      BikeTools::SetOverrideBikePartColor0(bike, partId, colour, -1);
  };
  if (isFullSet) {
    // A full set colours the fitted parts except the track. The selected part is written
    // separately below, so it gets the colour whatever its type.
    for (const auto& [type, id] : bike.bikePartsIds)
      if (type != static_cast<int32_t>(BikePartType::Track)) write(id);
  }
  if (!selectedPartId.empty()) write(selectedPartId);
  bg->willResetBike = true;
  // Unused assets are released only after the redraw has finished, when the replaced graphics are
  // no longer needed.
  bg->UpdateBikeGraphics().Then([] { engine::Assets::UnloadUnusedAssets(); });
}

void ColorPickerButton::OnColorPickerButtonClicked() {
  if (borderImage) garagetweens::TintTo(*borderImage, selectedColor, kTintSeconds, engine::Ease::OutQuad);
  if (!colorPickerFoldout) return;
  // The foldout keeps these callbacks until the next UpdateFoldout replaces them, so the picker
  // must live as long as the foldout can still call it.
  ColorPickerButton* self = this;
  colorPickerFoldout->UpdateFoldout(
      *engine::AsRect(transform()), startColor,
      [self](const ItemColor* c, bool preview) { self->UpdateColor(c, preview); },
      [self] { self->OnColorPickerClosed(); });
}

// Receives the foldout's choices: a tap on a swatch arrives as a preview, the action button as
// final. Both are remembered in previewColor and isColorPreview, which OnColorPickerClosed reads.
void ColorPickerButton::UpdateColor(const ItemColor* colour, bool preview) {
  if (!colour) return;
  if (itemType == ItemType::Sled) {
    if (preview) {
      PreviewSledColor(*colour);
      if (onColorPreview) onColorPreview();
    }
  } else if (preview) {
    PreviewRiderGearColor(*colour);
    if (onColorPreview) onColorPreview();
  } else {
    UpdateRiderGearColor(*colour);
  }
  previewColor = colour;
  isColorPreview = preview;
}

// Touches only the background's rider, so leaving the foldout without equipping has nothing to
// undo in the saved data.
void ColorPickerButton::PreviewRiderGearColor(const ItemColor& colour) {
  MenuBackground* bg = MenuBackground::current();
  if (!bg || !bg->visualEquipment) return;
  Write(Slot(bg->visualEquipment->rider, colorTarget), Targets(isFullSet, selectedGear), &colour);
  bg->willResetRider = true;
  bg->SetRiderEquipment(bg->visualEquipment->rider);
}

void ColorPickerButton::UpdateRiderGearColor(const ItemColor& colour) {
  auto& record = PlayerData().equipment;
  // Only an owned colour gets into the saved rider. The check is needed here because
  // ReloadFoldoutStatus reports its colour as final without testing ownership.
  if (colour.isOwned()) {
    Write(Slot(record.data.rider, colorTarget), Targets(isFullSet, selectedGear), &colour);
    record.Save();
  } else if (isFullSet) {
    record.Save();
  }
  MenuBackground* bg = MenuBackground::current();
  if (bg && bg->visualEquipment) bg->SetRiderEquipment(bg->visualEquipment->rider);
}

// Settles the picker after the foldout. Suppose the start is red and blue is tapped: closing now
// finds a preview, puts red back on the model and tints the fill red. If blue was equipped first,
// the last report was final, so the model is left alone and the fill turns blue.
void ColorPickerButton::OnColorPickerClosed() {
  const ItemColor* shown =
      isColorPreview && !overrideColorPreview ? startColor : (previewColor ? previewColor : startColor);
  if (isColorPreview) {
    // Puts the look from before the foldout back.
    MenuBackground* bg = MenuBackground::current();
    if (itemType == ItemType::Sled) {
      if (startColor) PreviewSledColor(*startColor);
    } else if (bg && bg->visualEquipment) {
      // With no start colour this erases the previewed entries.
      Write(Slot(bg->visualEquipment->rider, colorTarget), Targets(isFullSet, selectedGear), startColor);
      bg->SetRiderEquipment(bg->visualEquipment->rider);
    }
  }
  if (backgroundImage)
    garagetweens::TintTo(*backgroundImage, shown ? shown->color : engine::Color::white(), kTintSeconds,
                         engine::Ease::OutQuad);
  if (borderImage) garagetweens::TintTo(*borderImage, deselectedColor, kTintSeconds, engine::Ease::OutQuad);
  if (onColorRefreshed) onColorRefreshed();
}

// ---------------------------------------------------------------- the foldout

namespace {

// Widget pointers of one list row, so binding needs no search by name. The row is reused for
// different indices; first is the position in the colour list of its leftmost swatch.
struct SwatchRow : engine::Component {
  engine::GameObject* swatches[ColorPickerFoldout::NumberOfColorsPerRow] = {};
  engine::Image* borders[ColorPickerFoldout::NumberOfColorsPerRow] = {};
  engine::Image* fills[ColorPickerFoldout::NumberOfColorsPerRow] = {};
  engine::GameObject* locks[ColorPickerFoldout::NumberOfColorsPerRow] = {};
  int first = 0;
};

const engine::Color kSwatchSelected{0.9294118f, 0.4392157f, 0.2f, 1};
const engine::Color kSwatchDeselected{0.9f, 0.9f, 0.9f, 1};
const engine::Color kSwatchEquipped{0.4392f, 0.9255f, 0.0941f, 1};

}  // namespace

// Builds the foldout hidden, with its list, action button, close button and side arrows. The
// colours themselves are not loaded here; the first UpdateFoldout does that.
ColorPickerFoldout* ColorPickerFoldout::Make(engine::RectTransform& parent) {
  engine::RectTransform* box = widgets::Box(parent, {.name = "ColorFoldout", .size = {420, 560}});
  auto* foldout = box->gameObject().AddComponent<ColorPickerFoldout>();
  foldout->canvasGroup = box->gameObject().AddComponent<engine::CanvasGroup>();
  // Given the parent as its container and the box as what it may move; PlaceBeside calls it after
  // placing the foldout.
  foldout->adjuster = box->gameObject().AddComponent<UIAutoAdjuster>();
  foldout->adjuster->container = &parent;
  foldout->adjuster->movable = box;
  widgets::Panel(*box, {.color = engine::Color(0.06f, 0.08f, 0.14f, 0.97f), .raycastTarget = true, .plain = true});
  engine::RectTransform* listArea = widgets::Box(
      *box, {.name = "Colors", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -70}, .size = {360, 360}});
  // Clips rows that scroll partly out of the list area.
  listArea->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", listArea));
  auto* scroll = listArea->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = listArea;
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  foldout->listView = listArea->gameObject().AddComponent<engine::RecyclingList>();
  foldout->listView->itemHeight = kRowHeight;
  ColorPickerFoldout* f = foldout;
  // Rows are made empty, without knowing their index. BindRow fills them, again and again as the
  // list reuses them, so nothing that depends on a colour may be set here.
  foldout->listView->createItem = [f](engine::RectTransform& parentRow) {
    engine::RectTransform* row = engine::AsRect(*engine::CreateUIObject("ColorRow", &parentRow));
    auto* parts = row->gameObject().AddComponent<SwatchRow>();
    for (int i = 0; i < NumberOfColorsPerRow; ++i) {
      // Offsets for i = 0, 1 and 2 are -120, 0 and 120. With a width of 100 the outer edges lie at
      // -170 and 170, inside the 360 wide list area.
      engine::RectTransform* s =
          widgets::Box(*row, {.name = "Swatch", .position = {(i - 1) * 120.0f, 0}, .size = {100, 100}});
      parts->borders[i] = widgets::Panel(*s, {.color = kSwatchDeselected, .raycastTarget = true, .plain = true});
      engine::RectTransform* fill = widgets::Box(*s, {.name = "Fill", .stretch = widgets::Insets{7, 7, 7, 7}});
      parts->fills[i] = widgets::Panel(*fill, {.plain = true});
      engine::RectTransform* lock =
          widgets::Box(*s, {.name = "Lock", .anchor = {1, 1}, .position = {-18, -18}, .size = {30, 30}});
      widgets::Label(*lock, {.fontSize = 24, .color = {1, 0.85f, 0.3f, 1}, .outlineWidth = 2, .text = "$"});
      parts->locks[i] = &lock->gameObject();
      auto* button = s->gameObject().AddComponent<engine::Button>();
      button->targetGraphic = parts->borders[i];
      SwatchRow* p = parts;
      // Reads first at the time of the click, not now, because the row may show other colours by
      // then.
      button->onClick.AddListener([f, p, i] { f->OnItemSelected(p->first + i); });
      parts->swatches[i] = &s->gameObject();
    }
    return row;
  };
  foldout->listView->bindItem = [f](engine::RectTransform& row, int index) { f->BindRow(row, index); };
  engine::RectTransform* holder =
      widgets::Box(*box, {.name = "ButtonContainer", .anchor = {0.5f, 0}, .position = {0, -43}, .size = {300, 90}});
  foldout->buttonContainer = &holder->gameObject();
  auto parts = WidgetTemplates::BuildNormalizedButton(*holder, "ColorActionButton", "",
                                                      NormalizedButton::Status::Positive, {280, 80});
  foldout->actionButton = parts.button;
  foldout->actionButtonText = parts.label;
  parts.button->onClick.AddListener([f] { f->OnActionButtonClicked(); });
  widgets::Button(*box,
                  {.box = {.name = "ColorCloseButton", .anchor = {1, 1}, .position = {-40, -38}, .size = {60, 60}},
                   .panel = {.sprite = "button_secondary", .raycastTarget = true},
                   .label = {.fontSize = 34, .bold = true, .text = "X"}})
      ->onClick.AddListener([f] { f->OnClose(); });
  // Makes an arrow for both sides, each with an adjuster of its own. Both start hidden, and
  // PlaceArrow shows the one that suits the side.
  for (Side arrowSide : {Side::Left, Side::Right}) {
    const bool right = arrowSide == Side::Right;
    engine::RectTransform* arrow =
        widgets::Box(*box, {.name = right ? "RightSideArrow" : "LeftSideArrow", .size = {28, 48}});
    widgets::Label(*arrow, {.fontSize = 40, .bold = true, .text = right ? ">" : "<"});
    auto* keep = arrow->gameObject().AddComponent<UIAutoAdjuster>();
    keep->container = &parent;
    keep->movable = arrow;
    (right ? foldout->rightSideArrow : foldout->leftSideArrow) = keep;
    arrow->gameObject().SetActive(false);
  }
  holder->gameObject().SetActive(false);
  box->gameObject().SetActive(false);
  return foldout;
}

// Runs once per foldout, guarded by initialized. The entries point to colours held by the
// catalogue and own nothing.
void ColorPickerFoldout::InitColorScroller(const ItemColor* start) {
  std::vector<const ItemColor*> list;
  for (const auto& c : ItemColors().allColorsList) list.push_back(c.get());
  SortOwnedThenHue(list, [](const ItemColor& c) { return c.isOwned(); });
  colors.clear();
  for (const ItemColor* c : list) colors.push_back({c, false, false});
  equippedColor = start;
  if (listView) {
    // Rounds up so that a partly filled last row counts: 7 colours at 3 per row give (7 + 2) / 3 =
    // 3 rows.
    listView->SetItemCount(static_cast<int>((colors.size() + NumberOfColorsPerRow - 1) / NumberOfColorsPerRow));
    listView->SetScrollPosition(0);
  }
}

// Sorts again after ownership may have changed. The entries are moved whole, so their selected and
// equipped flags stay with their colours, but selectedDataIndex still refers to the old order
// until UpdateEquippedColor finds the colour again.
void ColorPickerFoldout::SortColorList() {
  std::vector<const ItemColor*> list;
  for (const ColorData& c : colors) list.push_back(c.color);
  SortOwnedThenHue(list, [](const ItemColor& c) { return c.isOwned(); });
  std::vector<ColorData> sorted;
  for (const ItemColor* c : list)
    for (const ColorData& d : colors)
      if (d.color == c) {
        sorted.push_back(d);
        break;
      }
  colors = std::move(sorted);
}

void ColorPickerFoldout::BindRow(engine::RectTransform& row, int index) {
  auto* parts = row.gameObject().GetComponent<SwatchRow>();
  if (!parts) return;
  // Must be set on every bind, since the click handlers add their own column to it.
  parts->first = index * NumberOfColorsPerRow;
  for (int i = 0; i < NumberOfColorsPerRow; ++i) {
    const size_t k = static_cast<size_t>(parts->first + i);
    // The last row may have fewer colours than places. With 7 colours at 3 per row, row 2 shows
    // index 6 and hides the places for 7 and 8.
    const bool shown = k < colors.size();
    SetActive(parts->swatches[i], shown);
    if (!shown) continue;
    const ColorData& c = colors[k];
    parts->swatches[i]->name = "Swatch_" + c.color->id;
    parts->fills[i]->color = c.color->color;
    // Equipped wins over selected, so a swatch that is both gets the equipped border.
    parts->borders[i]->color = c.isEquipped ? kSwatchEquipped : c.selected ? kSwatchSelected : kSwatchDeselected;
    SetActive(parts->locks[i], !c.color->isOwned());
  }
}

void ColorPickerFoldout::OnItemSelected(int index) {
  // An index outside the list changes no selection and reports no colour.
  if (index >= 0 && static_cast<size_t>(index) < colors.size()) {
    selectedDataIndex = index;
    // Every flag is rewritten, so exactly one entry is selected afterwards.
    for (size_t i = 0; i < colors.size(); ++i) colors[i].selected = static_cast<int>(i) == index;
    OnColorUpdated(colors[static_cast<size_t>(index)].color);
  }
  if (listView) listView->RebindAll();
}

// Marks the equipped entry and moves the selection to it. The flags are rewritten over the whole
// list, so the mark of the former colour goes, and the rows are bound again to show it.
void ColorPickerFoldout::UpdateEquippedColor(const ItemColor* colour) {
  equippedColor = colour;
  for (size_t i = 0; i < colors.size(); ++i) {
    colors[i].isEquipped = colors[i].color == colour;
    if (colors[i].isEquipped) selectedDataIndex = static_cast<int>(i);
  }
  for (size_t i = 0; i < colors.size(); ++i) colors[i].selected = static_cast<int>(i) == selectedDataIndex;
  if (listView) listView->RebindAll();
}

// Opens the foldout for one picker. The same foldout can serve several pickers, so callbacks,
// colour and place are replaced on each call, while the colour list is kept from the first one.
void ColorPickerFoldout::UpdateFoldout(engine::RectTransform& anchor, const ItemColor* start,
                                       std::function<void(const ItemColor*, bool)> updated,
                                       std::function<void()> closed) {
  // HideFoldout switches off the parent as well, so both have to be switched on again.
  if (engine::Transform* parent = transform().parent()) SetActive(&parent->gameObject(), true);
  SetActive(&gameObject(), true);
  if (!initialized) {
    InitColorScroller(start);
    initialized = true;
  }
  colorUpdatedFunc = std::move(updated);
  colorPickerCloseFunc = std::move(closed);
  currentSelectedColor = start;
  if (!isPreviewOnly) UpdateEquippedColor(start);
  // The order matters: the arrow is a child of the foldout and would be carried away from its
  // place if the foldout moved after it. ShowFoldout then starts from the rest position found
  // here.
  PlaceBeside(anchor);
  PlaceArrow(anchor);
  if (buttonContainer) {
    if (auto* rt = engine::AsRect(buttonContainer->transform())) {
      // Stops a slide still running from the last opening, which would pull the button container
      // away from its hidden position.
      engine::Tweens::Kill(rt);
      rt->SetAnchoredPosition({0, kButtonHiddenY});
    }
    SetActive(buttonContainer, false);
  }
  // Lets the first colour tapped in this opening slide the button in again.
  isShowingActionButton = false;
  ShowFoldout();
}

// Places the foldout on the chosen side of the picker, level with its middle, and then lets the
// adjuster correct the position. The result is stored as the rest position that the opening slide
// ends on.
void ColorPickerFoldout::PlaceBeside(engine::RectTransform& anchor) {
  auto* self = engine::AsRect(transform());
  if (!self) return;
  engine::Vector3 a[4], f[4];
  anchor.GetWorldCorners(a);
  self->GetWorldCorners(f);
  const float anchorWidth = a[2].x - a[0].x;
  const float width = f[2].x - f[0].x;
  // Both offsets are fractions of a width. As an example, a foldout 400 wide with an offset of 0.5
  // beside a picker 60 wide with an offset of 1 moves 200 + 60 = 260 from the picker's centre.
  const float shift = width * foldoutOffset + anchorWidth * foldoutPickerPositionOffset;
  const float centre = (a[0].x + a[2].x) * 0.5f;
  const engine::Vector3 at(side == Side::Right ? centre + shift : centre - shift, (a[0].y + a[2].y) * 0.5f,
                           self->position().z);
  // Taken before the move, so that the change in local position can be added to the anchored one.
  // Going from local (0, 0) to (260, -40) shifts the anchored position by the same amount.
  const engine::Vector3 before = self->localPosition();
  const engine::Vector2 anchored = self->anchoredPosition();
  self->SetPosition(at);
  if (adjuster) adjuster->AutoAdjustPosition();
  // World moves shift only the local position; the layout keeps the anchored one.
  const engine::Vector3 after = self->localPosition();
  restPosition_ = anchored + engine::Vector2(after.x - before.x, after.y - before.y);
  self->SetAnchoredPosition(restPosition_);
}

void ColorPickerFoldout::PlaceArrow(engine::RectTransform& anchor) {
  // The arrow sits on the edge facing the picker: a foldout to the right of it shows its left
  // arrow.
  UIAutoAdjuster* shown = side == Side::Right ? leftSideArrow : rightSideArrow;
  UIAutoAdjuster* other = side == Side::Right ? rightSideArrow : leftSideArrow;
  if (other) SetActive(&other->gameObject(), false);
  if (!shown || !shown->movable) return;
  SetActive(&shown->gameObject(), true);
  engine::Vector3 a[4];
  anchor.GetWorldCorners(a);
  const float shift = (a[2].x - a[0].x) * arrowOffset;
  const float centre = (a[0].x + a[2].x) * 0.5f;
  engine::RectTransform& arrow = *shown->movable;
  const engine::Vector3 before = arrow.localPosition();
  const engine::Vector2 anchored = arrow.anchoredPosition();
  arrow.SetPosition(engine::Vector3(side == Side::Right ? centre + shift : centre - shift, (a[0].y + a[2].y) * 0.5f,
                                    arrow.position().z));
  shown->AutoAdjustPosition();
  // As for the foldout: the layout keeps the anchored position, not the local one.
  const engine::Vector3 after = arrow.localPosition();
  arrow.SetAnchoredPosition(anchored + engine::Vector2(after.x - before.x, after.y - before.y));
}

// A foldout on the right has its picker to the left, so the way back is negative x. Showing starts
// from this offset and hiding moves by it.
engine::Vector2 ColorPickerFoldout::TowardsAnchor() const {
  return {side == Side::Right ? -kShowSlide : kShowSlide, 0};
}

void ColorPickerFoldout::ShowFoldout() {
  auto* self = engine::AsRect(transform());
  if (!self) return;
  // Starts nearer the picker and invisible, then slides out to the rest position while fading in.
  self->SetAnchoredPosition(restPosition_ + TowardsAnchor());
  garagetweens::MoveTo(*self, restPosition_, kShowMoveSeconds, engine::Ease::OutCirc);
  if (canvasGroup) {
    canvasGroup->alpha = 0;
    garagetweens::FadeTo(*canvasGroup, 1, kShowFadeSeconds, engine::Ease::OutCubic);
  }
}

// A tapped colour is reported as a preview and nothing more; making it final is left to the action
// button, which does not appear in preview-only mode.
void ColorPickerFoldout::OnColorUpdated(const ItemColor* colour) {
  currentSelectedColor = colour;
  if (colorUpdatedFunc) colorUpdatedFunc(colour, true);
  if (!isPreviewOnly) ShowActionButton();
}

void ColorPickerFoldout::ShowActionButton() {
  if (!currentSelectedColor || !actionButton) return;
  const bool owned = currentSelectedColor->isOwned();
  // Set as the default as well as the current status, so the two agree whenever the colour changes
  // from owned to not owned or back.
  actionButton->defaultStatus = owned ? NormalizedButton::Status::Secondary : NormalizedButton::Status::Positive;
  actionButton->SetStatus(actionButton->defaultStatus);
  if (actionButtonText)
    actionButtonText->SetText(LocalizationManager::GetTranslation(owned ? "General/Button/Equip" : "Store/OfferBuy"));
  // Slides in once per opening. Further taps change only the label and the status.
  if (!isShowingActionButton) {
    SetActive(buttonContainer, true);
    if (auto* rt = engine::AsRect(buttonContainer->transform()))
      garagetweens::MoveTo(*rt, {0, kButtonShownY}, kButtonSeconds, engine::Ease::OutCirc);
    isShowingActionButton = true;
  }
}

void ColorPickerFoldout::OnActionButtonClicked() {
  if (!currentSelectedColor) return;
  if (currentSelectedColor->isOwned()) {
    UpdateEquippedColor(currentSelectedColor);
    // The final report has to come before the close callback: it clears the picker's preview flag,
    // and with the flag still set the picker would put the old colour back.
    if (colorUpdatedFunc) colorUpdatedFunc(currentSelectedColor, false);
    if (colorPickerCloseFunc) colorPickerCloseFunc();
    HideFoldout();
    return;
  }
  if (CustomizationMenuBuyPopup* popup = CustomizationMenuBuyPopup::Open()) {
    // The popup can outlast the foldout, so its callback holds a handle and does nothing once the
    // foldout is gone.
    engine::Handle<ColorPickerFoldout> self(this);
    popup->InitColor({currentSelectedColor->id}, [self] {
      if (ColorPickerFoldout* f = self.Get()) f->ReloadFoldoutStatus();
    });
  }
}

// Called back by the buy popup. It sorts the list again, because a newly owned colour moves to the
// front group, and then finishes as equipping does: mark, final report, close, hide.
void ColorPickerFoldout::ReloadFoldoutStatus() {
  SortColorList();
  if (listView) listView->RebindAll();
  UpdateEquippedColor(currentSelectedColor);
  if (colorUpdatedFunc) colorUpdatedFunc(currentSelectedColor, false);
  if (colorPickerCloseFunc) colorPickerCloseFunc();
  HideFoldout();
}

// Closes without a final report, so a picker whose last colour was a preview returns to its start
// colour.
void ColorPickerFoldout::OnClose() {
  if (colorPickerCloseFunc) colorPickerCloseFunc();
  HideFoldout();
}

void ColorPickerFoldout::HideFoldout() {
  auto* self = engine::AsRect(transform());
  // A foldout that is already inactive is left alone, so a repeated close starts no second slide.
  if (!self || !gameObject().activeSelf()) return;
  engine::Tween move =
      garagetweens::MoveTo(*self, self->anchoredPosition() + TowardsAnchor(), kHideMoveSeconds, engine::Ease::InCirc);
  if (canvasGroup) garagetweens::FadeTo(*canvasGroup, 0, kHideFadeSeconds, engine::Ease::InCubic);
  // Gone when settled, so it never rests half faded or outside the screen.
  move.OnComplete([held = engine::Handle<ColorPickerFoldout>(this)] {
    ColorPickerFoldout* f = held.Get();
    if (!f) return;
    f->gameObject().SetActive(false);
    if (engine::Transform* parent = f->transform().parent()) parent->gameObject().SetActive(false);
  });
}

// Running tweens would go on writing to the rect and the canvas group after they are gone.
void ColorPickerFoldout::OnDestroy() {
  engine::Tweens::Kill(engine::AsRect(transform()));
  if (canvasGroup) engine::Tweens::Kill(canvasGroup);
}
