/*
 * Runs the lessons shown during a race. A registry holds one object per lesson, which can tell
 * whether it suits the moment and runs as a routine on the GameMode. Initialize fills the registry
 * for a racing HUD and Shutdown stops the routines and empties it; in between, race starts and
 * crashes lead to ShowOnboardingIfNeeded, which activates the first willing lesson when none is
 * active. Lessons that stop the race do so through PauseGame, speak through the shared overlay and
 * wait for taps. The registry's restart counter feeds several lessons' conditions.
 */
#include "menus/onboarding/CareerOnboarding.h"

#include <cmath>
#include <functional>

#include "core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "level/builder/Level.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "menus/onboarding/VersionOnboarding.h"
#include "race/core/GameMode.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/modes/CareerMode.h"
#include "race/participant/Player.h"
#include "race/sled/Snowmobile.h"
#include "foundation/time/TimeUtil.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/career/ContentGating.h"
#include "race/core/Rewind.h"
#include "race/core/hud/HUDRewind.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/participant/RaceTrack.h"
#include "ui/UIServices.h"
#include "userdata/Wallet.h"
#include "userdata/sections/ZoneProgress.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "userdata/sections/DailyDash.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Nitro.h"

namespace Onboarding {

namespace {

// One instance serves the whole process. It owns the lessons, so raw pointers handed out by Find,
// events and currentEvent are good only until the next Initialize or Shutdown.
struct Registry {
  engine::Handle<HUDGame> activeHUD;
  // In insertion order, which is the order they are asked.
  std::vector<std::unique_ptr<OnboardingEvent>> events;
  // Restarts since Initialize, or since the jumping or nitro reminder lesson last finished, as
  // both set it back to 0.
  int32_t restartCounter = 0;
  OnboardingEventType lastStarted = OnboardingEventType::HUD;
  bool anyStarted = false;
};
// Built at the first call, so a question asked before Initialize finds an empty registry and a
// counter of 0.
Registry& State() {
  static Registry registry;
  return registry;
}

// The racing HUD's picture of the race buttons, which the lessons switch off while the overlay's
// copies stand in for them.
void SetHudCamera(HUDGame* hud, bool on) {
  if (hud && hud->safeArea) hud->safeArea->gameObject().SetActive(on);
}

// A HUD that is missing, inactive anywhere up its hierarchy or hidden keeps lessons from starting,
// since they point at its buttons.
bool HudShowing() {
  HUDGame* hud = State().activeHUD.Get();
  return hud && hud->gameObject().activeInHierarchy() && !hud->isHidden();
}

Player* CurrentPlayer(const GameMode* mode) { return mode ? mode->currentPlayer() : nullptr; }

// A missing mode or player counts as not crashing, so callers need their own check where a player
// is required.
bool PlayerCrashing(const GameMode* mode) {
  const Player* p = CurrentPlayer(mode);
  return p && p->isCrashing();
}

}  // namespace

// The switch has no default, so compilers that check enum switches can warn about a new type
// without a name; "?" covers a value outside the enum.
const char* EventTypeName(OnboardingEventType type) {
  switch (type) {
    case OnboardingEventType::HUD:
      return "HUD";
    case OnboardingEventType::JUMPING:
      return "JUMPING";
    case OnboardingEventType::NITRO:
      return "NITRO";
    case OnboardingEventType::REWIND:
      return "REWIND";
    case OnboardingEventType::WATER:
      return "WATER";
    case OnboardingEventType::NitroReminder:
      return "NitroReminder";
    case OnboardingEventType::OtherModes:
      return "OtherModes";
  }
  return "?";
}

namespace RaceFacts {
bool IsCareer(const GameMode* mode) { return mode && mode->gameModeType() == GameModeType::Career; }
int32_t Zone(const GameMode* mode) {
  // dynamic_cast gives null for a null mode as well as for another kind of mode, so both end in 0.
  // Zone numbers start at 1, so 0 matches no zone.
  const auto* career = dynamic_cast<const CareerMode*>(mode);
  return career ? career->currentPlayingZoneNumber : 0;
}
int32_t TrackNumber(const GameMode* mode) {
  const auto* career = dynamic_cast<const CareerMode*>(mode);
  // The 0 given outside career mode lies below every track threshold tested in this file.
  return career ? career->zoneTrackNumber : 0;
}
std::string LevelName(const GameMode* mode) {
  // Any missing link gives an empty name, which starts with no non-empty prefix, so the lesson
  // track tests fail quietly.
  if (!mode || !mode->level || !mode->level->levelData || !mode->level->levelData->meta) return {};
  const LevelMeta& meta = *mode->level->levelData->meta;
  // In the lesson zone of a career race the level's id decides: a match in kLessonTracks returns
  // the table's name whatever meta.name says. The same level raced in another mode goes by
  // meta.name.
  if (meta.id && IsCareer(mode) && Zone(mode) == kLessonZone)
    for (const LessonTrack& lesson : kLessonTracks)
      if (*meta.id == lesson.levelId) return lesson.name;
  return meta.name ? *meta.name : std::string();
}
bool StartsWith(const std::string& text, const char* prefix) { return std::string_view(text).starts_with(prefix); }
}  // namespace RaceFacts

// ---------------------------------------------------------------- trigger zones

bool TutorialTriggerZone::Check(int32_t value) {
  // Both ends belong to the zone: with startVal 100 and endVal 120, the values 100 and 120 are
  // inside and 121 is outside.
  const bool inside = startVal <= value && value <= endVal;
  // Only the first sample inside stamps the time; later ones leave it alone so that activeTime can
  // grow.
  if (inside && !lastResult) activationTime = engine::Time::realtimeSinceStartup();
  // Leaving forgets the entry time, so a player who comes back starts counting from zero.
  if (!inside) activationTime = -1;
  lastResult = inside;
  return inside;
}

float TutorialTriggerZone::activeTime() const {
  // Measured in real time, so the time scale does not affect it. Entered at 12.0 and asked at 13.1
  // gives 1.1; the -1 of a player outside gives 0.
  return activationTime > 0 ? engine::Time::realtimeSinceStartup() - activationTime : 0.0f;
}

// ---------------------------------------------------------------- the events' contract

void OnboardingEvent::Initialize(HUDGame* hud) {
  gameHUD = engine::Handle<HUDGame>(hud);
  // The mode current at this moment is the one the lesson stays tied to. Every later use checks
  // the handle, and a mode that has gone ends the lesson's waits.
  mode = engine::Handle<GameMode>(GameMode::current());
}

// The routine works on this object's members, so it has to be stopped before the registry destroys
// the event.
void OnboardingEvent::Shutdown() {
  if (GameMode* m = mode.Get()) m->StopRoutine(routine_);
  routine_ = {};
}

void OnboardingEvent::Activate() {
  GameMode* m = mode.Get();
  if (!m) return;
  // Stops a run still under way, such as a lesson watching for its trigger, so one event never has
  // two routines.
  m->StopRoutine(routine_);
  State().lastStarted = type();
  State().anyStarted = true;
  routine_ = m->StartRoutine(Run());
}

// ---------------------------------------------------------------- the controls' arrows

bool OnboardingHUD::IsCorrectTrack() const {
  // Unlike the jumping and nitro lessons, the arrows also insist on career mode.
  const GameMode* m = mode.Get();
  return RaceFacts::IsCareer(m) && RaceFacts::StartsWith(RaceFacts::LevelName(m), hudTutorialTrack);
}

bool OnboardingHUD::WantsToActivate() {
  // RestartCounterCheck(3) is false for 0 and 3, so the arrows come at the first start and again
  // after the third restart.
  return IsCorrectTrack() && !CareerOnboarding::RestartCounterCheck(3) && !PlayerCrashing(mode.Get());
}

engine::Routine OnboardingHUD::Run() {
  if (HUDGame* hud = gameHUD.Get()) hud->ShowOnboardingArrows(true);
  // A mode that has gone counts as started, otherwise the wait would never end.
  auto started = [this] {
    const GameMode* m = mode.Get();
    return !m || m->hasRaceStarted();
  };
  co_await engine::WaitUntil(started);
  if (HUDGame* hud = gameHUD.Get()) hud->ShowOnboardingArrows(false);
  routine_ = {};
}

// ---------------------------------------------------------------- jumping

bool OnboardingJumping::IsCorrectTrack() const {
  // Goes by the level's name alone; WantToHideRestartButton adds the career and zone conditions
  // itself.
  return RaceFacts::StartsWith(RaceFacts::LevelName(mode.Get()), jumpTutorialTrack);
}

bool OnboardingJumping::WantsToActivate() {
  if (!IsCorrectTrack() || PlayerCrashing(mode.Get())) return false;
  // Until it has been seen the lesson comes at any restart count. Afterwards it takes five
  // restarts to bring it back, and Finish zeroes the counter, so another repeat takes five more.
  return !CareerOnboarding::mainData().hasSeenJumpingOnboarding || CareerOnboarding::restartCounter() >= 5;
}

// Answers yes only until the lesson is seen; from then on the button stays available on this track
// too.
bool OnboardingJumping::WantToHideRestartButton() const {
  const GameMode* m = mode.Get();
  return RaceFacts::IsCareer(m) && RaceFacts::Zone(m) == 1 && !CareerOnboarding::mainData().hasSeenJumpingOnboarding &&
         IsCorrectTrack();
}

// Works in three stages: it watches the race without stopping it, pauses with a first text, then
// either asks for a restart or lets the race go on. Every way out of the pause runs through
// Finish, which undoes the frozen time scale and stores the seen flag.
engine::Routine OnboardingJumping::Run() {
  isActive = false;
  if (HUDGame* hud = gameHUD.Get()) hud->isRestartButtonEnabled(false);
  std::vector<TutorialTriggerZone> pits = PitZones();
  if (OverlayOnboarding* o = OverlayOnboarding::Show()) o->DisableEverything();
  // Stays true when a pit ended the watch, which leads to the restart hint; reaching the release
  // distance clears it.
  bool forceRestart = true;
  // Watching: stuck for a second in a pit with the band down, or past the release distance.
  for (;;) {
    const Player* p = CurrentPlayer(mode.Get());
    bool go = false;
    if (p) {
      const float travelled = p->distanceTraveled();
      // The zones compare whole numbers, so the fraction is dropped: 57.9 is tested as 57.
      const auto d = static_cast<int32_t>(travelled);
      // Without physics or a sled this is false, so a pit cannot trigger and only the release
      // distance can.
      const bool bandDown = p->physics && p->physics->snowmobile && !p->physics->snowmobile->isRearBandInAir;
      for (TutorialTriggerZone& pit : pits) {
        // Checked on every sample even with the band in the air, so entry and exit times stay
        // right for each pit.
        pit.Check(d);
        // The band has to be down only at the sample that triggers, not for the whole second.
        // Entering at 30.0 and sampling every 0.2 seconds, the trigger comes at about 31.0.
        if (pit.activeTime() >= 1.0f && bandDown) go = true;
      }
      // Tested after the pits so that it wins when both hold: a player already this far is not
      // asked to restart.
      if (travelled >= kReleaseDistance) {
        go = true;
        forceRestart = false;
      }
    }
    if (go) break;
    co_await engine::WaitForSecondsRealtime{0.2f};
  }
  // The mode is fetched afresh, as it may have gone or begun to exit while the loop slept.
  GameMode* m = mode.Get();
  if (m && m->isExiting) {
    OverlayOnboarding::Hide(true);
    co_return;
  }
  // The pause with the first text.
  OverlayOnboarding* o = OverlayOnboarding::Show();
  isActive = true;
  CareerOnboarding::PauseGame(m);
  HUDGame* hud = gameHUD.Get();
  RaceButtonHandler* buttons = hud ? hud->raceButtonHandler : nullptr;
  if (o) {
    o->BlockScreenWithBackground(false, 0);
    o->FadeInCanvas(0.5f);
  }
  // Undoes the switch-off from the start of the routine, because the restart hint below copies
  // this button.
  if (hud) hud->isRestartButtonEnabled(true);
  // The virtual stick is preferred and the left lean button stands in for it. With neither, the
  // text is shown without a copy or arrow.
  engine::GameObject* stick = buttons && buttons->leanVStick ? &buttons->leanVStick->gameObject() : nullptr;
  if (!stick && buttons && buttons->leanLeft) stick = &buttons->leanLeft->gameObject();
  // Freezes game time in addition to PauseGame, which leaves the time scale alone; Finish sets it
  // back to 1.
  engine::Time::SetTimeScale(0);
  auto tapped = std::make_shared<bool>(false);
  if (o) {
    if (stick) {
      OverlayOnboarding::Clone& copy =
          o->CloneOnTop(*stick, OverlayOnboarding::HighlightType::Circle, engine::Vector3{0.1f, 0.1f, 0});
      if (engine::GameObject* c = copy.copy.Get()) {
        // The stick's copy only shows where to lean: a tap on it (the first place a player
        // tries) is the tap that continues, not one it swallows.
        for (engine::Graphic* g : c->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = false;
        o->ShowArrow(&c->transform(), 270, {0, 200, 0}, OverlayOnboarding::ArrowColor::Yellow);
      }
    }
    // The text's callback comes later, when the overlay may be gone, so it holds a handle and
    // checks it instead of keeping the raw pointer.
    OverlayHandle overlay(o);
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomLeft, OverlayOnboarding::AgentPose::ArmUnderline,
                 OverlayOnboarding::AgentType::OpenMouth, "Onboarding/Career/Jumping1", [overlay, tapped] {
                   if (OverlayOnboarding* ov = overlay.Get())
                     ov->ShowTapAnywhereToContinue([overlay, tapped] {
                       if (OverlayOnboarding* ov2 = overlay.Get()) ov2->ClearClones();
                       *tapped = true;
                     });
                 });
  }
  SetHudCamera(hud, false);
  // Besides the tap, a lost mode or overlay ends the wait, since no tap could arrive any more and
  // time would stay frozen.
  auto isTapped = [tapped, this] { return *tapped || !mode.Get() || OverlayOnboarding::IsDestroyed(); };
  co_await engine::WaitUntil(isTapped);

  auto stepEnded = std::make_shared<bool>(false);
  o = OverlayOnboarding::current();
  // If the overlay or the restart button is missing, even a player stuck in a pit takes the path
  // below that simply resumes the race.
  if (forceRestart && o && buttons && buttons->restart) {
    // Stuck in a pit: the restart hint. The press first ends the lesson (the race input is
    // blocked while paused), then restarts the race.
    OverlayHandle overlay(o);
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomLeft, OverlayOnboarding::AgentPose::ArmPoint,
                 OverlayOnboarding::AgentType::ClosedMouth, "Onboarding/Career/Jumping2");
    engine::Handle<HUDGame> hudHandle(hud);
    // The button's callback can outlast this event. The weak pointer to alive_ tells it so before
    // any member is touched, and stepEnded makes a second press do nothing.
    auto press = [alive = std::weak_ptr<bool>(alive_), this, overlay, hudHandle, stepEnded] {
      if (alive.expired() || *stepEnded) return;
      if (OverlayOnboarding* ov = overlay.Get()) ov->DisableEverything();
      *stepEnded = true;
      // The passed-on press was refused while the race was frozen: the lesson ends first,
      // then the press is made again and restarts the race.
      Finish();
      if (HUDGame* h = hudHandle.Get()) h->OnClickRestart();
    };
    OverlayOnboarding::Clone& copy =
        o->CloneOnTop(buttons->restart->gameObject(), OverlayOnboarding::HighlightType::Circle,
                      engine::Vector3{0.1f, 0.1f, 0}, [press](engine::Transform& c) {
                        for (engine::Button* b : c.gameObject().GetComponentsInChildren<engine::Button>(true))
                          b->gameObject().SetActive(true);
                        // Passed straight on, the press would reach the race's restart while the
                        // pause refuses it: the copy's button runs the press instead.
                        engine::Button* b = c.gameObject().GetComponent<engine::Button>();
                        // The copied object may carry no button of its own, and then it is given
                        // one to hold the press.
                        if (!b) b = c.gameObject().AddComponent<engine::Button>();
                        b->onClick.RemoveAllListeners();
                        b->onClick.AddListener(press);
                        b->SetInteractable(true);
                      });
    if (engine::GameObject* c = copy.copy.Get())
      o->ShowArrow(&c->transform(), 0, {-200, 0, 0}, OverlayOnboarding::ArrowColor::Yellow);
    auto ended = [stepEnded, this] { return *stepEnded || !mode.Get() || OverlayOnboarding::IsDestroyed(); };
    co_await engine::WaitUntil(ended);
    // Reached without a press when the mode or overlay went away. Finish still runs, so the time
    // scale is restored and the lesson counts as seen.
    if (!*stepEnded) Finish();
    co_return;
  }
  // Past the release distance: straight back to the race.
  SetHudCamera(hud, true);
  // UnpauseGame leaves the input waiting for the player, which is why the routine waits once more
  // before Finish.
  CareerOnboarding::UnpauseGame(mode.Get());
  OverlayOnboarding::Hide(true);
  isActive = false;
  // The race goes on only once the player touches the controls; a vanished mode ends the wait as
  // well.
  auto resumed = [this] {
    GameMode* gm = mode.Get();
    return !gm || !gm->gameInput.isWaitingForInputToResume();
  };
  co_await engine::WaitUntil(resumed);
  Finish();
}

// Called from the restart press or from the routine, so it makes no assumption about what is left:
// the HUD and the mode are each checked, and the race is unpaused only if it still is paused.
void OnboardingJumping::Finish() {
  isActive = false;
  engine::Time::SetTimeScale(1);
  OverlayOnboarding::Hide(true);
  // Restarts made before or during the lesson no longer count towards the five that would repeat
  // it.
  CareerOnboarding::restartCounter() = 0;
  auto& main = CareerOnboarding::mainData();
  // Saves only when the flag really changes, so a repeated lesson writes nothing.
  if (!main.hasSeenJumpingOnboarding) {
    main.hasSeenJumpingOnboarding = true;
    VersionOnboarding::Save();
  }
  if (GameMode* m = mode.Get()) {
    if (m->gameCore && m->gameCore->isPaused()) CareerOnboarding::UnpauseGame(m);
    // Has to follow UnpauseGame, which sets the input waiting for a resume again.
    m->gameInput.Unpause();
  }
  SetHudCamera(gameHUD.Get(), true);
  routine_ = {};
}

// ---------------------------------------------------------------- nitro

bool OnboardingNitro::IsCorrectTrack() const {
  return RaceFacts::StartsWith(RaceFacts::LevelName(mode.Get()), nitroTutorialTrack);
}

bool OnboardingNitro::WantsToActivate() {
  const GameMode* m = mode.Get();
  // Once seen (or skipped) the lesson stays off: a returning player's race is not stopped again.
  return IsCorrectTrack() && m && m->allowNitro() && !PlayerCrashing(m) &&
         !CareerOnboarding::mainData().hasSeenNitroOnboarding;
}

// The better the player's place, the later the lesson comes. Third or worse triggers in the first
// zone, second in the second zone, and the leader only in the third. A sled in the air triggers
// nowhere, and fewer than three zones never trigger.
bool OnboardingNitro::Trigger(std::vector<TutorialTriggerZone>& zones, int32_t d, int32_t place, bool grounded) {
  if (!grounded || zones.size() < 3) return false;
  // A zone whose turn does not come is not checked, so its entry time stays as it was.
  if (zones[0].Check(d) && place > 2) return true;
  if (zones[1].Check(d) && place > 1) return true;
  return zones[2].Check(d);
}

namespace {

bool TankFull() {
  const auto& nitro = PlayerData().nitro.data;
  return nitro.nitroLeftInTank >= ZarnNet::Glimra::UserData::Nitro::GetFullTankSize();
}

}  // namespace

// Fills the tank, watches for the right moment, then pauses and points at the nitro button. The
// seen flag is stored only after the race has resumed, so a lesson broken off by leaving the race
// stays unseen.
engine::Routine OnboardingNitro::Run() {
  isActive = false;
  std::vector<TutorialTriggerZone> zones = Zones();
  if (OverlayOnboarding* o = OverlayOnboarding::Show()) o->DisableEverything();
  // Starting from a full tank is what lets the loop below read a tank that is no longer full as
  // nitro having been used.
  if (!TankFull()) {
    auto& nitro = PlayerData().nitro;
    // Saved only when RefillNitroTank reports true.
    if (nitro.data.RefillNitroTank(true)) nitro.Save();
    if (HUDGame* hud = gameHUD.Get())
      if (hud->raceButtonHandler) hud->raceButtonHandler->UpdateNitroDisplay(true);
  }
  for (;;) {
    // Seen before and nitro used: nothing more to teach.
    if (CareerOnboarding::mainData().hasSeenNitroOnboarding && !TankFull()) {
      OverlayOnboarding::Hide(true);
      routine_ = {};
      co_return;
    }
    GameMode* m = mode.Get();
    const Player* p = CurrentPlayer(m);
    // A sample without a player, physics or sled is skipped and the watch goes on.
    if (p && p->physics && p->physics->snowmobile) {
      const auto& sled = *p->physics->snowmobile;
      // Both the front ski and the rear band must touch the ground, so the pause does not catch
      // the sled in mid-jump.
      const bool grounded = !sled.isFrontSkiInAir && !sled.isRearBandInAir;
      if (Trigger(zones, static_cast<int32_t>(p->distanceTraveled()), m->localPlayerPosition(), grounded)) break;
    }
    co_await engine::WaitForSecondsRealtime{0.2f};
  }
  GameMode* m = mode.Get();
  if (m && m->isExiting) {
    OverlayOnboarding::Hide(true);
    co_return;
  }
  // The pause; it counts as active only while it is set up.
  isActive = true;
  OverlayOnboarding* o = OverlayOnboarding::Show();
  CareerOnboarding::PauseGame(m);
  engine::Time::SetTimeScale(0);
  HUDGame* hud = gameHUD.Get();
  RaceButtonHandler* buttons = hud ? hud->raceButtonHandler : nullptr;
  auto stepEnded = std::make_shared<bool>(false);
  if (o) {
    o->BlockScreenWithBackground(false, 0);
    o->FadeInCanvas(0.5f);
  }
  // WantToHideNitroButton says yes in zone 1 until this lesson is seen, so the button may still be
  // off and has to be shown before it is copied.
  if (buttons && buttons->nitroButton) {
    buttons->nitroButton->gameObject().SetActive(true);
    buttons->nitroButton->SetIsEnabled(true);
  }
  if (buttons && buttons->nitroBar) buttons->nitroBar->SetActive(true);
  if (o && buttons) {
    for (RaceButton* b : {buttons->brake, buttons->throttle})
      if (b) o->CloneBehind(b->gameObject());
    if (buttons->nitroButton) {
      OverlayOnboarding::Clone& copy =
          o->CloneOnTop(buttons->nitroButton->gameObject(), OverlayOnboarding::HighlightType::None, engine::Vector3{});
      if (engine::GameObject* c = copy.copy.Get()) {
        // Only shows where the button is: a tap on it is the tap that continues.
        for (engine::Graphic* g : c->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = false;
        o->ShowArrow(&c->transform(), 180, {200, 0, 0}, OverlayOnboarding::ArrowColor::Yellow);
      }
    }
    OverlayHandle overlay(o);
    // The tap callback captures handles and the shared flag but not this event, so it needs no
    // alive_ check.
    engine::Handle<HUDGame> hudHandle(hud);
    engine::Handle<GameMode> modeHandle(m);
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomRight, OverlayOnboarding::AgentPose::ArmUnderline,
                 OverlayOnboarding::AgentType::OpenMouth, "Onboarding/Career/Nitro1",
                 [overlay, hudHandle, modeHandle, stepEnded] {
                   if (OverlayOnboarding* ov = overlay.Get())
                     ov->ShowTapAnywhereToContinue([hudHandle, modeHandle, stepEnded] {
                       CareerOnboarding::UnpauseGame(modeHandle.Get());
                       OverlayOnboarding::Hide(true);
                       SetHudCamera(hudHandle.Get(), true);
                       *stepEnded = true;
                     });
                 });
  }
  SetHudCamera(hud, false);
  isActive = false;
  // Two things are needed: the tap, or the loss of the overlay, and then the player's first input
  // after the unpause. A mode that has gone ends the wait at once.
  auto resumed = [this, stepEnded] {
    GameMode* gm = mode.Get();
    if (!gm) return true;
    return (*stepEnded || OverlayOnboarding::IsDestroyed()) && !gm->gameInput.isWaitingForInputToResume();
  };
  co_await engine::WaitUntil(resumed);
  // While a popup is showing, the time scale is left as it stands.
  if (!Popup<>::isShowingPopup()) engine::Time::SetTimeScale(1);
  auto& main = CareerOnboarding::mainData();
  if (!main.hasSeenNitroOnboarding) {
    main.hasSeenNitroOnboarding = true;
    VersionOnboarding::Save();
  }
  routine_ = {};
}

// ---------------------------------------------------------------- other modes

bool OnboardingOtherModes::IsCorrectTrack() const {
  const GameMode* m = mode.Get();
  // Outside career this returns the seen flag, while WantsToActivate needs that flag unset, so the
  // lesson never starts there.
  if (!RaceFacts::IsCareer(m)) return CareerOnboarding::mainData().hasSeenOtherModes;
  const int32_t zone = RaceFacts::Zone(m);
  // In zone 1 this means track 9 onwards; in zone 2 every track qualifies.
  return (zone == 1 && RaceFacts::TrackNumber(m) > 8) || zone == 2;
}

bool OnboardingOtherModes::WantsToActivate() {
  return IsCorrectTrack() && CareerOnboarding::restartCounter() >= restartsBeforeShow && !PlayerCrashing(mode.Get()) &&
         !CareerOnboarding::mainData().hasSeenOtherModes;
}

// The mode is checked before held_ is set: without a mode no routine would start, and nothing
// would release the lesson again.
void OnboardingOtherModes::Activate() {
  if (!mode.Get()) return;
  held_ = true;
  OnboardingEvent::Activate();
}

// Chooses between the daily dash and the events, waits for the race to be ready, shows two texts
// and then asks a question. The routine ends once the question is up; the answer's callback calls
// Finish and leaves the race if asked to.
engine::Routine OnboardingOtherModes::Run() {
  introTextDone = suggestionTextDone = false;
  using ZarnothUtils::TimeUtil;
  // Server time decides which day it is; the device's UTC clock is used only while no server time
  // is known.
  const ZarnothUtils::DateTime now =
      TimeUtil::hasServerTime() ? TimeUtil::serverTime() : ZarnothUtils::DateTime::UtcNow();
  const auto* today = PlayerData().dailyDash.data.GetDayProgress(now);
  // A day without any record counts as not completed, so the daily dash is suggested.
  showDailyDash = !today || !today->isCompleted();
  if (!showDailyDash && !ContentGating::AreEventsUnlocked()) {
    // Nothing to point at: not seen, so a later race may still suggest it.
    held_ = false;
    routine_ = {};
    co_return;
  }
  if (OverlayOnboarding* o = OverlayOnboarding::Show()) o->BlockScreenTransparent(false, 0);
  if (GameMode* m = mode.Get(); m && m->gameCore) {
    // Both are cleared so that the wait below can notice the throttle being granted; a flag left
    // true would let the texts come too early.
    m->gameCore->allowPlayerInput = false;
    m->gameCore->allowPlayerToThrottle = false;
  }
  // The race's start sequence grants the throttle when the race may start.
  auto startAllowed = [this] {
    GameMode* m = mode.Get();
    return !m || !m->gameCore || m->gameCore->allowPlayerToThrottle;
  };
  co_await engine::WaitUntil(startAllowed);
  co_await engine::WaitForSecondsRealtime{1.0f};

  // The three texts, each typed then tapped away; a gone mode or overlay ends the lesson.
  const char* texts[] = {"Onboarding/Career/OtherModesIntro", showDailyDash ? "Onboarding/Career/OtherModesDailyDash"
                                                                            : "Onboarding/Career/OtherModesEvents"};
  // The first step pauses and dims the race, and the second reuses that state with the next text.
  // The overlay is looked up anew at each step because it can vanish during a wait.
  for (int step = 0; step < 2; ++step) {
    OverlayOnboarding* o = OverlayOnboarding::current();
    if (!mode.Get() || !o) {
      Finish();
      co_return;
    }
    if (step == 0) {
      CareerOnboarding::PauseGame(mode.Get());
      o->BlockScreenWithBackground(false, 0);
      o->FadeInCanvas(0.5f);
    }
    auto tapped = std::make_shared<bool>(false);
    OverlayHandle overlay(o);
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomRight, OverlayOnboarding::AgentPose::ArmPoint,
                 OverlayOnboarding::AgentType::OpenMouth, texts[step], [overlay, tapped] {
                   if (OverlayOnboarding* ov = overlay.Get())
                     ov->ShowTapAnywhereToContinue([tapped] { *tapped = true; });
                 });
    // If the overlay or mode ends the wait, tapped is still false, so that text's done flag stays
    // false.
    auto done = [tapped, this] { return *tapped || !mode.Get() || OverlayOnboarding::IsDestroyed(); };
    co_await engine::WaitUntil(done);
    (step == 0 ? introTextDone : suggestionTextDone) = *tapped;
  }
  OverlayOnboarding* o = OverlayOnboarding::current();
  if (!mode.Get() || !o) {
    Finish();
    co_return;
  }
  OverlayHandle overlay(o);
  o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomRight, OverlayOnboarding::AgentPose::ArmUnderline,
               OverlayOnboarding::AgentType::OpenMouth,
               showDailyDash ? "Onboarding/Career/OtherModesTryDailyDash" : "Onboarding/Career/OtherModesTryEvents",
               [overlay, alive = std::weak_ptr<bool>(alive_), this] {
                 // Without an overlay there is nowhere to put the buttons, so the callback stops
                 // here.
                 OverlayOnboarding* ov = overlay.Get();
                 if (!ov) return;
                 ov->ShowGenericButton(
                     [alive, this](int32_t answer) {
                       // Ignores an answer that comes after the event was destroyed or after
                       // Finish has already released the lesson.
                       if (alive.expired() || !held_) return;
                       // Runs for either answer, so "not now" also marks the lesson as seen. It
                       // comes before the exit so that the race is no longer paused when it is
                       // left.
                       Finish();
                       // Answers count from 0 in the order of the labels: 0 is yes, 1 is not now.
                       if (answer != 0) return;
                       if (showDailyDash)
                         ExitToDailyDash();
                       else
                         ExitToEventMenu();
                     },
                     {"General/Yes", "Onboarding/Career/NotNow"});
               });
  // The lesson stays held until the answer.
}

// Also the way out when the mode or overlay is lost between texts, in which case the lesson counts
// as seen too.
void OnboardingOtherModes::Finish() {
  OverlayOnboarding::Hide(true);
  if (HUDGame* hud = gameHUD.Get())
    if (hud->raceButtonHandler) hud->raceButtonHandler->ReleaseButtons();
  if (GameMode* m = mode.Get()) CareerOnboarding::UnpauseGame(m);
  auto& main = CareerOnboarding::mainData();
  if (!main.hasSeenOtherModes) {
    main.hasSeenOtherModes = true;
    VersionOnboarding::Save();
  }
  held_ = false;
  routine_ = {};
}

void OnboardingOtherModes::ExitToDailyDash() {
  GameMode* m = mode.Get();
  if (!m) return;
  // Put in place before the exit begins. It captures nothing, so it does not depend on this event
  // or the mode living until the menu is back.
  m->onExitToMenuCompleted = [] {
    if (Menu<>* menu = Menu<>::CreateMenu("DailyDashMenu")) Menu<>::OpenMenuImmediate(menu, {});
  };
  m->ExitToMenu();
}

void OnboardingOtherModes::ExitToEventMenu() {
  GameMode* m = mode.Get();
  if (!m) return;
  m->onExitToMenuCompleted = [] { Menu<GameModeMenu>::OpenImmediate([] { Menu<GameModeMenu>::Open(); }); };
  m->ExitToMenu();
}

// ---------------------------------------------------------------- rewind

namespace {

// Past the first tracks of zone 1, or any later zone, in a career race.
bool PastTheFirstTracks(const GameMode* m) {
  // In zone 1 this starts at track 8; from zone 2 on, every track passes.
  return RaceFacts::IsCareer(m) && (RaceFacts::Zone(m) > 1 || RaceFacts::TrackNumber(m) > 7);
}

ZarnothUtils::DateTime ServerTimeIfPossible() {
  using ZarnothUtils::TimeUtil;
  return TimeUtil::hasServerTime() ? TimeUtil::serverTime() : ZarnothUtils::DateTime::UtcNow();
}

// Dims again after a step, the copies and the guide gone.
void Redim(OverlayOnboarding* o) {
  // Accepts null because callers pass the result of a handle whose overlay may be gone. The
  // dimming must come after DisableEverything, not before it.
  if (!o) return;
  o->DisableEverything();
  o->BlockScreenWithBackground(false, 0);
}

}  // namespace

// Works on a plain snapshot, so the rule can be checked without a running race. It asks for a
// crash in an unfinished race, a rewind view not yet open, rewinding allowed and at least one
// rewind owned.
bool OnboardingRewind::Rewindable(const Crash& c) {
  if (!c.crashing || c.finished || c.viewOpen || !c.rewindAllowed || c.rewinds < 1) return false;
  // Turns down only a crash that is both early and far along; an early crash close to the start
  // passes this test.
  if (c.raceTime < kEarlyCrashSeconds && c.distance > kEarlyCrashDistance) return false;
  // Enough track must remain: with the finish at 500 and a crash at 480, the 20 left has to exceed
  // kFinishMargin.
  return c.finishDistance - c.distance > kFinishMargin;
}

OnboardingRewind::Crash OnboardingRewind::CurrentCrash() const {
  Crash c;
  const GameMode* m = mode.Get();
  const Player* p = CurrentPlayer(m);
  // CurrentPlayer returns null for a null mode, so past this line the mode can be used without a
  // check.
  if (!p) return c;
  c.crashing = p->isCrashing();
  c.finished = p->finished();
  c.viewOpen = m->rewind && m->rewind->isShowing;
  c.rewindAllowed = m->isRewindEnabled();
  c.rewinds = PlayerData().wallet().rewindAmount();
  c.raceTime = p->raceTime();
  c.distance = p->distanceTraveled();
  // Without a level the finish is put at 0, which leaves Rewindable no track ahead of the player.
  c.finishDistance = p->level ? p->level->finishLinePosition() : 0;
  return c;
}

bool OnboardingRewind::IsCorrectTrack() const { return PastTheFirstTracks(mode.Get()); }

bool OnboardingRewind::WantsToActivate() {
  return IsCorrectTrack() && !CareerOnboarding::mainData().hasSeenRewindOnboarding && Rewindable(CurrentCrash());
}

bool OnboardingRewind::WantToHideRewindButton() const {
  const GameMode* m = mode.Get();
  return RaceFacts::IsCareer(m) && RaceFacts::Zone(m) == 1 && !CareerOnboarding::mainData().hasSeenRewindOnboarding;
}

// Teaches in three steps: a text to tap away, a press on the copied rewind button, then a drag of
// the slider. The lesson counts as seen from the moment the view opens. It pauses through
// PauseGame but leaves the time scale alone, so abandoning it has no scale to restore.
engine::Routine OnboardingRewind::Run() {
  if (OverlayOnboarding* o = OverlayOnboarding::Show()) o->BlockScreenTransparent(false, 0);
  co_await engine::WaitForSecondsRealtime{0.2f};
  GameMode* m = mode.Get();
  HUDGame* hud = gameHUD.Get();
  RaceButtonHandler* buttons = hud ? hud->raceButtonHandler : nullptr;
  engine::GameObject* rewindObject = buttons && buttons->rewind ? &buttons->rewind->gameObject() : nullptr;
  // WantToHideRewindButton may have kept the button off until now; it must be on for the
  // activeInHierarchy test further down.
  if (rewindObject) rewindObject->SetActive(true);
  if (OverlayOnboarding* o = OverlayOnboarding::current()) {
    o->FadeInCanvas(0.5f);
    Redim(o);
  }
  const Player* p = CurrentPlayer(m);
  // Everything is tested again because the short wait gave the race time to change, for example by
  // a restart or an exit. Stopping here leaves the seen flag alone, so a later crash can bring the
  // lesson back.
  if (!m || !hud || !rewindObject || !rewindObject->activeInHierarchy() || !hud->isRewindButtonEnabled() || !p ||
      p->distanceTraveled() < 10 || m->gameInput.restart() || m->isExiting) {
    OverlayOnboarding::Hide(true);
    routine_ = {};
    co_return;
  }
  OverlayOnboarding* o = OverlayOnboarding::Show();
  CareerOnboarding::PauseGame(m);
  auto tapped = std::make_shared<bool>(false);
  {
    OverlayHandle overlay(o);
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomLeft, OverlayOnboarding::AgentPose::ArmUnderline,
                 OverlayOnboarding::AgentType::OpenMouth, "Onboarding/Career/Rewind1", [overlay, tapped] {
                   if (OverlayOnboarding* ov = overlay.Get())
                     ov->ShowTapAnywhereToContinue([overlay, tapped] {
                       // Clears the first text and dims again before the flag lets the routine go
                       // on to the next one.
                       Redim(overlay.Get());
                       *tapped = true;
                     });
                 });
  }
  // A lost HUD counts here as well, since the next steps copy its buttons and read its rewind
  // view.
  auto gone = [this] { return !mode.Get() || !gameHUD.Get() || OverlayOnboarding::IsDestroyed(); };
  auto tappedOrGone = [tapped, gone] { return *tapped || gone(); };
  co_await engine::WaitUntil(tappedOrGone);
  // An overlay taken away mid-lesson leaves the race as it stood, the lesson unseen.
  auto abandon = [this] {
    if (GameMode* gm = mode.Get()) CareerOnboarding::UnpauseGame(gm);
    OverlayOnboarding::Hide(true);
    routine_ = {};
  };
  if (gone()) {
    abandon();
    co_return;
  }

  o = OverlayOnboarding::current();
  auto opened = std::make_shared<bool>(false);
  {
    OverlayHandle overlay(o);
    engine::Handle<HUDGame> hudHandle(hud);
    // No text callback this time: the player goes on by pressing the copied button, not by tapping
    // anywhere.
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomLeft, OverlayOnboarding::AgentPose::ArmPoint,
                 OverlayOnboarding::AgentType::ClosedMouth, "Onboarding/Career/Rewind2");
    if (buttons->restart) o->CloneBehind(buttons->restart->gameObject());
    // The copy passes its press to the real button, which opens the rewind view.
    OverlayOnboarding::Clone& copy =
        o->CloneOnTop(*rewindObject, OverlayOnboarding::HighlightType::None, {}, {}, [overlay, hudHandle, opened] {
          Redim(overlay.Get());
          SetHudCamera(hudHandle.Get(), true);
          *opened = true;
        });
    if (engine::GameObject* c = copy.copy.Get())
      o->ShowArrow(&c->transform(), 90, {0, -140, 0}, OverlayOnboarding::ArrowColor::Yellow);
  }
  auto openedOrGone = [opened, gone] { return *opened || gone(); };
  co_await engine::WaitUntil(openedOrGone);
  // Only a press on the copy counts; a wait ended by a lost mode, HUD or overlay leaves the lesson
  // unseen.
  if (!*opened) {
    abandon();
    co_return;
  }

  auto& main = CareerOnboarding::mainData();
  // Stored before the slider is explained, so a player who closes the view without dragging is not
  // taught again.
  if (!main.hasSeenRewindOnboarding) {
    main.hasSeenRewindOnboarding = true;
    VersionOnboarding::Save();
  }
  // The third text is optional: if opening the view took the overlay away, the routine goes
  // straight to waiting for the slider.
  if ((o = OverlayOnboarding::current())) {
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomLeft, OverlayOnboarding::AgentPose::ArmUnderline,
                 OverlayOnboarding::AgentType::ClosedMouth, "Onboarding/Career/Rewind3");
    if (buttons->restart) o->CloneBehind(buttons->restart->gameObject());
    if (engine::RectTransform* handle = hud->rewindWidgets.handle)
      o->CloneOnTop(handle->gameObject(), OverlayOnboarding::HighlightType::None, {}, [](engine::Transform& c) {
        for (engine::Button* b : c.gameObject().GetComponentsInChildren<engine::Button>(true))
          b->gameObject().SetActive(false);
        // The search for buttons can include the copied object itself, so it is switched on again
        // after the loop.
        c.gameObject().SetActive(true);
      });
  }
  // The rewind view takes the overlay away at the slider's first drag; a view closed without
  // one ends the lesson too.
  auto dragged = [this, gone] {
    HUDGame* h = gameHUD.Get();
    // The order matters: gone() covers a null HUD, so h is used only when it exists.
    return gone() || h->rewindView().isSliderScrolling() || !h->rewindView().isActive;
  };
  co_await engine::WaitUntil(dragged);
  // Gives back the throttle that PauseGame took away.
  if (GameMode* gm = mode.Get(); gm && gm->gameCore) gm->gameCore->allowPlayerToThrottle = true;
  OverlayOnboarding::Hide(true);
  routine_ = {};
}

// ---------------------------------------------------------------- nitro for an advert

bool OnboardingNitroReminder::HaveValidTime(bool serverTimeKnown, int64_t nowTicks, int64_t lastGiftTicks) {
  // Without server time the gift is refused whatever the other values say, so the device clock
  // cannot decide it.
  if (!serverTimeKnown) return false;
  // A stamp of 0 means no gift yet. Otherwise more than a full day must have passed: exactly 24
  // hours later is still refused, one tick more is accepted.
  return lastGiftTicks == 0 || nowTicks > lastGiftTicks + ZarnothUtils::TimeSpan::TicksPerDay;
}

bool OnboardingNitroReminder::IsCorrectTrack() const {
  const GameMode* m = mode.Get();
  // Other modes offer the reminder once the nitro lesson has been seen; career goes by track
  // instead.
  if (!RaceFacts::IsCareer(m)) return CareerOnboarding::mainData().hasSeenNitroOnboarding;
  return PastTheFirstTracks(m);
}

bool OnboardingNitroReminder::WantsToActivate() {
  // The counter test amounts to fewer than restartsBeforeShow: if that were 3, two restarts would
  // refuse and the third would pass. haveShownThisGame is set by Finish and lasts as long as this
  // object, which Initialize replaces.
  if (!IsCorrectTrack() || CareerOnboarding::restartCounter() <= restartsBeforeShow - 1 || haveShownThisGame ||
      PlayerCrashing(mode.Get()))
    return false;
  if (!HaveValidTime(ZarnothUtils::TimeUtil::hasServerTime(), ServerTimeIfPossible().Ticks(),
                     CareerOnboarding::mainData().lastNitroGiftTimestamp))
    return false;
  // Any nitro left in the tank rules the reminder out; it is meant for an empty tank.
  if (PlayerData().nitro.data.nitroLeftInTank > 0) return false;
  const auto& available = UIServices::Get().isRewardedAvailable;
  // An unset callback is read as no advert being available.
  return available && available();
}

void OnboardingNitroReminder::Activate() {
  if (!mode.Get()) return;
  // Set only once a mode is known to exist, and cleared by Finish; the advert's callback relies on
  // it to tell a live lesson from a finished one.
  held_ = true;
  OnboardingEvent::Activate();
}

// Waits for the start sequence, pauses, then leaves the rest to the advert panel. As the routine
// ends while the panel is still open, the panel's callback is what calls Finish.
engine::Routine OnboardingNitroReminder::Run() {
  if (OverlayOnboarding* o = OverlayOnboarding::Show()) o->BlockScreenTransparent(false, 0);
  if (GameMode* m = mode.Get(); m && m->gameCore) {
    // Taken away here so that the throttle coming back marks the moment the race may start.
    m->gameCore->allowPlayerInput = false;
    m->gameCore->allowPlayerToThrottle = false;
  }
  auto startAllowed = [this] {
    GameMode* m = mode.Get();
    // A missing mode or core ends the wait too, and the checks below then finish the lesson when
    // the mode is gone.
    return !m || !m->gameCore || m->gameCore->allowPlayerToThrottle;
  };
  co_await engine::WaitUntil(startAllowed);
  co_await engine::WaitForSecondsRealtime{1.0f};
  HUDGame* hud = gameHUD.Get();
  GameMode* m = mode.Get();
  if (!hud || !m) {
    Finish();
    co_return;
  }
  CareerOnboarding::PauseGame(m);
  OverlayOnboarding* o = OverlayOnboarding::current();
  if (!o) o = OverlayOnboarding::Show();
  if (!o) {
    Finish();
    co_return;
  }
  o->BlockScreenWithBackground(false, 0);
  o->FadeInCanvas(0.5f);
  o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomRight, OverlayOnboarding::AgentPose::ArmPoint,
               OverlayOnboarding::AgentType::OpenMouth, "Onboarding/Career/NitroReminder");
  o->ShowWatchNitroAd(kNitroForAdvert, hud, [alive = std::weak_ptr<bool>(alive_), this](bool completed) {
    // The panel may answer after the event was destroyed or the lesson was closed; both cases are
    // ignored.
    if (alive.expired() || !held_) return;
    // Only an advert watched to the end starts the one-day wait. A declined one leaves the stamp
    // alone, though Finish still keeps the reminder away for the rest of this game.
    if (completed) {
      CareerOnboarding::mainData().lastNitroGiftTimestamp = ServerTimeIfPossible().Ticks();
      VersionOnboarding::Save();
    }
    Finish();
  });
  // The lesson stays held until the panel answers.
}

void OnboardingNitroReminder::Finish() {
  OverlayOnboarding::Hide(true);
  if (HUDGame* hud = gameHUD.Get())
    if (hud->raceButtonHandler) hud->raceButtonHandler->ReleaseButtons();
  if (GameMode* m = mode.Get()) CareerOnboarding::UnpauseGame(m);
  haveShownThisGame = true;
  // The restarts that led here are used up, which also affects the other lessons that read the
  // same counter.
  CareerOnboarding::restartCounter() = 0;
  held_ = false;
  routine_ = {};
}

// ---------------------------------------------------------------- water

bool OnboardingWater::Drowning(bool waterAtX, std::optional<float> surface, float shoulderY) {
  // Heights grow upwards: with the surface at 5.0 and the shoulder at 3.5 the rider is 1.5 under,
  // which counts only if kDrowningDepth is smaller. Without water or a surface at this point the
  // answer is no.
  return waterAtX && surface && *surface - shoulderY > kDrowningDepth;
}

bool OnboardingWater::PlayerIsDrowning() const {
  const Player* p = CurrentPlayer(mode.Get());
  if (!p || !p->physicsWrapper || !p->level) return false;
  // Both the water and its surface are looked up at the shoulder's x, not at the sled's position.
  const engine::Vector2 shoulder = p->physicsWrapper->snowmobile.rider.shoulder.position();
  return Drowning(p->level->MaterialAt(shoulder.x).water > 0, p->level->WaterSurfaceAt(shoulder.x), shoulder.y);
}

// Each pair tells whether a track has water and whether it was won. The current track must have
// water, and fewer than kWinsToStop water tracks may be won, including those after the current
// one. With water-won, dry, water-unwon and current 3, there is one win, so the lesson fits if
// kWinsToStop is above 1.
bool OnboardingWater::IsLessonTrack(const std::vector<std::pair<bool, bool>>& tracks, int32_t current) {
  int32_t wins = 0;
  bool isCurrent = false;
  // Stops early once wins pass the limit, since the answer is then no whatever follows.
  for (size_t i = 0; i < tracks.size() && wins < kWinsToStop + 1; ++i) {
    const auto [water, won] = tracks[i];
    if (!water) continue;
    if (won) ++wins;
    // Track numbers start at 1 and positions at 0, hence the added one.
    if (static_cast<int32_t>(i) + 1 == current) isCurrent = true;
  }
  return wins < kWinsToStop && isCurrent;
}

bool OnboardingWater::IsCorrectTrack() const {
  const GameMode* m = mode.Get();
  if (!RaceFacts::IsCareer(m) || RaceFacts::Zone(m) != kWaterZone) return false;
  const int32_t n = CareerManager::GetZoneNumTracks(kWaterZone);
  auto& zones = PlayerData().careerZoneProgress;
  // Zone n is stored at position n - 1. A player without progress that far gets null, and every
  // track then counts as not won.
  auto* progress = zones.size() >= static_cast<size_t>(kWaterZone) ? &zones[kWaterZone - 1].data : nullptr;
  std::vector<std::pair<bool, bool>> tracks;
  for (int32_t number = 1; number <= n; ++number) {
    const auto id = CareerTrackDataManager::GetCachedLevelId(kWaterZone, number);
    const auto meta = id ? LevelManager::GetCachedLevelMeta(*id) : nullptr;
    const auto* track = progress ? progress->GetTrackProgress(number - 1) : nullptr;
    // A track whose id or data is not cached is still added, as one without water, so the
    // positions keep matching the track numbers.
    tracks.emplace_back(meta && meta->hasWater, track && track->won);
  }
  return IsLessonTrack(tracks, RaceFacts::TrackNumber(m));
}

bool OnboardingWater::WantsToActivate() {
  const Player* p = CurrentPlayer(mode.Get());
  return IsCorrectTrack() && !CareerOnboarding::mainData().hasSeenWaterOnboarding && p && !p->finished() &&
         p->isCrashing() && PlayerIsDrowning();
}

// Pauses after a drowning, shows a hint, then asks the player to press a copy of the restart
// button. Only that press leads to Finish and the seen flag; every other ending leaves the lesson
// to come again.
engine::Routine OnboardingWater::Run() {
  if (OverlayOnboarding* o = OverlayOnboarding::Show()) o->BlockScreenTransparent(false, 0);
  co_await engine::WaitForSecondsRealtime{0.2f};
  if (OverlayOnboarding* o = OverlayOnboarding::current()) {
    o->FadeInCanvas(0.5f);
    Redim(o);
  }
  GameMode* m = mode.Get();
  HUDGame* hud = gameHUD.Get();
  // The short wait gives time for an exit or a restart, and either one calls the lesson off before
  // anything is paused.
  if (!m || !hud || m->isExiting || m->gameInput.restart()) {
    OverlayOnboarding::Hide(true);
    routine_ = {};
    co_return;
  }
  OverlayOnboarding* o = OverlayOnboarding::Show();
  CareerOnboarding::PauseGame(m);
  // Finish restores the scale after a press, and the block at the end of this routine restores it
  // in the other cases.
  engine::Time::SetTimeScale(0);
  auto tapped = std::make_shared<bool>(false);
  if (o) {
    OverlayHandle overlay(o);
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomLeft, OverlayOnboarding::AgentPose::ArmUnderline,
                 OverlayOnboarding::AgentType::ClosedMouth, "Onboarding/Career/WaterHint", [overlay, tapped] {
                   if (OverlayOnboarding* ov = overlay.Get())
                     ov->ShowTapAnywhereToContinue([overlay, tapped] {
                       Redim(overlay.Get());
                       *tapped = true;
                     });
                 });
  }
  auto gone = [this] { return !mode.Get() || !gameHUD.Get() || OverlayOnboarding::IsDestroyed(); };
  auto tappedOrGone = [tapped, gone] { return *tapped || gone(); };
  co_await engine::WaitUntil(tappedOrGone);

  auto restarted = std::make_shared<bool>(false);
  RaceButtonHandler* buttons = hud->raceButtonHandler;
  o = OverlayOnboarding::current();
  // If the overlay went away or there is no restart button, the request is skipped and the race is
  // released at the end.
  if (*tapped && o && buttons && buttons->restart) {
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomLeft, OverlayOnboarding::AgentPose::ArmPoint,
                 OverlayOnboarding::AgentType::OpenMouth, "Onboarding/Career/WaterTryAgain");
    engine::Handle<HUDGame> hudHandle(hud);
    // The race input is blocked while paused: the press ends the lesson first, then restarts.
    auto press = [alive = std::weak_ptr<bool>(alive_), this, hudHandle, restarted] {
      // Guards against a press after the event is gone and against a second press, which would
      // restart the race again.
      if (alive.expired() || *restarted) return;
      *restarted = true;
      Finish();
      if (HUDGame* h = hudHandle.Get()) h->OnClickRestart();
    };
    OverlayOnboarding::Clone& copy = o->CloneOnTop(
        buttons->restart->gameObject(), OverlayOnboarding::HighlightType::None, {}, [press](engine::Transform& c) {
          // The copy would pass the press straight to the race's restart, which the pause refuses.
          engine::Button* b = c.gameObject().GetComponent<engine::Button>();
          if (!b) b = c.gameObject().AddComponent<engine::Button>();
          b->onClick.RemoveAllListeners();
          b->onClick.AddListener(press);
          b->SetInteractable(true);
        });
    if (engine::GameObject* c = copy.copy.Get())
      o->ShowArrow(&c->transform(), 0, {-140, 0, 0}, OverlayOnboarding::ArrowColor::Yellow);
    auto restartedOrGone = [restarted, gone] { return *restarted || gone(); };
    co_await engine::WaitUntil(restartedOrGone);
  }
  // After a press Finish has already undone the pause, so nothing is left to do here.
  if (!*restarted) {
    // The overlay or the race went first: the race as it stood, the lesson unseen.
    engine::Time::SetTimeScale(1);
    if (GameMode* gm = mode.Get()) CareerOnboarding::UnpauseGame(gm);
    OverlayOnboarding::Hide(true);
    routine_ = {};
  }
}

// Reached only from the restart press. It releases the race completely, because the press asks for
// the restart right after it returns.
void OnboardingWater::Finish() {
  engine::Time::SetTimeScale(1);
  SetHudCamera(gameHUD.Get(), true);
  auto& main = CareerOnboarding::mainData();
  if (!main.hasSeenWaterOnboarding) {
    main.hasSeenWaterOnboarding = true;
    VersionOnboarding::Save();
  }
  if (GameMode* m = mode.Get()) {
    CareerOnboarding::UnpauseGame(m);
    if (m->gameCore) m->gameCore->allowPlayerToThrottle = true;
  }
  OverlayOnboarding::Hide(true);
  routine_ = {};
}

// ---------------------------------------------------------------- the registry

void CareerOnboarding::Initialize(HUDGame* hud) {
  Registry& r = State();
  r.restartCounter = 0;
  r.activeHUD = engine::Handle<HUDGame>(hud);
  r.events.clear();
  r.anyStarted = false;
  // The order decides which lesson wins when several are willing, as ShowOnboardingIfNeeded takes
  // the first. The rewind lesson therefore goes ahead of the water lesson when a crash suits both.
  r.events.push_back(std::make_unique<OnboardingHUD>());
  r.events.push_back(std::make_unique<OnboardingJumping>());
  r.events.push_back(std::make_unique<OnboardingNitro>());
  r.events.push_back(std::make_unique<OnboardingRewind>());
  r.events.push_back(std::make_unique<OnboardingNitroReminder>());
  r.events.push_back(std::make_unique<OnboardingOtherModes>());
  r.events.push_back(std::make_unique<OnboardingWater>());
  // Each event takes hold of the current GameMode here, so the mode must exist by now; an event
  // without one never starts.
  for (auto& event : r.events) event->Initialize(hud);
}

void CareerOnboarding::Shutdown() {
  Registry& r = State();
  r.restartCounter = 0;
  // All routines are stopped before the list is cleared, since they use the events they belong to.
  for (auto& event : r.events) event->Shutdown();
  r.events.clear();
  r.activeHUD = {};
  r.anyStarted = false;
  OverlayOnboarding::Hide(true);
}

void CareerOnboarding::OnGameRestart() { ++State().restartCounter; }

void CareerOnboarding::OnRaceWillStart() {
  if (HudShowing()) ShowOnboardingIfNeeded();
}

// The HUD, jumping, nitro, reminder and other-modes lessons all refuse while the player is
// crashing, which leaves this call to the rewind and water lessons.
void CareerOnboarding::OnPlayerCrash() { ShowOnboardingIfNeeded(); }

void CareerOnboarding::ShowOnboardingIfNeeded() {
  // One active lesson blocks all others, so two never compete for the shared overlay and pause.
  if (!HudShowing() || IsAnyOnboardingEventActive()) return;
  for (auto& event : State().events) {
    if (event->WantsToActivate()) {
      event->Activate();
      return;
    }
  }
}

bool CareerOnboarding::IsAnyOnboardingEventActive() {
  for (auto& event : State().events)
    if (event->IsActive()) return true;
  return false;
}

// Returns null when the registry is empty, as before Initialize and after Shutdown, so callers
// have to check.
OnboardingEvent* CareerOnboarding::Find(OnboardingEventType type) {
  for (auto& event : State().events)
    if (event->type() == type) return event.get();
  return nullptr;
}

void CareerOnboarding::ReportWrongType(OnboardingEventType type) {
  // A caller's mistake, not the player's: reported, and the caller gets none rather than a crash.
  engine::Log::Error(std::string("Invariant broken: the onboarding event ") + EventTypeName(type) +
                     " is not of the type asked");
}

bool CareerOnboarding::WantToHideRewindButton() {
  // The cast passes a null event through, so without a registry the button is not hidden.
  const auto* rewind = dynamic_cast<const OnboardingRewind*>(Find(OnboardingEventType::REWIND));
  return rewind && rewind->WantToHideRewindButton();
}

bool CareerOnboarding::WantToHideNitroButton() {
  const OnboardingEvent* nitro = Find(OnboardingEventType::NITRO);
  if (!nitro) return false;
  // Uses the mode the event took at Initialize instead of asking for the current one.
  const GameMode* m = nitro->mode.Get();
  return RaceFacts::IsCareer(m) && RaceFacts::Zone(m) == 1 && !mainData().hasSeenNitroOnboarding;
}

bool CareerOnboarding::WantToHideRestartButton() {
  auto* jumping = dynamic_cast<OnboardingJumping*>(Find(OnboardingEventType::JUMPING));
  return jumping && jumping->WantToHideRestartButton();
}

bool CareerOnboarding::IsCorrectTrack(OnboardingEventType type) {
  const OnboardingEvent* event = Find(type);
  return event && event->IsCorrectTrack();
}

bool CareerOnboarding::RestartCounterCheck(int32_t limit) {
  const int32_t n = State().restartCounter;
  // With a limit of 3, the counts 0 and 3 give false while 1, 2 and 4 give true.
  return n != 0 && n != limit;
}

// Sets the paused flag and takes away input and throttle, but does not touch the time scale: a
// lesson that freezes time sets it and restores it itself. Without a mode or core it does nothing.
void CareerOnboarding::PauseGame(GameMode* mode) {
  if (!mode || !mode->gameCore) return;
  mode->gameCore->isPaused(true);
  mode->gameCore->allowPlayerInput = false;
  mode->gameCore->allowPlayerToThrottle = false;
  if (HUDGame* hud = State().activeHUD.Get())
    if (hud->raceButtonHandler) hud->raceButtonHandler->ReleaseButtons();
  mode->gameInput.SetIsWaitingForInputToResume(true);
}

void CareerOnboarding::UnpauseGame(GameMode* mode) {
  if (!mode || !mode->gameCore) return;
  mode->gameCore->isPaused(false);
  mode->gameCore->allowPlayerInput = true;
  mode->gameCore->allowPlayerToThrottle = true;
  // Set to true here as well: the race is unpaused but holds until the player's next input, which
  // the jumping and nitro lessons wait for before they end.
  mode->gameInput.SetIsWaitingForInputToResume(true);
}

// A reference into the stored record, so callers must call VersionOnboarding::Save() after
// changing it.
ZarnNet::Glimra::UserData::Onboarding::Main& CareerOnboarding::mainData() { return VersionOnboarding::mainMenuData(); }

HUDGame* CareerOnboarding::activeHUD() { return State().activeHUD.Get(); }
// Handed out by reference because the lessons reset the counter through it.
int32_t& CareerOnboarding::restartCounter() { return State().restartCounter; }

std::vector<OnboardingEvent*> CareerOnboarding::events() {
  std::vector<OnboardingEvent*> out;
  for (auto& event : State().events) out.push_back(event.get());
  return out;
}

// Looks for an active event first and only then for one merely running, so a lesson still watching
// for its trigger does not hide a later one that is on show.
const OnboardingEvent* CareerOnboarding::currentEvent() {
  for (auto& event : State().events)
    if (event->IsActive()) return event.get();
  for (auto& event : State().events)
    if (event->running()) return event.get();
  return nullptr;
}

// Builds one line of fixed order, such as: onboarding variant 1 event JUMPING active yes overlay
// dim agent BottomLeft typed 12/40 and so on. Without an overlay the overlay and agent read "none"
// and the counts are 0.
std::string CareerOnboarding::StatusLine() {
  const OnboardingEvent* event = currentEvent();
  const OverlayOnboarding* o = OverlayOnboarding::current();
  std::string overlay = "none", agent = "none", say;
  int32_t typed = 0, total = 0, arrows = 0, copies = 0;
  if (o) {
    const OverlayOnboarding::Dimming d = o->dimming();
    overlay = d == OverlayOnboarding::Dimming::Dim ? "dim" : d == OverlayOnboarding::Dimming::Clear ? "clear" : "none";
    OverlayOnboarding::AgentPlacement place{};
    if (const OverlayUiAgent* a = o->shownAgent(&place)) {
      // Indexed by the placement's numeric value, so the names must stay in the same order as
      // AgentPlacement.
      static const char* names[] = {"BottomLeft", "BottomRight", "BottomLeftBubbleTops", "BottomRightBubbleTops"};
      agent = names[static_cast<size_t>(place)];
      typed = a->typed();
      total = a->characterCount();
      say = a->fullText();
    }
    arrows = o->shownArrows();
    copies = o->copies();
  }
  const HUDGame* hud = activeHUD();
  const bool hudArrows = hud && hud->onboardingArrows && hud->onboardingArrows->activeInHierarchy();
  bool pulse = false;
  // Goes through the scene's RectTransforms and finds the highlight by object name, so renaming
  // one of these objects turns "pulse" into "still", and the cost grows with the scene.
  for (engine::RectTransform* rt : engine::FindObjectsOfType<engine::RectTransform>(false)) {
    const std::string& name = rt->gameObject().name;
    if ((name == "RaceButtonGlow" || name == "CareerHighlight" || name == "RaceButtonHighlight") &&
        rt->gameObject().activeInHierarchy())
      pulse = true;
  }
  std::string line = "onboarding variant " + std::to_string(static_cast<int32_t>(VersionOnboarding::version()));
  line += std::string(" event ") + (event ? EventTypeName(event->type()) : "none");
  line += std::string(" active ") + (IsAnyOnboardingEventActive() ? "yes" : "no");
  line += " overlay " + overlay + " agent " + agent;
  line += " typed " + std::to_string(typed) + "/" + std::to_string(total);
  line += " arrows " + std::to_string(arrows) + " copies " + std::to_string(copies);
  line += " restarts " + std::to_string(State().restartCounter);
  line += std::string(" hudarrows ") + (hudArrows ? "shown" : "hidden");
  line += std::string(" racebutton ") + (pulse ? "pulse" : "still");
  // Comes last because the agent's text is free-form and is added without escaping; the fields
  // before it can still be split at spaces.
  line += " say \"" + say + "\"";
  return line;
}

}  // namespace Onboarding
