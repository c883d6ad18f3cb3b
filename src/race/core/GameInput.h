#pragma once
// The race's input flags: the touch panel (RaceButtonHandler) and the action set (PlayerInput)
// write them, the local participant reads them once per physics step and clears the race
// buttons again, so a button counts only while it is held. Each setter stores its value only
// while its gate is open; a closed gate leaves the flag false.
#include <functional>
#include <initializer_list>

#include "core/Math.h"
// The gates the setters check (GameCoreGates).
#include "race/participant/RaceCoreState.h"
#include "race/RaceServices.h"

class PlayerInput;

// The nitro rule's questions are RaceServices::nitroAllowance.

class GameInput {
 public:
  // Gates: none (outside a race) opens both.
  bool isInputOn() const { return !core || core->allowPlayerInput; }
  bool allowPlayerToThrottle() const { return !core || core->allowPlayerToThrottle; }
  bool startRace() const { return throttle_ || go_ || nitro_; }

  bool throttle() const { return throttle_; }
  bool brake() const { return brake_; }
  bool leanLeft() const { return leanLeft_; }
  bool leanRight() const { return leanRight_; }
  bool leanUp() const { return leanUp_; }
  bool leanDown() const { return leanDown_; }
  bool restart() const { return restart_; }
  bool pause() const { return pause_; }
  bool isWaitingForInputToResume() const { return isWaitingForInputToResume_; }
  bool isResuming() const { return isResuming_; }
  bool go() const { return go_; }
  bool whip() const { return whip_; }
  bool nitro() const { return nitro_; }
  engine::Vector2 Lean() const { return lean_; }

  void SetThrottle(bool v) { throttle_ = v && allowPlayerToThrottle(); }
  void SetGo(bool v) { go_ = v && allowPlayerToThrottle(); }
  void SetBrake(bool v) { brake_ = v && isInputOn(); }
  void SetLeanLeft(bool v) { leanLeft_ = v && isInputOn(); }
  void SetLeanRight(bool v) { leanRight_ = v && isInputOn(); }
  void SetLeanUp(bool v) { leanUp_ = v && isInputOn(); }
  void SetLeanDown(bool v) { leanDown_ = v && isInputOn(); }
  void SetRestart(bool v) { restart_ = v && isInputOn(); }
  void SetPause(bool v) { pause_ = v && isInputOn(); }
  void SetIsWaitingForInputToResume(bool v) { isWaitingForInputToResume_ = v && isInputOn(); }
  void SetIsResuming(bool v) { isResuming_ = v && isInputOn(); }
  void SetWhip(bool v) { whip_ = v && isInputOn(); }
  // Burning nitro always accelerates: an accepted press sets throttle too.
  void SetNitro(bool v);
  void SetLean(engine::Vector2 v) { lean_ = v; }

  // Go, whip, throttle, brake, the four leans, nitro and the analogue lean; restart, pause
  // and the resume flags stay.
  void ClearRaceButtons();
  // Ends a wait for input to resume: the flag off and the engine's time scale back to 1.
  void Unpause();
  void SetGameCore(const GameCoreGates* c) { core = c; }
  bool HasRaceStarted() const { return core && core->hasRaceStarted; }

  // Raises the flags the action set presses (never lowers one). Nothing while a core refuses
  // player input. Restart and pause count on the press only: one press is one request, however
  // many steps it is held. The local participant calls it after the touch panel has written.
  void UpdateControllerInput(const PlayerInput& playerInput);

  // The value of largest magnitude, from 0; on equal magnitudes the earlier one.
  static float AbsMax(std::initializer_list<float> values);

  const GameCoreGates* core = nullptr;

 private:
  bool throttle_ = false;
  bool brake_ = false;
  bool leanLeft_ = false, leanRight_ = false, leanUp_ = false, leanDown_ = false;
  bool restart_ = false;
  bool pause_ = false;
  bool isWaitingForInputToResume_ = false;
  bool isResuming_ = false;
  bool go_ = false;
  bool whip_ = false;
  bool nitro_ = false;
  engine::Vector2 lean_{0, 0};
  // The action set's restart and pause as the last merge saw them.
  bool restartHeld_ = false, pauseHeld_ = false;
};
