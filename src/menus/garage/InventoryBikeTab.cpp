/*
 * Builds and runs the sled page of the inventory, where picking a category refills the part,
 * decal, colour and brand lists and turns the garage camera. Build creates the widget tree hidden;
 * OnEnter activates it, runs Start once and lets DisplaySubTab lay out the viewed sub-tab. Toggle
 * clicks, sub-tab switches and refreshes meet in ChangeCategory, which stores the category, fills
 * the lists in dependency order and starts a frame countdown. Update runs that countdown, asks for
 * the camera move and lets part and decal icons load again when the camera rests.
 */
#include "menus/garage/InventoryBikeTab.h"

#include "core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikePartTypes.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/GarageBikeStats.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/garage/InventoryBikeLists.h"
#include "menus/garage/GarageRowParts.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "ui/UIServices.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/StoreInfo.h"

namespace {

using garageparts::Mark;
using Equipment = ZarnNet::Glimra::UserData::Equipment;

void Show(const engine::Handle<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// The key serves object names, localization terms and the status line alike; a type that has none
// borrows "Bar".
std::string TypeKey(BikePartType type) { return BikePartTypeTools::GetLocalizationKey(type).value_or("Bar"); }

// Creates one entry of the category column inside the shared toggle group. The button carries its
// type, by which UpdateToggleGraphics and SetNewGearIcons later match it with the fitted part and
// the new decals. Listeners are left to the caller.
GarageBikePartCategoryToggleButton* MakeCategoryToggle(engine::RectTransform& column, const std::string& name,
                                                       const std::string& term, BikePartType type, float y,
                                                       engine::ToggleGroup* group) {
  const garageparts::TintToggle made =
      garageparts::MakeTintToggle(column, name, {0, y}, {160, 96}, {0.22f, 0.27f, 0.36f, 1}, {0.95f, 0.62f, 0.18f, 1});
  engine::RectTransform* box = made.box;
  engine::Image* back = made.back;
  MultiToggle* toggle = made.toggle;
  toggle->SetGroup(group);
  widgets::Label(*widgets::Box(*box, {.name = "Label", .size = {150, 50}}),
                 {.fontSize = 24, .bold = true, .term = term.c_str()});
  auto* button = box->gameObject().AddComponent<GarageBikePartCategoryToggleButton>();
  button->type = type;
  button->multiToggle = toggle;
  button->frameImage = back;
  button->newItemIcon = Mark(*box, "NewIcon", {-60, 30}, {24, 24}, {1, 0.3f, 0.2f, 1});
  button->deliveryNotification = Mark(*box, "DeliveryNotification", {60, 30}, {24, 24}, {0.3f, 0.8f, 1, 1});
  return button;
}

// The callers pass x = -170 and 170, so the two buttons are 340 apart and, at a width of 300, keep
// a gap of 40.
engine::Button* SubTabButton(engine::RectTransform& parent, const char* name, const char* term, float x) {
  return widgets::Button(parent, {.box = {.name = name, .anchor = {0.5f, 1}, .position = {x, -60}, .size = {300, 90}},
                                  .panel = {.color = {0.18f, 0.22f, 0.3f, 1}, .raycastTarget = true},
                                  .label = {.bold = true, .term = term}});
}

}  // namespace

InventoryBikeTab* InventoryBikeTab::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "InventoryBikeTab", .stretch = widgets::Insets{}});
  auto* tab = root->gameObject().AddComponent<InventoryBikeTab>();

  SubTabButton(*root, "UpgradeSubTab", "Menus/Garage/UpgradeSubTab", -170)->onClick.AddListener([tab] {
    tab->ChangePageBikeUpgrade();
  });
  engine::Button* customize = SubTabButton(*root, "CustomizeSubTab", "Menus/Garage/CustomizeSubTab", 170);
  customize->onClick.AddListener([tab] { tab->ChangePageBikeCustomize(); });
  tab->upgradeNotificationIcon =
      Mark(*engine::AsRect(root->transform()), "UpgradeNotification", {-40, 470}, {24, 24}, {1, 0.3f, 0.2f, 1});
  tab->customizationNotificationIcon =
      Mark(*engine::AsRect(customize->transform()), "CustomizeNotification", {130, 30}, {24, 24}, {1, 0.3f, 0.2f, 1});

  // The category column and its two anchors.
  tab->categoriesRectTransformUpgrade =
      widgets::Box(*root, {.name = "CategoriesAnchorUpgrade", .position = {-840, 0}, .size = {180, 800}});
  tab->categoriesRectTransformCustomize =
      widgets::Box(*root, {.name = "CategoriesAnchorCustomize", .position = {-860, 0}, .size = {180, 800}});
  // This is the column that holds the toggles. The two anchor boxes above stay empty and only
  // store a layout each, which MoveCategories copies onto this one.
  tab->categoriesTransform = widgets::Box(*root, {.name = "Categories", .position = {-840, 0}, .size = {180, 800}});
  auto* group = tab->categoriesTransform->gameObject().AddComponent<engine::ToggleGroup>();
  struct Entry {
    BikePartType type;
    GarageBikePartCategoryToggleButton* InventoryBikeTab::*field;
    void (InventoryBikeTab::*handler)(bool);
  };
  // Type, field and handler of a row must agree, and the handler names do not give the type away:
  // OnTogglePlastic serves Hood, OnToggleExhaust serves Track and OnToggleSuspension serves Skis.
  // The row order is also the order in the column.
  const Entry entries[] = {{BikePartType::Hood, &InventoryBikeTab::hoodToggle, &InventoryBikeTab::OnTogglePlastic},
                           {BikePartType::Bar, &InventoryBikeTab::barToggle, &InventoryBikeTab::OnToggleBar},
                           {BikePartType::Seat, &InventoryBikeTab::seatToggle, &InventoryBikeTab::OnToggleEngine},
                           {BikePartType::Track, &InventoryBikeTab::trackToggle, &InventoryBikeTab::OnToggleExhaust},
                           {BikePartType::Skis, &InventoryBikeTab::skisToggle, &InventoryBikeTab::OnToggleSuspension},
                           {BikePartType::Ecu, &InventoryBikeTab::ecuToggle, &InventoryBikeTab::OnToggleEcu}};
  // Steps of 110 put Hood at 330, Bar at 220 and so on down to Ecu at -220, which leaves the set
  // toggle at -330. The toggles are 96 high, so 14 stay free between them.
  float y = 330;
  for (const Entry& e : entries) {
    GarageBikePartCategoryToggleButton* toggle = MakeCategoryToggle(
        *tab->categoriesTransform, TypeKey(e.type) + "Toggle", "Menus/Garage/" + TypeKey(e.type), e.type, y, group);
    tab->*e.field = toggle;
    // The handler is copied into the lambda because e refers to the local entries array, which is
    // gone by the time a toggle fires.
    toggle->multiToggle->onValueChanged.AddListener([tab, handler = e.handler](bool on) { (tab->*handler)(on); });
    y -= 110;
  }
  // The set toggle carries the Hood type as well. That is why it is kept out of PartToggles and
  // ToggleFor, and why hood and set changes must be forced through ChangeCategory.
  tab->setToggle =
      MakeCategoryToggle(*tab->categoriesTransform, "SetToggle", "Menus/Garage/Sets", BikePartType::Hood, y, group);
  tab->setToggle->multiToggle->onValueChanged.AddListener([tab](bool on) { tab->OnToggleSet(on); });

  // Upgrade sub-tab: the category label and the stat bars.
  engine::RectTransform* upgrade = widgets::Box(*root, {.name = "UpgradePage", .stretch = widgets::Insets{}});
  tab->upgradeSubTab = engine::Handle<engine::GameObject>(&upgrade->gameObject());
  engine::RectTransform* leftUpgrade =
      widgets::Box(*upgrade, {.name = "LeftPanelUpgrade", .position = {-540, 0}, .size = {400, 800}});
  tab->leftPanelUpgrade = engine::Handle<engine::GameObject>(&leftUpgrade->gameObject());
  tab->upgeradeBikePartTypeLabel =
      widgets::Label(*widgets::Box(*leftUpgrade, {.name = "PartType", .position = {0, 360}, .size = {380, 60}}),
                     {.fontSize = 34, .bold = true});
  tab->scrollerBikePart = InventoryBikePartScroller::Build(*leftUpgrade);
  tab->scrollerBikePart->tab = tab;
  engine::RectTransform* stats = widgets::Box(*upgrade, {.name = "Stats", .position = {520, 0}, .size = {600, 600}});
  tab->totalPowerProgressBar = GarageBikeStatsProgressBar::Make(*stats, "TotalPower", "Menus/Garage/Power", 250);
  tab->speedProgressBar = GarageBikeStatsProgressBar::Make(*stats, "Speed", "General/Speed", 150);
  tab->accelerationProgressBar = GarageBikeStatsProgressBar::Make(*stats, "Acceleration", "General/Acceleration", 50);
  tab->handlingProgressBar = GarageBikeStatsProgressBar::Make(*stats, "Handling", "General/Handling", -50);
  tab->tractionProgressBar = GarageBikeStatsProgressBar::Make(*stats, "Traction", "General/Traction", -150);
  tab->weightProgressBar = GarageBikeStatsProgressBar::Make(*stats, "Weight", "General/Weight", -250);

  // Customize sub-tab: the category label and the four selector panels.
  engine::RectTransform* customizePage = widgets::Box(*root, {.name = "CustomizePage", .stretch = widgets::Insets{}});
  tab->customizeSubTab = engine::Handle<engine::GameObject>(&customizePage->gameObject());
  engine::RectTransform* leftCustomize =
      widgets::Box(*customizePage, {.name = "LeftPanelCustomize", .position = {-540, 360}, .size = {400, 60}});
  tab->leftPanelCustomize = engine::Handle<engine::GameObject>(&leftCustomize->gameObject());
  tab->customizeBikePartTypeLabel = widgets::Label(*leftCustomize, {.fontSize = 34, .bold = true});
  engine::RectTransform* selectors = widgets::Box(*customizePage, {.name = "Selectors", .size = {1200, 700}});
  auto panel = [&](const char* name) { return widgets::Box(*selectors, {.name = name, .size = {340, 700}}); };
  tab->colorSelector0 = panel("ColorSelector0");
  tab->colorSelector1 = panel("ColorSelector1");
  tab->brandSelector = panel("BrandSelector");
  tab->decalSelector = panel("DecalSelector");
  tab->scrollerColor0 = InventoryBikePartColorScroller::Build(*tab->colorSelector0, "Color0List",
                                                              InventoryBikePartColorScroller::Target::primary);
  tab->scrollerColor1 = InventoryBikePartColorScroller::Build(*tab->colorSelector1, "Color1List",
                                                              InventoryBikePartColorScroller::Target::secondary);
  tab->scrollerBrand = InventoryBrandScroller::Build(*tab->brandSelector);
  tab->scrollerDecal = InventoryDecalScroller::Build(*tab->decalSelector);
  // The panels sit side by side when shown; the parking moves them by local x.
  for (auto [box, x] : {std::pair{tab->colorSelector0, -450.0f}, std::pair{tab->brandSelector, -100.0f},
                        std::pair{tab->decalSelector, 260.0f}})
    if (engine::Transform* child = box->transform().GetChild(0))
      if (engine::RectTransform* list = engine::AsRect(*child)) list->SetAnchoredPosition({x, 0});
  // The links between the lists are plain pointer copies, so they can be made only after the lists
  // involved have been built.
  for (InventoryBikePartColorScroller* colors : {tab->scrollerColor0, tab->scrollerColor1})
    colors->bikePartScroller = tab->scrollerBikePart;
  tab->scrollerBrand->decalScroller = tab->scrollerDecal;
  tab->scrollerDecal->bikePartScroller = tab->scrollerBikePart;
  tab->scrollerDecal->colorScroller0 = tab->scrollerColor0;
  tab->scrollerDecal->colorScroller1 = tab->scrollerColor1;

  engine::RectTransform* hidable = widgets::Box(*root, {.name = "Hidable", .position = {0, -480}, .size = {10, 10}});
  tab->hidable = engine::Handle<engine::GameObject>(&hidable->gameObject());
  // Hiding this page matches the initial viewedSubTab, Upgrade. The root itself stays inactive
  // until OnEnter.
  customizePage->gameObject().SetActive(false);
  root->gameObject().SetActive(false);
  return tab;
}

// ---------------------------------------------------------------- creation

void InventoryBikeTab::Start() {
  // OnEnter calls this directly, so the guard turns any later call into a no-op; otherwise the
  // opening category would be chosen again and the decal list rebuilt.
  if (created_) return;
  created_ = true;
  auto& store = PlayerData().storeInfo;
  BikePart* candidate = nullptr;
  if (!store.data.currentAffordableBikePart.empty()) {
    candidate = BikeUpgrades().GetBikePart(store.data.currentAffordableBikePart);
    // The saved flag makes this a one-time event: the tab that first meets the affordable part
    // marks it for the rest of its own life, and a tab created later leaves markAffordableParts
    // false.
    if (!store.data.didViewAffordableBikePart) {
      store.data.didViewAffordableBikePart = true;
      store.Save();
      markAffordableParts = true;
      // The part is seen now: the bar's garage dot may go.
      if (const auto& bar = UIServices::Get().topBar)
        if (TopBarView* view = bar()) view->UpdateGarageDot();
    }
  }
  const Equipment::Bike& saved = PlayerData().equipment.data.currentBike();
  // A waiting upgrade beats the affordable part as the opening category. The loop looks for the
  // first fitted part whose next rarity is already owned and not still being delivered. Unknown
  // ids, parts not owned and parts at the top rarity are passed over, the last because there is no
  // next step to look up.
  for (const auto& [slot, partId] : saved.bikePartsIds) {
    BikePart* part = BikeUpgrades().GetBikePart(partId);
    if (!part || !part->isOwned() || part->rarity >= BikePartRarityTools::maxRarity) continue;
    // The lookup keeps type and tier and raises the rarity by one, so a part with rarity value 1
    // asks for its counterpart with value 2. The result can be null.
    BikePart* next = BikeUpgrades().GetBikePart(part->type, part->tier,
                                                static_cast<BikePartRarity>(static_cast<int32_t>(part->rarity) + 1));
    if (!next || !next->isOwned() || PlayerData().deliveries.data.IsDelivering(next->id)) continue;
    candidate = next;
    break;
  }
  // ToggleFor returns null for a type without a toggle, in which case the page opens on Hood just
  // as it does with no candidate. Switching the toggle on runs its handler and so the first
  // ChangeCategory.
  GarageBikePartCategoryToggleButton* first = candidate ? ToggleFor(candidate->type) : nullptr;
  (first ? first : hoodToggle)->SetIsOn(true);

  // Icons are held back at first; Update switches the part and decal lists on again once the
  // camera is at rest.
  SetIconLoading(false);
  bestPossibleBike = BikeTools::CreateBestPossible();
  // The vector holds borrowed pointers into the upgrade manager's decal list and must not outlive
  // those entries. It is gathered once, so readers test isNew again to notice decals that have
  // been seen since.
  newBikeDecals.clear();
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    if (d->isOwned() && d->isNew()) newBikeDecals.push_back(d.get());
  if (!newBikeDecals.empty()) hasNoNewDecals = false;
}

// ---------------------------------------------------------------- enter and leave

void InventoryBikeTab::OnEnter() {
  // Activation comes first because DisplaySubTab skips lists that are not active in the hierarchy.
  // Start must precede the two calls after it: it picks the opening category and creates the
  // bestPossibleBike that the stat bars read.
  gameObject().SetActive(true);
  if (!created_) Start();
  DisplaySubTab();
  UpdateBikeStats();
  Show(hidable, true);
  if (MenuBackground* background = MenuBackground::current())
    if (background->shopCameraManager) background->shopCameraManager->ShowBikePart(currentPartType, true);
  // DisplaySubTab has just started the countdown through ChangeCategory. The camera was already
  // sent to the category above, so clearing the counter keeps Update from asking for it a second
  // time.
  framesUntilCameraAnimation = 0;
}

// Only the side panels and the hidable object are switched off. The root's active state and
// viewedSubTab are left alone, so the next OnEnter comes back to the same sub-tab.
void InventoryBikeTab::OnLeave() {
  Show(leftPanelUpgrade, false);
  Show(leftPanelCustomize, false);
  Show(hidable, false);
}

// The toggles are told about the page first, and viewedSubTab must be set before DisplaySubTab,
// which reads it to choose the layout.
void InventoryBikeTab::ChangePageBikeUpgrade() {
  for (GarageBikePartCategoryToggleButton* toggle : PartToggles()) toggle->SetIsOnCustomizeTab(false);
  if (setToggle) setToggle->SetIsOnCustomizeTab(false);
  viewedSubTab = SubTab::Upgrade;
  DisplaySubTab();
}

void InventoryBikeTab::ChangePageBikeCustomize() {
  for (GarageBikePartCategoryToggleButton* toggle : PartToggles()) toggle->SetIsOnCustomizeTab(true);
  if (setToggle) setToggle->SetIsOnCustomizeTab(true);
  viewedSubTab = SubTab::Customize;
  DisplaySubTab();
}

// Lays out the page for viewedSubTab and ends by applying the current category again, so it serves
// both entering the tab and switching sub-tabs. It uses ecuToggle, hoodToggle and setToggle
// without null checks and therefore needs a tab made by Build.
void InventoryBikeTab::DisplaySubTab() {
  if (viewedSubTab == SubTab::Customize) {
    Show(&ecuToggle->gameObject(), false);
    // Ecu has no toggle on this page, so an Ecu selection moves to Hood. The category is changed
    // directly, and the toggles are then brought in line with it.
    if (currentPartType == BikePartType::Ecu) {
      ecuToggle->SetIsOnWithoutNotify(false);
      ChangeCategory(BikePartType::Hood, false, true, false);
      // With the flag up, the hood handler does not run ChangeCategory a second time. It still
      // clears the hood's delivery mark, since that happens before the flag is tested.
      ignoreToggle = true;
      hoodToggle->SetIsOn(true);
      ignoreToggle = false;
    }
    bool wantsDelivery = false;
    for (GarageBikePartCategoryToggleButton* toggle : PartToggles()) {
      // The marks on the single toggles are hidden here and gathered into one icon for the Upgrade
      // sub-tab. Their showDeliveryNotification flags are kept, so the information is not lost.
      wantsDelivery = wantsDelivery || toggle->showDeliveryNotification;
      Show(toggle->deliveryNotification, false);
    }
    Show(upgradeNotificationIcon, wantsDelivery);
    Show(customizationNotificationIcon, false);
    Show(leftPanelCustomize, true);
    Show(customizeSubTab, true);
    Show(leftPanelUpgrade, false);
    Show(upgradeSubTab, false);
    Show(&setToggle->gameObject(), true);
    SetNewGearIcons();
    MoveCategories(categoriesRectTransformCustomize);
    // Lists under an inactive object are skipped. A parked panel still counts as active, because
    // parking only moves it sideways.
    BikePart* part = scrollerBikePart ? scrollerBikePart->selectedPart() : nullptr;
    BikePartDecal* decal = scrollerDecal ? scrollerDecal->selectedDecal() : nullptr;
    for (InventoryBikePartColorScroller* colors : {scrollerColor0, scrollerColor1})
      if (colors && colors->gameObject().activeInHierarchy()) colors->ShowBikePart(part, decal, false);
    if (scrollerBrand && scrollerBrand->gameObject().activeInHierarchy()) scrollerBrand->ShowBikePart(part, false);
  } else {
    Show(&ecuToggle->gameObject(), true);
    ChangeCategory(currentPartType, false, true, false);
    Show(leftPanelUpgrade, true);
    Show(upgradeSubTab, true);
    Show(leftPanelCustomize, false);
    Show(customizeSubTab, false);
    for (GarageBikePartCategoryToggleButton* toggle : PartToggles()) Show(toggle->newItemIcon, false);
    Show(&setToggle->gameObject(), false);
    bool anyNew = false;
    // All decals are searched here, not just the ones gathered in Start. A single owned and new
    // decal is enough to light the icon that points to the Customize sub-tab.
    for (const auto& d : BikeUpgrades().allPartDecalsList) anyNew = anyNew || (d->isOwned() && d->isNew());
    Show(customizationNotificationIcon, anyNew);
    Show(upgradeNotificationIcon, false);
    MoveCategories(categoriesRectTransformUpgrade);
  }
  UpdateToggleGraphics();
  // This last pass takes the set toggle into account, which the calls above do not: with it on,
  // the lists and the label return to full-set mode.
  ChangeCategory(currentPartType, false, true, setToggle && setToggle->isOn());
}

// Takes over the parent and layout of the given anchor, so going from Upgrade to Customize shifts
// the column from x -840 to -860. The anchors are copied before the position because an anchored
// position is measured from them.
void InventoryBikeTab::MoveCategories(engine::RectTransform* anchor) {
  if (!anchor || !categoriesTransform) return;
  if (engine::Transform* parent = anchor->parent()) categoriesTransform->SetParent(parent, false);
  categoriesTransform->SetAnchorMin(anchor->anchorMin());
  categoriesTransform->SetAnchorMax(anchor->anchorMax());
  categoriesTransform->SetAnchoredPosition(anchor->anchoredPosition());
  categoriesTransform->SetSizeDelta(anchor->sizeDelta());
}

void InventoryBikeTab::UpdateToggleGraphics() {
  const bool owned = BikeUpgrades().OwnsBike(viewedBikeTier());
  const Equipment::Bike& saved = PlayerData().equipment.data.currentBike();
  for (GarageBikePartCategoryToggleButton* toggle : PartToggles())
    toggle->UpdateGraphics(owned, BikeTools::GetPart(saved, toggle->type), markAffordableParts);
  // The set toggle is visible only on Customize, so it is skipped otherwise. The fitted hood
  // stands in for the whole set, in line with the toggle's own type.
  if (viewedSubTab == SubTab::Customize && setToggle)
    setToggle->UpdateGraphics(owned, BikeTools::GetPart(saved, BikePartType::Hood), markAffordableParts);
}

// ---------------------------------------------------------------- categories

void InventoryBikeTab::ChangeCategory(BikePartType type, bool playGlowEffect, bool forceChange, bool applyFullSet) {
  (void)playGlowEffect;
  // A repeated type is dropped unless forced. Refreshes, and the switch between Hood and Sets,
  // which share a type, rely on forceChange to get past this line.
  if (!forceChange && type == currentPartType) return;
  // The counter rises before the test, so changes one to three are silent. A first entry on the
  // Upgrade sub-tab uses up just those: one from the toggle in Start and two from DisplaySubTab.
  if (++hasSkippedPlayChangeCategorySoundOnEnter > kSilentCategoryChanges)
    if (auto& play = UIServices::Get().playSound) play("UI_garage_category");
  currentPartType = type;
  const std::string label = LocalizationManager::GetTranslation("Menus/Garage/" + TypeKey(type));
  if (upgeradeBikePartTypeLabel) upgeradeBikePartTypeLabel->SetText(label);
  if (customizeBikePartTypeLabel)
    customizeBikePartTypeLabel->SetText(applyFullSet ? LocalizationManager::GetTranslation("Menus/Garage/Sets")
                                                     : label);
  // The part list goes first because its selectedPart feeds the lists below.
  if (scrollerBikePart) scrollerBikePart->ShowBikePartType(type, viewedBikeTier());

  auto place = [](engine::RectTransform* panel, float x) {
    if (panel) panel->SetAnchoredPosition({x, panel->anchoredPosition().y});
  };
  // An Ecu offers nothing to customize, so the four panels are moved out to their parked x. They
  // stay active, and place keeps their y.
  if (type == BikePartType::Ecu) {
    place(colorSelector0, kParkedX[0]);
    place(colorSelector1, kParkedX[1]);
    place(brandSelector, kParkedX[2]);
    place(decalSelector, kParkedX[3]);
  } else {
    place(colorSelector0, 0);
    // The secondary colour panel stays parked at x 2300 for the other types too, and its list is
    // not refilled here.
    place(colorSelector1, kParkedX[1]);
    place(brandSelector, 0);
    place(decalSelector, 0);
    BikePart* part = scrollerBikePart ? scrollerBikePart->selectedPart() : nullptr;
    // The decal list must be filled before the primary colours, which take its selected decal as
    // an input. In the reverse order they would work from the decal of the previous category.
    if (scrollerDecal) scrollerDecal->ShowBikePart(part, nullptr, applyFullSet);
    if (scrollerColor0)
      scrollerColor0->ShowBikePart(part, scrollerDecal ? scrollerDecal->selectedDecal() : nullptr, applyFullSet);
    if (scrollerBrand) scrollerBrand->ShowBikePart(part, applyFullSet);
  }
  if (scrollerBikePart) scrollerBikePart->enableIconLoading = false;
  if (scrollerDecal) scrollerDecal->enableIconLoading = false;
  // Each change restarts the countdown, so clicking quickly through several categories leads to
  // one camera move, for the last of them.
  framesUntilCameraAnimation = kCameraFrames;
}

namespace {
// Clears the flag as well as the icon, so DisplaySubTab no longer counts this category when it
// decides on the upgrade notification. A null toggle is allowed, which lets callers pass on the
// result of ToggleFor unchecked.
void HideDelivery(GarageBikePartCategoryToggleButton* toggle) {
  if (!toggle) return;
  toggle->showDeliveryNotification = false;
  if (toggle->deliveryNotification) toggle->deliveryNotification->SetActive(false);
}
}  // namespace

// The delivery mark is cleared whether the toggle goes on or off, while only switching on changes
// the category. The other part handlers follow the same pattern.
void InventoryBikeTab::OnToggleBar(bool on) {
  HideDelivery(barToggle);
  if (on && !ignoreToggle) ChangeCategory(BikePartType::Bar, true, false, false);
}
// The seat toggle is bound to this handler.
void InventoryBikeTab::OnToggleEngine(bool on) {
  HideDelivery(seatToggle);
  if (on && !ignoreToggle) ChangeCategory(BikePartType::Seat, true, false, false);
}
void InventoryBikeTab::OnToggleEcu(bool on) {
  HideDelivery(ecuToggle);
  if (on && !ignoreToggle) ChangeCategory(BikePartType::Ecu, true, false, false);
}
void InventoryBikeTab::OnToggleSuspension(bool on) {
  HideDelivery(skisToggle);
  if (on && !ignoreToggle) ChangeCategory(BikePartType::Skis, true, false, false);
}
void InventoryBikeTab::OnToggleExhaust(bool on) {
  HideDelivery(trackToggle);
  if (on && !ignoreToggle) ChangeCategory(BikePartType::Track, true, false, false);
}
// The change is forced because Sets also uses the Hood type: going from Sets to Hood would
// otherwise look like no change and leave the lists in full-set mode.
void InventoryBikeTab::OnTogglePlastic(bool on) {
  HideDelivery(hoodToggle);
  if (on && !ignoreToggle) ChangeCategory(BikePartType::Hood, true, true, false);
}
// Reuses the Hood category with applyFullSet on. No delivery mark is cleared, since this entry
// does not stand for a part type of its own.
void InventoryBikeTab::OnToggleSet(bool on) {
  if (on && !ignoreToggle) ChangeCategory(BikePartType::Hood, true, true, true);
}

// Selects a category from code. Types without a toggle are ignored, and apart from Hood, which is
// forced, asking for the current category only clears its delivery mark.
void InventoryBikeTab::SelectBikePart(BikePartType type) {
  GarageBikePartCategoryToggleButton* toggle = type == BikePartType::Engine ? nullptr : ToggleFor(type);
  if (!toggle) return;
  // The toggle is set silently and the handler called by hand, so the handler runs exactly once
  // even if the toggle was already on.
  toggle->SetIsOnWithoutNotify(true);
  switch (type) {
    case BikePartType::Bar:
      OnToggleBar(true);
      break;
    case BikePartType::Seat:
      OnToggleEngine(true);
      break;
    case BikePartType::Ecu:
      OnToggleEcu(true);
      break;
    case BikePartType::Skis:
      OnToggleSuspension(true);
      break;
    case BikePartType::Track:
      OnToggleExhaust(true);
      break;
    case BikePartType::Hood:
      OnTogglePlastic(true);
      break;
    default:
      break;
  }
}

void InventoryBikeTab::HideDeliveryNotification(BikePartType type) { HideDelivery(ToggleFor(type)); }
// Refills the lists in single-part mode, whereas UpdateAfterPurchase keeps full-set mode if the
// set toggle is on.
void InventoryBikeTab::RefreshBikePartScroller() { ChangeCategory(currentPartType, false, true, false); }
void InventoryBikeTab::UpdateAfterPurchase() {
  ChangeCategory(currentPartType, false, true, setToggle && setToggle->isOn());
}

// bikeTier is the tier being looked at. The equipped one is storedEquippedBikeTier, and
// UpdateBikeStats compares the two.
int32_t InventoryBikeTab::viewedBikeTier() const { return PlayerData().equipment.data.bikeTier; }

// Gives null for types without a toggle of their own, so callers have to allow for it.
GarageBikePartCategoryToggleButton* InventoryBikeTab::ToggleFor(BikePartType type) const {
  switch (type) {
    case BikePartType::Bar:
      return barToggle;
    case BikePartType::Seat:
      return seatToggle;
    case BikePartType::Ecu:
      return ecuToggle;
    case BikePartType::Skis:
      return skisToggle;
    case BikePartType::Track:
      return trackToggle;
    case BikePartType::Hood:
      return hoodToggle;
    default:
      return nullptr;
  }
}

// Returns the toggles of single part types from top to bottom, leaving out unset ones. The set
// toggle is not among them and is handled separately wherever it matters.
std::vector<GarageBikePartCategoryToggleButton*> InventoryBikeTab::PartToggles() const {
  std::vector<GarageBikePartCategoryToggleButton*> out;
  for (GarageBikePartCategoryToggleButton* t : {hoodToggle, barToggle, seatToggle, trackToggle, skisToggle, ecuToggle})
    if (t) out.push_back(t);
  return out;
}

// The lists are of different classes, so the initializer list names their common base to make one
// loop possible.
void InventoryBikeTab::SetIconLoading(bool on) {
  for (InventoryScroller* list : std::initializer_list<InventoryScroller*>{
           scrollerBikePart, scrollerColor0, scrollerColor1, scrollerBrand, scrollerDecal})
    if (list) list->enableIconLoading = on;
}

// ---------------------------------------------------------------- frames

void InventoryBikeTab::Update() {
  MenuBackground* background = MenuBackground::current();
  ShopCameraManager* cameras = background ? background->shopCameraManager.Get() : nullptr;
  // A counter of 4 gives 3, 2, 1 and 0 over four frames, and the camera is asked to move on the
  // fourth. Icons stay off meanwhile, and the early return means isLerpDone is first asked in a
  // later frame, after the move has been requested.
  if (framesUntilCameraAnimation > 0) {
    if (scrollerBikePart) scrollerBikePart->enableIconLoading = false;
    if (scrollerDecal) scrollerDecal->enableIconLoading = false;
    if (--framesUntilCameraAnimation == 0 && cameras) cameras->ShowBikePart(currentPartType, false);
    return;
  }
  const bool off = (scrollerBikePart && !scrollerBikePart->enableIconLoading) ||
                   (scrollerDecal && !scrollerDecal->enableIconLoading);
  // With no camera manager there is no move to wait for, so the icons come back in the first frame
  // after the countdown.
  if (off && (!cameras || cameras->isLerpDone())) {
    if (scrollerBikePart) scrollerBikePart->enableIconLoading = true;
    if (scrollerDecal) scrollerDecal->enableIconLoading = true;
  }
}

// Decals can lose their new state while the player browses, so the marks are worked out again on
// each fixed step, though only while Customize is shown. Once none of the gathered decals is new,
// or none was gathered at all, the brand list drops its marks too.
void InventoryBikeTab::FixedUpdate() {
  if (viewedSubTab != SubTab::Customize) return;
  SetNewGearIcons();
  bool anyNew = false;
  for (const BikePartDecal* d : newBikeDecals) anyNew = anyNew || (d->isOwned() && d->isNew());
  if (!anyNew && scrollerBrand) scrollerBrand->ClearNewBrands();
}

// A toggle is marked if at least one gathered decal of its type is still owned and new. Toggles
// without a match are switched off explicitly, which removes marks from an earlier pass.
void InventoryBikeTab::SetNewGearIcons() {
  for (GarageBikePartCategoryToggleButton* toggle : PartToggles()) {
    bool shown = false;
    for (const BikePartDecal* d : newBikeDecals)
      shown = shown || (d->type == toggle->type && d->isOwned() && d->isNew());
    Show(toggle->newItemIcon, shown);
  }
}

// Feeds the six bars with the same stat from up to four bikes: equipped, viewed, best possible and
// legendary. It needs Start to have run, since bestPossibleBike is filled there.
void InventoryBikeTab::UpdateBikeStats() {
  auto& equipment = PlayerData().equipment.data;
  Equipment::Bike& viewed = equipment.currentBike();
  // The viewed bike is a reference into the player data and is recalculated in place, so this must
  // come before the bars read it.
  BikeTools::ReCalculateStats(viewed);
  const Equipment::Bike& equipped = equipment.GetBike(equipment.storedEquippedBikeTier);
  // The legendary bike is created only when the viewed tier is the equipped one; for any other
  // tier the bars receive 0 in its place.
  std::optional<Equipment::Bike> legendary;
  if (equipment.storedEquippedBikeTier == equipment.bikeTier)
    legendary = BikeTools::CreateWithRarity(BikePartRarity::Legendary, equipment.bikeTier, -1);
  auto bar = [&](GarageBikeStatsProgressBar* b, auto stat, int32_t constant) {
    if (b)
      b->UpdateGraphics(stat(equipped), stat(viewed), stat(bestPossibleBike), legendary ? stat(*legendary) : 0,
                        constant);
  };
  bar(
      totalPowerProgressBar, [](const Equipment::Bike& b) { return b.totalStats(); }, -1);
  bar(
      speedProgressBar, [](const Equipment::Bike& b) { return b.speed; }, -1);
  bar(
      accelerationProgressBar, [](const Equipment::Bike& b) { return b.acceleration; }, -1);
  bar(
      handlingProgressBar, [](const Equipment::Bike& b) { return b.handling; }, -1);
  bar(
      tractionProgressBar, [](const Equipment::Bike& b) { return b.traction; }, -1);
  bar(
      weightProgressBar, [](const Equipment::Bike& b) { return b.weight; }, 1640);
}

std::string InventoryBikeTab::StatusLine() {
  const InventoryBikeTab* tab = nullptr;
  // If several tabs are found, the last one is reported.
  for (InventoryBikeTab* t : engine::FindObjectsOfType<InventoryBikeTab>(false)) tab = t;
  if (!tab) return "inventory none";
  const bool customize = tab->viewedSubTab == SubTab::Customize;
  const InventoryScroller* list = customize ? static_cast<const InventoryScroller*>(tab->scrollerDecal)
                                            : static_cast<const InventoryScroller*>(tab->scrollerBikePart);
  const int items = list ? list->numItems() : 0;
  // The decal list keeps its selection in its own selectedIndex, while the part list uses
  // selectedItemIndex. A missing list reports 0 items and -1 as the selection.
  const int selected =
      customize ? (tab->scrollerDecal ? tab->scrollerDecal->selectedIndex : -1) : (list ? list->selectedItemIndex : -1);
  return "inventory category " + TypeKey(tab->currentPartType) + " subtab " + (customize ? "Customize" : "Upgrade") +
         " items " + std::to_string(items) + " selected " + std::to_string(selected);
}
