#include "menus/onboarding/CareerOnboarding.h"

#include <cmath>
#include <functional>

#include "core/Log.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "menus/onboarding/VersionOnboarding.h"
#include "race/core/GameMode.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/modes/CareerMode.h"
#include "race/participant/Player.h"
#include "race/sled/Snowmobile.h"

namespace Onboarding {

namespace {

struct Registry {
  engine::Handle<HUDGame> activeHUD;
  // In insertion order, which is the order they are asked.
  std::vector<std::unique_ptr<OnboardingEvent>> events;
  int32_t restartCounter = 0;
  OnboardingEventType lastStarted = OnboardingEventType::HUD;
  bool anyStarted = false;
};
Registry& State() {
  static Registry registry;
  return registry;
}

// The racing HUD's picture of the race buttons, which the lessons switch off while the overlay's
// copies stand in for them.
void SetHudCamera(HUDGame* hud, bool on) {
  if (hud && hud->safeArea) hud->safeArea->gameObject().SetActive(on);
}

bool HudShowing() {
  HUDGame* hud = State().activeHUD.Get();
  return hud && hud->gameObject().activeInHierarchy() && !hud->isHidden();
}

Player* CurrentPlayer(const GameMode* mode) { return mode ? mode->currentPlayer() : nullptr; }

bool PlayerCrashing(const GameMode* mode) {
  const Player* p = CurrentPlayer(mode);
  return p && p->isCrashing();
}

}  // namespace

const char* EventTypeName(OnboardingEventType type) {
  switch (type) {
    case OnboardingEventType::HUD: return "HUD";
    case OnboardingEventType::JUMPING: return "JUMPING";
    case OnboardingEventType::NITRO: return "NITRO";
    case OnboardingEventType::REWIND: return "REWIND";
    case OnboardingEventType::WATER: return "WATER";
    case OnboardingEventType::NitroReminder: return "NitroReminder";
    case OnboardingEventType::OtherModes: return "OtherModes";
  }
  return "?";
}

namespace RaceFacts {
bool IsCareer(const GameMode* mode) { return mode && mode->gameModeType() == GameModeType::Career; }
int32_t Zone(const GameMode* mode) {
  const auto* career = dynamic_cast<const CareerMode*>(mode);
  return career ? career->currentPlayingZoneNumber : 0;
}
int32_t TrackNumber(const GameMode* mode) {
  const auto* career = dynamic_cast<const CareerMode*>(mode);
  return career ? career->zoneTrackNumber : 0;
}
std::string LevelName(const GameMode* mode) {
  if (!mode || !mode->level || !mode->level->levelData || !mode->level->levelData->meta) return {};
  const LevelMeta& meta = *mode->level->levelData->meta;
  if (meta.id && IsCareer(mode) && Zone(mode) == kLessonZone)
    for (const LessonTrack& lesson : kLessonTracks)
      if (*meta.id == lesson.levelId) return lesson.name;
  return meta.name ? *meta.name : std::string();
}
bool StartsWith(const std::string& text, const char* prefix) { return std::string_view(text).starts_with(prefix); }
}  // namespace RaceFacts

// ---------------------------------------------------------------- trigger zones

bool TutorialTriggerZone::Check(int32_t value) {
  const bool inside = startVal <= value && value <= endVal;
  if (inside && !lastResult) activationTime = engine::Time::realtimeSinceStartup();
  if (!inside) activationTime = -1;
  lastResult = inside;
  return inside;
}

float TutorialTriggerZone::activeTime() const {
  return activationTime > 0 ? engine::Time::realtimeSinceStartup() - activationTime : 0.0f;
}

// ---------------------------------------------------------------- the events' contract

void OnboardingEvent::Initialize(HUDGame* hud) {
  gameHUD = engine::Handle<HUDGame>(hud);
  mode = engine::Handle<GameMode>(GameMode::current());
}

void OnboardingEvent::Shutdown() {
  if (GameMode* m = mode.Get()) m->StopRoutine(routine_);
  routine_ = {};
}

void OnboardingEvent::Activate() {
  GameMode* m = mode.Get();
  if (!m) return;
  m->StopRoutine(routine_);
  State().lastStarted = type();
  State().anyStarted = true;
  routine_ = m->StartRoutine(Run());
}

// ---------------------------------------------------------------- the controls' arrows

bool OnboardingHUD::IsCorrectTrack() const {
  const GameMode* m = mode.Get();
  return RaceFacts::IsCareer(m) && RaceFacts::StartsWith(RaceFacts::LevelName(m), hudTutorialTrack);
}

bool OnboardingHUD::WantsToActivate() {
  return IsCorrectTrack() && !CareerOnboarding::RestartCounterCheck(3) && !PlayerCrashing(mode.Get());
}

engine::Routine OnboardingHUD::Run() {
  if (HUDGame* hud = gameHUD.Get()) hud->ShowOnboardingArrows(true);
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
  return RaceFacts::StartsWith(RaceFacts::LevelName(mode.Get()), jumpTutorialTrack);
}

bool OnboardingJumping::WantsToActivate() {
  if (!IsCorrectTrack() || PlayerCrashing(mode.Get())) return false;
  return !CareerOnboarding::mainData().hasSeenJumpingOnboarding || CareerOnboarding::restartCounter() >= 5;
}

bool OnboardingJumping::WantToHideRestartButton() const {
  const GameMode* m = mode.Get();
  return RaceFacts::IsCareer(m) && RaceFacts::Zone(m) == 1 && !CareerOnboarding::mainData().hasSeenJumpingOnboarding &&
         IsCorrectTrack();
}

engine::Routine OnboardingJumping::Run() {
  isActive = false;
  if (HUDGame* hud = gameHUD.Get()) hud->isRestartButtonEnabled(false);
  std::vector<TutorialTriggerZone> pits = PitZones();
  if (OverlayOnboarding* o = OverlayOnboarding::Show()) o->DisableEverything();
  bool forceRestart = true;
  // Watching: stuck for a second in a pit with the band down, or past the release distance.
  for (;;) {
    const Player* p = CurrentPlayer(mode.Get());
    bool go = false;
    if (p) {
      const float travelled = p->distanceTraveled();
      const auto d = static_cast<int32_t>(travelled);
      const bool bandDown = p->physics && p->physics->snowmobile && !p->physics->snowmobile->isRearBandInAir;
      for (TutorialTriggerZone& pit : pits) {
        pit.Check(d);
        if (pit.activeTime() >= 1.0f && bandDown) go = true;
      }
      if (travelled >= kReleaseDistance) {
        go = true;
        forceRestart = false;
      }
    }
    if (go) break;
    co_await engine::WaitForSecondsRealtime{0.2f};
  }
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
  if (hud) hud->isRestartButtonEnabled(true);
  engine::GameObject* stick = buttons && buttons->leanVStick ? &buttons->leanVStick->gameObject() : nullptr;
  if (!stick && buttons && buttons->leanLeft) stick = &buttons->leanLeft->gameObject();
  engine::Time::SetTimeScale(0);
  auto tapped = std::make_shared<bool>(false);
  if (o) {
    if (stick) {
      OverlayOnboarding::Clone& copy =
          o->CloneOnTop(*stick, OverlayOnboarding::HighlightType::Circle, engine::Vector3{0.1f, 0.1f, 0});
      if (engine::GameObject* c = copy.copy.Get())
        o->ShowArrow(&c->transform(), 270, {0, 200, 0}, OverlayOnboarding::ArrowColor::Yellow);
    }
    engine::Handle<OverlayOnboarding> overlay(o);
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
  auto isTapped = [tapped, this] { return *tapped || !mode.Get() || OverlayOnboarding::IsDestroyed(); };
  co_await engine::WaitUntil(isTapped);

  auto stepEnded = std::make_shared<bool>(false);
  o = OverlayOnboarding::current();
  if (forceRestart && o && buttons && buttons->restart) {
    // Stuck in a pit: the restart hint. The press first ends the lesson (the race input is
    // blocked while paused), then restarts the race.
    engine::Handle<OverlayOnboarding> overlay(o);
    o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomLeft, OverlayOnboarding::AgentPose::ArmPoint,
                 OverlayOnboarding::AgentType::ClosedMouth, "Onboarding/Career/Jumping2");
    engine::Handle<HUDGame> hudHandle(hud);
    OverlayOnboarding::Clone& copy = o->CloneOnTop(
        buttons->restart->gameObject(), OverlayOnboarding::HighlightType::Circle, engine::Vector3{0.1f, 0.1f, 0},
        [](engine::Transform& c) {
          for (engine::Button* b : c.gameObject().GetComponentsInChildren<engine::Button>(true)) b->gameObject().SetActive(true);
        },
        [alive = std::weak_ptr<bool>(alive_), this, overlay, hudHandle, stepEnded] {
          if (alive.expired() || *stepEnded) return;
          if (OverlayOnboarding* ov = overlay.Get()) ov->DisableEverything();
          *stepEnded = true;
          // The passed-on press was refused while the race was frozen: the lesson ends first,
          // then the press is made again and restarts the race.
          Finish();
          if (HUDGame* h = hudHandle.Get()) h->OnClickRestart();
        });
    if (engine::GameObject* c = copy.copy.Get())
      o->ShowArrow(&c->transform(), 0, {-200, 0, 0}, OverlayOnboarding::ArrowColor::Yellow);
    auto ended = [stepEnded, this] { return *stepEnded || !mode.Get() || OverlayOnboarding::IsDestroyed(); };
    co_await engine::WaitUntil(ended);
    if (!*stepEnded) Finish();
    co_return;
  }
  // Past the release distance: straight back to the race.
  SetHudCamera(hud, true);
  CareerOnboarding::UnpauseGame(mode.Get());
  OverlayOnboarding::Hide(true);
  isActive = false;
  auto resumed = [this] {
    GameMode* gm = mode.Get();
    return !gm || !gm->gameInput.isWaitingForInputToResume();
  };
  co_await engine::WaitUntil(resumed);
  Finish();
}

void OnboardingJumping::Finish() {
  isActive = false;
  engine::Time::SetTimeScale(1);
  OverlayOnboarding::Hide(true);
  CareerOnboarding::restartCounter() = 0;
  auto& main = CareerOnboarding::mainData();
  if (!main.hasSeenJumpingOnboarding) {
    main.hasSeenJumpingOnboarding = true;
    VersionOnboarding::Save();
  }
  if (GameMode* m = mode.Get()) {
    if (m->gameCore && m->gameCore->isPaused()) CareerOnboarding::UnpauseGame(m);
    m->gameInput.Unpause();
  }
  SetHudCamera(gameHUD.Get(), true);
  routine_ = {};
}

// ---------------------------------------------------------------- the registry

void CareerOnboarding::Initialize(HUDGame* hud) {
  Registry& r = State();
  r.restartCounter = 0;
  r.activeHUD = engine::Handle<HUDGame>(hud);
  r.events.clear();
  r.anyStarted = false;
  r.events.push_back(std::make_unique<OnboardingHUD>());
  r.events.push_back(std::make_unique<OnboardingJumping>());
  for (auto& event : r.events) event->Initialize(hud);
}

void CareerOnboarding::Shutdown() {
  Registry& r = State();
  r.restartCounter = 0;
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

void CareerOnboarding::OnPlayerCrash() { ShowOnboardingIfNeeded(); }

void CareerOnboarding::ShowOnboardingIfNeeded() {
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
  const OnboardingEvent* rewind = Find(OnboardingEventType::REWIND);
  if (!rewind) return false;
  const GameMode* m = rewind->mode.Get();
  return m && RaceFacts::IsCareer(m) && RaceFacts::Zone(m) == 1 && !mainData().hasSeenRewindOnboarding;
}

bool CareerOnboarding::WantToHideNitroButton() {
  const OnboardingEvent* nitro = Find(OnboardingEventType::NITRO);
  if (!nitro) return false;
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
  return n != 0 && n != limit;
}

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
  mode->gameInput.SetIsWaitingForInputToResume(true);
}

ZarnNet::Glimra::UserData::Onboarding::Main& CareerOnboarding::mainData() { return VersionOnboarding::mainMenuData(); }

HUDGame* CareerOnboarding::activeHUD() { return State().activeHUD.Get(); }
int32_t& CareerOnboarding::restartCounter() { return State().restartCounter; }

std::vector<OnboardingEvent*> CareerOnboarding::events() {
  std::vector<OnboardingEvent*> out;
  for (auto& event : State().events) out.push_back(event.get());
  return out;
}

const OnboardingEvent* CareerOnboarding::currentEvent() {
  for (auto& event : State().events)
    if (event->IsActive()) return event.get();
  for (auto& event : State().events)
    if (event->running()) return event.get();
  return nullptr;
}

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
  line += " say \"" + say + "\"";
  return line;
}

}  // namespace Onboarding
