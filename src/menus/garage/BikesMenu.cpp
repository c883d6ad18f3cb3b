/*
 * Runs the sled list on top of the menu background, which holds the viewed tier that the actions
 * here work on. A swipe turns the background's carousel, and on release the tier it settles on is
 * redrawn and, if owned, equipped; a release without movement opens the garage instead.
 * UpdateEquipBuyButton turns ownership and prices into visible groups, both after such events and
 * about once a second from FixedUpdate. Entering the menu repairs saved parts and starts a stepped
 * loading wait that Update carries on. The builder at the end makes the widgets and wires their
 * clicks to these methods.
 */
#include "menus/garage/BikesMenu.h"

#include <cmath>
#include <limits>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "menus/garage/GarageNotification.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/garage/SledPurchase.h"
#include "menus/store/CurrencyButton.h"
#include "menuscene/MenuBackground.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/ScrollWidgets.h"
#include "ui/widgets/ToggleButton.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/BetaLogic.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Teams.h"

namespace {

// Widgets may be null, so the callers need no check of their own.
void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }

// The loop returns on its first pass: the first list found, or null when there is none.
BikesMenu* OpenList() {
  for (BikesMenu* menu : engine::FindObjectsOfType<BikesMenu>(false)) return menu;
  return nullptr;
}

}  // namespace

std::string BikesMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/BikesMenu/Title"); }

// Without a background there is no carousel to ask, so the equipped tier stands in for the viewed
// one.
int32_t BikesMenu::viewedTier() const {
  const MenuBackground* b = MenuBackground::current();
  return b ? b->viewedBikeTier : PlayerData().equipment.data.bikeTier;
}

void BikesMenu::Awake() {
  Menu<BikesMenu>::Awake();
  UpgradeCosts().UpdateCostsFromABTests(engine::Handle<engine::Component>(this));
  Subscribe();
}

// The template hands in the swipe input after the menu is made: subscribed once it is there.
void BikesMenu::Subscribe() {
  // Awake and BeforeEnter both come through here, so the flag keeps a second call from adding the
  // listeners twice, which would count each drag double. The returned ids are kept because
  // OnDestroy needs them to remove the listeners.
  if (swipe && !subscribed_) {
    subscribed_ = true;
    dragListener_ = swipe->dragging.AddListener([this](float amount) { OnDragging(amount); });
    snapListener_ = swipe->snapping.AddListener([this](bool isClick) { OnSnapping(isClick); });
  }
}

// The listeners capture this menu, so they are taken off the swipe input before the menu goes; a
// later drag would otherwise call into a destroyed object.
void BikesMenu::OnDestroy() {
  if (swipe && subscribed_) {
    swipe->dragging.RemoveListener(dragListener_);
    swipe->snapping.RemoveListener(snapListener_);
  }
  Menu<BikesMenu>::OnDestroy();
}

// Only sets the mode and moves the carousel. The button groups take up the new mode at the next
// UpdateEquipBuyButton.
void BikesMenu::ViewBike(int32_t tier, bool garageLess) {
  noGarageMode = garageLess;
  if (MenuBackground* b = MenuBackground::current()) b->SelectBike(tier, false);
}

void BikesMenu::OpenGarage(bool showPart, BikePartType type) {
  // The tier is read before the garage opens, so the entry point is the sled viewed at the moment
  // of the tap, whatever opening does to the background.
  const int32_t tier = viewedTier();
  BikeMenu* garage = Menu<BikeMenu>::Open();
  if (garage) garage->SetEntryPoint(tier, showPart, type);
}

// Opens the garage directly on the Ecu part, while SelectBikeUpgrade opens it with no part shown.
// Both do nothing during a transition, for a sled that is not owned, and in garage-less mode.
void BikesMenu::SelectBikeCustomize() {
  if (MenuTransition::isTransitioning() || !BikeUpgrades().OwnsBike(viewedTier()) || noGarageMode) return;
  OpenGarage(true, BikePartType::Ecu);
}

void BikesMenu::SelectBikeUpgrade() {
  if (MenuTransition::isTransitioning() || !BikeUpgrades().OwnsBike(viewedTier()) || noGarageMode) return;
  OpenGarage(false, BikePartType::Ecu);
}

void BikesMenu::SelectBikeUpgradePart(BikePartType type) {
  if (MenuTransition::isTransitioning() || !BikeUpgrades().OwnsBike(viewedTier())) return;
  OpenGarage(true, type);
}

void BikesMenu::OnClickClose() {
  // Cleared on closing, so that an opening that does not go through ViewBike starts in the normal
  // mode.
  noGarageMode = false;
  Menu<BikesMenu>::OnClickClose();
  // The loading wait marked the garage tab; the bar's own back button releases it too.
  if (TopBarView* bar = TopBarView::Existing()) bar->ShowNoneSelected();
}

// Chooses between two states for the viewed tier. Owned: the unlocked group shows, unless in
// garage-less mode, and the buy buttons go. Locked: the locked group shows with the name of the
// tier required first, and the buy frame appears only when that tier is owned. It does nothing
// while blockUpdateEquipButton is set, so the screen then keeps its last state.
void BikesMenu::UpdateEquipBuyButton() {
  if (blockUpdateEquipButton) return;
  const int32_t tier = viewedTier();
  Show(buyButtonsFrame, true);
  const SledPrices prices = SledPricesFor(tier);
  ShowSledPrices(prices, softCurrencyButton, hardCurrencyButton);
  tweakBikeParams.SetParameterValue("0", std::to_string(tier), false);
  if (tweakBikeText) tweakBikeText->SetText(tweakBikeParams.Apply(kTweakTerm));
  if (BikeUpgrades().OwnsBike(tier)) {
    Show(lockedBike, false);
    Show(unlockedBike, !noGarageMode);
    Show(buyButtonsRoot, false);
    // The notification belongs to the equipped sled alone; an owned sled that is merely being
    // viewed shows none.
    Show(garageNotification, tier == PlayerData().equipment.data.bikeTier);
    if (garageNotification)
      if (auto* notification = garageNotification->GetComponent<GarageNotification>()) notification->UpdateDot();
  } else {
    Show(lockedBike, true);
    Show(unlockedBike, false);
    // If previousTier is 3 and tier 3 is owned, the check mark and the buy frame both show. If it
    // is not owned, both are hidden and the text naming tier 3 is what remains.
    Show(trackCheckWidget, prices.previousOwned);
    Show(buyButtonsFrame, prices.previousOwned);
    tracksProgressParams.SetParameterValue("0", std::to_string(prices.previousTier), false);
    if (tracksProgressText) tracksProgressText->SetText(tracksProgressParams.Apply(kTracksProgressTerm));
    Show(buyButtonsRoot, true);
  }
  oldViewedBikeTier = tier;
}

// Keeps the buy buttons' status in step with the user data on every fixed step, while the costlier
// full redraw waits for the cooldown.
void BikesMenu::FixedUpdate() {
  if (!MenuBackground::current()) return;
  const int32_t tier = viewedTier();
  const SledPrices prices = SledPricesFor(tier);
  const Wallet& wallet = PlayerData().wallet();
  const bool hard = wallet.CanAfford(prices.hard), soft = wallet.CanAfford(prices.soft);
  // The buttons' status depends on owning the previous tier and not on the wallet. A price out of
  // reach leaves them enabled, and BuyBike answers the click with the wallet's popup.
  if (prices.previousOwned) {
    if (bikeSoftCurrencyButton) bikeSoftCurrencyButton->SetStatus(NormalizedButton::Status::Proceed);
    if (bikeHardCurrencyButton) bikeHardCurrencyButton->SetStatus(NormalizedButton::Status::Positive);
  } else {
    Show(softCurrencyCheckWidget, soft);
    Show(hardCurrencyCheckWidget, hard);
    Show(currencyCheckWidget, soft || hard);
    if (bikeSoftCurrencyButton) bikeSoftCurrencyButton->SetStatus(NormalizedButton::Status::Disabled);
    if (bikeHardCurrencyButton) bikeHardCurrencyButton->SetStatus(NormalizedButton::Status::Disabled);
  }
  refreshCooldown -= engine::Time::fixedDeltaTime();
  if (refreshCooldown <= 0) {
    // The period is added rather than assigned, so the overshoot is carried over: a cooldown of
    // -0.01 becomes 0.99, and the refreshes average one second. The cooldown starts at 0, so the
    // first step refreshes at once.
    refreshCooldown += kRefreshPeriod;
    UpdateEquipBuyButton();
  }
}

void BikesMenu::OnClickBuyBikeSoftCurrency() { BuyBike(SledPricesFor(viewedTier()).soft); }

void BikesMenu::OnClickBuyBikeHardCurrency() { BuyBike(SledPricesFor(viewedTier()).hard); }

// Ends in one of three ways: a sled that is not for sale is ignored without a message, a short
// wallet brings up the popup, and a purchase redraws the buttons, equips the sled and refreshes
// the background. Equipping works only because the purchase is already recorded, since
// OnClickEquipBike turns back for a tier that is not owned.
void BikesMenu::BuyBike(const Price& price) {
  switch (BuySled(viewedTier(), price)) {
    case SledBuyResult::NotBuyable:
      return;
    case SledBuyResult::CantAfford:
      Wallet::ShowCantAffordPopup();
      return;
    case SledBuyResult::Bought:
      UpdateEquipBuyButton();
      OnClickEquipBike();
      if (MenuBackground* b = MenuBackground::current()) b->UpdateEquipment(true);
      return;
  }
}

void BikesMenu::OnClickEquipBike() {
  const int32_t tier = viewedTier();
  // OnSnapping calls this for whatever tier the carousel stops at, so locked tiers must fall out
  // here.
  if (!BikeUpgrades().OwnsBike(tier)) return;
  if (EquipSled(tier)) {
    if (MenuBackground* b = MenuBackground::current()) b->UpdateAllBikesDetails();
    UpdateEquipBuyButton();
  }
  if (partButtons) partButtons->UpdateCategoryToggleProgressGraphics();
}

void BikesMenu::OnDragging(float amount) {
  // Summed before the transition check, so movement during a transition still counts and the
  // release after it is not taken for a tap.
  deltaSwiping += amount;
  if (MenuTransition::isTransitioning()) return;
  if (MenuBackground* b = MenuBackground::current()) b->sledScrollList.OnDragging(amount);
}

// The release of the swipe input. The argument is ignored; what tells a tap from a swipe is the
// sum gathered in OnDragging. Both paths set it back to 0, otherwise the next tap would be read as
// a swipe.
void BikesMenu::OnSnapping(bool /*isClick*/) {
  // The limit is the smallest normal float, about 1.2e-38, so in practice only a sum of 0 is a
  // tap; a drag of 0.5 is already a swipe.
  if (std::fabs(deltaSwiping) <= std::numeric_limits<float>::min()) {
    SelectBikeCustomize();
    deltaSwiping = 0;
    return;
  }
  deltaSwiping = 0;
  if (MenuTransition::isTransitioning()) return;
  // The carousel has to snap first, because the two calls after it read the viewed tier from the
  // background.
  if (MenuBackground* b = MenuBackground::current()) b->Snapping(true);
  UpdateEquipBuyButton();
  OnClickEquipBike();
}

std::vector<int32_t> BikesMenu::RepairFaultyData() {
  auto& equipment = PlayerData().equipment;
  BikeUpgradeManager& sleds = BikeUpgrades();
  std::vector<int32_t> repaired;
  // Changes are made in the saved sleds themselves, through the reference, and written out once
  // after the loop.
  for (auto& [tier, bike] : equipment.data.bikes) {
    bool changed = false;
    for (BikePartType type : kAllBikePartTypes) {
      const std::string* id = bike.PartId(static_cast<int32_t>(type));
      // An empty slot, or an id the catalogue does not know, is left as it is: without the held
      // part there is no rarity to match.
      if (!id) continue;
      const BikePart* held = sleds.GetBikePart(*id);
      if (!held) continue;
      // Finds what the slot should hold. If the tier 5 sled holds a tier 3 track, this looks up
      // the tier 5 track of the held track's rarity.
      const BikePart* own = sleds.GetBikePart(type, tier, held->rarity);
      if (!own) {
        engine::Log::Warning("Sled tier " + std::to_string(tier) + " holds " + *id +
                             ", and the catalogue has no part of its type and rarity for that tier: left");
        continue;
      }
      // The usual case: the held part already belongs to this tier, so the sled is not marked as
      // changed.
      if (own->id == *id) continue;
      if (BikeTools::TryEquipBikePart(bike, *own)) changed = true;
    }
    if (changed) repaired.push_back(tier);
  }
  // With nothing repaired there is neither a save nor an event. For tiers 3 and 5 the event label
  // reads "Bikes: 3,5".
  if (!repaired.empty()) {
    equipment.Save();
    std::string tiers;
    for (int32_t tier : repaired) tiers += (tiers.empty() ? "" : ",") + std::to_string(tier);
    Analytics::EventTrigger("bikes_menu", "repair_faulty_data", "Bikes: " + tiers);
  }
  return repaired;
}

void BikesMenu::BeforeEnter() {
  Menu<BikesMenu>::BeforeEnter();
  Subscribe();
  // Comes before the part row and the team power are handled, so whatever they read from the saved
  // equipment is already refitted.
  RepairFaultyData();
  // Starts the loading wait; its first step runs in the next Update.
  loadingStep_ = 0;
  if (partButtons) partButtons->UpdateCategoryToggleProgressGraphics();
  auto& data = PlayerData();
  if (BetaLogic::areTeamsEnabled() && data.teams.data.ShouldSendHighestBikePower())
    data.teams.data.SendHighestBikePower(engine::Handle<engine::Component>(this));
}

void BikesMenu::Update() {
  Menu<BikesMenu>::Update();
  if (loadingStep_ >= 0) StepLoadingWait();
}

// One step a frame: spread out all sleds, wait for them, then focus the viewed tier.
void BikesMenu::StepLoadingWait() {
  MenuBackground* b = MenuBackground::current();
  TopBarView* bar = TopBarView::Existing();
  switch (loadingStep_) {
    case 0:
      // The wait needs both the background and the top bar. Without them it ends here, before the
      // spinner is shown or the back button is locked.
      if (!b || !bar) {
        loadingStep_ = -1;
        return;
      }
      Show(loadingSpinner, true);
      bar->EnableBackButton(false);
      b->ShowAllBikes(false);
      loadingStep_ = 1;
      return;
    case 1:
      // Stays on this step, frame after frame, while the background is still busy. Once it is free
      // the next step runs in the same frame, so the shortest wait takes three frames: step 0,
      // steps 1 and 2 together, then the final one.
      if (b && b->lockBikesUpdate) return;
      loadingStep_ = 2;
      [[fallthrough]];
    case 2:
      if (b && bar) {
        b->UpdateAllBikesDetails();
        if (toggleButton) toggleButton->SetState(ToggleButton::State::Neutral);
        bar->ShowBikeSelected();
      }
      loadingStep_ = 3;
      return;
    default:
      if (b && bar) {
        // Selecting may change the viewed tier, so oldViewedBikeTier and the buttons are updated
        // only after it.
        b->SelectBike(-1, false);
        oldViewedBikeTier = b->viewedBikeTier;
        Show(loadingSpinner, false);
        bar->EnableBackButton(true);
      }
      UpdateEquipBuyButton();
      loadingStep_ = -1;
      return;
  }
}

// Reads the same viewed tier and prices as the buttons, so the line agrees with what they are
// drawn from. The buy word follows the active flag of buyButtonsRoot itself, not that of the frame
// inside it.
std::string BikesMenu::StatusLine() {
  const BikesMenu* menu = OpenList();
  if (!menu) return "sledlist none";
  const int32_t tier = menu->viewedTier();
  const SledPrices prices = SledPricesFor(tier);
  return "sledlist tier " + std::to_string(tier) + (BikeUpgrades().OwnsBike(tier) ? " owned" : " locked") +
         " equipped " + std::to_string(PlayerData().equipment.data.bikeTier) + " soft " +
         std::to_string(prices.soft.soft) + " hard " + std::to_string(prices.hard.hard) + " discount " +
         prices.discountText() + " buy " + (Shown(menu->buyButtonsRoot) ? "shown" : "hidden") + " garageless " +
         (menu->noGarageMode ? "yes" : "no");
}

namespace {

// Fills its parent with no insets, so one call can show or hide everything placed in it while
// positions still count from the parent's centre.
engine::GameObject* Group(engine::RectTransform& parent, const char* name) {
  return &widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}})->gameObject();
}

// The interface atlas's check mark (not the icon atlas's); `shown` as the template starts it.
engine::GameObject* Check(engine::Transform& parent, const char* name, engine::Vector2 at, bool shown = true) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = at, .size = {56, 56}});
  widgets::Panel(*box, {.sprite = "goal_checkmark", .preserveAspect = true});
  box->gameObject().SetActive(shown);
  return &box->gameObject();
}

engine::Handle<engine::GameObject> BuildBikesMenu() {
  MenuShell<BikesMenu> shell;
  BikesMenu* menu = shell.menu;
  engine::RectTransform& root = *shell.rect;
  // Behind every button: drags over the screen turn the carousel.
  engine::RectTransform* area = widgets::Box(root, {.name = "SwipeArea", .stretch = widgets::Insets{}});
  // Fully transparent, but still a raycast target: without that the area would receive no drags.
  widgets::Panel(*area, {.color = {0, 0, 0, 0}, .raycastTarget = true, .plain = true});
  menu->swipe = area->gameObject().AddComponent<SwipeSnapping>();

  engine::RectTransform* bottom =
      widgets::Box(root, {.name = "Bottom", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = {1400, 420}});
  menu->lockedBike = Group(*bottom, "LockedBike");
  engine::RectTransform& locked = *engine::AsRect(*menu->lockedBike);
  menu->trackCheckWidget = Check(locked, "TrackCheck", {-380, 160});
  menu->tracksProgressText = widgets::Label(
      *widgets::Box(locked, {.name = "TracksProgress", .position = {0, 160}, .size = {640, 60}}), {.fontSize = 32});
  menu->buyButtonsRoot = Group(*bottom, "BuyButtons");
  engine::RectTransform* frame = widgets::Box(*engine::AsRect(*menu->buyButtonsRoot),
                                              {.name = "BuyButtonsFrame", .position = {0, -40}, .size = {900, 140}});
  menu->buyButtonsFrame = &frame->gameObject();
  // The label stays empty because a CurrencyButton placed inside draws the price. At x -220 and
  // 220 with a width of 400, the buttons span -420 to -20 and 20 to 420, which leaves a gap of 40
  // and fits the 900 wide frame.
  auto buy = [&](const char* name, float x, NormalizedButton::Status status) {
    engine::RectTransform* at =
        widgets::Box(*frame, {.name = std::string(name) + "Place", .position = {x, 0}, .size = {400, 120}});
    return WidgetTemplates::BuildNormalizedButton(*at, name, "", status, {400, 120}).button;
  };
  menu->bikeSoftCurrencyButton = buy("BikeSoftCurrencyButton", -220, NormalizedButton::Status::Proceed);
  menu->bikeHardCurrencyButton = buy("BikeHardCurrencyButton", 220, NormalizedButton::Status::Positive);
  menu->softCurrencyButton =
      CurrencyButton::Make(*engine::AsRect(menu->bikeSoftCurrencyButton->gameObject()), "SoftPrice");
  menu->hardCurrencyButton =
      CurrencyButton::Make(*engine::AsRect(menu->bikeHardCurrencyButton->gameObject()), "HardPrice");
  // The listeners hold a plain pointer to the menu, which works because the buttons sit under the
  // menu's own root.
  menu->bikeSoftCurrencyButton->onClick.AddListener([menu] { menu->OnClickBuyBikeSoftCurrency(); });
  menu->bikeHardCurrencyButton->onClick.AddListener([menu] { menu->OnClickBuyBikeHardCurrency(); });
  // The affordability marks show only while the tier below is still to be bought.
  menu->softCurrencyCheckWidget = Check(*frame, "SoftCurrencyCheck", {-460, 0}, false);
  menu->hardCurrencyCheckWidget = Check(*frame, "HardCurrencyCheck", {460, 0}, false);
  menu->currencyCheckWidget = Check(locked, "CurrencyCheck", {380, 160}, false);

  menu->unlockedBike = Group(*bottom, "UnlockedBike");
  engine::RectTransform& unlocked = *engine::AsRect(*menu->unlockedBike);
  menu->tweakBikeText = widgets::Label(
      *widgets::Box(unlocked, {.name = "TweakBike", .position = {0, 160}, .size = {640, 60}}), {.fontSize = 32});
  auto action = [&](const char* name, const char* term, float x) {
    engine::RectTransform* at =
        widgets::Box(unlocked, {.name = std::string(name) + "Place", .position = {x, 0}, .size = {400, 120}});
    auto parts = WidgetTemplates::BuildNormalizedButton(*at, name, LocalizationManager::GetTranslation(term),
                                                        NormalizedButton::Status::Secondary, {400, 120});
    return parts.button;
  };
  action("CustomizeButton", "Menu/BikesMenu/Customize", -220)->onClick.AddListener([menu] {
    menu->SelectBikeCustomize();
  });
  action("UpgradeButton", "Menu/BikesMenu/Upgrade", 220)->onClick.AddListener([menu] { menu->SelectBikeUpgrade(); });
  engine::RectTransform* dot =
      widgets::Box(unlocked, {.name = "GarageNotification", .position = {400, 50}, .size = {40, 40}});
  // The mark is a child of its own: the menu switches the outer object by tier, while the
  // notification component is handed the inner one. At 400, 50 it covers the top right corner of
  // the upgrade button, which reaches 420, 60.
  engine::RectTransform* dotMark = widgets::Box(*dot, {.name = "Dot", .stretch = widgets::Insets{}});
  widgets::Panel(*dotMark, {.sprite = "dot"});
  dot->gameObject().AddComponent<GarageNotification>()->dot = &dotMark->gameObject();
  menu->garageNotification = &dot->gameObject();

  // Under the top bar, clear of the view toggle at its right.
  engine::RectTransform* partsAt = widgets::Box(
      root,
      {.name = "PartButtons", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {-110, -170}, .size = {1340, 120}});
  menu->partButtons = GarageBikePartButtons::Make(*partsAt);
  menu->partButtons->InitFromBikesMenu();
  menu->partButtons->onToggleBikePart.AddListener([menu](BikePartType type) { menu->SelectBikeUpgradePart(type); });
  menu->partButtons->onToggleFullSet.AddListener([menu] { menu->SelectBikeUpgrade(); });

  engine::RectTransform* toggleAt =
      widgets::Box(root, {.name = "ViewTogglePlace", .anchor = {1, 1}, .position = {-200, -200}, .size = {240, 80}});
  menu->toggleButton = WidgetTemplates::BuildToggleButton(*toggleAt, "ViewToggle").toggleButton;
  engine::RectTransform* spinner = widgets::Box(root, {.name = "LoadingSpinner", .size = {120, 120}});
  widgets::Panel(*spinner, {.sprite = "spinner"});
  spinner->gameObject().AddComponent<Spinner>();
  menu->loadingSpinner = &spinner->gameObject();
  // Hidden until step 0 of the loading wait shows it.
  menu->loadingSpinner->SetActive(false);
  return shell.go;
}

}  // namespace

void BikesMenu::RegisterTemplate() { UIResources::RegisterMenu<BikesMenu>(&BuildBikesMenu); }
