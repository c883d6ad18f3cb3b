/*
 * Builds and runs two scrolling garage lists, one of trails and one of trail colours. Each list
 * collects and sorts its items on Init, then gives the recycling list a count and two callbacks:
 * one creates a cell, the other fills it for an index. A click travels from the cell's button
 * through its own event to the scroller, after updating the equipment or the preview. Build must
 * come before Init, because Init hands its results to the view made there. Cells are reused, so
 * every bind has to overwrite what the previous item left.
 */
#include "menus/garage/TrailLists.h"

#include <algorithm>

#include "core/Assets.h"
#include "core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "garage/EffectManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/GarageWallet.h"
#include "garage/ItemColorManager.h"
#include "menus/garage/ColorOrder.h"
#include "menus/garage/InventoryScroller.h"
#include "menus/garage/GarageRowParts.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/TrailPreview.h"
#include "ui/UIServices.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Reward.h"
#include "userdata/UserDataBlob.h"
#include "userdata/sections/Settings.h"
#include "userdata/UserDataManager.h"

namespace {

using garageparts::Mark;

using Equipment = ZarnNet::Glimra::UserData::Equipment;

// A handle with no object is skipped, so cells may lack optional parts.
void Show(const engine::Handle<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

void PlaySound(const char* name) {
  if (auto& play = UIServices::Get().playSound) play(name);
}

const EffectHandler* Trails() { return Effects().effectHandler.get(); }

// With no handler or an empty trail list the answer is false, which makes the callers show the
// locked colours cover.
bool CanChangeColor(const std::string& id) {
  const EffectHandler* handler = Trails();
  return handler && !handler->trailList.empty() && handler->GetTrailEffectObject(id).canChangeColor;
}

// Points into the menu background's own equipment, not a copy, so writes through it alter what the
// background holds. Null when there is no background or it holds no equipment.
Equipment* Preview() {
  MenuBackground* background = MenuBackground::current();
  return background && background->visualEquipment ? &*background->visualEquipment : nullptr;
}

// Hands back the scroll rect and recycling list through the two reference parameters; both sit on
// the returned view, which is also the viewport. Only the content child moves, and only
// vertically.
engine::RectTransform* MakeList(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                engine::ScrollRect*& scroll, engine::RecyclingList*& list) {
  engine::RectTransform* view = widgets::Box(parent, {.name = name, .size = size});
  widgets::Panel(*view, {.color = {0.06f, 0.08f, 0.12f, 0.9f}, .raycastTarget = true});
  view->gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = view;
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  list = view->gameObject().AddComponent<engine::RecyclingList>();
  return view;
}

TrailScroller* ShownTrailList() {
  for (TrailScroller* list : engine::FindObjectsOfType<TrailScroller>(false)) return list;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- trail button

void TrailButton::Init(engine::TextureRef icon, const std::string& id, int newIndex) {
  trailId = id;
  index = newIndex;
  gameObject().name = "Trail_" + id;
  // SetStatus reads index and trailId, so both must be assigned first.
  SetStatus();
  // Both branches set the visibility of icon and label alike, because a reused cell may come from
  // a trail of the other kind.
  if (!icon) {
    if (trailIcon) trailIcon->gameObject().SetActive(false);
    if (debugLabel) {
      debugLabel->gameObject().SetActive(true);
      debugLabel->SetText(id);
    }
  } else {
    if (trailIcon) {
      trailIcon->texture = icon;
      trailIcon->gameObject().SetActive(true);
      // The icon takes its texture's own pixel size, replacing the 200 by 120 box it was created
      // with.
      if (auto* rt = engine::AsRect(trailIcon->transform()))
        rt->SetSizeDelta({static_cast<float>(icon->width()), static_cast<float>(icon->height())});
    }
    if (debugLabel) debugLabel->gameObject().SetActive(false);
  }
}

// Repaints the marks from the scroller's current state without touching icon or id, so it can run
// again whenever the selection changes.
void TrailButton::SetStatus() {
  if (!scroller) return;
  const bool isSelected = scroller->IsSelected(index);
  Show(selectedBackground, isSelected);
  Show(selectedForeground, isSelected);
  // Painting the selected cell also writes its trail to the previewed sled, so this method is not
  // purely visual.
  if (isSelected)
    if (Equipment* preview = Preview()) preview->currentBike().equippedTrailId = trailId;
  Show(lockIcon, !scroller->OwnsTrail(trailId));
  Show(newIcon, scroller->IsNewTrailItem(trailId));
}

void TrailButton::OnClickTrail() {
  PlaySound("UI_garage_select");
  // The listeners invoked below refresh the cells, so a copy keeps the clicked id independent of
  // this button's field.
  const std::string id = trailId;
  PreviewCosmetic(PreviewTarget::Trail, scroller && scroller->OwnsTrail(id), id,
                  [&id](Equipment& equipment) { equipment.currentBike().equippedTrailId = id; });
  onToggleTrail.Invoke(id);
  // Saved after the listeners ran, so equipment changes they make are included.
  PlayerData().equipment.Save();
}

// ---------------------------------------------------------------- trail list

TrailScroller* TrailScroller::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "TrailScroller", .size = {420, 760}});
  auto* list = root->gameObject().AddComponent<TrailScroller>();
  MakeList(*root, "TrailList", {400, 740}, list->scrollView, list->listView);
  list->listView->itemHeight = list->cellSize;
  // Runs when the view needs a new cell, not for every trail. Listeners are attached here rather
  // than in Bind, otherwise each reuse of a cell would add another and one click would fire
  // several times.
  list->listView->createItem = [list](engine::RectTransform& content) {
    engine::Button* button = widgets::Button(
        content, {.box = {.name = "Trail", .size = {380, list->cellSize - 10}},
                  .panel = {.sprite = "garage_part_button", .color = {0.18f, 0.22f, 0.3f, 1}, .raycastTarget = true}});
    engine::RectTransform* cell = engine::AsRect(button->transform());
    auto* trail = cell->gameObject().AddComponent<TrailButton>();
    trail->scroller = list;
    trail->selectedBackground =
        Mark(*cell, "SelectedBackground", {0, 0}, {384, list->cellSize - 6}, {1, 0.8f, 0.2f, 0.5f});
    // Reuses the text child that the button widget may already have created, instead of adding a
    // second label.
    if (auto* label = cell->gameObject().GetComponentInChildren<engine::Text>()) trail->debugLabel = label;
    engine::RectTransform* iconBox = widgets::Box(*cell, {.name = "Icon", .size = {200, 120}});
    trail->trailIcon = iconBox->gameObject().AddComponent<engine::RawImage>();
    trail->trailIcon->raycastTarget = false;
    trail->lockIcon = Mark(*cell, "LockIcon", {160, 40}, {32, 32}, {0.6f, 0.6f, 0.65f, 1});
    trail->newIcon = Mark(*cell, "NewIcon", {-160, 40}, {32, 32}, {1, 0.3f, 0.2f, 1});
    // Places the bar near the cell's lower edge: a cellSize of 160, for example, gives -(80 - 12)
    // = -68.
    trail->selectedForeground =
        Mark(*cell, "SelectedForeground", {0, -(list->cellSize / 2 - 12)}, {360, 6}, {1, 0.8f, 0.2f, 1});
    // Completes the click path: the button calls OnClickTrail, which raises this event, which
    // moves the scroller's selection.
    trail->onToggleTrail.AddListener([list](const std::string& id) { list->OnTrailSelected(id); });
    button->onClick.AddListener([trail] { trail->OnClickTrail(); });
    return cell;
  };
  list->listView->bindItem = [list](engine::RectTransform& cell, int index) { list->Bind(cell, index); };
  list->lockedColorsCover = Mark(*root, "LockedColorsCover", {0, -420}, {420, 60}, {0, 0, 0, 0.6f});
  // Each pair carries a name and the address of the handle to fill, so one loop builds both
  // messages. Their buttons share one action, which clears both settings at once.
  for (auto [name, field] : {std::pair{"AllTrailsOffMessage", &list->allTrailsOffMessage},
                             std::pair{"CustomTrailsOffMessage", &list->customTrailsOffMessage}}) {
    engine::RectTransform* box = widgets::Box(*root, {.name = name, .size = {420, 200}});
    widgets::Panel(*box, {.color = {0, 0, 0, 0.85f}, .raycastTarget = true});
    widgets::Button(*box, {.box = {.name = "TurnOnTrails", .position = {0, -50}, .size = {300, 80}},
                           .label = {.bold = true, .term = "Menus/Garage/TurnOnTrails"}})
        ->onClick.AddListener([list] { list->TurnOnCustomTrails(); });
    // Starts hidden; CheckTrailMessage decides from the settings when it appears.
    box->gameObject().SetActive(false);
    *field = engine::Handle<engine::GameObject>(&box->gameObject());
  }
  return list;
}

// Rebuilds the id lists from the effect handler, sorts them, finds the starting trail and
// refreshes the view. The passed sled is changed only when no starting trail is given.
void TrailScroller::Init(const std::string& startTrailId, Bike& bike) {
  trails.clear();
  ownedTrails.clear();
  newTrails.clear();
  const EffectHandler* handler = Trails();
  if (!handler) return;
  for (const EffectHandler::BikeTrails& trail : handler->trailList) {
    // A hidden trail gets no cell, yet it is still recorded below as owned, and as new if it has
    // not been looked at.
    if (!trail.hidden) trails.push_back(trail.id);
    if (!trail.isOwned()) continue;
    ownedTrails.insert(trail.id);
    // The default trail is excluded, so it never carries a new mark.
    if (!PlayerData().equipment.data.IsLookedAt(trail.id) && trail.id != handler->defaultTrailId)
      newTrails.insert(trail.id);
  }
  std::string start = startTrailId;
  if (start.empty()) {
    start = handler->defaultTrailId;
    bike.equippedTrailId = start;
  }
  Show(lockedColorsCover, !CanChangeColor(start));
  // Owned trails come first, and new ones lead within each group; ties keep the handler's order.
  // With A unowned, B owned and C owned and new, the result is C, B, A. The owned and new sets
  // must be filled before this runs.
  std::stable_sort(trails.begin(), trails.end(), [this](const std::string& a, const std::string& b) {
    const bool ownedA = OwnsTrail(a), ownedB = OwnsTrail(b);
    if (ownedA != ownedB) return ownedA;
    return newTrails.count(a) > newTrails.count(b);
  });
  auto it = std::find(trails.begin(), trails.end(), start);
  // Searched after sorting, since the index refers to the sorted order. It is -1 when the starting
  // trail is hidden or unknown, and then no cell is selected.
  selectedIndex = it == trails.end() ? -1 : static_cast<int>(it - trails.begin());
  isSource_ = true;
  if (listView) {
    // The count goes in before the rebind, so cells are filled against the new list length;
    // rebinding replaces content left from an earlier Init.
    listView->SetItemCount(static_cast<int>(trails.size()));
    listView->SetScrollPosition(0);
    listView->RebindAll();
  }
}

void TrailScroller::Bind(engine::RectTransform& cell, int index) {
  auto* button = cell.gameObject().GetComponent<TrailButton>();
  if (!button || index < 0 || index >= static_cast<int>(trails.size())) return;
  const EffectHandler* handler = Trails();
  // Left null without a handler, which makes the button show the trail's id as text.
  engine::TextureRef icon;
  if (handler) icon = engine::Assets::Find<engine::Texture2D>(handler->GetTrailEffectObject(trails[index]).icon);
  button->Init(icon, trails[index], index);
}

// An active pro pass suppresses the badge only: the sort in Init reads newTrails directly, so new
// trails still lead.
bool TrailScroller::IsNewTrailItem(const std::string& id) const {
  if (GarageWallet::ProPassActive()) return false;
  return newTrails.count(id) != 0;
}

// Moves the selection and repaints the visible cells, so the old one loses its marks as the new
// one gains them. The order stays as Init sorted it.
void TrailScroller::OnTrailSelected(const std::string& id) {
  auto it = std::find(trails.begin(), trails.end(), id);
  selectedIndex = it == trails.end() ? -1 : static_cast<int>(it - trails.begin());
  Show(lockedColorsCover, !CanChangeColor(id));
  RefreshVisible();
}

void TrailScroller::RefreshVisible() {
  if (!listView) return;
  // lastVisible is used as an exclusive end. Cells outside the range need no repaint, as Bind sets
  // their status when they scroll in.
  for (int i = listView->firstVisible(); i < listView->lastVisible(); ++i)
    if (engine::RectTransform* cell = listView->ItemFor(i))
      if (auto* button = cell->gameObject().GetComponent<TrailButton>()) button->RefreshCellView();
}

// Needs the selection made by Init. The message check runs even if no preview could be started.
void TrailScroller::InitTrailPreview() {
  MenuBackground* background = MenuBackground::current();
  if (trailPreview && background && background->visualEquipment && selectedIndex >= 0)
    trailPreview->Init(trails[static_cast<size_t>(selectedIndex)], *background->visualEquipment);
  CheckTrailMessage();
}

void TrailScroller::CheckTrailMessage() {
  const auto& settings = PlayerData().settings.data;
  // Each message follows its own setting, so both can be visible together.
  Show(allTrailsOffMessage, settings.disableTrailsToggle);
  Show(customTrailsOffMessage, settings.onlyNormalTrailsToggle);
}

void TrailScroller::TurnOnCustomTrails() {
  auto& settings = PlayerData().settings;
  settings.data.disableTrailsToggle = false;
  settings.data.onlyNormalTrailsToggle = false;
  settings.Save();
  // Reads the cleared settings back, which hides both messages.
  CheckTrailMessage();
}

void TrailScroller::OnDisable() {
  if (trailPreview) trailPreview->DisableTrail();
}

// For trails a and b with b selected and no cover, the line reads "trails a b selected 1 cover
// no".
std::string TrailScroller::StatusLine() {
  const TrailScroller* list = ShownTrailList();
  if (!list) return "trails none";
  std::string line = "trails";
  for (const std::string& id : list->trails) line += " " + id;
  line += " selected " + std::to_string(list->selectedIndex);
  line += std::string(" cover ") + (list->lockedColorsCover && list->lockedColorsCover->activeSelf() ? "yes" : "no");
  return line;
}

// ---------------------------------------------------------------- colour button

void TrailColorButton::Init(const ItemColor& c, int newIndex, Bike& sled) {
  // Colour and sled are kept as pointers to the caller's objects, so both must outlive this
  // button's use of them.
  color = &c;
  index = newIndex;
  bike = &sled;
  gameObject().name = "TrailColor_" + c.id;
  if (colorImage) colorImage->color = c.color;
  // Must be set before the call below, because SetStatus returns at once while it is false.
  hasBeenInitialized = true;
  SetStatus();
}

void TrailColorButton::SetStatus() {
  if (!hasBeenInitialized || !color) return;
  const bool owned = color->isOwned();
  // The price is looked up only for unowned colours; an owned one hides the price node anyway.
  if (!owned && priceLabel) {
    const GaragePrice price = GarageStore().GetSoftCurrencyPriceIfPossible(color->id);
    Price shown;
    shown.soft = price.soft;
    shown.hard = price.hard;
    priceLabel->SetText(shown.ToStringWithSprites());
  }
  Show(lockIcon, !owned);
  const bool purchasable = GarageStore().CanBuyItem(color->id);
  // An unowned colour shows either the locked overlay or its price, depending on whether the store
  // can sell it; an owned one shows neither.
  Show(lockedNode, !purchasable && !owned);
  Show(priceNode, purchasable && !owned);
  Show(newIcon, color->isNew());
  if (bike && !bike->equippedTrailColorId.empty()) Show(selectedImage, bike->equippedTrailColorId == color->id);
}

void TrailColorButton::OnClickColor() {
  if (!hasBeenInitialized || !color || !bike) return;
  auto& equipment = PlayerData().equipment;
  // An owned colour is written to the bound sled and the player's current sled, and is marked as
  // looked at. An unowned one goes only to the bound sled, after the background's reset flag is
  // raised.
  if (color->isOwned()) {
    bike->equippedTrailColorId = color->id;
    equipment.data.currentBike().equippedTrailColorId = color->id;
    equipment.data.AddItemToLookedAtList(color->id);
  } else {
    if (MenuBackground* background = MenuBackground::current()) background->willResetTrail = true;
    bike->equippedTrailColorId = color->id;
  }
  equipment.Save();
  onSelectColor.Invoke(color);
}

// ---------------------------------------------------------------- colour row and list

void TrailColorRow::Init(const std::vector<const ItemColor*>& rowColors, int first, Equipment::Bike& bike) {
  // Hiding everything first clears buttons left from a fuller row, as the last row may have fewer
  // colours than buttons.
  for (TrailColorButton* button : colorButtons) button->gameObject().SetActive(false);
  for (size_t i = 0; i < rowColors.size() && i < colorButtons.size(); ++i) {
    colorButtons[i]->gameObject().SetActive(true);
    // The button gets its position in the whole colour list, not in the row: the second button of
    // a row starting at 8 gets 9.
    colorButtons[i]->Init(*rowColors[i], first + static_cast<int>(i), bike);
    colorButtons[i]->SetStatus();
  }
}

void TrailColorRow::RefreshCellView() {
  for (TrailColorButton* button : colorButtons) button->SetStatus();
}

TrailColorScroller* TrailColorScroller::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "TrailColorScroller", .size = {520, 500}});
  auto* list = root->gameObject().AddComponent<TrailColorScroller>();
  MakeList(*root, "TrailColorList", {520, 500}, list->scrollView, list->listView);
  list->listView->itemHeight = list->cellSize;
  list->listView->createItem = [list](engine::RectTransform& content) {
    engine::RectTransform* rowBox = widgets::Box(content, {.name = "Row", .size = {500, list->cellSize}});
    auto* row = rowBox->gameObject().AddComponent<TrailColorRow>();
    for (int i = 0; i < NumberOfColorsPerRow; ++i) {
      // Centres four buttons around the row's middle, 120 apart: -180, -60, 60 and 180.
      const float x = (static_cast<float>(i) - 1.5f) * 120;
      engine::Button* button = widgets::Button(
          *rowBox,
          {.box = {.name = "TrailColor", .position = {x, 0}, .size = {110, 110}},
           .panel = {.sprite = "garage_part_button", .color = {0.18f, 0.22f, 0.3f, 1}, .raycastTarget = true}});
      engine::RectTransform* box = engine::AsRect(button->transform());
      auto* colorButton = box->gameObject().AddComponent<TrailColorButton>();
      engine::RectTransform* swatch = widgets::Box(*box, {.name = "Swatch", .size = {80, 80}});
      colorButton->colorImage = widgets::Panel(*swatch, {.plain = true});
      colorButton->selectedImage = Mark(*box, "Selected", {0, -50}, {90, 6}, {1, 0.8f, 0.2f, 1});
      colorButton->lockIcon = Mark(*box, "LockIcon", {40, 40}, {24, 24}, {0.6f, 0.6f, 0.65f, 1});
      colorButton->newIcon = Mark(*box, "NewIcon", {-40, 40}, {24, 24}, {1, 0.3f, 0.2f, 1});
      colorButton->lockedNode = Mark(*box, "Locked", {0, 0}, {80, 80}, {0, 0, 0, 0.5f});
      engine::RectTransform* priceBox = widgets::Box(*box, {.name = "Price", .position = {0, -35}, .size = {110, 30}});
      colorButton->priceLabel = widgets::Label(*priceBox, {.fontSize = 20});
      priceBox->gameObject().SetActive(false);
      colorButton->priceNode = engine::Handle<engine::GameObject>(&priceBox->gameObject());
      colorButton->onSelectColor.AddListener([list](const ItemColor* c) { list->OnSelectColor(c); });
      button->onClick.AddListener([colorButton] { colorButton->OnClickColor(); });
      row->colorButtons.push_back(colorButton);
    }
    return rowBox;
  };
  list->listView->bindItem = [list](engine::RectTransform& cell, int row) { list->Bind(cell, row); };
  return list;
}

// Ownership is read for sorting only here, so a colour acquired later keeps its place until the
// next Init, although Refresh updates its marks.
void TrailColorScroller::Init(Bike& sled) {
  bike = &sled;
  colors.clear();
  for (const auto& c : ItemColors().allColorsList) colors.push_back(c.get());
  SortOwnedThenHue(colors, [](const ItemColor& c) { return c.isOwned(); });
  isSource_ = true;
  if (listView) {
    // The view counts rows, not single colours.
    listView->SetItemCount(GetNumberOfCells());
    listView->RebindAll();
  }
}

int TrailColorScroller::GetNumberOfCells() const {
  // Rounds up so a partly filled last row still counts: with four per row, 9 colours give (9 + 3)
  // / 4 = 3 rows, and none give 0.
  return (static_cast<int>(colors.size()) + NumberOfColorsPerRow - 1) / NumberOfColorsPerRow;
}

// Null past the end lets Bind ask for a full row without checking the list's length itself.
const ItemColor* TrailColorScroller::GetColorFromRow(int i) const {
  return i >= 0 && i < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(i)] : nullptr;
}

void TrailColorScroller::Bind(engine::RectTransform& cell, int row) {
  auto* view = cell.gameObject().GetComponent<TrailColorRow>();
  if (!view || !bike) return;
  std::vector<const ItemColor*> rowColors;
  // With four per row and 10 colours, row 2 asks for indices 8 to 11 and gets only 8 and 9.
  for (int i = row * NumberOfColorsPerRow; i < (row + 1) * NumberOfColorsPerRow; ++i)
    if (const ItemColor* c = GetColorFromRow(i)) rowColors.push_back(c);
  view->Init(rowColors, row * NumberOfColorsPerRow, *bike);
}

// A name other than these two leaves the target unchanged, but the visible rows are refreshed
// either way.
void TrailColorScroller::SwitchTarget(const std::string& name) {
  if (name == "primary") target = Target::primary;
  if (name == "secondary") target = Target::secondary;
  Refresh();
}

// Updates the status of visible rows without sorting or binding them again, so each button keeps
// its colour.
void TrailColorScroller::Refresh() {
  if (!listView) return;
  for (int i = listView->firstVisible(); i < listView->lastVisible(); ++i)
    if (engine::RectTransform* cell = listView->ItemFor(i))
      if (auto* row = cell->gameObject().GetComponent<TrailColorRow>()) row->RefreshCellView();
}
