#pragma once
// The track editor of one open draft: it owns the draft's level data while it is edited, the
// selection, the change log and the clipboard, the side view's camera and silhouette, the editor
// HUD and the sculpt mode, and saves the draft through the draft store, one save at a time.
// Open stashes the menus behind the loading screen; Exit brings them back. One editor at a time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "foundation/promise/Promise.h"
#include "menus/editor/drafts/DraftMeta.h"
#include "menus/editor/geometry/EditorClipboard.h"
#include "userdata/sections/Equipment.h"

class PlayerPhysicsStatePool;
class Replay;

namespace engine {
class Camera;
}

namespace LevelEditor {

class HUDEditor;
class TrackSilhouette;
class EditorSculptMode;
class EditorTestMode;
class EditorPublishMode;
class HUDReplayList;
class EditorStartPosition;
class EditorReferenceBike;
class EditorMaterialMode;
class EditorPropsMode;

enum class EditorModeType : int32_t { Sculpt = 0, Material = 1, Publish = 2, Test = 3, MyTracksMenu = 4, Props = 5 };

class IEditMode {
 public:
  virtual ~IEditMode() = default;
  virtual void OnEnter() = 0;
  virtual void OnLeave() = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual EditorModeType modeType() const = 0;
};

class Editor : public engine::Component {
 public:
  using MetaRef = std::shared_ptr<DraftMeta>;

  // The editing core's view of this editor: its hooks reach the screen.
  class Session;

  static Editor* instance();
  static bool hasInstance();
  // Opens the draft over the loading screen; the caller's level data is copied, never changed.
  static void Open(MetaRef draftMeta, const LevelData& levelData, std::function<void(Editor&)> onComplete = {});
  // Leaves the editor; resolves when the menus are back, or at once when none is open.
  static Tessolt::Promise<> Exit(bool toGarage);
  static void OpenNew() {}
  static void Restart() {}

  MetaRef draftMeta;
  engine::Camera* camera = nullptr;
  TrackSilhouette* trackSilhouette = nullptr;
  HUDEditor* hud = nullptr;
  EditorModeType previousModeUsed = EditorModeType::Sculpt;
  std::shared_ptr<TrackData> lastIntermediateData;
  bool isSaving = false;
  // The last test drive's recorded states: the source of a drive started at a recorded moment.
  std::unique_ptr<PlayerPhysicsStatePool> physicsStatePool;
  HUDReplayList* replayList = nullptr;
  EditorStartPosition* startMarker = nullptr;
  // One sled picture per run the list can hold; the first follows the view's centre.
  std::vector<EditorReferenceBike*> referenceBikes;
  EditorTestMode* testMode = nullptr;
  EditorPublishMode* publishMode = nullptr;
  // Where the next test drive starts: the start marker's, copied as the drive is entered.
  struct StartSettings {
    bool hasSelectedCustomStartPosition = false;
    bool useCustomStartPositionFromPhysicsState = false;
    bool isFlyingStartEnabled = false;
    float customStartPositionReplayTime = 0;
    engine::Vector3 customStartPosition;
  } startSettings;
  // Save calls made (each a request, queued ones included) and save propers written.
  int saveRequests = 0;
  int savesWritten = 0;

  EditContext& context();
  const EditContext& context() const;
  ChangeLog& changeLog() { return *changeLog_; }
  EditorClipboard& clipboard() { return *clipboard_; }
  LevelData& levelData();
  TrackData& track();
  TrackSelection& selection();
  EditorSculptMode& sculptMode() { return *sculptMode_; }
  EditorMaterialMode& materialMode() { return *materialMode_; }
  EditorPropsMode& propsMode() { return *propsMode_; }
  IEditMode* mode() const { return mode_; }

  void GoToMode(IEditMode* newMode);
  void ToSculptMode();
  // The edit mode a drive or publishing returns to: the sculpt mode for Sculpt, else the
  // material mode.
  void ToEditingMode(EditorModeType from);
  // Hands the drafts' upload queue on, copies the start settings into the test mode, enters it.
  void ToTestMode();
  // The play button of every edit mode: the loading screen, then the test drive.
  void StartTestDrive();
  // Opens the standard loading screen (or takes the open one) and runs the action once it is in.
  void ShowLoadingScreen(std::function<void()> onFadeInComplete);
  void CloseLoadingScreen();
  // Plays the runs in the publish mode, entering it first.
  void PreviewReplays(const std::vector<std::shared_ptr<Replay>>& replays);
  // The sled of test drives: the session's copy when the author changed it, else the saved one.
  const ZarnNet::Glimra::UserData::Equipment& testEquipment() const;
  std::optional<ZarnNet::Glimra::UserData::Equipment> sessionEquipment;
  void ToMaterialMode();
  void ToPropsMode();
  void Undo();
  void Redo();
  // Stores the draft; while a save runs, requests wait and one follow-up answers them all.
  Tessolt::Promise<> Save();
  // Every listed run stops being valid for publishing.
  void OnTrackChanged();
  // Names an unnamed draft first, then enters the publish mode.
  void Publish();
  void UpdateMesh(const TrackData& trackData);
  // Looks at the first lap, its whole length in view.
  void FrameTrack();

  // "editor mode M tool T view V selection none|L R onlap K zoom Z points N lap L laps C offset O
  // saves S undo U redo R soft W hard H drag none|KIND".
  // In the test mode the sled's world x follows: " rider X".
  std::string StatusLine() const;

  // What Open made: the session, modes and HUD (also for tests and benchmarks, without the
  // loading screen and the menus).
  void Init(MetaRef meta, const LevelData& level);
  // One frame's editor step: the intermediate track, markers and silhouette.
  void StepFrame();

  Editor();
  ~Editor() override;

 protected:
  void Update() override {}
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  friend class Session;
  void ResolveSaveQueue();
  Tessolt::Promise<> SaveProper();

  std::unique_ptr<Session> session_;
  std::unique_ptr<ChangeLog> changeLog_;
  std::unique_ptr<EditorClipboard> clipboard_;
  std::unique_ptr<EditorSculptMode> sculptMode_;
  std::unique_ptr<EditorMaterialMode> materialMode_;
  std::unique_ptr<EditorPropsMode> propsMode_;
  IEditMode* mode_ = nullptr;
  bool started_ = false;
  std::vector<Tessolt::Deferred<>> queuedSaveTasks_;
  engine::Handle<engine::GameObject> cameraObject_;
  engine::Handle<engine::GameObject> silhouetteObject_;
  engine::Handle<engine::GameObject> hudObject_;
  engine::Handle<engine::Component> loadingScreen_;
  // The side view, its HUD and its camera show in the edit modes only.
  void ShowEditView(bool visible);
};

}  // namespace LevelEditor
