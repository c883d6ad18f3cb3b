/*
 * Runs the guided garage lessons: prompts in the career menu lead the player to the garage, where
 * steps point at the engine, pay for its rare upgrade, follow the delivery and the fitting, and
 * then move on to the track part. For the most part a step is a gate that reads the saved flags,
 * the owned parts and the visible panel, and a starter that draws on the shared overlay. What the
 * player must press is armed beforehand, and Press runs the armed work around the real button
 * action. StartRoutine lets a newer step replace an older one that still waits, and Hide closes
 * the overlay only while it is the one these steps drew on.
 */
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
#include "menus/garage/GaragePurchaseSledWidget.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "menus/store/CurrencyButton.h"
#include "menus/topbar/TopBar.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/ZoneProgress.h"

using OnboardingData = ZarnNet::Glimra::UserData::Onboarding;

// The name of the step started last. Some gates read it together with the overlay's existence, so
// that a step already on screen does not start again, and the garage hook reads it to recognise a
// leftover career prompt.
std::string GarageOnboarding::lastShownOnboarding;
std::string GarageOnboarding::lastSaid;
// The routine begun through StartRoutine, kept so that the next one can stop it.
// OnRoutineCompleted empties it.
engine::RoutineHandle GarageOnboarding::activeRoutine;
// Asked before the old routine is stopped: once its owner is gone, there is nothing left to stop.
engine::Handle<engine::Component> GarageOnboarding::activeRoutineOwner;

namespace {

using Overlay = Onboarding::OverlayOnboarding;
using Place = Overlay::AgentPlacement;
using Pose = Overlay::AgentPose;
using Mouth = Overlay::AgentType;
using Colour = Overlay::ArrowColor;
using Mark = Overlay::HighlightType;

// A reference into the player's live data, so an assignment takes effect at once for the gates,
// but it needs SaveFlags after it to be stored.
OnboardingData::Garage& Flags() { return PlayerData().onboarding.data.garage; }
void SaveFlags() { PlayerData().onboarding.Save(); }

bool Active(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// The lessons deal with tier 1 alone, so a rare part of a higher tier does not match.
bool IsRarePart(const BikePart& part, BikePartType type) {
  return part.tier == 1 && part.type == type && part.rarity == BikePartRarity::Rare;
}

// The index counts from 0, so Zone(0) is the first career zone. Past the end the answer is null,
// which callers have to check.
const ZarnNet::Glimra::UserData::ZoneProgress* Zone(size_t index) {
  auto& zones = PlayerData().careerZoneProgress;
  return index < zones.size() ? &zones[index].data : nullptr;
}

// The layer the garage steps drew on, so that the garage's hook only closes its own.
Onboarding::OverlayHandle& Ours() {
  static Onboarding::OverlayHandle ours;
  return ours;
}

// Remembers the layer as the steps' own, which HoldsOverlay later compares with the current one.
// Steps must open the overlay through here, or Hide would leave their layer standing.
Overlay* Show() {
  Overlay* o = Overlay::Show();
  Ours() = o;
  return o;
}

// The guide at `place` typing `term`; `done` runs once it is typed.
void Say(Overlay& o, Place place, Pose pose, const std::string& term, std::function<void()> done = {}) {
  // Kept for StatusLine. Code that calls ShowAgent directly has to set it itself.
  GarageOnboarding::lastSaid = term;
  engine::Log::Info("Garage tutorial: the guide says " + term);
  o.ShowAgent(place, pose, Mouth::OpenMouth, term, std::move(done));
}

// A dimmed layer ready for the next text: shown, emptied and blocking.
Overlay* Dimmed() {
  // Emptying comes before blocking, so nothing of the previous step shows through under the new
  // text. Null when no overlay could be shown.
  Overlay* o = Show();
  if (!o) return nullptr;
  o->DisableEverything();
  o->BlockScreenWithBackground(false, 0);
  return o;
}

engine::GameObject* ObjectOf(engine::Component* c) { return c ? &c->gameObject() : nullptr; }

bool MenusMoving() { return MenuTransition::isTransitioning(); }

// The one press the running step waits for: what it does before the press is passed on and after.
struct ArmedPress {
  // Compared by address in Press, so the same button on another panel does not set off the armed
  // work.
  engine::Handle<GarageBikePartUpgradePanel> panel;
  GarageOnboarding::PanelButton button = GarageOnboarding::PanelButton::Soft;
  std::function<void()> before, after;
};
ArmedPress& Armed() {
  static ArmedPress armed;
  return armed;
}
// Replaces whatever was armed before as a whole, so only one press can be awaited at a time.
void Arm(GarageBikePartUpgradePanel& panel, GarageOnboarding::PanelButton button, std::function<void()> before,
         std::function<void()> after) {
  Armed() = {engine::Handle<GarageBikePartUpgradePanel>(&panel), button, std::move(before), std::move(after)};
}
// The default handle holds no panel, and Press compares it with a real panel's address, so nothing
// matches until the next Arm.
void Disarm() { Armed() = {}; }

GarageBikePartUpgradePanel* PanelOf(engine::Component& c) { return dynamic_cast<GarageBikePartUpgradePanel*>(&c); }
BikeMenu* GarageOf(engine::Component& c) { return dynamic_cast<BikeMenu*>(&c); }

// Callers use index 0 for the engine and 1 for the track. A missing row, a short row and an empty
// slot all give null.
engine::GameObject* PartButton(BikeMenu& garage, size_t index) {
  GarageSledPartButtons* row = garage.sledPartButtons;
  if (!row || index >= row->bikePartToggleButtons.size() || !row->bikePartToggleButtons[index]) return nullptr;
  return &row->bikePartToggleButtons[index]->gameObject();
}

// A price button's own object (the face the player presses), holding its CurrencyButton.
engine::GameObject* FaceOf(CurrencyButton* price) {
  engine::Transform* parent = price ? price->transform().parent() : nullptr;
  return parent ? &parent->gameObject() : nullptr;
}

// A career prompt whose routine ends before it has pointed at the garage (the player left the
// career menu within its wait) takes its still empty layer away, which would otherwise keep
// every later prompt and the back key off; the garage prompt also comes again next visit.
struct DropUnlessDone {
  // Set by the prompt whose seen flag was saved before its routine started, so the flag has to be
  // taken back when the prompt did not appear.
  bool reArm = false;
  bool done = false;
  // Runs at every way out of the coroutine, the early co_return included, because the object lives
  // in its frame. With done set it leaves everything as it is.
  ~DropUnlessDone() {
    if (done) return;
    GarageOnboarding::OnRoutineCompleted();
    if (reArm) {
      GarageOnboarding::lastShownOnboarding.clear();
      Flags().hasSeenGoToSledGarage = false;
      SaveFlags();
    }
    // Another owner may have taken the overlay during the wait. Only the layer these steps drew on
    // is emptied and closed.
    if (Overlay* o = Overlay::current(); o && o == Ours().Get()) {
      o->DisableEverything();
      o->ClearClones();
      Overlay::Hide(true);
    }
  }
};

// Waits until the menu change is over and a further delay has passed, then checks that the same
// menu is still in front before it draws. The handles are read again after the waits because the
// objects may have gone meanwhile.
engine::Routine GoToSledGarageMenu(engine::Handle<engine::Transform> button, engine::Handle<engine::Component> owner,
                                   engine::Handle<engine::GameObject> recommendedPower) {
  DropUnlessDone drop{.reArm = true};
  // An invisible block covers the wait, so the player cannot press something else before the
  // prompt appears.
  if (Overlay* o = Show()) o->BlockScreenTransparent(false, 0);
  auto settled = [] { return !MenusMoving(); };
  co_await engine::WaitUntil{settled};
  co_await engine::WaitForSecondsRealtime{GarageOnboarding::kCareerPromptDelay};
  // The button, the power display and the owner must still exist, and the current menu must sit on
  // the owner's object. Otherwise the prompt would point at a screen the player has left.
  const bool stillThere = button.Get() && recommendedPower.Get() && owner.Get() && Menu<>::current() &&
                          &Menu<>::current()->gameObject() == &owner.Get()->gameObject();
  Overlay* o = Overlay::current();
  if (!stillThere || !o) co_return;
  // From here on the layer belongs to the player's view, so the guard must no longer remove it
  // when the routine ends.
  drop.done = true;
  o->BlockScreenWithBackground(false, 0);
  o->FadeInCanvas(0.5f);
  o->CloneOnTop(*recommendedPower.Get(), Mark::Ring, engine::Vector3{0.35f, 0.7f, 0.5f});
  o->ShowArrow(button.Get(), 90, {100, -150, 0}, Colour::Yellow);
  Onboarding::OverlayHandle overlay(o);
  // The callback holds a handle rather than the pointer, since it runs long after this routine has
  // ended. It empties the layer but leaves it open; OnSledGarageLoaded then reuses or closes it.
  o->CloneOnTop(button.Get()->gameObject(), Mark::None, {}, {}, [overlay] {
    if (Overlay* ov = overlay.Get()) {
      ov->DisableEverything();
      ov->ClearClones();
    }
  });
  Say(*o, Place::BottomRight, Pose::ArmUnderline, "Onboarding/Garage/ShowIntroduction1");
  GarageOnboarding::OnRoutineCompleted();
}

// Like the garage prompt, but the guard does not re-arm: a reminder cut short during the wait
// keeps its seen flag. Pressing the copied button closes the layer here and does not leave that to
// the garage.
engine::Routine ShowUpgradeReminderInternal(engine::Handle<engine::Transform> button) {
  DropUnlessDone drop;
  if (Overlay* o = Show()) o->BlockScreenTransparent(false, 0);
  auto settled = [] { return !MenusMoving(); };
  co_await engine::WaitUntil{settled};
  co_await engine::WaitForSecondsRealtime{GarageOnboarding::kCareerPromptDelay};
  Overlay* o = Overlay::current();
  if (!o) co_return;
  drop.done = true;
  o->BlockScreenWithBackground(false, 0);
  o->FadeInCanvas(0.5f);
  // With the button gone the guide still speaks, just without arrow and copy.
  if (engine::Transform* b = button.Get()) {
    o->ShowArrow(b, 90, {100, -150, 0}, Colour::Yellow);
    Onboarding::OverlayHandle overlay(o);
    o->CloneOnTop(b->gameObject(), Mark::None, {}, {}, [overlay] {
      if (Overlay* ov = overlay.Get()) {
        ov->DisableEverything();
        ov->ClearClones();
        Overlay::Hide(true);
      }
    });
  }
  GarageOnboarding::lastSaid = "Onboarding/Career/UpgradeReminder";
  o->ShowAgent(Place::BottomRight, Pose::ArmPoint, Mouth::OpenMouth, "Onboarding/Career/UpgradeReminder");
  GarageOnboarding::OnRoutineCompleted();
}

// Spans two menus: it points at the garage button in the career menu, waits for the player to
// arrive in the garage, scrolls to the second tier and explains the purchase there.
engine::Routine ShowSled2OnboardingInternal(engine::Handle<engine::Transform> button) {
  if (Overlay* o = Show()) o->BlockScreenTransparent(false, 0);
  auto settled = [] { return !MenusMoving(); };
  co_await engine::WaitUntil{settled};
  co_await engine::WaitForSecondsRealtime{0.3f};
  // Any menu other than the career menu counts as finished, so the wait cannot hang when the
  // player has moved on.
  auto animated = [] {
    auto* career = dynamic_cast<CareerMenu*>(Menu<>::current());
    return !career || !career->isPlayingAnimation();
  };
  co_await engine::WaitUntil{animated};
  Overlay* o = Overlay::current();
  if (!o) co_return;
  o->BlockScreenWithBackground(false, 0);
  o->FadeInCanvas(0.5f);
  // Shared with the copy's callback, which may run after this routine has gone; a plain local
  // would then be dead.
  auto clicked = std::make_shared<bool>(false);
  Onboarding::OverlayHandle overlay(o);
  if (engine::Transform* b = button.Get()) {
    o->CloneOnTop(b->gameObject(), Mark::None, {}, {}, [overlay, clicked] {
      *clicked = true;
      if (Overlay* ov = overlay.Get()) {
        // The texts go, but an invisible block stays up through the change of menus, until the
        // garage part draws its own.
        ov->DisableEverything();
        ov->BlockScreenTransparent(false, 0);
      }
    });
  }
  GarageOnboarding::lastSaid = "Onboarding/Garage/Sled2OnboardingIntro";
  o->ShowAgent(Place::BottomRight, Pose::ArmPoint, Mouth::OpenMouth, "Onboarding/Garage/Sled2OnboardingIntro");
  if (engine::Transform* b = button.Get()) o->ShowArrow(b, 90, {100, -150, 0}, Colour::Yellow);
  // All three are needed: the press on the copied button, the garage as current menu and the end
  // of the transition. The garage reached without that press does not continue the lesson.
  auto inGarage = [clicked] { return *clicked && Menu<>::IsOfType(Menu<>::current(), "BikeMenu") && !MenusMoving(); };
  co_await engine::WaitUntil{inGarage};
  co_await engine::WaitForSecondsRealtime{0.4f};
  // Looked up again after the pause, since the player may have left the garage within it.
  auto* garage = dynamic_cast<BikeMenu*>(Menu<>::current());
  o = Overlay::current();
  if (!garage || !o) {
    // Left again before the scroll: nothing to point at.
    if (o) {
      o->DisableEverything();
      Overlay::Hide(true);
    }
    GarageOnboarding::OnRoutineCompleted();
    co_return;
  }
  garage->ScrollToSledTier(2);
  co_await engine::WaitForSecondsRealtime{0.3f};
  o = Overlay::current();
  if (!o) co_return;
  o->BlockScreenWithBackground(false, 0);
  o->FadeInCanvas(0.5f);
  // Read anew once more, because the menu could have changed during the second pause. Without the
  // purchase widget the text comes without arrow and copy.
  garage = dynamic_cast<BikeMenu*>(Menu<>::current());
  if (engine::GameObject* widget = garage ? ObjectOf(garage->purchaseWidget) : nullptr) {
    o->CloneOnTop(*widget, Mark::None);
    o->ShowArrow(&widget->transform(), -90, {0, 140, 0}, Colour::Yellow);
  }
  Say(*o, Place::BottomRight, Pose::ArmUnderline, "Onboarding/Garage/Sled2OnboardingDesc");
  o->ShowTapAnywhereToContinue([overlay] {
    // Closed, not left emptied: an empty layer would keep the back key off in the garage.
    if (Overlay* ov = overlay.Get()) {
      ov->DisableEverything();
      Overlay::Hide(true);
    }
    GarageOnboarding::OnRoutineCompleted();
  });
}

// Points at the engine button and waits until the engine is the selected part. The silver step
// then follows from its own gate, unless the rare engine is owned already.
engine::Routine ClickEngineInBikeMenuInternal(engine::Handle<engine::GameObject> engineButton,
                                              engine::Handle<BikeMenu> garage) {
  if (Overlay* o = Show()) o->BlockScreenTransparent(false, 0);
  auto settled = [] { return !MenusMoving(); };
  co_await engine::WaitUntil{settled};
  co_await engine::WaitForSecondsRealtime{0.5f};
  if (Overlay* o = Overlay::current()) {
    o->ClearClones();
    o->FadeInCanvas(0.5f);
    o->BlockScreenWithBackground(false, 0);
    if (engine::GameObject* b = engineButton.Get()) {
      o->ShowArrow(&b->transform(), -90, {15, 120, 0}, Colour::Yellow);
      o->CloneOnTop(*b, Mark::Square, engine::Vector3{0.35f, 0.35f, 0.35f});
    }
    Say(*o, Place::BottomRight, Pose::ArmUnderline, "Onboarding/Garage/SledHas2Parts");
  }
  // Also true when the garage or its part row has gone, which ends the wait instead of leaving it
  // open for good. The full set and the mods do not count as a choice of the engine.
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
  // Only with the common engine still fitted and the rare one owned but not fitted does the lesson
  // go straight on to delivery and fitting. It is awaited, so this routine is reported complete
  // only after that step.
  if (g && g->upgradePanel && common && common->isEquipped() && rare && rare->isOwned() && !rare->isEquipped())
    co_await GarageOnboarding::EquipUpgradedEngineInternal(engine::Handle<GarageBikePartUpgradePanel>(g->upgradePanel),
                                                           garage);
  GarageOnboarding::OnRoutineCompleted();
}

}  // namespace

// Without server time the answer is false before version or parts are looked at. With it, the
// lessons run for the two garage versions alone, and end once a sled above tier 1 is owned, since
// they teach tier 1 parts.
bool GarageOnboarding::ShouldSkipOnboarding() {
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return false;
  const auto version = static_cast<OnboardingData::Version>(PlayerData().onboarding.data.onboardingVersion);
  if (version != OnboardingData::Version::StartInRace_GarageOnboarding &&
      version != OnboardingData::Version::StartInMainMenu_GarageOnboarding)
    return true;
  return BikeUpgrades().GetBestOwnedBikeTier() > 1;
}

// True from the first tier 1 engine better than common, or any owned tier above 1.
bool GarageOnboarding::haveDiscoveredUpgrades() {
  BikeUpgradeManager& parts = BikeUpgrades();
  for (BikePartRarity r : {BikePartRarity::Rare, BikePartRarity::Epic, BikePartRarity::Legendary})
    if (parts.OwnsBikePart(BikePartType::Engine, 1, r)) return true;
  return parts.GetBestOwnedBikeTier() > 1;
}

bool GarageOnboarding::WantsToShowGoToSledGarage() {
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return false;
  const auto* zone = Zone(0);
  // At least two tracks must be completed: 1 gives no prompt, 2 does.
  if (!zone || zone->completedTracks() <= 1) return false;
  return !Flags().hasSeenGoToSledGarage;
}

void GarageOnboarding::ShowGoToSledGarage(engine::Transform* garageButton, engine::Component& owner,
                                          engine::GameObject* recommendedPower) {
  lastShownOnboarding = "GoToSledGarage";
  // Saved before the routine starts, so that coming back to the menu does not start the prompt
  // twice. The routine's guard takes the flag back if the prompt is never drawn.
  Flags().hasSeenGoToSledGarage = true;
  SaveFlags();
  StartRoutine(&owner, GoToSledGarageMenu(engine::Handle<engine::Transform>(garageButton),
                                          engine::Handle<engine::Component>(&owner),
                                          engine::Handle<engine::GameObject>(recommendedPower)));
}

bool GarageOnboarding::WantToShowUpgradeReminder() {
  if (ShouldSkipOnboarding() || Flags().hasSeenUpgradeReminder) return false;
  const auto* zone = Zone(0);
  // Seven completed tracks are still too few; the eighth lets the reminder come.
  if (!zone || zone->completedTracks() <= 7) return false;
  // Meant for players who have stopped upgrading: a Rare engine with a Common track still gets the
  // reminder, a single Epic part of tier 1 rules it out.
  for (const auto& [type, rarity] : BikeUpgrades().GetBestOwnedRarityForEachPart(1))
    if (rarity > BikePartRarity::Rare) return false;
  return true;
}

void GarageOnboarding::ShowUpgradeReminder(engine::Transform* garageButton, engine::Component& owner) {
  // Shares the garage prompt's name, so the garage hook treats a layer left by either of them
  // alike.
  lastShownOnboarding = "GoToSledGarage";
  Flags().hasSeenUpgradeReminder = true;
  SaveFlags();
  StartRoutine(&owner, ShowUpgradeReminderInternal(engine::Handle<engine::Transform>(garageButton)));
}

// Wants the second sled not owned, its soft currency price in the wallet and the lesson unseen.
// The second zone must be unlocked as well, as far as progress for it exists.
bool GarageOnboarding::WantToShowSled2Onboarding() {
  BikeUpgradeManager& parts = BikeUpgrades();
  Wallet& wallet = PlayerData().wallet();
  if (wallet.OwnsItem(parts.BikeId(2))) return false;
  if (!wallet.CanAfford(Price(UpgradeCosts().GetSoftCurrencyCost(2, true), 0))) return false;
  if (Flags().hasSeenSled2Onboarding) return false;
  const auto* zone2 = Zone(1);
  // No second zone, or one without track progress, does not hold the lesson back.
  if (!zone2 || zone2->trackProgress.empty()) return true;
  return zone2->isUnlocked();
}

void GarageOnboarding::ShowSled2Onboarding(engine::Transform* garageButton) {
  lastShownOnboarding = "Sled2Onboarding";
  Flags().hasSeenSled2Onboarding = true;
  SaveFlags();
  // On the top bar, so that it outlives the career menu.
  ::TopBar* bar = ::TopBar::instance();
  StartRoutine(bar, ShowSled2OnboardingInternal(engine::Handle<engine::Transform>(garageButton)));
}

bool GarageOnboarding::WantToUpgradeAllPartsToRare() { return false; }

// Called when the garage has loaded; starts at most one step. The engine comes before the track,
// and the track is asked about only when the engine step is not wanted.
void GarageOnboarding::OnSledGarageLoaded(BikeMenu& garage) {
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return;
  // While the deck shows a single part, the steps that point at the part row are left out, because
  // they begin by opening the full set.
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
  // Arriving in the garage by any route makes the prompt that leads there needless, so it counts
  // as seen even if it was not shown.
  Flags().hasSeenGoToSledGarage = true;
  SaveFlags();
  // The career prompt's emptied layer would otherwise stay with nothing to follow it, keeping the
  // back key and the popups off.
  if (!started && HoldsOverlay() && lastShownOnboarding == "GoToSledGarage") Hide();
}

bool GarageOnboarding::WantToPointAtEngine(engine::GameObject* partButton) {
  if (ShouldSkipOnboarding() || !Active(partButton)) return false;
  auto* toggle = partButton->GetComponent<GarageSledPartToggleButton>();
  // A button without the toggle component is taken as the engine's.
  const BikePartType type = toggle ? toggle->type : BikePartType::Engine;
  BikeUpgradeManager& parts = BikeUpgrades();
  BikePart* common = parts.GetBikePart(type, 1, BikePartRarity::Common);
  if (!common) return false;
  bool betterOwned = false;
  for (BikePartRarity r : {BikePartRarity::Rare, BikePartRarity::Epic, BikePartRarity::Legendary})
    betterOwned = betterOwned || parts.OwnsBikePart(type, 1, r);
  // A better part owned and the common one no longer fitted means the player already knows how to
  // upgrade. A better part owned but not yet fitted still leaves the step open.
  if (betterOwned && !common->isEquipped()) return false;
  return !Flags().hasSeenGetSilverAndUpgrade;
}

void GarageOnboarding::PointAtEngineInBikeMenu(engine::GameObject* engineButton, BikeMenu& garage) {
  lastShownOnboarding = "PointAtEngineInBikeMenu";
  garage.OnClickUpgrade();
  // The full set is selected so that the engine is not the chosen part yet. Otherwise the
  // routine's wait for that choice would be over before the player pressed anything.
  if (garage.sledPartButtons) garage.sledPartButtons->SelectFullSet();
  StartRoutine(&garage, ClickEngineInBikeMenuInternal(engine::Handle<engine::GameObject>(engineButton),
                                                      engine::Handle<BikeMenu>(&garage)));
}

// Matches exactly the state the engine lesson leaves behind: the best engine Rare and every other
// part Common. An Epic engine or a Rare track fails, as the player has then gone further alone.
bool GarageOnboarding::WantToPointAtTrack() {
  if (ShouldSkipOnboarding() || Flags().hasSeenGetGoldAndUpgrade) return false;
  const auto best = BikeUpgrades().GetBestOwnedRarityForEachPart(1);
  for (const auto& [type, rarity] : best)
    if (rarity != (type == BikePartType::Engine ? BikePartRarity::Rare : BikePartRarity::Common)) return false;
  // An empty map would pass the loop without a single test, so the engine's entry is required
  // separately.
  return best.count(BikePartType::Engine) != 0;
}

// Draws at once without a routine, as there is nothing to wait for; pressing the copied track
// button leads on to the gold step's gate.
void GarageOnboarding::PointAtTrackInBikeMenu(engine::GameObject* trackButton, BikeMenu& garage) {
  lastShownOnboarding = "PointAtBarInBikeMenu";
  garage.OnClickUpgrade();
  if (garage.sledPartButtons) garage.sledPartButtons->SelectFullSet();
  Overlay* o = Dimmed();
  if (!o || !trackButton) return;
  o->ShowArrow(&trackButton->transform(), -90, {15, 120, 0}, Colour::Yellow);
  o->CloneOnTop(*trackButton, Mark::Square, engine::Vector3{0.35f, 0.35f, 0.35f});
}

bool GarageOnboarding::WantToShowGetSilverAndUpgrade(const BikePart& part, engine::Component& garage) {
  if (ShouldSkipOnboarding()) return false;
  if (BikeUpgrades().OwnsBikePart(part.type, 1, BikePartRarity::Rare)) return false;
  // Keeps the step from starting over while it is on screen. The name alone is not enough, since
  // it remains after the overlay has gone.
  if (!Overlay::IsDestroyed() && lastShownOnboarding == "GetSilverAndClickUpgrade") return false;
  BikeMenu* g = GarageOf(garage);
  if (!g || !g->upgradePanel || !Active(&g->upgradePanel->gameObject())) return false;
  return IsRarePart(part, BikePartType::Engine) && !Flags().hasSeenGetSilverAndUpgrade;
}

namespace {

// Types the text first and only then shows the arrow and the copy of the price button, so the
// button becomes reachable when the guide has finished.
engine::Routine GetSilverAndClickUpgradeInternal(engine::Handle<GarageBikePartUpgradePanel> handle) {
  if (Overlay* o = Dimmed()) {
    Onboarding::OverlayHandle overlay(o);
    Say(*o, Place::BottomLeft, Pose::ArmUnderline, "Onboarding/Garage/GiveSilver", [overlay, handle] {
      Overlay* ov = overlay.Get();
      GarageBikePartUpgradePanel* p = handle.Get();
      engine::GameObject* face = p ? FaceOf(p->softButton) : nullptr;
      // The panel may have closed while the text was typed; both it and the layer are asked for
      // again.
      if (!ov || !face) return;
      ov->ShowArrow(&face->transform(), -90, {175, 150, 0}, Colour::Green);
      ov->CloneOnTop(*face, Mark::None);
    });
  }
  // The routine does not wait for the press itself; the armed press does that, so it can end after
  // a frame.
  co_await engine::NextFrame{};
  GarageOnboarding::OnRoutineCompleted();
}

// The handed-out currency flies from the price button to its counter on the top bar.
void FlyToTopBar(GarageBikePartUpgradePanel& panel, bool hard, int32_t amount) {
  ::TopBar* bar = ::TopBar::instance();
  engine::GameObject* face = FaceOf(hard ? panel.hardButton : panel.softButton);
  // Purely for show: the wallet was credited before this call, so a missing top bar or button
  // costs the player nothing.
  if (!bar || !bar->currencyParticles || !face) return;
  engine::Vector3 from = face->transform().position();
  if (hard) {
    from = {from.x - 150, from.y + 100, from.z};
    bar->currencyParticles->PlayHardCurrencyToTopBar(from, bar->hardLabel ? &bar->hardLabel->transform() : nullptr,
                                                     amount);
  } else {
    from = {from.x, from.y + 100, from.z};
    bar->currencyParticles->PlaySoftCurrencyToTopBar(from, bar->softLabel ? &bar->softLabel->transform() : nullptr,
                                                     100);
  }
}

}  // namespace

// Arms the soft price button, then starts the text. The currency is given just before the press
// goes through and the flag is set just after it.
void GarageOnboarding::GetSilverAndClickUpgrade(engine::Component& panelComponent, engine::Component&) {
  GarageBikePartUpgradePanel* panel = PanelOf(panelComponent);
  if (!panel) return;
  lastShownOnboarding = "GetSilverAndClickUpgrade";
  engine::Handle<GarageBikePartUpgradePanel> handle(panel);
  // The grant goes with the press, not with the text: leaving before the press must not grant
  // the silver a second time on the next visit.
  Arm(
      *panel, PanelButton::Soft,
      [handle] {
        // The silver is the price the button shows, handed out only while the step is unseen.
        GarageBikePartUpgradePanel* p = handle.Get();
        if (!p || !p->softButton || Flags().hasSeenGetSilverAndUpgrade) return;
        // Read at the press, so the gift matches the price then shown: a button showing 250 adds
        // 250 before the purchase is attempted.
        const int64_t amount = p->softButton->storedPrice.soft;
        PlayerData().wallet().EarnSoft(amount, std::string(kSource), "");
        FlyToTopBar(*p, false, static_cast<int32_t>(amount));
      },
      [handle] {
        GarageBikePartUpgradePanel* p = handle.Get();
        if (!p || Flags().hasSeenGetSilverAndUpgrade) return;
        // Set only after the press has been passed on, because the grant before it is refused once
        // the flag is set.
        Flags().hasSeenGetSilverAndUpgrade = true;
        SaveFlags();
        // Shortens the running shipment, so that the player can see the delivery through within
        // the lesson.
        p->UpdateShipmentsTimeReduction(ZarnothUtils::TimeSpan::FromSeconds(kShipmentCutSeconds));
        StartRoutine(p, EquipUpgradedEngineInternal(
                            handle, engine::Handle<BikeMenu>(dynamic_cast<BikeMenu*>(Menu<>::current()))));
      });
  // A newer step stops an older one still waiting (the engine step).
  StartRoutine(panel, GetSilverAndClickUpgradeInternal(handle));
}

// Open while a rare tier 1 engine is shown, not yet fitted, and its fit button is visible. It
// tests the gold flag, not the silver one, so the fitting can be taught until the track lesson is
// done.
bool GarageOnboarding::WantToShowEquipEngine(engine::Component& panelComponent, const BikePart& part,
                                             engine::Component& garage) {
  if (ShouldSkipOnboarding()) return false;
  if (BikeUpgrades().OwnsBikePart(part.type, 1, BikePartRarity::Rare) && part.isEquipped()) return false;
  if (!Overlay::IsDestroyed() && lastShownOnboarding == "EquipUpgradedEngine") return false;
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

// Shows a copy of the delivery countdown, waits for the fit button and arms it. It is reached in
// three ways: awaited by the engine step, started after the silver press, or from
// EquipUpgradedEngine.
engine::Routine GarageOnboarding::EquipUpgradedEngineInternal(engine::Handle<GarageBikePartUpgradePanel> panel,
                                                              engine::Handle<BikeMenu> garage) {
  lastShownOnboarding = "EquipUpgradedEngine";
  // A price press still armed by the previous step must not fire during the delivery.
  Disarm();
  Overlay* o = Dimmed();
  if (!o) co_return;
  o->ClearClones();
  Say(*o, Place::BottomLeft, Pose::ArmUnderline, "Onboarding/Garage/DeliveryTime", [] {});
  // The countdown's own label is copied, not the row around it: that row holds the pay-now
  // button, and a press on a copy is passed on.
  engine::Handle<engine::GameObject> countdown, copy;
  if (GarageBikePartUpgradePanel* p = panel.Get(); p && p->timeLeftLabel) {
    countdown = engine::Handle<engine::GameObject>(&p->timeLeftLabel->gameObject());
    copy = o->CloneOnTop(p->timeLeftLabel->gameObject(), Mark::None).copy;
    // Kept hidden until the label's current text has been put in and a frame has passed; the loop
    // below then shows it.
    if (copy.Get()) copy->SetActive(false);
  }
  // Measured in real time, so a changed game time scale does not stretch the limit.
  const float deadline = engine::Time::realtimeSinceStartup() + kDeliveryDeadlineSeconds;
  // Ends when the copy or the label has gone, or when the label is no longer visible, which is how
  // a finished delivery shows itself here.
  while (copy.Get() && countdown.Get() && countdown->activeInHierarchy()) {
    const auto* from = countdown->GetComponent<engine::Text>();
    // Copied on every pass, so the copy keeps up with the label; inactive children are searched
    // too, because the copy starts out hidden.
    if (auto* to = copy->GetComponentInChildren<engine::Text>(true); from && to) to->SetText(from->text());
    co_await engine::NextFrame{};
    if (copy.Get() && !copy->activeSelf()) copy->SetActive(true);
    if (engine::Time::realtimeSinceStartup() > deadline) {
      ShowDeliveryFailedMessage();
      co_return;
    }
  }
  // A destroyed panel also ends the wait; the check after it then leaves the routine.
  auto fitShown = [panel] { return !panel.Get() || Active(panel.Get()->fitButtonNode); };
  co_await engine::WaitUntil{fitShown};
  GarageBikePartUpgradePanel* p = panel.Get();
  o = Overlay::current();
  if (!p || !o) co_return;
  o->ClearClones();
  engine::GameObject* fit = p->fitButtonNode;
  // Prefers the button inside the node, so that only it is copied and pointed at; without such a
  // child the whole node is used.
  if (engine::Transform* button = fit->transform().Find("FitButton")) fit = &button->gameObject();
  o->CloneOnTop(*fit, Mark::None);
  o->ShowArrow(&fit->transform(), 0, {-200, -210, 0}, Colour::Yellow);
  // Nothing has to happen before the fit press. After it the track step follows directly if its
  // gate is open, otherwise the layer is closed.
  Arm(*p, PanelButton::Fit, {}, [garage] {
    if (Overlay* ov = Overlay::current()) ov->DisableEverything();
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

// Works like the silver step with the hard price button, but ends the lessons: no delivery is
// followed afterwards.
void GarageOnboarding::GetGoldAndClickUpgrade(engine::Component& panelComponent) {
  GarageBikePartUpgradePanel* panel = PanelOf(panelComponent);
  if (!panel || !panel->hardButton) return;
  lastShownOnboarding = "GetGoldAndClickUpgrade";
  engine::Handle<GarageBikePartUpgradePanel> handle(panel);
  Arm(
      *panel, PanelButton::Hard,
      [handle] {
        GarageBikePartUpgradePanel* p = handle.Get();
        // The seen flag stops a second gift, since the press handler below sets it as soon as the
        // purchase has been passed on.
        if (!p || !p->hardButton || Flags().hasSeenGetGoldAndUpgrade) return;
        const int64_t amount = p->hardButton->storedPrice.hard;
        PlayerData().wallet().EarnHard(amount, std::string(kSource), "");
        FlyToTopBar(*p, true, static_cast<int32_t>(amount));
      },
      [] {
        Flags().hasSeenGetGoldAndUpgrade = true;
        SaveFlags();
        // Hiding comes first: the closing message opens a layer of its own, which a later Hide
        // would take away again.
        Hide();
        ShowTutorialCompleteMessage();
      });
  Overlay* o = Dimmed();
  if (!o) return;
  Onboarding::OverlayHandle overlay(o);
  Say(*o, Place::BottomLeft, Pose::ArmUnderline, "Onboarding/Garage/GiveGold", [overlay, handle] {
    Overlay* ov = overlay.Get();
    GarageBikePartUpgradePanel* p = handle.Get();
    engine::GameObject* face = p ? FaceOf(p->hardButton) : nullptr;
    if (!ov || !face) return;
    ov->ShowArrow(&face->transform(), -90, {-175, 180, 0}, Colour::Green);
    ov->CloneOnTop(*face, Mark::None);
  });
}

// Shown when the countdown outlasts its limit. It drops the armed press, explains the trouble and,
// after a tap, leads the player out to the main menu.
void GarageOnboarding::ShowDeliveryFailedMessage() {
  Disarm();
  Overlay* o = Dimmed();
  if (!o) return;
  Onboarding::OverlayHandle overlay(o);
  Say(*o, Place::BottomLeft, Pose::ArmUnderline, "Onboarding/Garage/ProblemWithDelivery", [overlay] {
    Overlay* ov = overlay.Get();
    if (!ov) return;
    // No flag changes: the shipment keeps running and the steps follow again from their gates.
    ov->ShowTapAnywhereToContinue([overlay] {
      if (Overlay* now = overlay.Get()) now->ClearClones();
      // The layer goes before the menus change, and the current menu is closed before the main
      // menu opens, so nothing of the lesson lies over the new screen.
      Hide();
      if (Menu<>* current = Menu<>::current()) current->OnClose();
      if (::TopBar* bar = ::TopBar::instance()) bar->ShowNoneSelected();
      Menu<MainMenu>::Open();
    });
  });
}

void GarageOnboarding::ShowTutorialCompleteMessage() {
  // The message is shown until its tap has been recorded, and not after that.
  if (Flags().hasSeenGarageCompleteMessage) return;
  Overlay* o = Dimmed();
  if (!o) return;
  Onboarding::OverlayHandle overlay(o);
  Say(*o, Place::BottomLeft, Pose::ArmUnderline, "Onboarding/Garage/UpgradeWellDone", [overlay] {
    Overlay* ov = overlay.Get();
    if (!ov) return;
    ov->ShowTapAnywhereToContinue([overlay] {
      Flags().hasSeenGetGoldAndUpgrade = true;
      SaveFlags();
      if (Overlay* now = overlay.Get()) now->ClearClones();
      Hide();
      // Recorded at the tap, not when the text appears, so a message that was interrupted does not
      // count as seen.
      Flags().hasSeenGarageCompleteMessage = true;
      SaveFlags();
      if (Analytics::isReadyToEnableFirebaseMessaging()) Analytics::EnableFirebaseMessaging();
      if (::TopBar* bar = ::TopBar::instance()) bar->SetHighlightBackButton(true);
    });
  });
}

// Buttons hand their action in as press. Without a matching armed press it simply runs; with one
// the order is before, press, after, so that a gift is in the wallet when the purchase is made.
void GarageOnboarding::Press(GarageBikePartUpgradePanel& panel, PanelButton button,
                             const std::function<void()>& press) {
  ArmedPress& armed = Armed();
  if (armed.panel.Get() != &panel || armed.button != button) {
    press();
    return;
  }
  // Taken out and cleared before any callback runs, because the callbacks or the press may arm the
  // next step. Clearing afterwards would throw that new one away.
  ArmedPress taken = std::move(armed);
  Disarm();
  if (taken.before) taken.before();
  press();
  if (taken.after) taken.after();
}

// Stops the previous routine if its owner still lives, then starts the new one on the given
// component, whose lifetime it shares. Without an owner nothing starts.
void GarageOnboarding::StartRoutine(engine::Component* owner, engine::Routine routine) {
  if (!owner) return;
  if (activeRoutineOwner.Get() && activeRoutine.IsRunning()) activeRoutine.Stop();
  engine::RoutineHandle handle = owner->StartRoutine(std::move(routine));
  // A routine that finished within its first run is not recorded, so no finished handle stays
  // behind as the active one.
  if (handle.IsRunning()) {
    activeRoutine = handle;
    activeRoutineOwner = engine::Handle<engine::Component>(owner);
  }
}

// Only forgets the routine, without stopping it; it is also called from inside the routine that is
// just ending.
void GarageOnboarding::OnRoutineCompleted() {
  activeRoutine = {};
  activeRoutineOwner = {};
}

// Disarms in any case, but closes the overlay only when it is the steps' own. A layer another part
// of the game has put up stays.
void GarageOnboarding::Hide() {
  Disarm();
  if (HoldsOverlay()) Overlay::Hide(true);
  Ours() = {};
}

// True while the current overlay is the very one Show recorded. An overlay replaced since then no
// longer counts.
bool GarageOnboarding::HoldsOverlay() {
  Overlay* o = Overlay::current();
  return o && !Overlay::IsDestroyed() && o == Ours().Get();
}

// Returns the in-memory state to its start: the routine is stopped first, so that it cannot draw
// again after the layer has been hidden.
void GarageOnboarding::Reset() {
  if (activeRoutine.IsRunning()) activeRoutine.Stop();
  OnRoutineCompleted();
  lastShownOnboarding.clear();
  lastSaid.clear();
  Hide();
}

// Two lines for the developer print. During the engine step they read "step
// PointAtEngineInBikeMenu" and "say Onboarding/Garage/SledHas2Parts"; empty values print as
// "none".
std::string GarageOnboarding::StatusLine() {
  return fmt::format("step {}\nsay {}", lastShownOnboarding.empty() ? "none" : lastShownOnboarding,
                     lastSaid.empty() ? "none" : lastSaid);
}
