#pragma once
// The in-race pause. RaceEscape records whether a race's level is loaded (the race core and the
// harnesses set it); Escape itself is the back key (ui/framework/BackButtonHandler.h), which
// reaches a race through its mode's back action. RacePause is the race's side of a pause: the
// frozen time and sounds, and the resume, restart, rewind and leave the popup's buttons ask for.
// The popup itself is the menus' (RaceServices::openPausePopup), seen here as PausePopupView.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GameInput;
class GameMode;

class RaceEscape {
 public:
  // The race core: true once a level has loaded, false when it unloads.
  static void SetRaceRunning(bool running);
  static bool raceRunning();
  static bool QuitsOnEscape() { return !raceRunning(); }
};

class AudioParticipant;
class RacePause;

// The pause popup as the race sees it.
class PausePopupView {
 public:
  virtual ~PausePopupView();
  // Lets go of its pause (its buttons do nothing more) and closes; `immediate` skips the
  // animation.
  virtual void ClosePause(bool immediate) = 0;
};

// Stops the race's time and its sound effects and hides the racing HUD while its popup shows;
// resume, restart, rewind and leave close it, each with the general click. Closed by a resume,
// the race waits for the player's next input, its HUD back with the control settings applied and
// its sounds resumed for the current player. The mode opens it with the race's level id and zone
// tier.
class RacePause {
 public:
  RacePause() = default;
  RacePause(const RacePause&) = delete;
  RacePause& operator=(const RacePause&) = delete;
  ~RacePause();

  // The race paused; null for a pause without one (its popup shows no race's facts).
  GameMode* mode = nullptr;
  // Whether the race may restart now; empty: it may. A restart refused plays only the click.
  std::function<bool()> canRestart;
  std::function<void()> onRestart;
  std::function<void()> onExit;
  // Set while the race can be rewound: the popup's rewind button leaves it for the rewind view.
  std::function<void()> onRewind;
  // The mode's current player as the audio service knows it; empty or null: none.
  std::function<AudioParticipant*()> currentPlayerAudio;
  std::string levelId;
  int32_t zoneTier = -1;

  // Freezes the race and opens the popup (RaceServices::openPausePopup; without it none shows).
  void Open(GameInput* input);
  bool isOpen() const { return open_; }
  // The open popup, or null.
  PausePopupView* popup() const { return popup_; }
  // The race waits, time stopped, until a race button is touched (its handler unpauses).
  void Resume();
  void Restart();
  void Exit();
  void Rewind();
  // Closed without a choice (a tutorial took over): as a resume.
  void Dismiss() { Resume(); }
  // Back to a fresh pause: its popup closed, its callbacks and race facts dropped.
  void Reset();
  // The popup's own: it is gone.
  void PopupGone(const PausePopupView& popup);

 private:
  void Close();
  // Back into the race: its HUD and sounds.
  void ResumePresentation();
  bool open_ = false;
  PausePopupView* popup_ = nullptr;
  GameInput* input_ = nullptr;
};

// Registers the popups a race opens: the popup canvas, the standard popups and the login and
// store stand-ins (the pause popup is the menus'). Again is harmless.
void RegisterRacePopups();

// The local participant's input, once per physics step: the nitro gauge refreshed, the race
// buttons cleared, the touch
// panel writes them again from this step's touches, then the action set's presses are merged
// on top (keyboard and game pads also drive races). Either source may be absent.
class RaceButtonHandler;
class PlayerInput;
void UpdateLocalRaceInput(GameInput& input, RaceButtonHandler* panel, const PlayerInput* actions);
