/*
 * Runs the garage screen where rider gear is picked by type and brand, and builds its widget tree
 * in code. A tab press or brand choice is stored on the menu, which collects the decals of that
 * type, has them ordered for the brand and hands the list to the gear scroller through
 * riderGearItemsUpdated. Build makes the widgets and binds these callbacks, so it has to run
 * before Init, which sets the catalogue pointer, fills the first list and places the camera. A tab
 * change also starts a frame countdown, which Update runs down before it sends the camera to the
 * new gear.
 */
#include "menus/garage/CustomizationMenu.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/garage/ColorPickerButton.h"
#include "menus/garage/CustomizationMenuPreviewSelection.h"
#include "menus/garage/RiderGearEquipmentCustomization.h"
#include "menus/garage/RiderGearScroller.h"
#include "menus/store/CustomizationMenuBuyPopup.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/GearIconRenderer.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/PreviewControls.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

const engine::Color kTabOn{0.9294118f, 0.4392157f, 0.2f, 1};
const engine::Color kTabOff{0.12f, 0.15f, 0.24f, 0.92f};

// Left-to-right order of the tabs. Build derives the row's width from the array's length, so an
// added type re-centres the row, but it also needs a case in TabTerm or its tab would carry the
// helmet's term.
constexpr RiderGearType kTabOrder[] = {RiderGearType::Helmet, RiderGearType::Goggles, RiderGearType::Gloves,
                                       RiderGearType::Jersey, RiderGearType::Pants,   RiderGearType::Boots,
                                       RiderGearType::Set,    RiderGearType::Monosuit};

const char* TabTerm(RiderGearType t) {
  switch (t) {
    case RiderGearType::Helmet:
      return "Store/RiderGear_Helmet";
    case RiderGearType::Goggles:
      return "Store/RiderGear_Goggles";
    case RiderGearType::Gloves:
      return "Store/RiderGear_Gloves";
    case RiderGearType::Jersey:
      return "Store/RiderGear_Jersey";
    case RiderGearType::Pants:
      return "Store/RiderGear_Pants";
    case RiderGearType::Boots:
      return "Store/RiderGear_Boots";
    case RiderGearType::Set:
      return "Menu/CustomizationMenu/Tab_Set";
    case RiderGearType::Monosuit:
      return "Store/RiderGear_Monosuit";
  }
  return "Store/RiderGear_Helmet";
}

}  // namespace

// Raises onButtonToggled only on the change from off to on, so pressing the lit tab again does not
// rebuild the list or restart the camera. The previous state has to be read before isCurrentlyOn
// is overwritten; the colour is set on each call.
void RiderGearToggleButton::OnValueChanged(bool on) {
  const bool raise = on && !isCurrentlyOn;
  isCurrentlyOn = on;
  if (auto* image = GetComponent<engine::Image>()) image->color = on ? kTabOn : kTabOff;
  if (raise && onButtonToggled) onButtonToggled(gearType);
}

// The screen shows its gear on the rider in the menu background, so without a current background
// it refuses to open.
bool CustomizationMenu::CanOpen() const { return MenuBackground::current() != nullptr; }

std::string CustomizationMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Menu/CustomizationMenu/Title");
}

void CustomizationMenu::Init() {
  // Set before the first filtering, because UpdateFilteredItemsRiderGear returns early while this
  // pointer is null and the list would stay unfilled.
  riderGearDecals = &RiderGears().allRiderGearDecalsList;
  UpdateFilteredItemsRiderGear();
  if (colorPickerContainer) colorPickerContainer->SetActive(false);
  MenuBackground* bg = MenuBackground::current();
  if (bg) {
    bg->ResetEquipment();
    bg->ShowRider(true, true);
    if (ShopCameraManager* cameras = bg->shopCameraManager.Get()) {
      cameras->UpdateBackgroundPosition(chosenGearType);
      cameras->ShowGear(chosenGearType, true);
    }
  }
  // Drops a countdown left from an earlier tab change, since the camera has just been sent to the
  // chosen gear above.
  framesUntilCameraAnimation = 0;
  if (onInit) onInit();
  // The rotator is given the rider object's first child, not the object itself, and keeps its
  // former target when there is no child.
  if (bg && dragRotator)
    if (engine::GameObject* rider = bg->riderTransform.Get(); rider && rider->transform().childCount() > 0)
      dragRotator->SwitchTo(rider->transform().GetChild(0));
}

void CustomizationMenu::BeforeEnter() {
  Menu<CustomizationMenu>::BeforeEnter();
  if (MenuBackground* bg = MenuBackground::current()) bg->ShowRider(true, true);
}

void CustomizationMenu::OnClickClose() {
  if (MenuBackground* bg = MenuBackground::current()) bg->ResetEquipment();
  Menu<CustomizationMenu>::OnClickClose();
  // The bar's rider tab is released, as when its own back button closes the screen.
  if (const auto& bar = UIServices::Get().topBar)
    if (TopBarView* view = bar()) view->ShowNoneSelected();
}

// The leading :: selects the free function of the same name; without it the name would resolve to
// this member, which takes no arguments. With no catalogue set the result is empty.
std::vector<const RiderGearDecal*> CustomizationMenu::GetRiderGearDecalsByType() const {
  if (!riderGearDecals) return {};
  return ::GetRiderGearDecalsByType(*riderGearDecals, chosenGearType,
                                    [](const RiderGearDecal& d) { return d.isOwned(); });
}

void CustomizationMenu::UpdateFilteredItemsRiderGear() {
  if (!riderGearDecals) return;
  // Comes before the new list is handed over: the scroller's rows are rebuilt just below, and
  // releasing afterwards could drop icons they had already asked for.
  RiderGearIconCacheManager::Shared()->ReleaseMemory();
  const auto list = OrderRiderGearDecals(
      GetRiderGearDecalsByType(), chosenBrand, [](const RiderGearDecal& d) { return d.isOwned(); },
      [](const RiderGearDecal& d) { return d.localizedName(); });
  if (riderGearItemsUpdated) riderGearItemsUpdated(list, chosenGearType);
}

// The type is stored first because the filtering reads it back from chosenGearType. Setting the
// countdown afresh on each switch means that two quick tab changes lead to one camera flight, to
// the later type.
void CustomizationMenu::UpdateGearType(RiderGearType type) {
  chosenGearType = type;
  if (MenuBackground* bg = MenuBackground::current())
    if (ShopCameraManager* cameras = bg->shopCameraManager.Get()) cameras->UpdateBackgroundPosition(type);
  UpdateFilteredItemsRiderGear();
  framesUntilCameraAnimation = kCameraDelayFrames;
}

void CustomizationMenu::UpdateBrand(const std::string& brand) {
  chosenBrand = brand;
  UpdateFilteredItemsRiderGear();
}

// Zero means idle, and the first test keeps the counter from going negative. Had the countdown
// been set to 3, two updates would only decrement it and the third would start the flight.
void CustomizationMenu::Update() {
  Menu<CustomizationMenu>::Update();
  if (framesUntilCameraAnimation < 1) return;
  if (--framesUntilCameraAnimation != 0) return;
  // Started after the new list is built, so the rebuild and the flight do not share a frame.
  if (MenuBackground* bg = MenuBackground::current())
    if (ShopCameraManager* cameras = bg->shopCameraManager.Get()) cameras->ShowGear(chosenGearType, false);
}

// One line of text describing the screen's state, read from whichever menu instance is found in
// the scene. Previewed decal ids are joined with commas, "none" stands for an empty selection or
// preview, and the button reads "equip" for any status other than Buy, including when there is no
// preview panel.
std::string CustomizationMenu::StatusLine() {
  const CustomizationMenu* menu = engine::FindObjectOfType<CustomizationMenu>();
  if (!menu || !menu->gearScroller) return "rider none";
  const RiderGearItemData* selected = menu->gearScroller->SelectedItem();
  std::string preview;
  if (menu->previewSelection)
    for (const auto& [type, decal] : menu->previewSelection->previewSelectionData)
      preview += (preview.empty() ? "" : ",") + decal->id;
  const bool buy =
      menu->previewSelection && menu->previewSelection->status == CustomizationMenuItemButton::ButtonStatus::Buy;
  return fmt::format("rider tab {} brand {} decals {} cells {} selected {} preview {} button {}",
                     RiderGearTypeHelpers::Name(menu->chosenGearType), menu->chosenBrand,
                     menu->gearScroller->decalCount(), menu->gearScroller->headerAndRowList.size(),
                     selected ? selected->decal->id : "none", preview.empty() ? "none" : preview,
                     buy ? "buy" : "equip");
}

// ---------------------------------------------------------------- the template

namespace {

engine::Handle<engine::GameObject> Build() {
  MenuShell<CustomizationMenu> shell;
  CustomizationMenu* menu = shell.menu;
  engine::RectTransform& root = *shell.rect;
  // Behind everything: drags turn the rider.
  engine::RectTransform* drag = widgets::Box(root, {.name = "DragArea", .stretch = widgets::Insets{}});
  // Fully transparent but still a raycast target, so the empty area receives the pointer drags.
  widgets::Panel(*drag, {.color = engine::Color(0, 0, 0, 0), .raycastTarget = true, .plain = true});
  menu->dragRotator = drag->gameObject().AddComponent<DragRotator>();

  engine::RectTransform* brands =
      widgets::Box(root, {.name = "Brands", .anchor = {0, 0.5f}, .position = {170, -40}, .size = {280, 700}});
  menu->brandScroller = CustomizationMenuBrandScroller::Make(*brands);
  engine::RectTransform* gear =
      widgets::Box(root, {.name = "Gear", .anchor = {1, 0.5f}, .position = {-340, -80}, .size = {640, 760}});
  widgets::Panel(*gear, {.color = engine::Color(0.03f, 0.04f, 0.08f, 0.6f), .plain = true});
  menu->gearScroller = RiderGearScroller::Make(*gear);
  engine::RectTransform* preview =
      widgets::Box(root, {.name = "Preview", .anchor = {0.5f, 0}, .position = {-330, 280}, .size = {600, 560}});
  menu->previewSelection = CustomizationMenuPreviewSelection::Make(*preview);
  // The scroller and the preview panel hold pointers to each other, so they can be linked only
  // once both exist.
  menu->previewSelection->gearScroller = menu->gearScroller;
  menu->gearScroller->selectionPreview = menu->previewSelection;
  engine::RectTransform* colours = widgets::Box(
      root, {.name = "ColorPickerContainer", .anchor = {1, 0.5f}, .position = {-880, -60}, .size = {420, 560}});
  menu->colorPickerContainer = &colours->gameObject();
  menu->colorFoldout = ColorPickerFoldout::Make(*colours);
  menu->gearScroller->colorFoldout = menu->colorFoldout;

  // The gear tabs, in one row under the top bar over the list.
  CustomizationMenu* m = menu;
  const float tabWidth = 150, gap = 6;
  // Centre of the first tab before the shift of 100 applied below. With 8 tabs this is -(8 - 1) *
  // 156 / 2 = -546, so the tabs run from x = -446 to x = 646. The cast matters: std::size is
  // unsigned, and negating an unsigned 7 would wrap to a huge value.
  const float start = -(static_cast<float>(std::size(kTabOrder)) - 1) * (tabWidth + gap) / 2;
  int i = 0;
  for (RiderGearType type : kTabOrder) {
    engine::Button* tab =
        widgets::Button(root, {.box = {.name = std::string("GearTab_") + RiderGearTypeHelpers::Name(type),
                                       .anchor = {0.5f, 1},
                                       .position = {start + i * (tabWidth + gap) + 100, -170},
                                       .size = {tabWidth, 64}},
                               .panel = {.color = kTabOff, .raycastTarget = true, .plain = true},
                               .label = {.fontSize = 24, .bold = true, .term = TabTerm(type)}});
    auto* toggle = tab->gameObject().AddComponent<RiderGearToggleButton>();
    toggle->gearType = type;
    toggle->onButtonToggled = [m](RiderGearType t) { m->UpdateGearType(t); };
    m->tabs.push_back(toggle);
    // The other tabs are switched off first, which raises nothing, so just one tab is lit by the
    // time the pressed one calls UpdateGearType.
    tab->onClick.AddListener([m, toggle] {
      for (RiderGearToggleButton* other : m->tabs)
        if (other != toggle) other->OnValueChanged(false);
      toggle->OnValueChanged(true);
    });
    ++i;
  }
  // Lights the starting tab by writing its state directly. Going through OnValueChanged would
  // raise the callback and start a list update and camera countdown while the screen is still
  // being built.
  for (RiderGearToggleButton* t : m->tabs) {
    t->isCurrentlyOn = t->gearType == m->chosenGearType;
    if (auto* image = t->GetComponent<engine::Image>()) image->color = t->isCurrentlyOn ? kTabOn : kTabOff;
  }

  // The template's bindings.
  RiderGearScroller* list = menu->gearScroller;
  CustomizationMenuBrandScroller* brandList = menu->brandScroller;
  ColorPickerFoldout* foldout = menu->colorFoldout;
  menu->riderGearItemsUpdated = [list, foldout](const std::vector<const RiderGearDecal*>& decals, RiderGearType type) {
    list->UpdateList(decals, type);
    (void)foldout;
  };
  menu->brandScroller->updateBrandFilter = [m](const std::string& brand) { m->UpdateBrand(brand); };
  // Init calls this after it has filled the gear list and placed the camera, so the brand column
  // is set up again each time Init runs.
  menu->onInit = [brandList] {
    brandList->InitBrandScroller();
    brandList->AnimateBrandScroller(true);
  };
  return shell.go;
}

}  // namespace

// Registers the buy popup's template along with the menu's own, so a caller needs no separate call
// for it.
void CustomizationMenu::RegisterTemplate() {
  UIResources::RegisterMenu<CustomizationMenu>(&Build);
  CustomizationMenuBuyPopup::RegisterTemplate();
}
