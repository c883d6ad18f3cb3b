/*
 * Builds the rider tab of the garage and switches its lists between gear categories. Build creates
 * the toggles, panels and lists and links them to each other; OnEnter finishes the setup on its
 * first run and opens the current category. A toggle's handler leads to ChangeCategory, which
 * takes the rider out of a gear set, refills the lists and starts a frame countdown that Update
 * turns into the camera move. While ignoreToggle is set, toggles can be changed from code without
 * a category change.
 */
#include "menus/garage/InventoryRiderTab.h"

#include <algorithm>
#include <cctype>

#include "core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "menus/garage/GarageMenu.h"
#include "menus/garage/InventoryRiderLists.h"
#include "menus/garage/GarageRowParts.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// Changes x and keeps y. The tab puts a panel aside by moving it, not by deactivating it.
void Place(engine::RectTransform* panel, float x) {
  if (panel) panel->SetAnchoredPosition({x, panel->anchoredPosition().y});
}

std::string Lower(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char may hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

engine::Handle<engine::GameObject> Mark(engine::RectTransform& parent) {
  return garageparts::Mark(parent, "NewIcon", {-60, 30}, {24, 24}, {1, 0.3f, 0.2f, 1});
}

// The toggle joins its group here, before Build adds the listener, so nothing that happens while
// joining can reach a handler.
MultiToggle* CategoryToggle(engine::RectTransform& column, RiderGearType type, float y, engine::ToggleGroup* group) {
  const std::string name = RiderGearTypeHelpers::Name(type);
  const garageparts::TintToggle made = garageparts::MakeTintToggle(column, name + "Toggle", {0, y}, {170, 80},
                                                                   {0.22f, 0.27f, 0.36f, 1}, {0.2f, 0.52f, 0.92f, 1});
  engine::RectTransform* box = made.box;
  MultiToggle* toggle = made.toggle;
  toggle->SetGroup(group);
  engine::RectTransform* label = widgets::Box(*box, {.name = "Label", .size = {160, 50}});
  // The Set toggle is labelled through a localisation term, the others with text that is already
  // localised for the type.
  if (type == RiderGearType::Set)
    widgets::Label(*label, {.fontSize = 24, .bold = true, .term = "Menus/Garage/FullSet"});
  else
    widgets::Label(*label, {.fontSize = 24, .bold = true, .text = RiderGearDecal::localizedRiderGearType(type)});
  return toggle;
}

ZarnNet::Glimra::UserData::Equipment::Rider& SavedRider() { return PlayerData().equipment.data.rider; }

}  // namespace

InventoryRiderTab* InventoryRiderTab::Build(engine::Transform& parent, GarageMenu* garage) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "InventoryRiderTab", .stretch = widgets::Insets{}});
  auto* tab = root->gameObject().AddComponent<InventoryRiderTab>();

  engine::RectTransform* column = widgets::Box(
      *root, {.name = "Categories", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {40, 10}, .size = {180, 720}});
  auto* group = column->gameObject().AddComponent<engine::ToggleGroup>();
  // Each entry holds pointers to members, so a single loop can store the toggle and its mark in
  // the tab's fields and connect the handler. The mark is null for Set, which has no new icon.
  struct Entry {
    RiderGearType type;
    MultiToggle* InventoryRiderTab::*toggle;
    engine::Handle<engine::GameObject> InventoryRiderTab::*mark;
    void (InventoryRiderTab::*handler)(bool);
  };
  const Entry entries[] = {
      {RiderGearType::Helmet, &InventoryRiderTab::helmetToggle, &InventoryRiderTab::helmetNewItemIcon,
       &InventoryRiderTab::OnToggleHelmet},
      {RiderGearType::Goggles, &InventoryRiderTab::gogglesToggle, &InventoryRiderTab::gogglesNewItemIcon,
       &InventoryRiderTab::OnToggleGoggles},
      {RiderGearType::Gloves, &InventoryRiderTab::glovesToggle, &InventoryRiderTab::glovesNewItemIcon,
       &InventoryRiderTab::OnToggleGloves},
      {RiderGearType::Jersey, &InventoryRiderTab::jerseyToggle, &InventoryRiderTab::jerseyNewItemIcon,
       &InventoryRiderTab::OnToggleJersey},
      {RiderGearType::Pants, &InventoryRiderTab::pantsToggle, &InventoryRiderTab::pantsNewItemIcon,
       &InventoryRiderTab::OnTogglePants},
      {RiderGearType::Boots, &InventoryRiderTab::bootsToggle, &InventoryRiderTab::bootsNewItemIcon,
       &InventoryRiderTab::OnToggleBoots},
      {RiderGearType::Set, &InventoryRiderTab::setToggle, nullptr, &InventoryRiderTab::OnToggleSet},
      {RiderGearType::Monosuit, &InventoryRiderTab::monosuitToggle, &InventoryRiderTab::monosuitNewItemIcon,
       &InventoryRiderTab::OnToggleMonosuit},
  };
  // Eight toggles at steps of 90 run from 315 down to 315 - 7 * 90 = -315, centred in the column
  // of height 720. Another entry would need a new start value or step.
  float y = 315;
  for (const Entry& e : entries) {
    MultiToggle* toggle = CategoryToggle(*column, e.type, y, group);
    tab->*e.toggle = toggle;
    if (e.mark) tab->*e.mark = Mark(*engine::AsRect(toggle->transform()));
    // The handler is copied into the lambda because the entries are local to Build and gone by the
    // time a toggle changes.
    toggle->onValueChanged.AddListener([tab, handler = e.handler](bool on) { (tab->*handler)(on); });
    y -= 90;
  }

  // The colour lists beside the categories, the decal lists at the right edge: the rider stands
  // between them.
  auto panel = [&](const char* name, float anchorX, float x, float width) {
    // Anchor and pivot share the same x, so the position is measured from that edge of the root: 0
    // puts the panel's left side at the left edge, 1 its right side at the right edge.
    return widgets::Box(
        *root,
        {.name = name, .anchor = {anchorX, 0.5f}, .pivot = {anchorX, 0.5f}, .position = {x, 10}, .size = {width, 600}});
  };
  tab->colorSelector0 = panel("ColorSelector0", 0, kColor0X, 230);
  tab->colorSelector1 = panel("ColorSelector1", 0, kColor1X, 230);
  tab->decalSelector = panel("DecalSelector", 1, kDecalX, 570);
  tab->setSelector = panel("SetSelector", 0, kColor0X, 300);
  tab->scrollerColor0 = InventoryRiderGearColorScroller::Build(*tab->colorSelector0, "Color0List",
                                                               InventoryRiderGearColorScroller::Target::primary);
  tab->scrollerColor1 = InventoryRiderGearColorScroller::Build(*tab->colorSelector1, "Color1List",
                                                               InventoryRiderGearColorScroller::Target::secondary);
  tab->scrollerDecal = InventoryRiderGearDecalScroller::Build(*tab->decalSelector);
  // The offsets -140 here and 150 below put the decal list, 280 wide, to the left of the sub-brand
  // box, 270 wide, inside the panel of width 570.
  if (auto* list = engine::AsRect(tab->scrollerDecal->transform())) list->SetAnchoredPosition({-140, 0});
  engine::RectTransform* subBrands = widgets::Box(*tab->decalSelector, {.name = "SubBrands", .size = {270, 600}});
  subBrands->SetAnchoredPosition({150, 0});
  tab->scrollerSubBrand = InventoryRiderGearSubBrandScroller::Build(*subBrands);
  // The panel is the box around the list, so hiding it takes the whole sub-brand list off the
  // screen, including its colour label.
  tab->scrollerSubBrand->panel = engine::Handle<engine::GameObject>(&subBrands->gameObject());
  engine::RectTransform* sets = widgets::Box(*tab->setSelector, {.name = "SetList", .size = {280, 560}});
  tab->scrollerSet = sets->gameObject().AddComponent<InventoryRiderGearSetScroller>();
  for (InventoryRiderGearColorScroller* colors : {tab->scrollerColor0, tab->scrollerColor1}) {
    colors->tab = tab;
    colors->garage = garage;
  }
  tab->scrollerDecal->tab = tab;
  tab->scrollerDecal->garage = garage;
  // The decal list fills and hides the sub-brand list through this pointer, while presses come
  // back through the callback set below.
  tab->scrollerDecal->scrollerSubBrand = tab->scrollerSubBrand;
  tab->scrollerSubBrand->tab = tab;
  tab->scrollerSet->tab = tab;
  InventoryRiderGearDecalScroller* decals = tab->scrollerDecal;
  tab->scrollerSubBrand->Init([decals](int k) { decals->OnSubBrandClick(k); });
  // The set panel is built at the first colour panel's place and moved aside here, so that the two
  // do not overlap.
  Place(tab->setSelector, kParkedSetX);

  engine::RectTransform* hidable = widgets::Box(*root, {.name = "Hidable", .size = {10, 10}});
  tab->hidable = engine::Handle<engine::GameObject>(&hidable->gameObject());
  // The tab starts inactive. OnEnter shows the hidable object but not this root, so making the
  // root active is up to the caller.
  root->gameObject().SetActive(false);
  return tab;
}

void InventoryRiderTab::Create() {
  created_ = true;
  // Switching the toggle on may call its handler. The flag stops that from changing the category
  // before OnEnter has prepared the rider and the camera.
  ignoreToggle = true;
  if (setToggle) setToggle->SetIsOn(true);
  ignoreToggle = false;
  // RenderIcon in these lists returns NoIcon, so there is nothing to load for their rows.
  for (InventoryScroller* list :
       std::initializer_list<InventoryScroller*>{scrollerColor0, scrollerColor1, scrollerDecal, scrollerSet})
    if (list) list->enableIconLoading = false;
}

MultiToggle* InventoryRiderTab::ToggleFor(RiderGearType type) const {
  // Leaving out a default case lets the compiler warn when a new gear type is not handled. A value
  // outside the enum gives null.
  switch (type) {
    case RiderGearType::Helmet:
      return helmetToggle;
    case RiderGearType::Goggles:
      return gogglesToggle;
    case RiderGearType::Gloves:
      return glovesToggle;
    case RiderGearType::Jersey:
      return jerseyToggle;
    case RiderGearType::Pants:
      return pantsToggle;
    case RiderGearType::Boots:
      return bootsToggle;
    case RiderGearType::Set:
      return setToggle;
    case RiderGearType::Monosuit:
      return monosuitToggle;
  }
  return nullptr;
}

engine::Handle<engine::GameObject> InventoryRiderTab::NewIconFor(RiderGearType type) const {
  switch (type) {
    case RiderGearType::Helmet:
      return helmetNewItemIcon;
    case RiderGearType::Goggles:
      return gogglesNewItemIcon;
    case RiderGearType::Gloves:
      return glovesNewItemIcon;
    case RiderGearType::Jersey:
      return jerseyNewItemIcon;
    case RiderGearType::Pants:
      return pantsNewItemIcon;
    case RiderGearType::Boots:
      return bootsNewItemIcon;
    case RiderGearType::Monosuit:
      return monosuitNewItemIcon;
    // Set has no icon and gives an empty handle, which Show ignores, so callers need no special
    // case.
    case RiderGearType::Set:
      break;
  }
  return {};
}

// Puts the saved rider on the background's model and so replaces whatever was being previewed.
// Without a background it does nothing.
void InventoryRiderTab::ShowSavedRider() {
  if (MenuBackground* background = MenuBackground::current()) background->SetRiderEquipment(SavedRider());
}

// ---------------------------------------------------------------- enter and leave

void InventoryRiderTab::OnEnter() {
  if (!created_) Create();
  MenuBackground* background = MenuBackground::current();
  // The camera manager is null without a background, so each later use checks it.
  cameraManager = background ? background->shopCameraManager.Get() : nullptr;
  Show(hidable, true);
  auto& rider = SavedRider();
  // A rider saved while wearing a gear set opens in the Set category, whatever category was shown
  // last.
  if (rider.isUsingGearSet) {
    currentGearType = RiderGearType::Set;
    ignoreToggle = true;
    // Every toggle is set one by one, so that Set alone is on. The flag around the loop keeps the
    // handlers from each starting a category change.
    for (RiderGearType t : {RiderGearType::Helmet, RiderGearType::Goggles, RiderGearType::Gloves, RiderGearType::Jersey,
                            RiderGearType::Pants, RiderGearType::Boots, RiderGearType::Set, RiderGearType::Monosuit})
      if (MultiToggle* toggle = ToggleFor(t)) toggle->SetIsOn(t == RiderGearType::Set);
    ignoreToggle = false;
    rider.ApplyStashedRiderGearSet();
    PlayerData().equipment.Save();
    // The model is refreshed after the stashed set has been applied, so that it shows the same
    // gear as the saved data.
    ShowSavedRider();
  }
  SetNewGearIcons();
  // Comes after SetNewGearIcons, which would otherwise switch the open category's mark on again.
  Show(NewIconFor(currentGearType), false);
  // Forced, because the category is usually the current one already and the lists would otherwise
  // not be filled.
  ChangeCategory(currentGearType, true, setToggle && setToggle->isOn(), false, false);
  if (cameraManager) cameraManager->ShowGear(currentGearType, true);
  // ChangeCategory has just started the countdown. Clearing it keeps Update from moving the camera
  // a second time after the direct call above.
  framesUntilCameraAnimation = 0;
}

void InventoryRiderTab::OnLeave() {
  Show(hidable, false);
  // Ends the glow that ChangeCategory started on the background rider.
  if (MenuBackground* background = MenuBackground::current()) background->ClearGlow();
}

// ---------------------------------------------------------------- categories

void InventoryRiderTab::ChangeCategory(RiderGearType type, bool forceChange, bool applySet, bool highlightPart,
                                       bool isMonosuit) {
  // Choosing the open category again does nothing unless forced. OnEnter and UpdateAfterPurchase
  // force it to rebuild the lists.
  if (!forceChange && type == currentGearType) return;
  Analytics::EventOnClick("gear", type == RiderGearType::Set ? "full" : Lower(RiderGearTypeHelpers::Name(type)));
  currentGearType = type;
  auto& rider = SavedRider();
  if (rider.isUsingGearSet) {
    // The worn set is stashed before the mixed gear is applied, since applying first would
    // overwrite what has to be stashed. Clearing the flag makes this run once per stay in a set.
    rider.StashRiderGearSet();
    rider.ApplyStashedRiderGearMixed();
    rider.isUsingGearSet = false;
    PlayerData().equipment.Save();
    ShowSavedRider();
  }
  Place(colorSelector0, kColor0X);
  Place(colorSelector1, kColor1X);
  Place(decalSelector, kDecalX);
  Place(setSelector, kParkedSetX);
  // Colours and decals can need different types. Set and Monosuit both use the Jersey colours. For
  // decals Set uses Jersey too, while Monosuit keeps its own type, and the isMonosuit flag does
  // the choosing in BuildRiderGearGroups.
  RiderGearType colours = type;
  RiderGearType decals = type;
  if (type == RiderGearType::Monosuit || type == RiderGearType::Set) colours = RiderGearType::Jersey;
  if (type == RiderGearType::Set) decals = RiderGearType::Jersey;
  for (InventoryRiderGearColorScroller* list : {scrollerColor0, scrollerColor1})
    if (list) list->ShowRiderGear(colours, applySet);
  if (scrollerDecal) scrollerDecal->ShowRiderGear(decals, applySet, isMonosuit);
  shouldHighlightPart = highlightPart;
  // The camera moves later, from Update. A further change within that time starts the countdown
  // again, so only the last category is shown.
  framesUntilCameraAnimation = kCameraFrames;
  if (MenuBackground* background = MenuBackground::current()) background->PlayRiderGlow(type);
}

// The mark is hidden on any change, also when the toggle goes off or ignoreToggle is set. The
// category changes only when the toggle goes on, so the one switched off by another choice does
// not answer as well. The other handlers follow the same pattern.
void InventoryRiderTab::OnToggleHelmet(bool on) {
  Show(helmetNewItemIcon, false);
  if (on && !ignoreToggle) ChangeCategory(RiderGearType::Helmet, false, false, true, false);
}
void InventoryRiderTab::OnToggleGoggles(bool on) {
  Show(gogglesNewItemIcon, false);
  if (on && !ignoreToggle) ChangeCategory(RiderGearType::Goggles, false, false, true, false);
}
void InventoryRiderTab::OnToggleGloves(bool on) {
  Show(glovesNewItemIcon, false);
  if (on && !ignoreToggle) ChangeCategory(RiderGearType::Gloves, false, false, true, false);
}
void InventoryRiderTab::OnToggleJersey(bool on) {
  Show(jerseyNewItemIcon, false);
  if (on && !ignoreToggle) ChangeCategory(RiderGearType::Jersey, false, false, true, false);
}
void InventoryRiderTab::OnTogglePants(bool on) {
  Show(pantsNewItemIcon, false);
  if (on && !ignoreToggle) ChangeCategory(RiderGearType::Pants, false, false, true, false);
}
void InventoryRiderTab::OnToggleBoots(bool on) {
  Show(bootsNewItemIcon, false);
  if (on && !ignoreToggle) ChangeCategory(RiderGearType::Boots, false, false, true, false);
}
// The only handler that passes applySet, which makes the lists work on the whole outfit. It has no
// mark to hide.
void InventoryRiderTab::OnToggleSet(bool on) {
  if (on && !ignoreToggle) ChangeCategory(RiderGearType::Set, false, true, true, false);
}
// The only handler that passes isMonosuit, which makes the decal list pick the monosuit jerseys.
void InventoryRiderTab::OnToggleMonosuit(bool on) {
  Show(monosuitNewItemIcon, false);
  if (on && !ignoreToggle) ChangeCategory(RiderGearType::Monosuit, false, false, true, true);
}

// Rebuilds the lists in place, because ownership decides their order and lock marks. The set and
// monosuit modes are read back from the toggles.
void InventoryRiderTab::UpdateAfterPurchase() {
  ChangeCategory(currentGearType, true, setToggle && setToggle->isOn(), false,
                 monosuitToggle && monosuitToggle->isOn());
}

// The lists call this after writing to the preview rider. Handing that same rider to the
// background again makes it take up the changed slots.
void InventoryRiderTab::OnClickAnyRiderGearButton() {
  MenuBackground* background = MenuBackground::current();
  if (background && background->visualEquipment) background->SetRiderEquipment(background->visualEquipment->rider);
}

void InventoryRiderTab::SetNewGearIcons() {
  // Indexed by the gear type's integer value, so the size has to match the eight types, and their
  // values have to lie between 0 and 7.
  bool marks[8] = {};
  for (const auto& d : RiderGears().allRiderGearDecalsList) {
    if (!d->isOwned() || !d->isNew()) continue;
    // Monosuits are recognised here by their id, not by isMonosuit. A new jersey with "monosuit"
    // in its id marks the Monosuit category, and pants with it mark none, so one outfit does not
    // raise two marks.
    const bool monosuit = d->id.find("monosuit") != std::string::npos;
    switch (d->type) {
      case RiderGearType::Jersey:
        marks[static_cast<int>(monosuit ? RiderGearType::Monosuit : RiderGearType::Jersey)] = true;
        break;
      case RiderGearType::Pants:
        if (!monosuit) marks[static_cast<int>(RiderGearType::Pants)] = true;
        break;
      case RiderGearType::Set:
      case RiderGearType::Monosuit:
        break;
      default:
        marks[static_cast<int>(d->type)] = true;
        break;
    }
  }
  // Goes through all the types, so marks that no longer apply are hidden as well.
  for (int t = 0; t < 8; ++t) Show(NewIconFor(static_cast<RiderGearType>(t)), marks[t]);
}

void InventoryRiderTab::Update() {
  if (framesUntilCameraAnimation <= 0) return;
  // From a count of 3, the third call reaches 0 and moves the camera; later calls stop at the
  // check above. The category is read at that moment, not when the countdown began.
  if (--framesUntilCameraAnimation == 0 && cameraManager) cameraManager->ShowGear(currentGearType, false);
}

std::string InventoryRiderTab::StatusLine() {
  const InventoryRiderTab* tab = nullptr;
  // If several tabs are active, the last one found is reported.
  for (InventoryRiderTab* t : engine::FindObjectsOfType<InventoryRiderTab>(false))
    if (t->gameObject().activeInHierarchy()) tab = t;
  if (!tab) return "riderinv none";
  // Counts the rows of the decal list, which are brand groups and not single decals.
  const int groups = tab->scrollerDecal ? tab->scrollerDecal->numItems() : 0;
  return std::string("riderinv category ") + RiderGearTypeHelpers::Name(tab->currentGearType) + " groups " +
         std::to_string(groups);
}
