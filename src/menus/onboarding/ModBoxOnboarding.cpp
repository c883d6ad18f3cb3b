/*
 * Leads the player through the first mod chest as a chain of routines: announce it, open the daily
 * goals menu, start its unlock, pay to skip the timer, then visit the garage. DoNextState reads
 * the current screen and save data, Decide picks a step, and Begin runs it on a persistent object.
 * A finished step calls Continue, which returns to DoNextState, until Decide gives End and the
 * object is destroyed. No step position is stored; the order follows from the chest and the menus.
 * The steps share one overlay layer, which can go during a wait, so they look it up again or hold
 * it through a handle.
 */
#include "menus/onboarding/ModBoxOnboarding.h"

#include <functional>
#include <memory>
#include <utility>

#include "core/Log.h"
#include "core/Routine.h"
#include "engine/ui/Selectable.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/garage/ModBoxCard.h"
#include "menus/garage/ModBoxPanel.h"
#include "menus/garage/ModUnboxingPopup.h"
#include "menus/missions/DailyGoalsMenu.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "menus/topbar/TopBar.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/Onboarding.h"

// Doubles as the running flag: WantsToStart and StartOnboarding both test whether it still
// resolves.
engine::Handle<engine::GameObject> ModBoxOnboarding::onboardingObj;
std::string ModBoxOnboarding::runningStep;

namespace {

using Overlay = Onboarding::OverlayOnboarding;
using Place = Overlay::AgentPlacement;
using Pose = Overlay::AgentPose;
using Mouth = Overlay::AgentType;
using Colour = Overlay::ArrowColor;
using Mark = Overlay::HighlightType;
using Self = engine::Handle<engine::Component>;

// Returns a reference into the save data, so a write changes the record in memory; storing it
// takes a separate onboarding.Save().
auto& Flags() { return PlayerData().onboarding.data.modsOnboarding; }

bool MenusSettled() { return !MenuTransition::isTransitioning(); }

DailyGoalsMenu* DailyGoals() { return dynamic_cast<DailyGoalsMenu*>(Menu<>::current()); }

// The card of the open daily goals menu that shows the onboarding chest, or null.
ModBoxCard* OnboardingCard() {
  DailyGoalsMenu* menu = DailyGoals();
  return menu && menu->modBoxPanel ? menu->modBoxPanel->GetOnboardingModBoxCard() : nullptr;
}

bool UnboxingShowing() {
  return Popup<>::isShowingPopup() && dynamic_cast<ModUnboxingPopup*>(Popup<>::current()) != nullptr;
}

// The existing layer, else a new one shown, dimmed and faded in.
Overlay* Take() {
  if (Overlay* o = Overlay::current()) return o;
  Overlay* o = Overlay::Show();
  if (!o) return nullptr;
  o->BlockScreenWithBackground(false, 0);
  o->FadeInCanvas(0.5f);
  return o;
}

void Continue(const Self& self) {
  // If the component was destroyed while a step ran, the handle gives null, the cast gives null
  // too, and the chain simply stops.
  if (auto* behaviour = dynamic_cast<ModBoxOnboarding*>(self.Get())) behaviour->DoNextState();
}

engine::Transform* TopBarButton(bool garage) {
  TopBar* bar = TopBar::instance();
  if (!bar) return nullptr;
  engine::Button* b = garage ? bar->garageButton : bar->dailyGoalsButton;
  return b ? &b->transform() : nullptr;
}

// The top bar's daily goals button; without the top bar, the main menu's own mods button, which
// leads to the chest slots too.
engine::Transform* ChestSlotsButton() {
  engine::Transform* target = TopBarButton(false);
  // A top bar alone is not enough: its button must also be active in the hierarchy. Otherwise the
  // main menu's button is looked up, and null comes back when neither is found.
  if (target && target->gameObject().activeInHierarchy()) return target;
  engine::GameObject* mods = engine::GameObject::Find("MainMenuModsButton");
  return mods ? &mods->transform() : nullptr;
}

// The guide says `text` and points at `button`; ends once the player has pressed its copy.
engine::Routine DoGuidedButtonClick(engine::Handle<engine::Transform> button, std::string text, bool showArrow,
                                    engine::Vector3 arrowOffset, bool left) {
  auto settled = [] { return MenusSettled(); };
  co_await engine::WaitUntil{settled};
  Overlay* o = Take();
  // The handle is read only after the wait, because the button may have gone with its menu during
  // the transition. The step then ends without waiting for a press.
  if (!o || !button.Get()) co_return;
  // The press callback belongs to the copy and may outlive this routine's frame, so the flag is
  // shared rather than a captured local.
  auto clicked = std::make_shared<bool>(false);
  if (showArrow) o->ShowArrow(button.Get(), 90, arrowOffset, Colour::Yellow);
  o->CloneOnTop(button.Get()->gameObject(), Mark::None, {}, {}, [clicked] { *clicked = true; });
  o->ShowAgent(left ? Place::BottomLeft : Place::BottomRight, Pose::ArmPoint, Mouth::ClosedMouth, text);
  Onboarding::OverlayHandle overlay(o);
  // The copy goes with the layer, so a lost layer must also end the wait; otherwise the press
  // could never come.
  auto ready1 = [clicked, overlay] { return *clicked || !overlay.Get(); };
  co_await engine::WaitUntil{ready1};
  if (Overlay* ov = overlay.Get()) {
    ov->ClearClones();
    ov->HideArrow();
  }
}

// The guide says `text` over a copy of the chest card. The panel makes its cards again whenever
// a chest changes (a countdown starting or running out), so the copy's press goes to the card
// showing the onboarding chest at that moment, not to the one it was made from; `press` runs in
// place of that card's own press.
engine::Routine DoModBoxCardClick(engine::Handle<engine::Component> cardRef, std::string text,
                                  std::function<void()> press = {}) {
  auto settled = [] { return MenusSettled(); };
  co_await engine::WaitUntil{settled};
  Overlay* o = Take();
  // The card may have been rebuilt during the wait, in which case the handle is empty and the
  // routine ends without drawing anything.
  auto* card = dynamic_cast<ModBoxCard*>(cardRef.Get());
  if (!o || !card || !card->cardButton) co_return;
  auto clicked = std::make_shared<bool>(false);
  Onboarding::OverlayHandle overlay(o);
  auto tapped = [clicked, overlay] {
    if (Overlay* ov = overlay.Get()) ov->HideAgent();
    *clicked = true;
  };
  if (!press)
    press = [] {
      ModBoxCard* c = OnboardingCard();
      if (c && c->cardButton) c->cardButton->onClick.Invoke();
    };
  auto onClone = [press, tapped](engine::Transform& copy) {
    auto* b = copy.gameObject().GetComponent<engine::Button>();
    if (!b) return;
    // The listeners the copy already has are dropped, so that a press runs `press` in their place.
    // `press` comes before `tapped`, so the card has had its press by the time the waiting routine
    // sees the flag.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([press, tapped] {
      press();
      tapped();
    });
  };
  o->CloneOnTop(card->cardButton->gameObject(), Mark::None, {}, onClone, tapped);
  o->ShowAgent(Place::BottomRight, Pose::ArmPoint, Mouth::ClosedMouth, text);
  auto ready2 = [clicked, overlay] { return *clicked || !overlay.Get(); };
  co_await engine::WaitUntil{ready2};
  if (Overlay* ov = overlay.Get()) {
    ov->ClearClones();
    ov->HideArrow();
  }
}

// The guide types `term` and waits for a tap anywhere (or the layer going).
engine::Routine SayAndWaitForTap(Place place, std::string term) {
  Overlay* o = Overlay::current();
  if (!o) co_return;
  auto done = std::make_shared<bool>(false);
  Onboarding::OverlayHandle overlay(o);
  // The tap prompt is requested from the callback given to ShowAgent, not straight away. The layer
  // may have gone by then, hence the handle; ready3 ends the wait in that case as well.
  o->ShowAgent(place, Pose::ArmUnderline, Mouth::OpenMouth, term, [overlay, done] {
    if (Overlay* ov = overlay.Get()) ov->ShowTapAnywhereToContinue([done] { *done = true; });
  });
  auto ready3 = [done, overlay] { return *done || !overlay.Get(); };
  co_await engine::WaitUntil{ready3};
}

engine::Routine GoToModChests(Self self) {
  // PresentModBox awaits this routine directly, without going through Begin, so the step name has
  // to be set here.
  ModBoxOnboarding::runningStep = "GoToModChests";
  Take();
  if (!DailyGoals()) {
    engine::Transform* target = ChestSlotsButton();
    engine::Routine guided = DoGuidedButtonClick(engine::Handle<engine::Transform>(target),
                                                 "Onboarding/Mods/CheckoutModBoxes", true, {0, -150, 0}, true);
    co_await std::move(guided);
    // The press only starts the menu change. Going on before the daily goals menu is current would
    // make Decide see a chest without that menu and present the chest all over again.
    auto ready4 = [] { return DailyGoals() != nullptr; };
    co_await engine::WaitUntil{ready4};
    if (Overlay* o = Overlay::current()) {
      o->DisableEverything();
      Overlay::Hide(true);
    }
  }
  Continue(self);
}

engine::Routine PresentModBox(Self self) {
  // A transparent blocker covers the screen while the transition finishes; the dimmed one replaces
  // it once the menus have settled.
  if (Overlay* o = Overlay::Show()) o->BlockScreenTransparent(false, 0);
  auto settled = [] { return MenusSettled(); };
  co_await engine::WaitUntil{settled};
  if (Overlay* o = Overlay::current()) {
    o->BlockScreenWithBackground(false, 0);
    o->FadeInCanvas(1);
  }
  co_await engine::WaitForSecondsRealtime{0.8f};
  if (Overlay* o = Overlay::current()) o->ModBoxAnimateIn();
  engine::Routine say = SayAndWaitForTap(Place::BottomLeft, "Onboarding/Mods/ModBoxEarned");
  co_await std::move(say);
  // The picture flies to the button that leads to the chest slots.
  Overlay* o = Overlay::current();
  engine::Transform* slots = ChestSlotsButton();
  // The flight needs both the layer and a target; without either one the step goes straight on to
  // the guided press.
  if (o && slots) {
    engine::Routine fly = o->ModBoxAnimateOut(slots->position());
    co_await std::move(fly);
  }
  // Continue would not do here: while the daily goals menu is closed, Decide answers
  // PresentModBox, and this step would repeat. GoToModChests calls Continue itself once the menu
  // is open.
  co_await GoToModChests(self);
}

engine::Routine TellPlayerToStartUnlock(Self self) {
  if (Overlay* o = Overlay::current()) o->BlockScreenWithBackground(false, 0);
  if (Overlay* o = Overlay::Show()) o->BlockScreenTransparent(false, 0);
  auto settled = [] { return MenusSettled(); };
  co_await engine::WaitUntil{settled};
  if (Overlay* o = Overlay::current()) {
    o->BlockScreenWithBackground(false, 0);
    o->FadeInCanvas(0.5f);
  }
  co_await engine::WaitUntil{settled};
  ModBoxCard* card = DailyGoals() ? OnboardingCard() : nullptr;
  if (card && card->chest) {
    engine::Routine guided =
        DoModBoxCardClick(engine::Handle<engine::Component>(card), "Onboarding/Mods/ModBoxDescription");
    co_await std::move(guided);
    // The press rebuilds the panel's cards: the card is looked up afresh.
    auto ready5 = [] {
      ModBoxCard* c = OnboardingCard();
      // A card or chest that has gone counts as done, so leaving the menu cannot hold the step
      // here. Otherwise the unlock must have begun, since until then Decide would pick this same
      // step again.
      return !c || !c->chest || ModChestRules::isBeingUnlocked(c->chest);
    };
    co_await engine::WaitUntil{ready5};
  }
  Continue(self);
}

engine::Routine TellPlayerToPayToUnlock(Self self) {
  if (Overlay* o = Overlay::current()) {
    o->BlockScreenWithBackground(false, 0);
  } else if (Overlay* shown = Overlay::Show()) {
    shown->BlockScreenWithBackground(false, 0);
    shown->FadeInCanvas(0.5f);
  }
  co_await engine::NextFrame{};
  auto settled = [] { return MenusSettled(); };
  co_await engine::WaitUntil{settled};
  engine::Routine say = SayAndWaitForTap(Place::BottomRight, "Onboarding/Mods/ModBoxSkipTimer");
  co_await std::move(say);
  ModBoxCard* card = DailyGoals() ? OnboardingCard() : nullptr;
  if (card && card->chest) {
    // The panel rebuilds its cards as the countdown runs: the press finds the card afresh. The
    // hand-out is the price shown at the press, given just before the card pays it, so leaving
    // before it gives nothing and the balance after paying is as before.
    auto pay = [] {
      ModBoxCard* c = OnboardingCard();
      if (!c || !c->chest || !c->cardButton) return;
      // Switched off before the press, so that the invoked click pays without asking for
      // confirmation first.
      c->DisablePayConfirmPopup();
      const int32_t price = ModChestRules::GetGoldCostToUnlock(c->chest);
      // With a balance of 10 and a price of 3, EarnHard raises the balance to 13 and the card's
      // press takes it back to 10. A price of 0 hands out nothing, and neither does a finished
      // unboxing, but the press still goes to the card.
      if (price > 0 && !Flags().hasDoneUnboxing)
        PlayerData().wallet().EarnHard(price, std::string(ModBoxOnboarding::kSource), "");
      c->cardButton->onClick.Invoke();
    };
    engine::Handle<engine::Component> ref(card);
    engine::Routine guided = DoModBoxCardClick(ref, "Onboarding/Mods/ModBoxFreeSkip", pay);
    co_await std::move(guided);
    auto ready6 = [] {
      ModBoxCard* c = OnboardingCard();
      return !c || !c->chest || ModChestRules::isBeingUnlocked(c->chest);
    };
    co_await engine::WaitUntil{ready6};
    if (Overlay* o = Overlay::current()) {
      o->DisableEverything();
      Overlay::Hide(true);
    }
  }
  auto ready7 = [] { return Popup<>::isShowingPopup(); };
  co_await engine::WaitUntil{ready7};
  // Saved while the popup is still open, so quitting during the unboxing does not start the
  // tutorial again: WantsToStartGiven refuses once this flag is set.
  Flags().hasDoneUnboxing = true;
  PlayerData().onboarding.Save();
  // Must run while the unboxing popup is showing. With the chest gone from the slots, that popup
  // is the only thing that makes Decide choose the garage step instead of End.
  Continue(self);
}

engine::Routine GoToGarageAfterUnboxing(Self self) {
  // The garage step is chosen while the popup is up, so it first waits for the player to close it
  // before drawing over the screen.
  auto ready8 = [] { return !Popup<>::isShowingPopup(); };
  co_await engine::WaitUntil{ready8};
  if (Overlay* o = Overlay::Show()) o->BlockScreenTransparent(false, 0);
  co_await engine::WaitForSecondsRealtime{1};
  if (Overlay* o = Overlay::Show()) {
    o->BlockScreenWithBackground(false, 0);
    o->FadeInCanvas(0.5f);
  }
  engine::Routine guided = DoGuidedButtonClick(engine::Handle<engine::Transform>(TopBarButton(true)),
                                               "Onboarding/Mods/CheckoutMods", true, {100, -200, 0}, true);
  co_await std::move(guided);
  // Once the garage is open, Continue finds neither the chest nor the unboxing popup, so Decide
  // returns End and the onboarding closes itself.
  auto ready9 = [] { return Menu<>::IsOfType(Menu<>::current(), "BikeMenu"); };
  co_await engine::WaitUntil{ready9};
  if (Overlay* o = Overlay::current()) {
    o->DisableEverything();
    Overlay::Hide(true);
  }
  Continue(self);
}

}  // namespace

// Depends only on the given Screen, and the order of the tests is the rule: chest first, then
// menu, then countdown. A chest with the daily goals menu closed gives PresentModBox; with the
// menu open it gives TellPlayerToStartUnlock, and once the countdown runs,
// TellPlayerToPayToUnlock. Without a chest, only the unboxing popup leads to another step.
ModBoxOnboarding::Next ModBoxOnboarding::Decide(const Screen& s) {
  if (!s.chest) return s.unboxing ? Next::GoToGarageAfterUnboxing : Next::End;
  if (!s.dailyGoals) return Next::PresentModBox;
  if (!s.unlocking) return Next::TellPlayerToStartUnlock;
  return Next::TellPlayerToPayToUnlock;
}

bool ModBoxOnboarding::WantsToStartGiven(const Gates& g) {
  // The first four gates must be open and the last three closed. An overlay already on screen
  // blocks the start because the layer is shared, and this tutorial would draw into another one's
  // step.
  return g.serverTime && g.mainAssets && g.garageTutorialDone && g.chest && !g.unboxingDone && !g.running && !g.overlay;
}

std::shared_ptr<ModChestInstance> ModBoxOnboarding::FindOnboardingChest() {
  auto& mods = PlayerData().mods.data;
  // Loads the chest data on first use, so even a plain query can trigger the load.
  if (!mods.hasLoaded()) mods.OnLoad();
  ModChestSlots* slots = ModChestRules::Slots();
  if (!slots) return nullptr;
  for (const auto& chest : *slots)
    if (chest && ModChestRules::isOnboardingChest(*chest)) return chest;
  return nullptr;
}

bool ModBoxOnboarding::WantsToStart() {
  // All gates are evaluated before they are tested, so the chest lookup, with its possible load,
  // runs even when another gate is already closed.
  return WantsToStartGiven({.serverTime = ZarnothUtils::TimeUtil::hasServerTime(),
                            .mainAssets = DownloadableAssetManager::hasDownloadedMainAssets(),
                            .garageTutorialDone = PlayerData().onboarding.data.garage.hasSeenGetGoldAndUpgrade,
                            .chest = FindOnboardingChest() != nullptr,
                            .unboxingDone = Flags().hasDoneUnboxing,
                            .running = onboardingObj.Get() != nullptr,
                            .overlay = Overlay::current() != nullptr});
}

void ModBoxOnboarding::StartOnboarding() {
  if (onboardingObj.Get()) {
    engine::Log::Error("mods onboarding already running");
    return;
  }
  onboardingObj = engine::GameObject::Create(kObjectName);
  // The steps lead from menu to menu and their routines run on this object, so it has to survive a
  // scene load.
  engine::DontDestroyOnLoad(*onboardingObj);
  onboardingObj->AddComponent<ModBoxOnboarding>()->DoNextState();
}

void ModBoxOnboarding::EndOnboarding() {
  runningStep.clear();
  if (onboardingObj.Get()) engine::Destroy(onboardingObj);
  // Clearing the handle makes the running test false at once, whenever the destruction itself
  // takes effect. With nothing running the whole call changes nothing, so Reset can use it at any
  // time.
  onboardingObj = {};
}

void ModBoxOnboarding::Reset() { EndOnboarding(); }

void ModBoxOnboarding::Begin(const char* step, engine::Routine routine) {
  // Set before the routine starts: should a step run through without waiting and begin the next
  // one, the later name must not be overwritten by the earlier.
  runningStep = step;
  StartRoutine(std::move(routine));
}

void ModBoxOnboarding::DoNextState() {
  const std::shared_ptr<ModChestInstance> chest = FindOnboardingChest();
  DailyGoalsMenu* menu = DailyGoals();
  const Screen screen{.chest = chest != nullptr,
                      .dailyGoals = menu != nullptr,
                      .unlocking = chest && ModChestRules::isBeingUnlocked(chest),
                      .openable = chest && ModChestRules::canBeOpened(chest),
                      .unboxing = UnboxingShowing()};
  const Next next = Decide(screen);
  // Brings up the chest tab before the step begins, because the unlock and pay steps look for the
  // onboarding card in that panel.
  if (menu && screen.chest) menu->OnClickModBoxTab();
  // The steps get a handle rather than `this`, since the component can be destroyed while one of
  // them is waiting.
  const Self self(this);
  switch (next) {
    case Next::PresentModBox:
      Begin("PresentModBox", PresentModBox(self));
      break;
    case Next::TellPlayerToStartUnlock:
      Begin("TellPlayerToStartUnlock", TellPlayerToStartUnlock(self));
      break;
    case Next::TellPlayerToPayToUnlock:
      Begin("TellPlayerToPayToUnlock", TellPlayerToPayToUnlock(self));
      break;
    case Next::GoToGarageAfterUnboxing:
      Begin("GoToGarageAfterUnboxing", GoToGarageAfterUnboxing(self));
      break;
    case Next::End:
      EndOnboarding();
      break;
  }
}
