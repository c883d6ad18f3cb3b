#pragma once
// Where the author records the runs a published track carries: a race mode and an edit mode at
// once. Entering builds the draft as a level and shows the publish replay menu; a recorded run
// races up to four of the stored runs as ghosts. The draft keeps its six best runs; a seventh
// waits in the overflow slot, which blocks publishing and further recordings until a run is
// deleted, and is dropped on leaving. Every change of the runs is copied into the draft and saved
// once.
#include <memory>
#include <vector>

#include "core/Routine.h"
#include "foundation/promise/Promise.h"
#include "menus/editor/Editor.h"
#include "race/core/GameMode.h"

class LevelData;

namespace LevelEditor {

class EditorPublishReplayMenu;

class EditorPublishMode : public GameMode, public IEditMode {
 public:
  static constexpr int maxReplayCount = 6;
  static constexpr int maxGhosts = 4;
  // After the finish line the menu waits this long, then for the sled to stop.
  static constexpr float finishWaitSeconds = 2.0f;
  static constexpr float fadeInDelay = 0.5f;

  Editor* editor = nullptr;
  std::shared_ptr<Replay> overflowReplay;
  bool askForTrackName = true;
  // The last entry's level could not be built: the mode waits for the error popup to close.
  bool loadFailed = false;

  static EditorPublishMode* Create(Editor& editor);
  void Init(Editor& owner);

  // ---- IEditMode
  void OnEnter() override;
  void OnLeave() override;
  void Undo() override {}
  void Redo() override {}
  EditorModeType modeType() const override { return EditorModeType::Publish; }

  // ---- GameMode
  void OnBackButton() override {}
  bool allowNitro() const override { return true; }
  bool giveFreeNitroOnRestart() const override { return true; }
  PauseExitAction pauseExitAction() const override { return PauseExitAction::Exit; }
  bool isEditorTestMode() const override { return true; }
  void FixedUpdate() override;
  void OnCrossedFinishLine(Player& player) override;
  void OnRestart(float distanceTraveled) override;
  void ExitToMenu() override;

  void RecordNewReplay();
  void Preview(const std::vector<std::shared_ptr<Replay>>& replays);
  // From the editing modes: enters this mode first, then previews once it is loaded.
  void PreviewReplay(const std::vector<std::shared_ptr<Replay>>& replays);
  void DeleteReplay(const std::shared_ptr<Replay>& replay);
  void CopyReplaysToDraftAndSave();
  void ExitPublish();

  // The built level's copy of the draft, whose runs this mode changes.
  const std::shared_ptr<LevelData>& builtLevelData() const { return builtLevelData_; }
  // A finished recording joins the runs while fewer than six are kept, else it is the overflow.
  static void KeepRecording(std::vector<LevelReplayRef>& replays, std::shared_ptr<Replay>& overflow,
                            std::shared_ptr<Replay> recording);
  // The runs a recording races against: the first four kept, the overflow while fewer.
  static std::vector<std::shared_ptr<Replay>> GhostsFor(const std::vector<LevelReplayRef>& replays,
                                                        const std::shared_ptr<Replay>& overflow);
  // Removes the run (or the overflow) and pulls the overflow into a freed slot; false when the
  // run was held by neither.
  static bool RemoveReplay(std::vector<LevelReplayRef>& replays, std::shared_ptr<Replay>& overflow,
                           const std::shared_ptr<Replay>& replay);
  // The menu opened from the loader's template and set up; null without one.
  EditorPublishReplayMenu* OpenMenu(std::shared_ptr<Replay> current);
  bool isWaitingToOpenMenu() const { return static_cast<bool>(delayedOpenMenu_); }

 private:
  Tessolt::Promise<> LoadLevelAndBuild(const LevelData& levelData);
  void OnLevelBuilt();
  void CloseMenu();
  engine::Routine DelayedOpenMenu();
  engine::Routine DeferredFadeIn();
  engine::Routine PreviewWhenLoaded(std::vector<std::shared_ptr<Replay>> replays);
  void StopDelayedOpenMenu();
  void ShowRace();
  std::shared_ptr<LevelData> builtLevelData_;
  engine::RoutineHandle delayedOpenMenu_;
  bool entered_ = false;
};

}  // namespace LevelEditor
