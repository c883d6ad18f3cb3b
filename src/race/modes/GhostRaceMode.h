#pragma once
// What the career and daily dash races share: the local rider against ghosts behind a gate that
// drops once the loading screen has gone, the restart hint, watching the rider's own run again
// from the end screen, and a podium preloaded behind the loading screen.
#include "core/Routine.h"
#include "foundation/promise/Promise.h"
#include "net/NetObjects.h"
#include "race/core/GameMode.h"

class LoadingScreen;
class PodiumPreloader;

template <class T>
class GhostRaceMode : public PlayMode<T> {
 public:
  bool isRestartAnimating = false;
  float lastTimer = 0;
  bool hasExitedReplay = false;
  // Recorded runs shown without a local rider.
  bool isSpectatingOnly = false;
  engine::RoutineHandle waitForGateDropRoutine;
  ReplayRef replayToWatch;
  PodiumPreloader* preloadedEndracePodium = nullptr;

  void WaitForGateDrop(bool isFirstStart);
  void AnimateRestartButton(bool animate);
  void OnCrash();
  void RestartFromReplay();

  void Update() override;
  void OnOpenPausePopup() override;
  void OnApplicationPause(bool pausing) override;

 protected:
  // Whether a watched race starts itself a second after the gate (without, the gate only lets the
  // rider throttle).
  virtual bool startsWatchedRaceAtGate() const { return false; }
  // The end of loading once every rider is in: the podium's riders load behind the loading
  // screen, then (whichever way that went) the race waits at the gate and `result` resolves as
  // the race is entered.
  void FinishLoading(const engine::Handle<engine::Component>& alive,
                     const engine::Handle<engine::Component>& screenAlive, Tessolt::Deferred<T*> result);
  // A restart's first steps: back from the end screen to racing, or the rider's own run to watch.
  void BeginRestart();
  // After the restart: a watched race starts again at once (true), names shown for
  // `nameTagDelay` s.
  bool RewatchAfterRestart(float nameTagDelay);
  // A raced restart's count, the restart hint from its start and the finish forgotten.
  void CountRestart();
  // False for a rider other than the one played; otherwise the line is told, the sound played and
  // the race buttons disabled.
  bool CrossFinishLine(Player& player);
  // A settled finish: the sections sync and the scores upload again, the screen takes input.
  template <class Screen>
  void SettleFinish(Screen* screen) {
    ZarnNet::Net().isSyncingAllowed = true;
    ZarnNet::Net().isAdDownloadingEnabled = true;
    if (screen) screen->SetInteractable(true);
    this->finishRaceRoutine = {};
    T& mode = static_cast<T&>(*this);
    if (mode.finish) mode.finish->settled = true;
    if (mode.onFinishSettled) mode.onFinishSettled(mode);
  }

 private:
  engine::Routine WaitForGateDropRoutine(bool isFirstStart);
};
