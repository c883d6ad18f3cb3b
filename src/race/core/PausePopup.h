#pragma once
// The in-race pause. RaceEscape records whether a race's level is loaded (the race core and the
// harnesses set it); Escape itself is the back key (ui/framework/BackButtonHandler.h), which
// reaches a race through its mode's back action.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/Popup.h"

class GameInput;

class RaceEscape {
 public:
  // The race core: true once a level has loaded, false when it unloads.
  static void SetRaceRunning(bool running);
  static bool raceRunning();
  static bool QuitsOnEscape() { return !raceRunning(); }
};

class AudioParticipant;
class RacePause;

// The pause popup over the race: its title, the keys, and the resume, restart and exit buttons
// ("ResumeButton", "RestartButton", "ExitButton"), with a rewind button ("RewindButton") while
// the race can be rewound. Each button, and the back key (resume), goes to the race's pause.
class PausePopup : public Popup<PausePopup> {
 public:
  engine::Button* resumeButton = nullptr;
  engine::Button* restartButton = nullptr;
  engine::Button* rewindButton = nullptr;
  engine::Button* exitButton = nullptr;
  engine::Text* keys = nullptr;
  // The pause this popup was opened for; null once it has let go.
  RacePause* pause = nullptr;

  void OnClickBackButton() override;
  void OnClickBack() override { OnClickBackButton(); }

  // Its template ("Menu/Popups/PausePopup").
  static engine::Handle<engine::GameObject> Build();

 protected:
  void OnDestroy() override;
};

// Stops the race's time and its sound effects while its popup shows; resume, restart and exit
// close it, each with the general click. Closed without leaving the race (resume, restart), the
// race's sounds resume for the current player. The mode opens it with the race's level id and
// zone tier.
class RacePause {
 public:
  RacePause() = default;
  RacePause(const RacePause&) = delete;
  RacePause& operator=(const RacePause&) = delete;
  ~RacePause();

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
  // The open popup, or null.
  PausePopup* popup() const { return popup_.Get(); }
  // The race waits, time stopped, until a race button is touched (its handler unpauses).
  void Resume();
  void Restart();
  void Exit();
  void Rewind();
  // Back to a fresh pause: its popup closed, its callbacks and race facts dropped.
  void Reset();

 private:
  friend class PausePopup;
  void Close();
  // Back into the race: its sounds resume.
  void ResumeAudio();
  bool open_ = false;
  engine::Handle<PausePopup> popup_;
  GameInput* input_ = nullptr;
};

// Registers the popups a race opens: the popup canvas, the standard popups, the login and store
// stand-ins and the pause popup. Again is harmless.
void RegisterRacePopups();

// The local participant's input, once per physics step: the nitro gauge refreshed, the race
// buttons cleared, the touch
// panel writes them again from this step's touches, then the action set's presses are merged
// on top (keyboard and game pads also drive races). Either source may be absent.
class RaceButtonHandler;
class PlayerInput;
void UpdateLocalRaceInput(GameInput& input, RaceButtonHandler* panel, const PlayerInput* actions);
