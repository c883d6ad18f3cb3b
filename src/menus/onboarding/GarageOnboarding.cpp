#include "menus/onboarding/GarageOnboarding.h"

#include <fmt/format.h>

#include <utility>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/time/TimeUtil.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "menus/career/CareerMenu.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/GarageBikePartUpgradePanel.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/store/CurrencyButton.h"
#include "menus/topbar/TopBar.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/ZoneProgress.h"

using ZarnNet::Glimra::UserData::Onboarding;

std::string GarageOnboarding::lastShownOnboarding;
std::string GarageOnboarding::lastSaid;
engine::RoutineHandle GarageOnboarding::activeRoutine;
engine::Handle<engine::Component> GarageOnboarding::activeRoutineOwner;
bool GarageOnboarding::overlayShown = false;

namespace {

Onboarding::Garage& Flags() { return PlayerData().onboarding.data.garage; }
void SaveFlags() { PlayerData().onboarding.Save(); }

bool Active(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

bool IsRarePart(const BikePart& part, BikePartType type) {
  return part.tier == 1 && part.type == type && part.rarity == BikePartRarity::Rare;
}

const ZarnNet::Glimra::UserData::ZoneProgress* Zone(size_t index) {
  auto& zones = PlayerData().careerZoneProgress;
  return index < zones.size() ? &zones[index].data : nullptr;
}

void Show() { GarageOnboarding::overlayShown = true; }

void Say(const std::string& term) {
  GarageOnboarding::lastSaid = term;
  engine::Log::Info("Garage tutorial: the guide says " + term);
}

bool MenusMoving() { return MenuTransition::isTransitioning(); }

// The one press the running step waits for: what it does before the press is passed on and after.
struct ArmedPress {
  engine::Handle<GarageBikePartUpgradePanel> panel;
  GarageOnboarding::PanelButton button = GarageOnboarding::PanelButton::Soft;
  std::function<void()> before, after;
};
ArmedPress& Armed() {
  static ArmedPress armed;
  return armed;
}
void Arm(GarageBikePartUpgradePanel& panel, GarageOnboarding::PanelButton button, std::function<void()> before,
         std::function<void()> after) {
  Armed() = {engine::Handle<GarageBikePartUpgradePanel>(&panel), button, std::move(before), std::move(after)};
}
void Disarm() { Armed() = {}; }

GarageBikePartUpgradePanel* PanelOf(engine::Component& c) { return dynamic_cast<GarageBikePartUpgradePanel*>(&c); }
BikeMenu* GarageOf(engine::Component& c) { return dynamic_cast<BikeMenu*>(&c); }

engine::GameObject* PartButton(BikeMenu& garage, size_t index) {
  GarageSledPartButtons* row = garage.sledPartButtons;
  if (!row || index >= row->bikePartToggleButtons.size() || !row->bikePartToggleButtons[index]) return nullptr;
  return &row->bikePartToggleButtons[index]->gameObject();
}

// The career prompt re-arms when its routine ends before it has pointed at the garage (the player
// left the career menu within its wait).
struct ReArmUnlessDone {
  bool done = false;
  ~ReArmUnlessDone() {
    if (done) return;
    GarageOnboarding::OnRoutineCompleted();
    GarageOnboarding::lastShownOnboarding.clear();
    Flags().hasSeenGoToSledGarage = false;
    SaveFlags();
  }
};

engine::Routine GoToSledGarageMenu(engine::Handle<engine::Transform> button, engine::Handle<engine::Component> owner,
                                   engine::Handle<engine::GameObject> recommendedPower) {
  ReArmUnlessDone rearm;
  Show();
  auto settled = [] { return !MenusMoving(); };
  co_await engine::WaitUntil{settled};
  co_await engine::WaitForSecondsRealtime{GarageOnboarding::kCareerPromptDelay};
  const bool stillThere = button.Get() && recommendedPower.Get() && owner.Get() && Menu<>::current() &&
                          &Menu<>::current()->gameObject() == &owner.Get()->gameObject();
  if (!stillThere) co_return;
  rearm.done = true;
  Say("Onboarding/Garage/ShowIntroduction1");
  GarageOnboarding::OnRoutineCompleted();
}

engine::Routine ShowUpgradeReminderInternal() {
  Show();
  auto settled = [] { return !MenusMoving(); };
  co_await engine::WaitUntil{settled};
  co_await engine::WaitForSecondsRealtime{GarageOnboarding::kCareerPromptDelay};
  Say("Onboarding/Career/UpgradeReminder");
  GarageOnboarding::OnRoutineCompleted();
}

engine::Routine ShowSled2OnboardingInternal() {
  Show();
  auto settled = [] { return !MenusMoving(); };
  co_await engine::WaitUntil{settled};
  co_await engine::WaitForSecondsRealtime{0.3f};
  auto animated = [] {
    auto* career = dynamic_cast<CareerMenu*>(Menu<>::current());
    return !career || !career->isPlayingAnimation();
  };
  co_await engine::WaitUntil{animated};
  Say("Onboarding/Garage/Sled2OnboardingIntro");
  auto inGarage = [] { return Menu<>::IsOfType(Menu<>::current(), "BikeMenu") && !MenusMoving(); };
  co_await engine::WaitUntil{inGarage};
  co_await engine::WaitForSecondsRealtime{0.4f};
  auto* garage = dynamic_cast<BikeMenu*>(Menu<>::current());
  if (!garage) {
    // Left again before the scroll: nothing to point at.
    GarageOnboarding::Hide();
    GarageOnboarding::OnRoutineCompleted();
    co_return;
  }
  garage->ScrollToSledTier(2);
  co_await engine::WaitForSecondsRealtime{0.3f};
  Say("Onboarding/Garage/Sled2OnboardingDesc");
  GarageOnboarding::Hide();
  GarageOnboarding::OnRoutineCompleted();
}

engine::Routine ClickEngineInBikeMenuInternal(engine::Handle<BikeMenu> garage) {
  Show();
  auto settled = [] { return !MenusMoving(); };
  co_await engine::WaitUntil{settled};
  co_await engine::WaitForSecondsRealtime{0.5f};
  Say("Onboarding/Garage/SledHas2Parts");
  auto engineChosen = [garage] {
    BikeMenu* g = garage.Get();
    GarageSledPartButtons* row = g ? g->sledPartButtons : nullptr;
    return !row ||
           (!row->IsFullSetSelected() && !row->IsModsSelected() && row->GetSelectedPart() == BikePartType::Engine);
  };
  co_await engine::WaitUntil{engineChosen};
  BikeUpgradeManager& parts = BikeUpgrades();
  BikePart* common = parts.GetBikePart(BikePartType::Engine, 1, BikePartRarity::Common);
  BikePart* rare = parts.GetBikePart(BikePartType::Engine, 1, BikePartRarity::Rare);
  BikeMenu* g = garage.Get();
  if (g && g->upgradePanel && common && common->isEquipped() && rare && rare->isOwned() && !rare->isEquipped())
    co_await GarageOnboarding::EquipUpgradedEngineInternal(engine::Handle<GarageBikePartUpgradePanel>(g->upgradePanel),
                                                           garage);
  GarageOnboarding::OnRoutineCompleted();
}

}  // namespace

bool GarageOnboarding::ShouldSkipOnboarding() {
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return false;
  const auto version = static_cast<Onboarding::Version>(PlayerData().onboarding.data.onboardingVersion);
  if (version != Onboarding::Version::StartInRace_GarageOnboarding &&
      version != Onboarding::Version::StartInMainMenu_GarageOnboarding)
    return true;
  return BikeUpgrades().GetBestOwnedBikeTier() > 1;
}

bool GarageOnboarding::haveDiscoveredUpgrades() {
  BikeUpgradeManager& parts = BikeUpgrades();
  for (BikePartRarity r : {BikePartRarity::Rare, BikePartRarity::Epic, BikePartRarity::Legendary})
    if (parts.OwnsBikePart(BikePartType::Engine, 1, r)) return true;
  return parts.GetBestOwnedBikeTier() > 1;
}

bool GarageOnboarding::WantsToShowGoToSledGarage() {
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return false;
  const auto* zone = Zone(0);
  if (!zone || zone->completedTracks() <= 1) return false;
  return !Flags().hasSeenGoToSledGarage;
}

void GarageOnboarding::ShowGoToSledGarage(engine::Transform* garageButton, engine::Component& owner,
                                          engine::GameObject* recommendedPower) {
  lastShownOnboarding = "GoToSledGarage";
  Flags().hasSeenGoToSledGarage = true;
  SaveFlags();
  StartRoutine(&owner, GoToSledGarageMenu(engine::Handle<engine::Transform>(garageButton),
                                          engine::Handle<engine::Component>(&owner),
                                          engine::Handle<engine::GameObject>(recommendedPower)));
}

bool GarageOnboarding::WantToShowUpgradeReminder() {
  if (ShouldSkipOnboarding() || Flags().hasSeenUpgradeReminder) return false;
  const auto* zone = Zone(0);
  if (!zone || zone->completedTracks() <= 7) return false;
  for (const auto& [type, rarity] : BikeUpgrades().GetBestOwnedRarityForEachPart(1))
    if (rarity > BikePartRarity::Rare) return false;
  return true;
}

void GarageOnboarding::ShowUpgradeReminder(engine::Transform*, engine::Component& owner) {
  lastShownOnboarding = "GoToSledGarage";
  Flags().hasSeenUpgradeReminder = true;
  SaveFlags();
  StartRoutine(&owner, ShowUpgradeReminderInternal());
}

bool GarageOnboarding::WantToShowSled2Onboarding() {
  BikeUpgradeManager& parts = BikeUpgrades();
  Wallet& wallet = PlayerData().wallet();
  if (wallet.OwnsItem(parts.BikeId(2))) return false;
  if (!wallet.CanAfford(Price(UpgradeCosts().GetSoftCurrencyCost(2, true), 0))) return false;
  if (Flags().hasSeenSled2Onboarding) return false;
  const auto* zone2 = Zone(1);
  if (!zone2 || zone2->trackProgress.empty()) return true;
  return zone2->isUnlocked();
}

void GarageOnboarding::ShowSled2Onboarding(engine::Transform*) {
  lastShownOnboarding = "Sled2Onboarding";
  Flags().hasSeenSled2Onboarding = true;
  SaveFlags();
  // On the top bar, so that it outlives the career menu.
  ::TopBar* bar = ::TopBar::instance();
  StartRoutine(bar, ShowSled2OnboardingInternal());
}

bool GarageOnboarding::WantToUpgradeAllPartsToRare() { return false; }

void GarageOnboarding::OnSledGarageLoaded(BikeMenu& garage) {
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return;
  const bool partShown = garage.upgradeDeck && garage.upgradeDeck->state() == BikeMenu::kUpgradePartState;
  bool started = false;
  if (!partShown && PartButton(garage, 0)) {
    if (WantToPointAtEngine(PartButton(garage, 0))) {
      PointAtEngineInBikeMenu(PartButton(garage, 0), garage);
      started = true;
    } else if (WantToPointAtTrack() && PartButton(garage, 1)) {
      PointAtTrackInBikeMenu(PartButton(garage, 1), garage);
      started = true;
    }
  }
  Flags().hasSeenGoToSledGarage = true;
  SaveFlags();
  // A career prompt's layer would otherwise stay, empty, with nothing to follow it.
  if (!started && overlayShown && lastShownOnboarding == "GoToSledGarage") Hide();
}

bool GarageOnboarding::WantToPointAtEngine(engine::GameObject* partButton) {
  if (ShouldSkipOnboarding() || !Active(partButton)) return false;
  auto* toggle = partButton->GetComponent<GarageSledPartToggleButton>();
  const BikePartType type = toggle ? toggle->type : BikePartType::Engine;
  BikeUpgradeManager& parts = BikeUpgrades();
  BikePart* common = parts.GetBikePart(type, 1, BikePartRarity::Common);
  if (!common) return false;
  bool betterOwned = false;
  for (BikePartRarity r : {BikePartRarity::Rare, BikePartRarity::Epic, BikePartRarity::Legendary})
    betterOwned = betterOwned || parts.OwnsBikePart(type, 1, r);
  if (betterOwned && !common->isEquipped()) return false;
  return !Flags().hasSeenGetSilverAndUpgrade;
}

void GarageOnboarding::PointAtEngineInBikeMenu(engine::GameObject*, BikeMenu& garage) {
  lastShownOnboarding = "PointAtEngineInBikeMenu";
  garage.OnClickUpgrade();
  if (garage.sledPartButtons) garage.sledPartButtons->SelectFullSet();
  StartRoutine(&garage, ClickEngineInBikeMenuInternal(engine::Handle<BikeMenu>(&garage)));
}

bool GarageOnboarding::WantToPointAtTrack() {
  if (ShouldSkipOnboarding() || Flags().hasSeenGetGoldAndUpgrade) return false;
  const auto best = BikeUpgrades().GetBestOwnedRarityForEachPart(1);
  for (const auto& [type, rarity] : best)
    if (rarity != (type == BikePartType::Engine ? BikePartRarity::Rare : BikePartRarity::Common)) return false;
  return best.count(BikePartType::Engine) != 0;
}

void GarageOnboarding::PointAtTrackInBikeMenu(engine::GameObject*, BikeMenu& garage) {
  lastShownOnboarding = "PointAtBarInBikeMenu";
  garage.OnClickUpgrade();
  if (garage.sledPartButtons) garage.sledPartButtons->SelectFullSet();
  Show();
}

bool GarageOnboarding::WantToShowGetSilverAndUpgrade(const BikePart& part, engine::Component& garage) {
  if (ShouldSkipOnboarding()) return false;
  if (BikeUpgrades().OwnsBikePart(part.type, 1, BikePartRarity::Rare)) return false;
  if (overlayShown && lastShownOnboarding == "GetSilverAndClickUpgrade") return false;
  BikeMenu* g = GarageOf(garage);
  if (!g || !g->upgradePanel || !Active(&g->upgradePanel->gameObject())) return false;
  return IsRarePart(part, BikePartType::Engine) && !Flags().hasSeenGetSilverAndUpgrade;
}

void GarageOnboarding::GetSilverAndClickUpgrade(engine::Component& panelComponent, engine::Component&) {
  GarageBikePartUpgradePanel* panel = PanelOf(panelComponent);
  if (!panel) return;
  lastShownOnboarding = "GetSilverAndClickUpgrade";
  // A newer step stops an older one still waiting (the engine step).
  if (activeRoutine.IsRunning()) activeRoutine.Stop();
  OnRoutineCompleted();
  Show();
  Say("Onboarding/Garage/GiveSilver");
  engine::Handle<GarageBikePartUpgradePanel> handle(panel);
  Arm(
      *panel, PanelButton::Soft,
      [handle] {
        // The silver is the price the button shows, handed out only while the step is unseen.
        GarageBikePartUpgradePanel* p = handle.Get();
        if (!p || !p->softButton || Flags().hasSeenGetSilverAndUpgrade) return;
        PlayerData().wallet().EarnSoft(p->softButton->storedPrice.soft, std::string(kSource), "");
      },
      [handle] {
        GarageBikePartUpgradePanel* p = handle.Get();
        if (!p || Flags().hasSeenGetSilverAndUpgrade) return;
        Flags().hasSeenGetSilverAndUpgrade = true;
        SaveFlags();
        p->UpdateShipmentsTimeReduction(ZarnothUtils::TimeSpan::FromSeconds(kShipmentCutSeconds));
        StartRoutine(p, EquipUpgradedEngineInternal(
                            handle, engine::Handle<BikeMenu>(dynamic_cast<BikeMenu*>(Menu<>::current()))));
      });
}

bool GarageOnboarding::WantToShowEquipEngine(engine::Component& panelComponent, const BikePart& part,
                                             engine::Component& garage) {
  if (ShouldSkipOnboarding()) return false;
  if (BikeUpgrades().OwnsBikePart(part.type, 1, BikePartRarity::Rare) && part.isEquipped()) return false;
  if (overlayShown && lastShownOnboarding == "EquipUpgradedEngine") return false;
  GarageBikePartUpgradePanel* panel = PanelOf(panelComponent);
  BikeMenu* g = GarageOf(garage);
  if (!panel || !Active(panel->fitButtonNode) || !g || !g->upgradePanel || !Active(&g->upgradePanel->gameObject()))
    return false;
  return IsRarePart(part, BikePartType::Engine) && !Flags().hasSeenGetGoldAndUpgrade;
}

void GarageOnboarding::EquipUpgradedEngine(engine::Component& panelComponent, engine::Component& garage) {
  GarageBikePartUpgradePanel* panel = PanelOf(panelComponent);
  if (!panel) return;
  panel->StartRoutine(EquipUpgradedEngineInternal(engine::Handle<GarageBikePartUpgradePanel>(panel),
                                                  engine::Handle<BikeMenu>(GarageOf(garage))));
}

engine::Routine GarageOnboarding::EquipUpgradedEngineInternal(engine::Handle<GarageBikePartUpgradePanel> panel,
                                                              engine::Handle<BikeMenu> garage) {
  lastShownOnboarding = "EquipUpgradedEngine";
  Show();
  Disarm();
  Say("Onboarding/Garage/DeliveryTime");
  const float deadline = engine::Time::realtimeSinceStartup() + kDeliveryDeadlineSeconds;
  for (;;) {
    GarageBikePartUpgradePanel* p = panel.Get();
    if (!p || !Active(p->deliveringNode)) break;
    if (engine::Time::realtimeSinceStartup() > deadline) {
      ShowDeliveryFailedMessage();
      co_return;
    }
    co_await engine::NextFrame{};
  }
  auto fitShown = [panel] { return !panel.Get() || Active(panel.Get()->fitButtonNode); };
  co_await engine::WaitUntil{fitShown};
  GarageBikePartUpgradePanel* p = panel.Get();
  if (!p) co_return;
  Arm(*p, PanelButton::Fit, {}, [garage] {
    if (WantToPointAtTrack() && garage.Get()) {
      PointAtTrackInBikeMenu(PartButton(*garage.Get(), 1), *garage.Get());
    } else {
      WantToUpgradeAllPartsToRare();
      Hide();
    }
  });
  co_await engine::NextFrame{};
}

bool GarageOnboarding::WantToShowGetGoldAndUpgrade(const BikePart& part, engine::Component& garage) {
  if (ShouldSkipOnboarding()) return false;
  BikeMenu* g = GarageOf(garage);
  if (!g || !g->upgradePanel || !Active(&g->upgradePanel->gameObject())) return false;
  return IsRarePart(part, BikePartType::Track) && !Flags().hasSeenGetGoldAndUpgrade;
}

void GarageOnboarding::GetGoldAndClickUpgrade(engine::Component& panelComponent) {
  GarageBikePartUpgradePanel* panel = PanelOf(panelComponent);
  if (!panel || !panel->hardButton) return;
  lastShownOnboarding = "GetGoldAndClickUpgrade";
  Show();
  Say("Onboarding/Garage/GiveGold");
  engine::Handle<GarageBikePartUpgradePanel> handle(panel);
  Arm(
      *panel, PanelButton::Hard,
      [handle] {
        GarageBikePartUpgradePanel* p = handle.Get();
        if (!p || !p->hardButton || Flags().hasSeenGetGoldAndUpgrade) return;
        PlayerData().wallet().EarnHard(p->hardButton->storedPrice.hard, std::string(kSource), "");
      },
      [] {
        Flags().hasSeenGetGoldAndUpgrade = true;
        SaveFlags();
        Hide();
        ShowTutorialCompleteMessage();
      });
}

void GarageOnboarding::ShowDeliveryFailedMessage() {
  Show();
  Disarm();
  Say("Onboarding/Garage/ProblemWithDelivery");
  // No flag changes: the shipment keeps running and the steps follow again from their gates.
  Hide();
  if (Menu<>* current = Menu<>::current()) current->OnClose();
  if (::TopBar* bar = ::TopBar::instance()) bar->ShowNoneSelected();
  Menu<MainMenu>::Open();
}

void GarageOnboarding::ShowTutorialCompleteMessage() {
  if (Flags().hasSeenGarageCompleteMessage) return;
  Show();
  Say("Onboarding/Garage/UpgradeWellDone");
  Flags().hasSeenGetGoldAndUpgrade = true;
  SaveFlags();
  Hide();
  Flags().hasSeenGarageCompleteMessage = true;
  SaveFlags();
  if (Analytics::isReadyToEnableFirebaseMessaging()) Analytics::EnableFirebaseMessaging();
  if (::TopBar* bar = ::TopBar::instance()) bar->SetHighlightBackButton(true);
}

void GarageOnboarding::Press(GarageBikePartUpgradePanel& panel, PanelButton button,
                             const std::function<void()>& press) {
  ArmedPress& armed = Armed();
  if (armed.panel.Get() != &panel || armed.button != button) {
    press();
    return;
  }
  ArmedPress taken = std::move(armed);
  Disarm();
  if (taken.before) taken.before();
  press();
  if (taken.after) taken.after();
}

void GarageOnboarding::StartRoutine(engine::Component* owner, engine::Routine routine) {
  if (!owner) return;
  if (activeRoutineOwner.Get() && activeRoutine.IsRunning()) activeRoutine.Stop();
  engine::RoutineHandle handle = owner->StartRoutine(std::move(routine));
  if (handle.IsRunning()) {
    activeRoutine = handle;
    activeRoutineOwner = engine::Handle<engine::Component>(owner);
  }
}

void GarageOnboarding::OnRoutineCompleted() {
  activeRoutine = {};
  activeRoutineOwner = {};
}

void GarageOnboarding::Hide() {
  overlayShown = false;
  Disarm();
}

void GarageOnboarding::Reset() {
  if (activeRoutine.IsRunning()) activeRoutine.Stop();
  OnRoutineCompleted();
  lastShownOnboarding.clear();
  lastSaid.clear();
  Hide();
}

std::string GarageOnboarding::StatusLine() {
  return fmt::format("step {}\nsay {}", lastShownOnboarding.empty() ? "none" : lastShownOnboarding,
                     lastSaid.empty() ? "none" : lastSaid);
}
