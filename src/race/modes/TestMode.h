#pragma once
// The developer test race ("GameModes/TestMode", start location 2): a generated level, the local
// rider alone (its target of computer riders is 0); throttle or Go starts it, and 2 s after any
// rider's finish the race HUD hides and the mode goes back to the menus.
#include <optional>

#include "level/LevelData.h"
#include "race/core/GameMode.h"

class TestMode : public TypedGameMode<TestMode> {
 public:
  static constexpr const char* kTemplateName = "TestMode";
  static constexpr int kTargetComputerRiders = 0;
  static constexpr float kFinishStepSeconds = 2;

  static void RegisterTemplate();
  // A generated level; with `randomEnvironment` in the forest, Sweden or Norway, drawn.
  static Tessolt::Promise<TestMode*> LoadGame(bool randomEnvironment);
  static Tessolt::Promise<TestMode*> LoadGame(const LevelDataRef& levelData);

  void OnBackButton() override {}
  void OnCrossedFinishLine(Player& player) override;
  void OnRestart(float distanceTraveled) override;

 protected:
  void Update() override;

 private:
  std::optional<float> finishStepAt_;
};
