#pragma once
// The in-race pause. RaceEscape records whether a race's level is loaded (the race core and the
// harnesses set it); Escape itself is the back key (ui/framework/BackButtonHandler.h), which
// reaches a race through its mode's back action.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GameInput;

class RaceEscape {
 public:
  // The race core: true once a level has loaded, false when it unloads.
  static void SetRaceRunning(bool running);
  static bool raceRunning();
  static bool QuitsOnEscape() { return !raceRunning(); }
};

// Stops the race's time and its sound effects while it shows; resume, restart and exit close it,
// each with the general click. While open it draws a stand-in panel with the three buttons and
// the keys (Escape resumes, R restarts), and a rewind button while the race can be rewound. Closed without leaving the
// race (resume, restart), the race's sounds resume for the current player. The mode opens it with the race's level id
// and zone tier.

class AudioParticipant;

class PausePopup {
 public:
  std::function<void()> onRestart;
  std::function<void()> onExit;
  // Set while the race can be rewound: the popup's rewind button leaves it for the rewind view.
  std::function<void()> onRewind;
  // The mode's current player as the audio service knows it; empty or null: none.
  std::function<AudioParticipant*()> currentPlayerAudio;
  std::string levelId;
  int32_t zoneTier = -1;

  void Open(GameInput* input);
  bool isOpen() const { return open_; }
  // The race waits, time stopped, until a race button is touched (its handler unpauses).
  void Resume();
  void Restart();
  void Exit();
  void Rewind();

 private:
  void Close();
  // Back into the race: its sounds resume.
  void ResumeAudio();
  bool open_ = false;
  // Shared with the drawn panel, which goes once this is false or gone.
  std::shared_ptr<bool> shown_;
  GameInput* input_ = nullptr;
};

// The local participant's input, once per physics step: the nitro gauge refreshed, the race
// buttons cleared, the touch
// panel writes them again from this step's touches, then the action set's presses are merged
// on top (keyboard and game pads also drive races). Either source may be absent.
class RaceButtonHandler;
class PlayerInput;
void UpdateLocalRaceInput(GameInput& input, RaceButtonHandler* panel, const PlayerInput* actions);
