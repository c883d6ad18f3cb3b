#pragma once
// The author's test drive of the draft: a race mode and an edit mode at once. Entering builds the
// draft's current track as a level under the editor and puts the player's sled on it; the race
// starts on the first throttle. The drive may start at the start line, at a chosen x or at a
// recorded moment of the last drive, and its physics states are recorded every 0.1 s so a later
// drive can start from any of them. Leaving keeps a drive of more than 10 units as a replay of
// the draft and returns to the edit mode the author came from.
#include <memory>
#include <optional>

#include "core/Math.h"
#include "core/Routine.h"
#include "foundation/promise/Promise.h"
#include "menus/editor/Editor.h"
#include "race/core/GameMode.h"
#include "race/participant/PlayerPhysicsStatePool.h"

class LevelData;

namespace LevelEditor {

class EditorTestMode : public GameMode, public IEditMode {
 public:
  // Units per second of the default flying start.
  static constexpr float customStartPositionSpeed = 3.0f;
  // Half the sled's length: a chosen x is where the sled's middle stands.
  static constexpr float sledHalfLength = 1.5677345f;
  static constexpr float startLift = 0.2f;
  static constexpr int startSettleSteps = 10;
  // The restart's own throttle does not start the race.
  static constexpr float restartThrottleDelay = 0.1f;
  // A drive must travel further than this to be kept.
  static constexpr float minKeptDistance = 10.0f;
  static constexpr float fadeInDelay = 0.5f;

  Editor* editor = nullptr;
  bool hasSelectedCustomStartPosition = false;
  bool useCustomStartPositionFromPhysicsState = false;
  bool isFlyingStartEnabled = false;
  float customStartPositionReplayTime = 0;
  engine::Vector3 customStartPosition;
  std::unique_ptr<PlayerPhysicsStatePool> physicsStatePool = std::make_unique<PlayerPhysicsStatePool>();
  float restartTime = 0;
  // The last entry's level could not be built: the mode waits for the error popup to close.
  bool loadFailed = false;

  // Made under the editor's object, dormant until entered.
  static EditorTestMode* Create(Editor& editor);
  void Init(Editor& owner);

  // ---- IEditMode
  void OnEnter() override;
  void OnLeave() override;
  void Undo() override {}
  void Redo() override {}
  EditorModeType modeType() const override { return EditorModeType::Test; }

  // ---- GameMode
  void OnBackButton() override {}
  bool allowNitro() const override { return true; }
  bool giveFreeNitroOnRestart() const override { return true; }
  PauseExitAction pauseExitAction() const override { return PauseExitAction::Exit; }
  bool canRestartAfterFinishLine() const override { return true; }
  bool isEditorTestMode() const override { return true; }
  void FixedUpdate() override;
  void OnRestart(float distanceTraveled) override;
  void OnCrossedFinishLine(Player&) override {}
  void ExitToMenu() override;

  Tessolt::Promise<> LoadLevelAndBuild(const LevelData& levelData);
  void InitFlyingStartDefault();
  void InitCustomStartPositionFromPhysicsState(const PlayerPhysicsStatePool& newPhysicsStatePool, float startTime);
  void InitCustomStartPositionFromX(float x);

  // Where a start at x measured from the start line puts the sled: the rear end x0, the slope
  // under the sled and the respawn point lifted along the slope's normal.
  struct StartPlacement {
    float x0 = 0, angle = 0;
    engine::Vector2 respawnAt;
  };
  template <class Elevation>
  static StartPlacement PlacementForX(float startLine, float x, const Elevation& h) {
    StartPlacement p;
    p.x0 = startLine + x - sledHalfLength;
    const float run = 2 * sledHalfLength;
    p.angle = std::atan2(h(p.x0 + run) - h(p.x0), run);
    const engine::Vector2 up{-std::sin(p.angle), std::cos(p.angle)};
    p.respawnAt = {p.x0 + startLift * up.x, h(p.x0) + startLift * up.y};
    return p;
  }
  static bool KeepsDrive(float distanceTraveled) { return distanceTraveled > minKeptDistance; }

 private:
  void OnLevelBuilt();
  void PlaceAtCustomStart();
  void OnDriveStarted();
  void KeepDrive();
  engine::Routine DeferredFadeIn();
  std::shared_ptr<LevelData> builtLevelData_;
  bool throttleAllowed_ = false;
  bool entered_ = false;
};

}  // namespace LevelEditor
