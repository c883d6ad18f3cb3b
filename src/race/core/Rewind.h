#pragma once
// The in-race rewind, owned by the game mode: the current participant's sled states recorded
// after every core step, and, while the view is open, one replay per participant to scrub
// along. Opening freezes the race (core paused, time scale 0); the player scrubs, then either
// rewinds (one rewind spent; the clock, the recording and the state pool all end at the restored
// state) or reverts to the present. Either way the race stays frozen until the next touch.
// The view (the HUD's) and the wallet are reached through the two small records below.
#include <cstdint>
#include <functional>
#include <map>

#include "core/Math.h"
#include "race/replay/Replay.h"
#include "race/participant/PlayerPhysicsStatePool.h"

class GameMode;
class Player;
class RaceCamera;

class Rewind {
 public:
  enum class RewindState : int32_t {
    CanRewind = 0,
    Disabled = 1,
    ErrorInvalidPosition = 2,
    ErrorTooCloseToStart = 3,
    ErrorNoRewinds = 4,
  };
  // No rewinding to the first second, nor to the last second before a finish.
  static constexpr float minTimeFromStart = 1.0f;
  static constexpr float minTimeBeforeFinish = 1.0f;
  // A moment this close to a crashing snapshot is no place to resume from.
  static constexpr float crashDistance = 0.25f;

  // The rewind view. Each may be unset (no view: the slider sits at the present).
  struct View {
    std::function<void()> show, hide;
    std::function<float()> position;  // the slider, 0..1
    std::function<void(float)> setPosition;
  };
  // The wallet's rewinds; unset, the game's wallet.
  struct Rewinds {
    std::function<int64_t()> amount;
    std::function<void(int64_t)> spend;
  };

  bool isShowing = false;
  float displayTime = 0;
  bool isCrashing = false;
  engine::Vector3 currentCameraOffset;
  std::map<Player*, ReplayRef> playerReplaysDict;
  PlayerPhysicsStatePool physicsStatePool;
  View view;
  Rewinds rewinds;
  // Opened from the end-of-race screen: a rewind closes that screen, a revert brings it back.
  bool openedFromEndRaceMenu = false;
  // What the last scrub showed: the current participant's place and whether its run had finished.
  int shownPlace = 1;
  bool shownFinished = false;

  explicit Rewind(GameMode& mode) : mode_(mode) {}

  // Every fixed step after the race core's step.
  void Record();
  // The mode's restart: every state dropped.
  void ResetRecording();
  bool canOpen() const { return !isShowing; }
  void Open();
  // Per frame while open: scrubs to the slider's moment of the current participant's run.
  void Tick();
  void Tick(float time);
  RewindState GetAvailableState() const;
  bool canRewind() const { return GetAvailableState() == RewindState::CanRewind; }
  bool IsValidRaceTime(float time) const;
  // Where the slider rests for a released position: on a recorded state, or at 1 (the present).
  float GetClosestValidScrollPosition(float position);
  void RewindToPositionAndClose();
  void RevertToCurrentPositionAndClose();
  void GoBackToRace();

 private:
  RaceCamera* camera() const;
  // The current participant's replay: its replay driver's, else its recording.
  ReplayRef OwnReplay(const Player& p) const;
  ReplayRef ScrubReplayOfCurrent() const;
  void InitReplays();
  int64_t rewindAmount() const;
  // The scrub's arrow towards the rival furthest along (at `target`, `furthest` along the track).
  void UpdateRivalArrow(bool finished, float furthest, engine::Vector3 target, engine::Vector3 mine);

  GameMode& mode_;
};
