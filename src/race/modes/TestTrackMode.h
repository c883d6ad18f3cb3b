#pragma once
// The editor's test race of a level by its metadata ("GameModes/TestTrackMode"): the local rider
// (none when only watching) against every replay of the level, behind a gate that opens 0.25 s
// after loading or a restart and drops at the first throttle, Go or nitro (a watched race starts
// itself a second later). Syncing and advert downloads stay off while it runs. Once the rider has
// stopped after the finish line it goes back to the menus, the menu background loaded again and
// the save sections downloaded.
#include <memory>
#include <string>

#include "core/Routine.h"
#include "foundation/promise/Promise.h"
#include "level/LevelMeta.h"
#include "race/core/GameMode.h"

namespace LevelEditor {

class TestTrackMode : public PlayMode<TestTrackMode> {
 public:
  static constexpr const char* kTemplateName = "TestTrackMode";
  static constexpr const char* kModeLabel = "<b>TEST</b>\n<#ECA34B>MODE</color>";
  static constexpr float kGateSeconds = 0.25f;
  static constexpr float kWatchedStartSeconds = 1.0f;

  engine::RoutineHandle waitForGateDropRoutine;

  static void RegisterTemplate();
  // From the menus: the menu background unloaded, the loading screen (the test mode's label, the
  // level's name), then the race behind it. A failure unstashes the menus and opens the generic
  // error popup with its message; the loading screen closes either way.
  static void StartGame(const std::shared_ptr<LevelMeta>& meta, const Equipment& equipment);
  // Loads the level by the metadata's id and its riders; a failure destroys the mode and rejects
  // with the message.
  static Tessolt::Promise<> LoadGame(const std::shared_ptr<LevelMeta>& meta, const Equipment& equipment);

  void OnBackButton() override {}
  GameModeType gameModeType() const override { return GameModeType::Unknown; }
  PauseExitAction pauseExitAction() const override { return PauseExitAction::Exit; }
  void OnRestart(float distanceTraveled) override;
  void ExitToMenu() override;
  engine::Routine DelayedFinishRace() override;

  // Stops a running gate and starts it again.
  void StartGate();

 private:
  engine::Routine GateRoutine();
  void FinishLoading(Tessolt::Deferred<> result);
};

}  // namespace LevelEditor
