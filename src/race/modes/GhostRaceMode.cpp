/*
 * Carries a race against ghosts from the end of loading to the finish line. FinishLoading readies
 * the podium, restarts the core and starts the gate routine, which ends by freeing the throttle or
 * by starting a watched race. BeginRestart, RewatchAfterRestart, CountRestart and CrossFinishLine
 * are steps left for the deriving mode to call at the right moment. The isWatchingReplay and
 * hasExitedReplay flags tell those steps whether the rider is racing or watching.
 */
#include "race/modes/GhostRaceMode.h"

#include <memory>
#include <optional>
#include <vector>

#include "core/Time.h"
#include "level/builder/Level.h"
#include "race/core/EndRaceScreen.h"
#include "race/core/hud/HUD.h"
#include "race/modes/CareerMode.h"
#include "race/modes/DailyDashMode.h"
#include "race/modes/RestartHint.h"
#include "race/participant/Player.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/replay/PlayerReplay.h"
#include "ui/framework/LoadingScreen.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Stats.h"

namespace {
HUDGame* RacingHud() { return HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr; }
}  // namespace

template <class T>
void GhostRaceMode<T>::WaitForGateDrop(bool isFirstStart) {
  // A gate routine left from an earlier start is stopped first, so two of them can't both free the
  // throttle or start the race.
  if (waitForGateDropRoutine) this->StopRoutine(waitForGateDropRoutine);
  waitForGateDropRoutine = this->StartRoutine(WaitForGateDropRoutine(isFirstStart));
}

template <class T>
engine::Routine GhostRaceMode<T>::WaitForGateDropRoutine(bool isFirstStart) {
  this->gameCore->allowPlayerToThrottle = false;
  co_await engine::WaitForSeconds{0.25f};
  // Sampled once, after the short wait; a later change of isWatchingReplay does not affect this
  // pass through the routine.
  const bool watching = startsWatchedRaceAtGate() && this->isWatchingReplay;
  if (isFirstStart && LoadingScreen::hasInstance()) {
    // Waits while the loading screen shows. A raced start also waits while the race HUD is hidden;
    // a watched one skips that test, and a missing HUD counts as ready.
    auto waiting = [watching] {
      LoadingScreen* screen = LoadingScreen::weakInstance();
      if (screen && screen->isShowing()) return true;
      if (watching) return false;
      HUDGame* racing = RacingHud();
      return racing && racing->isHidden();
    };
    auto done = [waiting] { return !waiting(); };
    co_await engine::WaitUntil{done};
  }
  if (watching) {
    co_await engine::WaitForSeconds{1.0f};
    this->gameCore->StartRace();
  } else {
    this->gameCore->allowPlayerToThrottle = true;
  }
  waitForGateDropRoutine = {};
}

template <class T>
void GhostRaceMode<T>::AnimateRestartButton(bool animate) {
  RestartHint::Animate(animate, isRestartAnimating);
}

template <class T>
void GhostRaceMode<T>::OnCrash() {
  if (this->trickDetector) this->trickDetector->OnCrash();
  ++this->sessionCrashes;
}

template <class T>
void GhostRaceMode<T>::RestartFromReplay() {
  // BeginRestart looks at hasExitedReplay first and would turn watching off again, so the flag is
  // cleared before the restart.
  hasExitedReplay = false;
  this->isWatchingReplay = true;
  this->Restart();
}

template <class T>
void GhostRaceMode<T>::Update() {
  PlayMode<T>::Update();
  if (this->isLoaded) RestartHint::Update(*this, lastTimer, isRestartAnimating);
}

template <class T>
void GhostRaceMode<T>::OnOpenPausePopup() {
  PlayMode<T>::OnOpenPausePopup();
  if (PlayerData().stats.isLoaded) PlayerData().stats.Save();
}

template <class T>
void GhostRaceMode<T>::OnApplicationPause(bool pausing) {
  PlayMode<T>::OnApplicationPause(pausing);
  if (PlayerData().stats.isLoaded) PlayerData().stats.Save();
}

template <class T>
void GhostRaceMode<T>::FinishLoading(const engine::Handle<engine::Component>& alive,
                                     const engine::Handle<engine::Component>& screenAlive,
                                     Tessolt::Deferred<T*> result) {
  T* mode = static_cast<T*>(this);
  auto endLoading = [mode, alive, screenAlive, result] {
    // The captured mode is a plain pointer, so the handle is tested before the first use in each
    // deferred step.
    if (!alive) return;
    LoadingScreen* screen = screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr;
    if (mode->preloadedEndracePodium) mode->preloadedEndracePodium->DeactivateRiders();
    mode->IncreaseAttemptsOnCurrentTrack();
    mode->gameCore->Restart();
    mode->WaitForGateDrop(true);
    mode->isLoaded = true;
    mode->respawnBehindGateTime = engine::Time::realtimeSinceStartup();
    RaceEscape::SetRaceRunning(true);
    auto enter = [mode, alive] {
      if (!alive) return;
      Audio::OnEnterRace(mode->level);
      Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 4, true, 0);
      if (!mode->isSpectatingOnly)
        if (RaceCamera* camera = mode->raceCamera()) camera->PlayStartAnimation();
    };
    if (screen) {
      // The callback is added before OnFinishedLoading so it is in place when the screen reports
      // the entry. The result resolves without waiting for it.
      screen->AddOnRaceEntered(enter);
      screen->OnFinishedLoading();
    } else {
      enter();
    }
    result.Resolve(mode);
  };
  if (PodiumPreloader* podium = preloadedEndracePodium) {
    std::vector<PodiumPreloader::RiderEquipment> riders;
    for (Player* p : this->players)
      if (p->type == Player::Type::Replay) riders.push_back(p->equipment);
    // Stays empty when the current rider is itself a replay, so the podium then gets only the
    // ghosts' equipment.
    std::optional<PodiumPreloader::RiderEquipment> me;
    if (this->currentPlayer() && this->currentPlayer()->type == Player::Type::Local)
      me = this->currentPlayer()->equipment;
    podium->LoadRiders(me, &riders, this->level).Finally(endLoading);
  } else {
    endLoading();
  }
}

template <class T>
void GhostRaceMode<T>::BeginRestart() {
  if (hasExitedReplay) {
    hasExitedReplay = false;
    this->isWatchingReplay = false;
  } else if (this->isWatchingReplay && replayToWatch && this->currentPlayer()) {
    Player* me = this->currentPlayer();
    if (!me->replay) me->replay = std::make_unique<PlayerReplay>();
    // Playback gets a new Replay copied from replayToWatch, not the kept object itself.
    me->replay->Init(me, std::make_shared<Replay>(*replayToWatch));
  }
  if (Player* me = this->currentPlayer())
    me->type = this->isWatchingReplay ? Player::Type::Replay : Player::Type::Local;
  this->ShowNameTags();
}

template <class T>
bool GhostRaceMode<T>::RewatchAfterRestart(float nameTagDelay) {
  if (!this->isWatchingReplay) return false;
  HUD::instance()->ShowSpectator(this, this->players.size() > 1);
  this->gameCore->StartRace();
  this->HideNameTags(nameTagDelay);
  return true;
}

template <class T>
void GhostRaceMode<T>::CountRestart() {
  lastTimer = 0;
  AnimateRestartButton(false);
  this->respawnBehindGateTime = engine::Time::realtimeSinceStartup();
  ++this->sessionRestarts;
  // The finish belongs to the deriving class, so every T used with this template needs a
  // resettable member of that name.
  static_cast<T&>(*this).finish.reset();
}

template <class T>
bool GhostRaceMode<T>::CrossFinishLine(Player& player) {
  if (&player != this->currentPlayer()) return false;
  // The qualified call bypasses virtual dispatch, so an override in the deriving mode that calls
  // this method is not entered again.
  GameMode::OnCrossedFinishLine(player);
  this->PlayCrossedFisishLineSound();
  if (HUDGame* racing = RacingHud()) {
    racing->isRestartButtonEnabled(false);
    racing->isPauseButtonEnabled(false);
    racing->isRewindButtonEnabled(false);
  }
  return true;
}

// The template's bodies live in this source file, so another mode built on it needs its own
// instantiation here or it will not link.
template class GhostRaceMode<CareerMode>;
template class GhostRaceMode<DailyDashMode>;
