/*
 * Runs the sled garage screen: which tier is in view, whether the player owns it, and which page
 * (whole sled, one part, customising or mods) is shown for it. Build wires the child widgets'
 * events to the handlers here; these drop previews through the menu background, refill the panels
 * and end in SetStatus, which switches the decks. BeforeEnter runs Init and starts a wait that
 * Update steps until the background's sleds are ready; FinishLoading then turns swiping on. A part
 * or the mods page asked for during that wait is parked and shown when it ends.
 */
#include "menus/garage/BikeMenu.h"

#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/mods/ModItemManager.h"
#include "menus/MenuObjects.h"
#include "menus/garage/BikeGarageEquipWidget.h"
#include "menus/garage/BikeGaragePlateNumbers.h"
#include "menus/garage/BikeGarageShopWidget.h"
#include "menus/garage/DeliveryPopup.h"
#include "menus/garage/GarageBikePartUpgradePanel.h"
#include "menus/garage/GarageBikeStats.h"
#include "menus/garage/GarageModsPanel.h"
#include "menus/garage/GarageProPassButton.h"
#include "menus/garage/GaragePurchaseSledWidget.h"
#include "menus/garage/GarageSkipDeliveryTimePopup.h"
#include "menus/garage/GarageSledCustomizationPanel.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/garage/GarageTabs.h"
#include "menus/garage/SledModUpgradePopup.h"
#include "menus/garage/SledPurchase.h"
#include "menus/onboarding/GarageOnboarding.h"
#include "menus/onboarding/ModGarageOnboarding.h"
#include "menus/store/StoreMenu.h"
#include "menuscene/MenuBackground.h"
#include "platform/notifications/Notifications.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/StandinPopupCalls.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/ScrollWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/sections/Equipment.h"

namespace {

// Asked for anew at each use and may be null, so callers check it before touching the scene.
MenuBackground* Background() { return MenuBackground::current(); }

// The top bar comes through a function that may not be set; both that and a null result reach the
// caller as null.
TopBarView* Bar() {
  const auto& f = UIServices::Get().topBar;
  return f ? f() : nullptr;
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// The tier the carousel looks at, which can be one the player does not own; without a background
// it falls back to the saved, equipped tier.
int32_t ViewedTier() {
  MenuBackground* bg = Background();
  return bg ? bg->viewedBikeTier : PlayerData().equipment.data.bikeTier;
}

}  // namespace

const char* BikeMenu::StatusName(GarageStatus status) {
  switch (status) {
    case GarageStatus::Uninitialized:
      return "Uninitialized";
    case GarageStatus::UpgradeAll:
      return "UpgradeAll";
    case GarageStatus::UpgradePart:
      return "UpgradePart";
    case GarageStatus::Customize:
      return "Customize";
    case GarageStatus::Mods:
      return "Mods";
  }
  return "Uninitialized";
}

std::string BikeMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/BikeMenu/Title"); }

// Entry points.

void BikeMenu::SetEntryPoint(int32_t tier, bool showPart, BikePartType type) {
  entryPoint_.bikeTierToShow = tier;
  entryPoint_.showBikePart = showPart;
  entryPoint_.showBikePartType = type;
  if (!isInitialized_) return;
  // Previews from the earlier view are dropped first, so they do not carry over to the sled asked
  // for.
  if (MenuBackground* bg = Background()) bg->ResetEquipment();
  if (tier != -1) {
    OnSelectSled(tier, true);
    if (MenuBackground* bg = Background()) {
      bg->SelectBike(tier, false);
      bg->ScrollToTier(tier, true);
    }
  }
  if (waitingForSledsToLoad_) {
    showBikePartAfterLoad_ = showPart;
    bikePartToShowAfterLoad_ = type;
  } else if (showPart) {
    // The button row and the panels are set separately: SelectPart marks the button,
    // OnToggleBikePart fills the panels and sets the status.
    if (sledPartButtons) sledPartButtons->SelectPart(type);
    OnToggleBikePart(type);
  }
  entryPoint_.ResetToDefault();
}

void BikeMenu::SetEntryPointMods() {
  // Clears an earlier tier or part request, so that the mods request does not compete with it:
  // Init and FinishLoading both let a part win over mods.
  entryPoint_.ResetToDefault();
  entryPoint_.showMods = true;
  showModsAfterLoad_ = true;
  if (!isInitialized_) return;
  if (!waitingForSledsToLoad_) OnSelectedMods();
  entryPoint_.ResetToDefault();
}

void BikeMenu::ScrollToSledTier(int32_t tier) {
  MenuBackground* bg = Background();
  if (!bg) return;
  // The background moves first, because OnSelectSled saves the tier in view as the equipped one.
  // The tier is then read back from the background, not taken from the argument.
  bg->ScrollToTier(tier, false);
  OnSelectSled(bg->viewedBikeTier, true);
}

void BikeMenu::OnClickScrollLeft() { ScrollToSledTier(ViewedTier() - 1); }
void BikeMenu::OnClickScrollRight() { ScrollToSledTier(ViewedTier() + 1); }

void BikeMenu::OnClickUpgrade() {
  ResetNonOwnedItems();
  SetSwitchButton(false);
}

void BikeMenu::SetSwitchButton(bool customize) {
  if (switchButtons) switchButtons->SetSwitchButton(customize);
}

// Showing the selected view again puts back what the player owns; the tabs stay.
void BikeMenu::ResetNonOwnedItems() {
  if (!sledPartButtons || sledPartButtons->IsFullSetSelected())
    OnToggleSeeFullSet();
  else if (sledPartButtons->IsModsSelected())
    OnSelectedMods();
  else
    OnToggleBikePart(sledPartButtons->GetSelectedPart());
}

// Selecting.

void BikeMenu::OnSelectSled(int32_t sledTier, bool forceFullSet) {
  ownsSelectedSled_ = BikeUpgrades().OwnsBike(sledTier);
  if (bottomDeck) bottomDeck->SetState(ownsSelectedSled_ ? kSledPartButtonsState : kPurchaseSledState, true);
  if (ownsSelectedSled_) {
    // Remembered so that OnClose can go back to an owned sled when the player leaves while looking
    // at one that is not.
    lastValidSelectedTier_ = sledTier;
    // Outside races (and in the editor's publish mode) the tier looked at is the one raced.
    if (!SledEquipBlockedByRace()) {
      auto& equipment = PlayerData().equipment;
      equipment.data.bikeTier = ViewedTier();
      equipment.data.storedEquippedBikeTier = ViewedTier();
      equipment.Save();
      // The equipped tier has just changed, so the details are refreshed for the whole tier range
      // and not just for the sled in view.
      if (MenuBackground* bg = Background())
        for (int32_t t = MenuBackground::kMinTier; t <= MenuBackground::kMaxTier; ++t) bg->UpdateBikeDetails(t);
    }
  } else if (purchaseWidget) {
    purchaseWidget->SetupForTier(sledTier);
  }
  RefreshCustomizationPanel(sledTier, forceFullSet);
  ShowArrows(sledTier);
}

void BikeMenu::ShowArrows(int32_t tier) {
  // Tiers run from 1 to 10 here: tier 1 shows just the right arrow, tier 10 just the left one, and
  // a tier outside the range hides both.
  SetActive(leftArrow, tier >= 2 && tier <= 10);
  SetActive(rightArrow, tier >= 1 && tier <= 9);
}

void BikeMenu::RefreshStatsAndMarks() {
  if (stats) {
    if (BikeUpgrades().OwnsBike(ViewedTier()))
      stats->UpdateSledStats();
    else
      stats->UpdateNonOwnedSledStats(ViewedTier());
  }
  if (sledPartButtons) sledPartButtons->RefreshUpgradeMarks();
}

// Refills the panels for a newly selected sled. It reads ownsSelectedSled_, so OnSelectSled must
// have set that first. The selected part or mods page survives unless forceFullSet is true or the
// sled is not owned.
void BikeMenu::RefreshCustomizationPanel(int32_t sledTier, bool forceFullSet) {
  if (MenuBackground* bg = Background()) bg->ResetEquipment();
  if (equipWidget) equipWidget->UpdateSelectEngine();
  if (customizationPanel && (!sledPartButtons || sledPartButtons->IsFullSetSelected() || !ownsSelectedSled_))
    customizationPanel->OnToggleFullSet(PlayerData().equipment.data.GetBike(sledTier), sledTier);
  if (customizationPanel && !ownsSelectedSled_) customizationPanel->OnWatchingNonOwnedSled();
  if (ownsSelectedSled_) {
    if (stats) stats->UpdateSledStats();
  } else {
    // A sled that is not owned is shown as a full set, so a part or mods selection left from the
    // previous sled is cleared.
    if (sledPartButtons && !sledPartButtons->IsFullSetSelected()) sledPartButtons->SelectFullSet();
    if (stats) stats->UpdateNonOwnedSledStats(sledTier);
  }
  if (TopBarView* bar = Bar()) bar->ShowBikeSelected();
  if (sledPartButtons) sledPartButtons->RefreshUpgradeMarks();
  // The purchase page stands in the bottom deck now, so the status and the upgrade deck's page are
  // left as they were.
  if (!ownsSelectedSled_) return;
  if (forceFullSet || !sledPartButtons || sledPartButtons->IsFullSetSelected()) {
    if (sledPartButtons && !sledPartButtons->IsFullSetSelected()) sledPartButtons->SelectFullSet();
    SetStatus(GarageStatus::UpgradeAll);
  } else if (sledPartButtons->IsModsSelected()) {
    SetStatus(GarageStatus::Mods);
  } else {
    // Ends in SetStatus itself, after filling the upgrade and customisation panels for the kept
    // part on the new tier.
    OnToggleBikePart(sledPartButtons->GetSelectedPart());
  }
}

// The last step of each view change: panels should be filled before it, because it refreshes the
// header, the equipped label and the buy offer from what is then in place. Customize leaves the
// upgrade deck on its current page.
void BikeMenu::SetStatus(GarageStatus status) {
  menuStatus_ = status;
  if (customizationPanel) customizationPanel->gameObject().SetActive(status != GarageStatus::Mods);
  if (status == GarageStatus::Mods) {
    // The customisation panel's tabs may have hidden the deck; the mods page is one of its pages.
    if (upgradeDeck) {
      upgradeDeck->gameObject().SetActive(true);
      upgradeDeck->SetState(kModsState, true);
    }
    if (modsPanel) modsPanel->RefreshContent();
    // Mods skips the equipped label, the buy offer and the header; the customisation panel that
    // carries the header is hidden.
    return;
  }
  if (upgradeDeck && status == GarageStatus::UpgradeAll) upgradeDeck->SetState(kStatsOverviewState, true);
  if (upgradeDeck && status == GarageStatus::UpgradePart) upgradeDeck->SetState(kUpgradePartState, true);
  if (status == GarageStatus::UpgradeAll || status == GarageStatus::UpgradePart) {
    if (equipWidget) equipWidget->UpdateEquippedText();
    if (shopWidget) shopWidget->UpdateOfferToBuyUnownedParts();
  }
  if (customizationPanel) customizationPanel->RefreshHeader();
}

void BikeMenu::OnToggleSeeFullSet() {
  MenuBackground* bg = Background();
  if (!bg) return;
  // The preview goes back to the saved equipment before anything is read, so that the panel and
  // the buy offer start without items that are not owned.
  bg->ResetEquipment();
  RefreshStatsAndMarks();
  if (customizationPanel && bg->visualEquipment)
    customizationPanel->OnToggleFullSet(bg->visualEquipment->currentBike(), bg->viewedBikeTier);
  SetStatus(GarageStatus::UpgradeAll);
}

void BikeMenu::OnSelectedMods() {
  MenuBackground* bg = Background();
  if (!bg) return;
  // Leaving for the mods page drops previewed items too, as the other view changes do.
  bg->ResetEquipment();
  RefreshStatsAndMarks();
  SetStatus(GarageStatus::Mods);
}

void BikeMenu::OnToggleBikePart(BikePartType type) {
  MenuBackground* bg = Background();
  if (!bg) return;
  bg->ResetEquipment();
  const int32_t tier = bg->viewedBikeTier;
  // Not each part can be upgraded on each tier. One that cannot keeps its customisation panel but
  // shows the whole sled's stats, because the status falls back to UpgradeAll.
  const bool upgradable = BikeUpgrades().IsPartUpgradable(type, tier);
  if (upgradable && upgradePanel) upgradePanel->Init(type, PlayerData().equipment.data.GetBike(tier), tier);
  if (customizationPanel && bg->visualEquipment)
    customizationPanel->Init(type, bg->visualEquipment->currentBike(), tier);
  SetStatus(upgradable ? GarageStatus::UpgradePart : GarageStatus::UpgradeAll);
}

void BikeMenu::OnClickCustomization() {
  SetStatus(GarageStatus::Customize);
  SetSwitchButton(true);
  // The Ecu part does not stay selected while customising: the row goes back to the full set.
  // Other parts keep their selection, and the mods page is tested first because it has no part to
  // ask for.
  if (sledPartButtons && !sledPartButtons->IsFullSetSelected() && !sledPartButtons->IsModsSelected() &&
      sledPartButtons->GetSelectedPart() == BikePartType::Ecu)
    sledPartButtons->SelectFullSet();
}

// Runs when the upgrade panel reports a new upgrade. Arrived deliveries are taken out first, so
// the panel is then filled from up-to-date data; with the full set or mods selected there is no
// part panel to refill.
void BikeMenu::OnUpgradeChanged() {
  UpdateDeliveryParts();
  MenuBackground* bg = Background();
  if (!bg || !sledPartButtons || sledPartButtons->IsFullSetSelected() || sledPartButtons->IsModsSelected()) return;
  const int32_t tier = bg->viewedBikeTier;
  if (upgradePanel)
    upgradePanel->Init(sledPartButtons->GetSelectedPart(), PlayerData().equipment.data.GetBike(tier), tier);
  if (customizationPanel) customizationPanel->RefreshHeader();
}

void BikeMenu::UpdateDeliveryParts() {
  auto& deliveries = PlayerData().deliveries;
  bool notified = false;
  // Only a shipment that left changes the section: nothing is written otherwise.
  const size_t before = deliveries.data.shipment.size();
  deliveries.data.PopArrivedBikeParts(notified);
  if (deliveries.data.shipment.size() == before) return;
  deliveries.Save();
  if (notified) platform::Notifications::RescheduleLocalNotifications();
}

void BikeMenu::OnClickProPassButton() {
  // The store, scrolled to the pro-pass offer once laid out.
  StoreMenu* store = StoreMenu::Open();
  if (!store) return;
  // Init finishes later, and the store may be closed by then, so the callback holds a handle and
  // does nothing once the store is gone.
  engine::Handle<StoreMenu> handle(store);
  store->Init().Done([handle] {
    if (handle.Get()) StandinPopupCalls::Add("StoreMenu.ScrollToProPass");
  });
}

// Swiping.

void BikeMenu::OnDragging(float amount) {
  // Swipes during a menu transition are ignored, so the carousel does not move while the screens
  // change.
  if (MenuTransition::isTransitioning()) return;
  if (MenuBackground* bg = Background()) bg->sledScrollList.OnDragging(amount);
}

void BikeMenu::OnSnapping(bool isClick) {
  (void)isClick;
  if (MenuTransition::isTransitioning()) return;
  MenuBackground* bg = Background();
  if (!bg) return;
  // Taken before snapping, which can change the viewed tier. Snapping from tier 3 to 4 forces the
  // full set; falling back to 3 keeps the selected part.
  const int32_t before = bg->viewedBikeTier;
  bg->Snapping(true);
  OnSelectSled(bg->viewedBikeTier, bg->viewedBikeTier != before);
}

void BikeMenu::OnDidPurchaseSled(int32_t tier) {
  if (MenuBackground* bg = Background()) bg->PlayUnlockNewSledVFX();
  // Selecting the same tier again looks ownership up anew, which swaps the purchase page for the
  // part buttons and equips the new sled where allowed.
  OnSelectSled(tier, false);
}

void BikeMenu::SubscribeSwipe(bool on) {
  // The flag makes repeated calls harmless; without it a second subscription would move the
  // carousel twice for each drag.
  if (!swipe || swipeSubscribed_ == on) return;
  swipeSubscribed_ = on;
  if (on) {
    engine::Handle<BikeMenu> self(this);
    swipe->dragging.AddListener([self](float amount) {
      if (BikeMenu* m = self.Get()) m->OnDragging(amount);
    });
    swipe->snapping.AddListener([self](bool isClick) {
      if (BikeMenu* m = self.Get()) m->OnSnapping(isClick);
    });
  } else {
    // This removes the listeners of others on these events as well, so nothing else should listen
    // to the swipe area and expect to outlast the menu's closing.
    swipe->dragging.RemoveAllListeners();
    swipe->snapping.RemoveAllListeners();
  }
}

// Life cycle.

void BikeMenu::Init() {
  // The setup runs once; later calls from BeforeEnter return here.
  if (isInitialized_) return;
  MenuBackground* bg = Background();
  if (bg) bg->ResetEquipment();
  // An entry point without a tier (-1) opens on the sled already in view.
  int32_t tier = entryPoint_.bikeTierToShow == -1 ? ViewedTier() : entryPoint_.bikeTierToShow;
  RefreshStatsAndMarks();
  if (TopBarView* bar = Bar()) bar->ShowBikeSelected();
  OnSelectSled(tier, true);
  if (bg) {
    bg->SelectBike(tier, false);
    bg->ScrollToTier(tier, true);
    bg->showRider = false;
    bg->ShowBike(true);
    bg->ShowAllBikes(false);
    bg->ShowBikesDetails(true, false);
  }
  if (sledPartButtons && !sledPartButtons->IsFullSetSelected()) sledPartButtons->SelectFullSet();
  SetStatus(GarageStatus::UpgradeAll);
  // Puts the panel at its resting x of 0 at once, keeping its height, so Update has no slide left
  // to do.
  if (customizationPanelTransform) {
    const engine::Vector2 at = customizationPanelTransform->anchoredPosition();
    customizationPanelTransform->SetAnchoredPosition({0, at.y});
  }
  // BeforeEnter turns the wait on before calling Init, so a request coming that way is parked
  // here. The mods flag is combined with its old value because SetEntryPointMods may have set it
  // already.
  if (waitingForSledsToLoad_) {
    showBikePartAfterLoad_ = entryPoint_.showBikePart;
    bikePartToShowAfterLoad_ = entryPoint_.showBikePartType;
    showModsAfterLoad_ = showModsAfterLoad_ || entryPoint_.showMods;
  } else if (entryPoint_.showBikePart) {
    if (sledPartButtons) sledPartButtons->SelectPart(entryPoint_.showBikePartType);
    OnToggleBikePart(entryPoint_.showBikePartType);
  } else if (entryPoint_.showMods) {
    OnSelectedMods();
  }
  isInitialized_ = true;
}

void BikeMenu::BeforeEnter() {
  // The wait is on from here, so that an entry point asked for now waits for the sleds.
  waitingForSledsToLoad_ = true;
  loadingStep_ = 0;
  Init();
  // Init has used or parked the request by now; clearing it keeps it from being applied to a later
  // opening.
  entryPoint_.ResetToDefault();
  if (purchaseWidget) {
    engine::Handle<BikeMenu> self(this);
    purchaseWidget->onPurchasedSled = [self](int32_t tier) {
      if (BikeMenu* m = self.Get()) m->OnDidPurchaseSled(tier);
    };
  }
  // The loading wait's first step.
  if (!Background() || !Bar()) return;  // stays waiting until it closes
  if (TopBarView* bar = Bar()) {
    // No going back while the sleds load; FinishLoading turns the button on again.
    bar->EnableBackButton(false);
    bar->ShowBikeSelected();
  }
  SetActive(loadingSpinner, false);
  loadingStep_ = 1;
}

// Called from Update once a frame while waiting. Step 1 prepares, step 2 waits for the background
// to release its lock and step 3 means done. With no lock held, the second call finishes.
void BikeMenu::StepLoadingWait() {
  MenuBackground* bg = Background();
  if (loadingStep_ == 1) {
    if (bg) bg->ShowAllBikes(false);
    spinnerDelay_ = kSpinnerDelaySeconds;
    loadingStep_ = 2;
    return;
  }
  if (loadingStep_ != 2) return;
  if (bg && bg->lockBikesUpdate) {
    if (spinnerDelay_ > 0) spinnerDelay_ -= engine::Time::fixedDeltaTime();
    // The spinner appears after a delay, so a short load does not flash it.
    if (spinnerDelay_ <= 0) SetActive(loadingSpinner, true);
    return;
  }
  // The background or top bar has gone during the wait: step 0 stops the stepping and the menu
  // stays waiting.
  if (!bg || !Bar()) {
    loadingStep_ = 0;
    return;
  }
  FinishLoading();
}

void BikeMenu::FinishLoading() {
  loadingStep_ = 3;
  SetActive(loadingSpinner, false);
  if (TopBarView* bar = Bar()) bar->EnableBackButton(true);
  // Cleared before the selections below, so that from here on an entry point is applied directly
  // and Update does its normal work.
  waitingForSledsToLoad_ = false;
  if (modsPanel) modsPanel->UpdateNotifications();
  // The full set is not forced, so a part or mods page still selected is shown again for this
  // sled.
  OnSelectSled(ViewedTier(), false);
  SubscribeSwipe(true);
  // A parked part wins over parked mods. The status test refreshes the mods page when it was
  // already the one showing.
  if (showBikePartAfterLoad_) {
    if (sledPartButtons) sledPartButtons->SelectPart(bikePartToShowAfterLoad_);
    OnToggleBikePart(bikePartToShowAfterLoad_);
  } else if (showModsAfterLoad_ || menuStatus_ == GarageStatus::Mods) {
    OnSelectedMods();
  }
  showBikePartAfterLoad_ = false;
  showModsAfterLoad_ = false;
  // Onboarding comes last, when the sled and the page asked for are in place.
  GarageOnboarding::OnSledGarageLoaded(*this);
  if (ModGarageOnboarding::WantsToStart()) ModGarageOnboarding::StartOnboarding();
}

void BikeMenu::OnEnter() {}

void BikeMenu::Update() {
  // While the sleds load, neither the panel slide nor the delivery refresh runs.
  if (waitingForSledsToLoad_) {
    StepLoadingWait();
    return;
  }
  if (customizationPanelTransform) {
    const engine::Vector2 at = customizationPanelTransform->anchoredPosition();
    const float step = kPanelSlideSpeed * engine::Time::deltaTime();
    // Moves x towards 0 at constant speed and lands exactly on it. With a step of 20, x goes from
    // -30 to -10 and then to 0; without the first test it would swing around 0.
    const float x = std::abs(at.x) <= step ? 0 : at.x - std::copysign(step, at.x);
    // Setting it refreshes the whole panel's placement, so only while it slides.
    if (x != at.x) customizationPanelTransform->SetAnchoredPosition({x, at.y});
  }
  secondsLeftToUpdate_ -= engine::Time::deltaTime();
  if (secondsLeftToUpdate_ <= 0) {
    secondsLeftToUpdate_ = secondsToUpdate;
    UpdateDeliveryParts();
    // Developer key O, read with the refresh: the mod garage tutorial again, on a fresh
    // onboarding chest's content.
    if (MenuObjects::Get().developerKeys && engine::Input::GetKeyDown(engine::KeyCode::O)) {
      // Progress and coins are cleared before the chest is opened; clearing afterwards would wipe
      // what it gave.
      ModItems().DebugClearModProgress();
      PlayerData().wallet().DebugClearModCoins();
      ModItems().OpenChest(ModItemManager::onboardingChestId);
      PlayerData().mods.Save();
      ModGarageOnboarding::StartOnboarding();
    }
  }
}

void BikeMenu::OnClickClose() {
  Menu<BikeMenu>::OnClickClose();
  if (TopBarView* bar = Bar()) bar->ShowNoneSelected();
}

void BikeMenu::OnClose() {
  Menu<BikeMenu>::OnClose();
  MenuBackground* bg = Background();
  // Previews are dropped while the viewed sled is still the same, before the jump back to an owned
  // one.
  if (bg) bg->ResetEquipment();
  if (onClose) onClose();
  SubscribeSwipe(false);
  // The purchase callback is set in each BeforeEnter, so it is taken off here to keep a closed
  // menu from reacting.
  if (purchaseWidget) purchaseWidget->onPurchasedSled = nullptr;
  if (!bg) return;
  // Leaving while looking at tier 7, not owned, after selecting an owned tier 4 jumps back to 4.
  // The value -1 means no owned sled was selected, so there is nowhere to jump.
  if (!BikeUpgrades().OwnsBike(bg->viewedBikeTier) && lastValidSelectedTier_ != -1)
    bg->JumpToBike(lastValidSelectedTier_, true);
  bg->HideNotViewedBikes(true);
  if (bg->showBackdrop) {
    bg->backdropFadeDelay = 0.2f;
    bg->ShowBackdrop(false);
  }
  bg->ReturnToCurrentBike();
}

// One line of state for a tier, for example "garage tier 3 owned yes status Mods part mods". Mods
// is tested before the full set because it has no selected part; a part without a key prints "?".
std::string BikeMenu::StatusLine() const {
  const int32_t tier = ViewedTier();
  std::string part = "fullset";
  if (sledPartButtons && sledPartButtons->IsModsSelected())
    part = "mods";
  else if (sledPartButtons && !sledPartButtons->IsFullSetSelected())
    part = BikePartTypeTools::GetLocalizationKey(sledPartButtons->GetSelectedPart()).value_or("?");
  return fmt::format("garage tier {} owned {} status {} part {}", tier, BikeUpgrades().OwnsBike(tier) ? "yes" : "no",
                     StatusName(menuStatus_), part);
}

// The template.

namespace {

engine::Handle<engine::GameObject> Build() {
  MenuShell<BikeMenu> shell;
  BikeMenu* menu = shell.menu;
  engine::RectTransform& root = *shell.rect;
  // The swipe area over the carousel, behind the panels.
  engine::RectTransform* swipeArea = widgets::Box(root, {.name = "SwipeArea", .stretch = widgets::Insets{}});
  // Fully transparent yet a raycast target: it draws nothing visible but still receives the drags.
  widgets::Panel(*swipeArea, {.color = engine::Color(0, 0, 0, 0), .raycastTarget = true, .plain = true});
  menu->swipe = swipeArea->gameObject().AddComponent<SwipeSnapping>();

  auto deck = [](engine::RectTransform& at, const widgets::BoxDef& box, const char* first) {
    engine::RectTransform* r = widgets::Box(at, box);
    UIDeck* d = r->gameObject().AddComponent<UIDeck>();
    d->defaultState = first;
    return d;
  };
  // A page gets the same constant as its name that SetStatus and OnSelectSled hand to SetState, so
  // the two must stay in step.
  auto page = [](UIDeck& d, const char* name) {
    return widgets::Box(d.transform(), {.name = name, .stretch = widgets::Insets{}});
  };
  // Bottom: the part buttons of an owned tier, or its purchase.
  menu->bottomDeck = deck(root, {.name = "BottomDeck", .anchor = {0.5f, 0}, .position = {0, 120}, .size = {1700, 200}},
                          BikeMenu::kSledPartButtonsState);
  menu->sledPartButtons = GarageSledPartButtons::Make(*page(*menu->bottomDeck, BikeMenu::kSledPartButtonsState));
  menu->purchaseWidget = GaragePurchaseSledWidget::Build(*page(*menu->bottomDeck, BikeMenu::kPurchaseSledState));
  // Right, clear of the right arrow: the stats of the whole sled or one part's upgrade.
  menu->upgradeDeck =
      deck(root, {.name = "UpgradeDeck", .anchor = {1, 0.5f}, .position = {-660, 40}, .size = {920, 560}},
           BikeMenu::kStatsOverviewState);
  // The stats sit on a dim plate: the carousel's other sleds pass behind them.
  engine::RectTransform* statsPage = page(*menu->upgradeDeck, BikeMenu::kStatsOverviewState);
  widgets::Panel(*statsPage, {.color = engine::Color(0.05f, 0.08f, 0.16f, 0.45f)});
  menu->stats = GarageBikeStats::Make(*statsPage);
  menu->upgradePanel = GarageBikePartUpgradePanel::Build(*page(*menu->upgradeDeck, BikeMenu::kUpgradePartState));
  menu->modsPanel = GarageModsPanel::Make(*page(*menu->upgradeDeck, BikeMenu::kModsState));
  menu->customizationPanelTransform = widgets::Box(root, {.name = "CustomizationPanel", .stretch = widgets::Insets{}});
  // The customisation panel over the upgrade deck (which shows on its Upgrade tab), the buy bar,
  // the equipped label, the plate editor and the customise / upgrade tabs. The panel lies level
  // with the deck, its tab column left of both, clear of the right arrow.
  engine::RectTransform* panelArea =
      widgets::Box(*menu->customizationPanelTransform,
                   {.name = "PanelArea", .anchor = {1, 0.5f}, .position = {-660, 40}, .size = {920, 560}});
  menu->customizationPanel = GarageSledCustomizationPanel::Make(*panelArea);
  // Both anchors are set to one point, which ties the widget to that spot of the screen instead of
  // stretching it; at is the offset from there.
  auto place = [](engine::Component& c, engine::Vector2 anchor, engine::Vector2 at) {
    engine::RectTransform* r = engine::AsRect(c.transform());
    r->SetAnchors(anchor, anchor);
    r->SetAnchoredPosition(at);
  };
  GarageProPassButton::Make(root);
  menu->shopWidget = BikeGarageShopWidget::Make(root);
  place(*menu->shopWidget, {0, 0}, {500, 320});
  // Takes the part buttons and the customisation panel, so both have to exist by now.
  menu->equipWidget = BikeGarageEquipWidget::Make(root, menu->sledPartButtons, menu->customizationPanel);
  place(*menu->equipWidget, {0.5f, 1}, {0, -170});
  menu->plateNumbers = BikeGaragePlateNumbers::Make(root);
  {
    BikeMenu* host = menu;
    menu->customizationPanel->onTabChanged = [host](int32_t tab) {
      // The deck shows for tabs up to Upgrade and hides for later ones, which is why SetStatus has
      // to switch it on again for the mods page.
      if (host->upgradeDeck) host->upgradeDeck->gameObject().SetActive(tab <= GarageSledCustomizationPanel::Upgrade);
      if (host->equipWidget) host->equipWidget->UpdateEquippedText();
    };
    // A preview change can alter both what is left to buy and what counts as equipped, so the
    // offer and the label are refreshed together.
    menu->customizationPanel->onPreviewChanged = [host] {
      if (host->shopWidget) host->shopWidget->UpdateOfferToBuyUnownedParts();
      if (host->equipWidget) host->equipWidget->UpdateEquippedText();
    };
    // Under the panel, above the part row: the panel's header and the top bar keep the top.
    menu->switchButtons = GarageSwitchButtons::Make(root);
    place(*menu->switchButtons, {1, 0}, {-500, 262});
    menu->switchButtons->onCustomize = [host] { host->OnClickCustomization(); };
    menu->switchButtons->onUpgrade = [host] { host->OnClickUpgrade(); };
  }

  // Plain pointers are captured here, unlike the handles in SubscribeSwipe: these callbacks sit on
  // widgets built under this menu's own root.
  BikeMenu* m = menu;
  menu->upgradePanel->onNewUpgrade = [m] { m->OnUpgradeChanged(); };
  GarageSledPartButtons* buttons = menu->sledPartButtons;
  menu->upgradePanel->refreshUpgradeMarks = [buttons] { buttons->RefreshUpgradeMarks(); };
  buttons->onToggleFullSet.AddListener([m] { m->OnToggleSeeFullSet(); });
  buttons->onToggleMods.AddListener([m] { m->OnSelectedMods(); });
  buttons->onToggleBikePart.AddListener([m](BikePartType type) { m->OnToggleBikePart(type); });

  auto arrow = [&root](const char* name, engine::Vector2 anchor, float x, const char* text) {
    return widgets::Button(root, {.box = {.name = name, .anchor = anchor, .position = {x, 0}, .size = {140, 160}},
                                  .panel = {.color = engine::Color(0.08f, 0.12f, 0.22f, 0.7f), .raycastTarget = true},
                                  .label = {.fontSize = 72, .bold = true, .text = text}});
  };
  engine::Button* left = arrow("ScrollLeftButton", {0, 0.5f}, 110, "<");
  left->onClick.AddListener([m] { m->OnClickScrollLeft(); });
  menu->leftArrow = &left->gameObject();
  // The offset is negative because it is measured from the right edge: 110 units inwards,
  // mirroring the left arrow.
  engine::Button* right = arrow("ScrollRightButton", {1, 0.5f}, -110, ">");
  right->onClick.AddListener([m] { m->OnClickScrollRight(); });
  menu->rightArrow = &right->gameObject();
  engine::RectTransform* spinner = widgets::Box(root, {.name = "LoadingSpinner", .size = {120, 120}});
  widgets::Panel(*spinner, {.sprite = "spinner"});
  spinner->gameObject().AddComponent<Spinner>();
  menu->loadingSpinner = &spinner->gameObject();
  // Hidden from the start; StepLoadingWait shows it when loading outlasts the delay.
  spinner->gameObject().SetActive(false);
  return shell.go;
}

}  // namespace

// Registers the garage together with the three popups that go with it, so one call covers them
// all.
void BikeMenu::RegisterTemplate() {
  UIResources::RegisterMenu<BikeMenu>(&Build);
  GarageSkipDeliveryTimePopup::RegisterTemplate();
  DeliveryPopup::RegisterTemplate();
  SledModUpgradePopup::RegisterTemplate();
}
