/*
 * Runs the guided tour of the garage's mods as a chain of coroutine steps on a scene object of its
 * own. DoNextState reads the open menu, the mods panel, the equipped frame mod and the saved flags
 * into a Screen, Decide picks a step, and Begin starts its routine. A step draws on the shared
 * overlay layer, waits for the press it asked for and for the garage to show the result, then
 * calls DoNextState again through Continue. The tour ends when Decide returns End, which hides the
 * layer and destroys the object. GainFreeChestPressed sets and saves the flag that closes the tour
 * for good.
 */
#include "menus/onboarding/ModGarageOnboarding.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/Log.h"
#include "core/Routine.h"
#include "engine/ui/Selectable.h"
#include "foundation/time/TimeUtil.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModItemManager.h"
#include "garage/mods/ModTypes.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/GarageModsCards.h"
#include "menus/garage/GarageModsPanel.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/garage/ModUnboxingPopup.h"
#include "menus/garage/SledModUpgradePopup.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Onboarding.h"

// The handle doubles as the "running" mark: WantsToStart and StartOnboarding test it, and
// EndOnboarding and Reset empty it.
engine::Handle<engine::GameObject> ModGarageOnboarding::onboardingObj;
// Begin overwrites the name with each step; it is cleared when the tour ends or is reset.
std::string ModGarageOnboarding::runningStep;

namespace {

using Overlay = Onboarding::OverlayOnboarding;
using Place = Overlay::AgentPlacement;
using Pose = Overlay::AgentPose;
using Mouth = Overlay::AgentType;
using Colour = Overlay::ArrowColor;
using Mark = Overlay::HighlightType;
using Self = engine::Handle<engine::Component>;
using Tab = GarageModsPanel::Tab;

// Returns a reference into the live player data, so an assignment takes effect at once but lasts
// only after onboarding.Save().
auto& Flags() { return PlayerData().onboarding.data.modsOnboarding; }

bool MenusSettled() { return !MenuTransition::isTransitioning(); }

BikeMenu* Garage() { return dynamic_cast<BikeMenu*>(Menu<>::current()); }

GarageModsPanel* ModsPanel() {
  BikeMenu* garage = Garage();
  return garage ? garage->modsPanel : nullptr;
}

std::shared_ptr<ModItem> RollCage() { return ModItems().GetModItem(ModGarageOnboarding::kRollCage); }

// Returns the overlay layer, creating a dimmed one with a half-second fade when none is current.
// With blockExisting a current layer is dimmed again too, and that also closes the current popup.
// A step that points into an open popup, as UpgradeRollcage does, therefore has to take the
// existing layer without it. Null means that no layer could be made.
Overlay* Take(bool blockExisting = false) {
  if (Overlay* o = Overlay::current()) {
    if (blockExisting) o->BlockScreenWithBackground(false, 0);
    return o;
  }
  Overlay* o = Overlay::Show();
  if (!o) return nullptr;
  o->BlockScreenWithBackground(false, 0);
  o->FadeInCanvas(0.5f);
  return o;
}

// The handle yields null once the tutorial object is destroyed, so a routine that finishes late
// starts no further step.
void Continue(const Self& self) {
  if (auto* behaviour = dynamic_cast<ModGarageOnboarding*>(self.Get())) behaviour->DoNextState();
}

// What one guided press looks like. An empty text gives a closed-mouthed guide without a new
// bubble text; rotation and offset count only when arrow is set; extraSize comes on top of the
// basic 0.35 growth of the highlight.
struct Guided {
  std::string text;
  bool arrow = false;
  engine::Vector3 offset{-220, -10, 0};
  Place place = Place::BottomLeftBubbleTops;
  float rotation = 0;
  Mark highlight = Mark::None;
  engine::Vector3 extraSize{};
};

// The guide (closed-mouthed without a text) over a copy of `button`; ends once its copy is pressed.
engine::Routine DoGuidedButtonClick(engine::Handle<engine::GameObject> button, Guided g) {
  auto settled = [] { return MenusSettled(); };
  co_await engine::WaitUntil{settled};
  Overlay* o = Take();
  // Checked after the wait, because the menu transition may have destroyed the button meanwhile.
  if (!o || !button.Get()) co_return;
  // The flag is shared: the copy's click listener holds it as well as this routine, so neither
  // depends on the other's lifetime.
  auto clicked = std::make_shared<bool>(false);
  if (g.arrow) o->ShowArrow(&button.Get()->transform(), g.rotation, g.offset, Colour::Yellow);
  // Growth added to the highlight's scale on each axis. EquipRollcage's extra of {-0.05, 0.35, 0}
  // gives {0.30, 0.70, 0.35}.
  const engine::Vector3 size{g.extraSize.x + 0.35f, g.extraSize.y + 0.35f, g.extraSize.z + 0.35f};
  o->CloneOnTop(*button.Get(), g.highlight, size, {}, [clicked] { *clicked = true; });
  o->ShowAgent(g.place, Pose::ArmPoint, g.text.empty() ? Mouth::ClosedMouth : Mouth::OpenMouth, g.text);
  Onboarding::OverlayHandle overlay(o);
  // A vanished layer ends the wait as well, otherwise the step would wait for a press that can no
  // longer come.
  auto ready1 = [clicked, overlay] { return *clicked || !overlay.Get(); };
  co_await engine::WaitUntil{ready1};
  if (Overlay* ov = overlay.Get()) ov->DisableEverythingExceptBackground();
}

// Like DoGuidedButtonClick, but for a mod card: it dims an existing layer again, always frames the
// card and shows no arrow. The card is held as a component handle and cast only after the menus
// have settled, since the list may have been rebuilt by then.
engine::Routine DoModCardClick(engine::Handle<engine::Component> cardRef, std::string text) {
  auto settled = [] { return MenusSettled(); };
  co_await engine::WaitUntil{settled};
  Overlay* o = Take(true);
  auto* card = dynamic_cast<GarageModsCardSmall*>(cardRef.Get());
  if (!o || !card) co_return;
  auto clicked = std::make_shared<bool>(false);
  // The card's inner button is copied when there is one, so that the copy covers just the
  // pressable part.
  engine::GameObject& source = card->cardButton ? card->cardButton->gameObject() : card->gameObject();
  o->CloneOnTop(source, Mark::Frame, engine::Vector3{0.15f, 0.15f, 0.15f}, {}, [clicked] { *clicked = true; });
  o->ShowAgent(Place::BottomLeftBubbleTops, Pose::ArmUnderline, Mouth::ClosedMouth, text);
  Onboarding::OverlayHandle overlay(o);
  auto ready2 = [clicked, overlay] { return *clicked || !overlay.Get(); };
  co_await engine::WaitUntil{ready2};
  if (Overlay* ov = overlay.Get()) ov->DisableEverythingExceptBackground();
}

// Types a message and ends on a tap anywhere. The tap area is switched on by the callback that
// follows the last character, so an early tap cannot skip the text. Losing the layer ends the wait
// too.
engine::Routine SayAndWaitForTap(std::string term) {
  Overlay* o = Take();
  if (!o) co_return;
  auto done = std::make_shared<bool>(false);
  Onboarding::OverlayHandle overlay(o);
  o->ShowAgent(Place::BottomLeft, Pose::ArmUnderline, Mouth::OpenMouth, term, [overlay, done] {
    if (Overlay* ov = overlay.Get()) ov->ShowTapAnywhereToContinue([done] { *done = true; });
  });
  auto ready3 = [done, overlay] { return *done || !overlay.Get(); };
  co_await engine::WaitUntil{ready3};
}

// The roll cage's small card on the frame tab, moved to the front when listed far down.
GarageModsCardSmall* RollCageCard() {
  GarageModsPanel* panel = ModsPanel();
  std::shared_ptr<ModItem> cage = RollCage();
  // The card is looked up only while the frame mods are shown; on another tab the callers get null
  // and go straight on to the next decision.
  if (!panel || panel->tab != Tab::Chassi || !cage) return nullptr;
  GarageModsCardSmall* card = panel->FindModCard(cage->ID);
  if (!card) return nullptr;
  engine::Transform& t = card->transform();
  const int place = t.GetSiblingIndex();
  // A card at place 5 moves to place 0, while one at place 2 stays; the index is written only when
  // it changes.
  if (ModGarageOnboarding::CardPlace(place) != place) t.SetSiblingIndex(ModGarageOnboarding::CardPlace(place));
  return card;
}

// Points at the garage's mods button and waits until the garage really shows its mods. Without the
// button it goes directly to the next decision.
engine::Routine GotoModsTab(Self self) {
  Take();
  BikeMenu* garage = Garage();
  if (garage && garage->sledPartButtons && garage->sledPartButtons->modsButton) {
    engine::Routine guided =
        DoGuidedButtonClick(engine::Handle<engine::GameObject>(&garage->sledPartButtons->modsButton->gameObject()),
                            {.text = "Onboarding/Mods/CheckoutMods2",
                             .arrow = true,
                             .offset = {0, 150, 0},
                             .place = Place::BottomLeft,
                             .rotation = -90});
    co_await std::move(guided);
    // The press alone is not enough: DoNextState reads the garage's status, and before it has
    // changed to Mods it would choose this same step again. Leaving the garage also ends the wait.
    auto ready4 = [] {
      BikeMenu* g = Garage();
      return !g || g->GetStatus() == BikeMenu::GarageStatus::Mods;
    };
    co_await engine::WaitUntil{ready4};
    if (Overlay* o = Overlay::current()) o->DisableEverythingExceptBackground();
  }
  Continue(self);
}

// Points at the toggle at index 2, whose press is expected to bring up the Chassi tab. The
// overlay's copy of a toggle is a plain button that submits the real toggle. As in GotoModsTab,
// the step waits for the panel's state before it lets the next decision read it.
engine::Routine GotoFrames(Self self) {
  Take(true);
  GarageModsPanel* panel = ModsPanel();
  if (panel && panel->tabToggles[2]) {
    engine::Routine guided =
        DoGuidedButtonClick(engine::Handle<engine::GameObject>(&panel->tabToggles[2]->gameObject()),
                            {.text = "Onboarding/Mods/ModDescription", .arrow = true});
    co_await std::move(guided);
    auto ready5 = [] {
      GarageModsPanel* p = ModsPanel();
      return !p || p->tab == Tab::Chassi;
    };
    co_await engine::WaitUntil{ready5};
    if (Overlay* o = Overlay::current()) o->DisableEverythingExceptBackground();
  }
  Continue(self);
}

// The press on the copy is passed to the real card, which selects it; the next decision then finds
// the roll cage selected or offers this step again.
engine::Routine SelectRollCage(Self self) {
  if (GarageModsCardSmall* card = RollCageCard()) {
    engine::Routine guided = DoModCardClick(engine::Handle<engine::Component>(card), "Onboarding/Mods/EquipRollCage");
    co_await std::move(guided);
  }
  Continue(self);
}

// RollCageCard is called for its check and for keeping the card near the front; the press itself
// goes to the panel's equip button. The empty text leaves the guide silent.
engine::Routine EquipRollcage(Self self) {
  GarageModsPanel* panel = ModsPanel();
  if (RollCageCard() && panel && panel->equipButton()) {
    engine::Routine guided =
        DoGuidedButtonClick(engine::Handle<engine::GameObject>(&panel->equipButton()->gameObject()),
                            {.text = "", .highlight = Mark::Frame, .extraSize = {-0.05f, 0.35f, 0}});
    co_await std::move(guided);
  }
  Continue(self);
}

// Two guided presses: the panel's upgrade button, then the button in the popup it opens, followed
// by a closing message. The same highlight settings serve both, growing the frame by {0.20, 1.50,
// 0.35}; only the second press has a text.
engine::Routine UpgradeRollcage(Self self) {
  const Guided upgrade{.text = "", .highlight = Mark::Frame, .extraSize = {-0.15f, 1.15f, 0}};
  GarageModsPanel* panel = ModsPanel();
  if (RollCageCard() && panel && panel->upgradeButton()) {
    engine::Routine guided =
        DoGuidedButtonClick(engine::Handle<engine::GameObject>(&panel->upgradeButton()->gameObject()), upgrade);
    co_await std::move(guided);
    auto ready6 = [] { return !PopupTransition::isTransitioning(); };
    // The popup is looked up only after its opening transition.
    co_await engine::WaitUntil{ready6};
    // Without the upgrade popup open the step goes on to its closing message.
    if (auto* popup = dynamic_cast<SledModUpgradePopup*>(Popup<>::current()); popup && popup->upgradeButton) {
      Guided withText = upgrade;
      withText.text = "Onboarding/Mods/UpgradeRollCage";
      engine::Routine confirm =
          DoGuidedButtonClick(engine::Handle<engine::GameObject>(&popup->upgradeButton->gameObject()), withText);
      co_await std::move(confirm);
      if (auto* p = dynamic_cast<SledModUpgradePopup*>(Popup<>::current())) p->CloseImmediate();
      if (auto* p = dynamic_cast<SledModUpgradePopup*>(Popup<>::current())) p->CloseImmediate();
    }
    engine::Routine say = SayAndWaitForTap("Onboarding/Mods/UpgradeDescription");
    co_await std::move(say);
  }
  Continue(self);
}

// Hands out the free chest once. After the message it shows the chest button and waits for the
// unboxing popup. GainFreeChestPressed sets hasDoneGarage before that popup appears, so the
// decision that follows sees the chest as given.
engine::Routine GainFreeChest(Self self) {
  if (!Flags().hasDoneGarage) {
    engine::Routine say = SayAndWaitForTap("Onboarding/Mods/UpgradeDescription2");
    co_await std::move(say);
    if (Overlay* o = Take()) {
      o->ShowAgent(Place::BottomLeft, Pose::ArmUnderline, Mouth::OpenMouth, "Onboarding/Mods/FreeChest", [] {});
      o->ShowFreeChestModButton([] { ModGarageOnboarding::GainFreeChestPressed(); });
      Onboarding::OverlayHandle overlay(o);
      auto ready7 = [overlay] { return Popup<>::isShowingPopup() || !overlay.Get(); };
      co_await engine::WaitUntil{ready7};
    }
  }
  Continue(self);
}

}  // namespace

// The order matters, since each check relies on those before it: the level and the two upgrade
// conditions describe the equipped frame mod, which is known to be the roll cage only once
// rollCageEquipped has passed. A level 1 cage that the player cannot afford to upgrade skips to
// GainFreeChest, as does one already at level 2.
ModGarageOnboarding::Next ModGarageOnboarding::Decide(const Screen& s) {
  if (!s.inGarage) return Next::End;
  if (!s.modsStatus) return Next::GotoModsTab;
  if (!s.chassiTab) return Next::GotoFrames;
  if (!s.rollCageSelected) return Next::SelectRollCage;
  if (!s.rollCageEquipped) return Next::EquipRollcage;
  if (s.rollCageLevel <= 1 && s.canUpgrade && s.canAfford) return Next::UpgradeRollcage;
  if (!s.garageDone) return Next::GainFreeChest;
  return Next::End;
}

// Besides the progress flags, it refuses while an overlay is current, so that the tour does not
// draw over another tutorial's layer.
bool ModGarageOnboarding::WantsToStartGiven(const Gates& g) {
  return g.serverTime && g.garageTutorialDone && g.rollCageOwned && g.unboxingDone && !g.garageDone && !g.running &&
         !g.overlay;
}

// A roll cage counts as owned from level 1; an item that is known but still at level 0 does not.
bool ModGarageOnboarding::WantsToStart() {
  const std::shared_ptr<ModItem> cage = RollCage();
  return WantsToStartGiven({.serverTime = ZarnothUtils::TimeUtil::hasServerTime(),
                            .garageTutorialDone = PlayerData().onboarding.data.garage.hasSeenGetGoldAndUpgrade,
                            .rollCageOwned = cage && cage->level() > 0,
                            .unboxingDone = Flags().hasDoneUnboxing,
                            .garageDone = Flags().hasDoneGarage,
                            .running = onboardingObj.Get() != nullptr,
                            .overlay = Overlay::current() != nullptr});
}

void ModGarageOnboarding::StartOnboarding() {
  if (onboardingObj.Get()) {
    engine::Log::Error("mods onboarding already running");
    return;
  }
  // The handle is stored before the first decision, because DoNextState may return End straight
  // away and EndOnboarding then has to find the object to destroy it.
  onboardingObj = engine::GameObject::Create(kObjectName);
  engine::DontDestroyOnLoad(*onboardingObj);
  onboardingObj->AddComponent<ModGarageOnboarding>()->DoNextState();
}

// Hides the layer with its destruction and then drops the object. With nothing running, the calls
// are skipped and it does no harm to repeat.
void ModGarageOnboarding::EndOnboarding() {
  runningStep.clear();
  if (Overlay::current()) Overlay::Hide(true);
  if (onboardingObj.Get()) engine::Destroy(onboardingObj);
  onboardingObj = {};
}

// Unlike EndOnboarding, this leaves the overlay layer as it is.
void ModGarageOnboarding::Reset() {
  runningStep.clear();
  if (onboardingObj.Get()) engine::Destroy(onboardingObj);
  onboardingObj = {};
}

void ModGarageOnboarding::GainFreeChestPressed() {
  // A second press finds the flag set and opens no further chest.
  if (Flags().hasDoneGarage) return;
  const std::optional<ModChestContent> content = ModItems().OpenChest(kFreeChest);
  // Saved before the popup shows, so that quitting during the unboxing gives no second chest.
  Flags().hasDoneGarage = true;
  PlayerData().onboarding.Save();
  // An empty result still leaves the flag set and saved; only the popup is skipped.
  if (!content) return;
  if (ModUnboxingPopup* popup = ModUnboxingPopup::ShowPopup(kFreeChest, *content)) {
    // The chest may have changed the player's mods, so the panel behind the popup is refreshed
    // when it closes. The panel is looked up again then, as the player may have left the garage.
    popup->onCloseUnboxing = [] {
      if (GarageModsPanel* panel = ModsPanel()) panel->RefreshContent();
    };
  }
}

// The name is set before the routine starts, so that a routine running straight into the next step
// leaves that later step's name standing.
void ModGarageOnboarding::Begin(const char* step, engine::Routine routine) {
  runningStep = step;
  StartRoutine(std::move(routine));
}

// Takes a fresh snapshot each time and keeps nothing from the previous step, so changes the player
// made in between are taken into account. Missing menus, panels or items turn into false or 0,
// which Decide reads as a step not yet done.
void ModGarageOnboarding::DoNextState() {
  BikeMenu* garage = Garage();
  GarageModsPanel* panel = garage ? garage->modsPanel : nullptr;
  const std::shared_ptr<ModItem> cage = RollCage();
  const std::shared_ptr<ModItem> frame = ModItems().GetEquippedMod(ModSlot::Frame);
  const Screen screen{.inGarage = garage != nullptr,
                      .modsStatus = garage && garage->GetStatus() == BikeMenu::GarageStatus::Mods,
                      .chassiTab = panel && panel->tab == Tab::Chassi,
                      .rollCageSelected = panel && cage && panel->IsModSelected(cage->ID),
                      .rollCageEquipped = frame && ModText::EqualsIgnoreCase(frame->ID, kRollCage),
                      .rollCageLevel = frame ? frame->level() : 0,
                      .canUpgrade = frame && frame->CanUpgrade(),
                      .canAfford = frame && PlayerData().wallet().CanAffordModUpgrade(frame->ID),
                      .garageDone = Flags().hasDoneGarage};
  // The routines get a handle instead of this, because they can outlive the component across their
  // waits.
  const Self self(this);
  switch (Decide(screen)) {
    case Next::GotoModsTab:
      Begin("GotoModsTab", GotoModsTab(self));
      break;
    case Next::GotoFrames:
      Begin("GotoFrames", GotoFrames(self));
      break;
    case Next::SelectRollCage:
      Begin("SelectRollCage", SelectRollCage(self));
      break;
    case Next::EquipRollcage:
      Begin("EquipRollcage", EquipRollcage(self));
      break;
    case Next::UpgradeRollcage:
      Begin("UpgradeRollcage", UpgradeRollcage(self));
      break;
    case Next::GainFreeChest:
      Begin("GainFreeChest", GainFreeChest(self));
      break;
    case Next::End:
      EndOnboarding();
      break;
  }
}
