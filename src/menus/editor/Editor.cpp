/*
 * Runs the track editor's screen from opening to exit. Open waits for a loading screen to fade in,
 * stashes the menus and adds an Editor, whose Init builds the session, camera, HUD and modes in an
 * order where later parts use earlier ones. From then on LateUpdate steps the current mode, and
 * StepFrame redraws the side view from an intermediate track that includes the edit in progress.
 * Tools reach the editor through its Session, and saves pass through a queue that merges
 * overlapping requests. Exit takes the screen down behind another loading screen and brings the
 * menus back.
 */
#include "menus/editor/Editor.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/DateTime.h"
#include "level/LevelData.h"
#include "menus/editor/EditorMaterialMode.h"
#include "menus/editor/EditorPropsMode.h"
#include "menus/editor/EditorPublishMode.h"
#include "menus/editor/EditorSculptMode.h"
#include "menus/editor/EditorTestMode.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "menus/editor/tools/HUDSculptCurveTool.h"
#include "menus/editor/ui/EditorTrackNamePopup.h"
#include "menus/editor/tools/HUDSculptScaleTool.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/EditorReferenceBike.h"
#include "menus/editor/ui/EditorStartPosition.h"
#include "menus/editor/ui/HUDLevelTerrainHandle.h"
#include "menus/editor/ui/HUDReplayList.h"
#include "menus/editor/ui/HUDSelectionHandles.h"
#include "menus/editor/ui/HUDTopBar.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "race/participant/Player.h"
#include "race/participant/PlayerPhysicsStatePool.h"
#include "race/replay/Replay.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace LevelEditor {

namespace {

engine::Handle<Editor> gInstance;

// The camera stands this far in front of the track's plane, looking along +z.
constexpr float kCameraDistance = 10.0f;
// The side view's own layer: its camera draws that alone, not the menus' background scene.
constexpr int kEditorViewLayer = 29;

}  // namespace

// The editing context as the tools, change log and clipboard see it, with its calls routed to the
// editor's HUD, silhouette and save queue. The editor owns the session, so the plain back pointer
// stays valid for the session's life. HUD and silhouette are checked on use because Exit clears
// the HUD pointer before the editor itself is gone.
class Editor::Session : public EditContext {
 public:
  Session(Editor& owner, std::shared_ptr<LevelData> level) : EditContext(std::move(level)), editor(&owner) {}
  Editor* editor;
  int capturedLap = 0;

  // The track with the edit in progress once a frame has produced one; until then the stored
  // track.
  const TrackData& intermediateTrack() const override {
    return editor->lastIntermediateData ? *editor->lastIntermediateData : track();
  }
  void Save() override {
    ++saves;
    editor->Save().Fail([] {});
  }
  void OnTrackChanged() override {
    ++trackChanges;
    editor->OnTrackChanged();
  }
  void ShowAlert(Alert alert) override {
    alerts.push_back(alert);
    AlertPopup::Show(DialogType::Ok, alert.titleTerm, alert.textTerm, std::nullopt);
  }
  void SelectTool(SculptToolType tool) override {
    currentTool = tool;
    if (editor->hud) editor->hud->SetSelectedToolType(tool);
  }
  void ApplyToolSettings(const ToolSettingsRef& settings) override {
    if (EditorTool* tool = activeTool()) tool->ApplyToolSettings(settings);
  }
  void OnSelectionChanged() override {
    if (EditorTool* tool = activeTool()) tool->OnSelectionChanged();
  }
  void OnSelectionDropped() override {
    if (editor->hud) editor->hud->RefreshTools();
  }
  void MarkSilhouetteDirty() override {
    if (editor->trackSilhouette) editor->trackSilhouette->MarkAsDirty();
    if (EditorTool* tool = activeTool()) tool->MarkIntermediateTrackDataAsDirty();
  }
  // The current tool decides how its selection moves; the base class's plain offset applies only
  // without a tool.
  void OffsetSelection(level::Vec3 offset) override {
    if (EditorTool* tool = activeTool())
      tool->OffsetSelection(offset);
    else
      EditContext::OffsetSelection(offset);
  }
  // CameraOffset has no room for the lap, so it is kept in capturedLap, and the const_cast is
  // there because capturing is const in the base. UpdateCameraAndReplayOffset uses the lap of the
  // latest capture, so the two calls must come as a pair with no other capture between them.
  CameraOffset CaptureCameraOffset() const override {
    const EditorTool::CameraOffsetState state = EditorTool::CaptureCameraOffset(*editor, track());
    const_cast<Session*>(this)->capturedLap = state.lap;
    return {state.offset};
  }
  void UpdateCameraAndReplayOffset(const CameraOffset& before) override {
    EditorTool::UpdateCameraAndReplayOffset(*editor, track(), {capturedLap, before.camera});
  }

 private:
  EditorTool* activeTool() const { return editor->hud ? editor->hud->currentTool() : nullptr; }
};

Editor* Editor::instance() { return gInstance.Get(); }

bool Editor::hasInstance() { return gInstance.Get() != nullptr; }

// Constructor and destructor are defined here because Session is a complete type only in this
// file, and destroying the session needs that.
Editor::Editor() = default;
Editor::~Editor() = default;

// This accessor and the ones below dereference session_, so they may be called only after Init.
EditContext& Editor::context() { return *session_; }
const EditContext& Editor::context() const { return *session_; }
LevelData& Editor::levelData() { return *session_->levelData; }
TrackData& Editor::track() { return session_->track(); }
TrackSelection& Editor::selection() { return session_->selection; }

void Editor::Open(MetaRef draftMeta, const LevelData& levelData, std::function<void(Editor&)> onComplete) {
  // Copied before the fade starts, because the callbacks run later, when the caller's levelData
  // may no longer exist.
  auto level = LevelData::CloneForDraft(levelData);
  LoadingScreen& loading = LoadingScreen::Open();
  loading.InitStandard(true);
  loading.fadeInCompletePromise().Then([draftMeta, level, onComplete](LoadingScreen*) {
    Menu<>::Stash([draftMeta, level, onComplete] {
      if (hasInstance()) return;
      auto go = engine::GameObject::Create("Editor");
      Editor* editor = go->AddComponent<Editor>();
      editor->Init(draftMeta, *level);
      if (onComplete) onComplete(*editor);
      if (LoadingScreen::IsShowing()) LoadingScreen::Open().Close();
    });
  });
}

// The order matters: the change log and clipboard hold on to the session, the silhouette needs the
// camera, and the replay list, sleds and start marker are created on the HUD. StepFrame comes last
// so the view is up to date before the first LateUpdate.
void Editor::Init(MetaRef meta, const LevelData& level) {
  // Set first, so instance() already answers while the parts below are being built.
  gInstance = engine::Handle<Editor>(this);
  // Popups draw over the editor's screen rather than through a camera.
  Popup<>::popupCanvasRenderMode = engine::RenderMode::ScreenSpaceOverlay;
  draftMeta = std::move(meta);
  session_ = std::make_unique<Session>(*this, LevelData::CloneForDraft(level));
  changeLog_ = std::make_unique<ChangeLog>(*session_);
  clipboard_ = std::make_unique<EditorClipboard>(*session_, *changeLog_);
  // The callback captures nothing and asks hasInstance() each time, so it stays valid after this
  // editor is destroyed.
  DraftManager::instance()->isEditorOpen = [] { return Editor::hasInstance(); };

  cameraObject_ = engine::GameObject::Create("EditorCamera");
  cameraObject_->transform().SetParent(&transform(), false);
  camera = cameraObject_->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 20;
  // With the camera at z -10, the clip planes at 0.1 and 100 cover z from -9.9 to 90, which takes
  // in the track's plane at 0.
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = 100;
  camera->depth = 50;
  camera->backgroundColor = engine::Color(0.33f, 0.52f, 0.72f, 1);
  camera->cullingMask = 1 << kEditorViewLayer;

  silhouetteObject_ = engine::GameObject::Create("TrackSilhouette");
  silhouetteObject_->transform().SetParent(&transform(), false);
  // Must be the layer in the camera's culling mask, or the silhouette would not be drawn.
  silhouetteObject_->layer = kEditorViewLayer;
  trackSilhouette = silhouetteObject_->AddComponent<TrackSilhouette>();
  trackSilhouette->camera = camera;

  hud = HUDEditor::Create(*this);
  hudObject_ = engine::Handle<engine::GameObject>(&hud->gameObject());
  sculptMode_ = std::make_unique<EditorSculptMode>(*this);
  replayList = HUDReplayList::Create(hud->gameObject().transform(), *this);
  // Only entries that really are a Replay go into the list; the cast gives null for the others and
  // they are skipped.
  for (const LevelReplayRef& r : levelData().replays)
    if (auto run = std::dynamic_pointer_cast<Replay>(r)) replayList->AddReplay(run);
  physicsStatePool = std::make_unique<PlayerPhysicsStatePool>();
  testMode = EditorTestMode::Create(*this);
  publishMode = EditorPublishMode::Create(*this);
  // The sleds' colours, also their runs' in the list.
  const engine::Color tints[] = {{1, 1, 1, 0.85f},      {0.4f, 0.8f, 1, 0.7f}, {1, 0.6f, 0.3f, 0.7f},
                                 {0.6f, 1, 0.5f, 0.7f}, {1, 0.5f, 0.8f, 0.7f}, {1, 0.95f, 0.4f, 0.7f}};
  // Sled and list colour are added together, so index i means the same run in both. The list's
  // colour drops the sled's transparency by setting alpha to 1.
  for (const engine::Color& tint : tints) {
    referenceBikes.push_back(EditorReferenceBike::Create(hud->gameObject().transform(), *hud, tint));
    replayList->entryColours.push_back({tint.r, tint.g, tint.b, 1});
  }
  startMarker = EditorStartPosition::Create(*hud->toolsRoot, *hud);
  startMarker->Reset();
  materialMode_ = std::make_unique<EditorMaterialMode>(*this);
  materialMode_->Init();
  propsMode_ = std::make_unique<EditorPropsMode>(*this);
  propsMode_->Init();
  FrameTrack();
  hud->Init();
  GoToMode(sculptMode_.get());
  trackSilhouette->MarkAsDirty();
  StepFrame();
}

// Centres the view on the lap and picks a zoom that fits both its length and its height. For a lap
// of 200 from 0 with heights 5 to 15 at 16:9, the centre is (100, 10) and the half height is the
// larger of 67.5 and 6. That shows 240 units across before the zoom limits apply.
void Editor::FrameTrack() {
  const TrackData& t = track();
  const float lap = t.lapLength();
  // Starting from the elevation at the left edge gives both bounds a value even when the track has
  // no points.
  float low = t.GetElevation(t.left()), high = low;
  for (const TrackPointRef& p : t.points) {
    low = std::min(low, p->position.y);
    high = std::max(high, p->position.y);
  }
  session_->camera = {t.left() + lap / 2, (low + high) / 2, 0};
  // The whole lap across the screen with a little room, within the zoom limits.
  const float aspect = camera ? camera->aspect() : 16.0f / 9.0f;
  const float half = std::max(lap * 0.6f / aspect, (high - low) * 0.6f);
  if (camera)
    camera->orthographicSize = std::clamp(half, HUDLevelView::editorCameraMinSize, HUDLevelView::editorCameraMaxSize);
}

// Asking for the current mode does nothing, so OnLeave and OnEnter don't run again for it. mode_
// and the view's visibility are set before OnEnter, which lets the entering mode find both in
// their new state. Null leaves the current mode without entering another or changing the view.
void Editor::GoToMode(IEditMode* newMode) {
  if (newMode == mode_) return;
  if (mode_) mode_->OnLeave();
  mode_ = newMode;
  if (mode_) {
    const EditorModeType type = mode_->modeType();
    ShowEditView(type != EditorModeType::Test && type != EditorModeType::Publish);
    mode_->OnEnter();
  }
}

void Editor::ToSculptMode() { GoToMode(sculptMode_.get()); }

// Sculpting is also the fallback while there is no material mode.
void Editor::ToEditingMode(EditorModeType from) {
  if (from == EditorModeType::Sculpt || !materialMode_)
    ToSculptMode();
  else
    ToMaterialMode();
}

void Editor::StartTestDrive() {
  // The editor can be destroyed during the fade, so the callback holds a handle and does nothing
  // once it is empty.
  const engine::Handle<Editor> alive(this);
  ShowLoadingScreen([alive] {
    if (Editor* e = alive.Get()) e->ToTestMode();
  });
}

// The start settings are worked out from the marker and copied to the test mode before GoToMode,
// because OnEnter runs inside that call. A marker counts as a custom start only when it is valid
// and right of the track's left edge: with the edge at 0, a valid marker at 12.5 counts and one at
// 0 does not.
void Editor::ToTestMode() {
  if (!testMode) return;
  if (DraftManager* store = DraftManager::instance()) store->ForceUpdate();
  if (startMarker) {
    // Flying starts are off: the marker never follows a run.
    startSettings.hasSelectedCustomStartPosition =
        startMarker->isPositionValid && startMarker->lastValidWorldPosition.x > track().left();
    startSettings.customStartPosition = startMarker->lastValidWorldPosition;
    startSettings.useCustomStartPositionFromPhysicsState = startMarker->updateFromReplay && physicsStatePool;
    startSettings.customStartPositionReplayTime = startMarker->replayTime;
    startSettings.isFlyingStartEnabled = false;
  }
  testMode->hasSelectedCustomStartPosition = startSettings.hasSelectedCustomStartPosition;
  testMode->useCustomStartPositionFromPhysicsState = startSettings.useCustomStartPositionFromPhysicsState;
  testMode->isFlyingStartEnabled = startSettings.isFlyingStartEnabled;
  testMode->customStartPositionReplayTime = startSettings.customStartPositionReplayTime;
  testMode->customStartPosition = startSettings.customStartPosition;
  GoToMode(testMode);
}

// Runs the action once the screen has faded in. If this editor already holds a loading screen, the
// action runs at once, before this call returns, and no second screen is opened.
void Editor::ShowLoadingScreen(std::function<void()> onFadeInComplete) {
  if (loadingScreen_) {
    if (onFadeInComplete) onFadeInComplete();
    return;
  }
  LoadingScreen& loading = LoadingScreen::Open();
  loading.InitStandard(true);
  loadingScreen_ = engine::Handle<engine::Component>(&loading);
  loading.fadeInCompletePromise().Then([action = std::move(onFadeInComplete)](LoadingScreen*) {
    if (action) action();
  });
}

void Editor::CloseLoadingScreen() {
  // The handle is typed as a plain component; the static_cast holds because ShowLoadingScreen
  // stores a LoadingScreen in it. Clearing it afterwards lets the next ShowLoadingScreen open a
  // new one.
  if (auto* screen = static_cast<LoadingScreen*>(loadingScreen_.Get())) screen->Close();
  loadingScreen_ = {};
}

void Editor::PreviewReplays(const std::vector<std::shared_ptr<Replay>>& replays) {
  if (publishMode) publishMode->PreviewReplay(replays);
}

// The session's equipment comes first, then the top bar's pick, then the player's own. The result
// is a reference into whichever was chosen, so it should not be kept past a change of that source.
const ZarnNet::Glimra::UserData::Equipment& Editor::testEquipment() const {
  if (sessionEquipment) return *sessionEquipment;
  // The sled picked on the top bar drives and records the runs; else the player's own.
  const HUDTopbarEditor* picker = hud && hud->topbar ? hud->topbar->topBarEditor : nullptr;
  return picker && picker->chosenEquipment ? *picker->chosenEquipment : PlayerData().equipment.data;
}

void Editor::OnTrackChanged() {
  if (replayList) replayList->InvalidateReplays();
}

void Editor::ShowEditView(bool visible) {
  if (hud) {
    hud->gameObject().SetActive(visible);
    // Hiding leaves hudInputEnabled as it was. Exit does nothing while the flag is false, so
    // showing the view also makes leaving possible again.
    if (visible) hud->hudInputEnabled = true;
  }
  if (cameraObject_) cameraObject_->SetActive(visible);
  if (silhouetteObject_) silhouetteObject_->SetActive(visible);
}
void Editor::ToMaterialMode() { GoToMode(materialMode_.get()); }

void Editor::ToPropsMode() { GoToMode(propsMode_.get()); }

void Editor::Undo() {
  if (mode_) mode_->Undo();
}

void Editor::Redo() {
  if (mode_) mode_->Redo();
}

// A named draft goes straight to the publish mode, which is then told to ask for the name itself.
// An unnamed one asks here first, and if the name popup's promise fails, the editor stays in its
// present mode.
void Editor::Publish() {
  if (!draftMeta) return;
  engine::Handle<Editor> self(this);
  auto enter = [self] {
    Editor* e = self.Get();
    if (!e || !e->publishMode) return;
    if (DraftManager* store = DraftManager::instance()) store->ForceUpdate();
    e->ShowLoadingScreen([self] {
      // Checked again because the editor may have gone while the loading screen was fading in.
      if (Editor* in = self.Get(); in && in->publishMode) in->GoToMode(in->publishMode);
    });
  };
  if (publishMode) publishMode->askForTrackName = true;
  if (!draftMeta->isUnnamed()) {
    enter();
    return;
  }
  EditorTrackNamePopup::GetTrackName(std::nullopt)
      .Then([self, enter](const std::string& name) {
        if (Editor* e = self.Get(); e && e->draftMeta) {
          e->draftMeta->name = name;
          if (!e->draftMeta->isUnnamed()) e->Save().Fail([] {});
          // Just named: the publish screen need not ask again.
          if (e->publishMode) e->publishMode->askForTrackName = false;
        }
        enter();
      })
      .Fail([] {});
}

void Editor::UpdateMesh(const TrackData& trackData) {
  // This replaces the track object, so a reference taken from track() earlier no longer refers to
  // the draft's track. The copy is finished before the old object is released, so the editor's own
  // track may be passed in.
  session_->levelData->trackData = std::make_unique<TrackData>(trackData);
}

// One write runs at a time, and requests made meanwhile share a single follow-up. If B and C
// arrive while A is being written, A's end starts one more write whose result answers both, so
// three requests cost two writes. A failed write starts the follow-up just the same.
Tessolt::Promise<> Editor::Save() {
  ++saveRequests;
  if (draftMeta) draftMeta->modified = ZarnothUtils::DateTime::Now();
  if (isSaving) {
    Tessolt::Deferred<> waiting;
    queuedSaveTasks_.push_back(waiting);
    return waiting.Promise();
  }
  isSaving = true;
  engine::Handle<Editor> self(this);
  Tessolt::Deferred<> done;
  SaveProper()
      .Then([self, done] {
        // The queue is dealt with before done is settled, so the follow-up has been requested by
        // the time this caller hears back.
        if (Editor* e = self.Get()) e->ResolveSaveQueue();
        done.Resolve();
      })
      .Fail([self, done](const Tessolt::Value& reason) {
        if (Editor* e = self.Get()) e->ResolveSaveQueue();
        done.Reject(reason);
      });
  return done.Promise();
}

Tessolt::Promise<> Editor::SaveProper() {
  if (!draftMeta) return Tessolt::Promise<>::Reject(std::string("no draft"));
  engine::Handle<Editor> self(this);
  // savesWritten counts successful writes, unlike saveRequests, which also counts requests that
  // were merged or failed.
  return DraftManager::instance()->Save(draftMeta, levelData()).Then([self] {
    if (Editor* e = self.Get()) ++e->savesWritten;
  });
}

void Editor::ResolveSaveQueue() {
  // Must be cleared before the Save below, which would otherwise put itself in the queue and wait
  // for a write that is not running.
  isSaving = false;
  if (queuedSaveTasks_.empty()) return;
  std::vector<Tessolt::Deferred<>> taken;
  // Taking the list out first leaves an empty queue for requests made during the follow-up; those
  // wait for the write after it.
  taken.swap(queuedSaveTasks_);
  Save()
      .Then([taken] {
        for (const auto& d : taken) d.Resolve();
      })
      .Fail([taken](const Tessolt::Value& reason) {
        for (const auto& d : taken) d.Reject(reason);
      });
  // The follow-up is a request of its own only for its callers: it answers the queued ones.
  --saveRequests;
}

// Works out the track to show, then hands that same data to the silhouette, sleds and start
// marker, so they agree within a frame. It does nothing before Init has made the HUD or after Exit
// has cleared it.
void Editor::StepFrame() {
  if (!session_ || !hud) return;
  camera->transform().SetPosition({session_->camera.x, session_->camera.y, session_->camera.z - kCameraDistance});
  // A current tool supplies its own preview each frame. Without one the stored track is copied
  // only when there is no copy yet or the silhouette is dirty, so a change made without a tool
  // must mark the silhouette dirty to be seen.
  if (EditorTool* tool = hud->currentTool()) {
    tool->GetIntermediateTrackData();
    lastIntermediateData = tool->intermediateTrackData;
  } else if (!lastIntermediateData || trackSilhouette->isDirty) {
    lastIntermediateData = std::make_shared<TrackData>(track());
  }
  for (HUDSculptEndMarker* m : {hud->leftEndMarker, hud->rightEndMarker}) {
    if (!m || !m->isDragging || !lastIntermediateData) continue;
    // The data may be shared with the tool, so a dragged end marker works on a copy. If both
    // markers are dragged, the second builds on the first one's result.
    auto pending = std::make_shared<TrackData>(*lastIntermediateData);
    m->UpdateIntermediateTrackData(*pending);
    lastIntermediateData = std::move(pending);
  }
  hud->RefreshSelectionFrame();
  trackSilhouette->UpdateMesh(lastIntermediateData.get());
  if (hud->levelTerrain) hud->levelTerrain->UpdateHandles();
  if (startMarker && lastIntermediateData) {
    const float dt = engine::Time::unscaledDeltaTime();
    const float speed = startMarker->movementSpeed();
    for (size_t i = 0; i < referenceBikes.size(); ++i) {
      EditorReferenceBike* bike = referenceBikes[i];
      const std::shared_ptr<Replay> run = replayList ? replayList->GetReplay(i) : nullptr;
      // Sled 0 is shown even without a run and is steered to the middle of the view. The others
      // need a run and are placed by sled 0's replay time, which is why it has to be handled
      // first.
      bike->gameObject().SetActive(i == 0 || run);
      if (i != 0 && !run) continue;
      if (i == 0)
        bike->SetDesiredPosition({session_->camera.x, session_->camera.y, 0});
      else
        bike->SetDesiredPosition(run.get(), referenceBikes[0]->replayTime);
      bike->UpdatePosition(run.get(), *lastIntermediateData, dt, speed);
      bike->UpdateSize();
    }
    // An invalid marker slides left until it finds firm ground or the start.
    if (!startMarker->isDragging && !startMarker->isPositionValid)
      startMarker->desiredPosition.x -= dt * startMarker->movementSpeed();
    // Comes after the slide, so the marker works with the position asked for in this frame.
    startMarker->UpdatePosition(replayList ? replayList->bestReplay().get() : nullptr, *lastIntermediateData, dt);
  }
}

// The mode steps before StepFrame, so what it changes is drawn in the same frame. Each second
// check keeps a null mode_ from matching a mode that does not exist. Test and publish hide the
// edit view, so they skip the redraw.
void Editor::LateUpdate() {
  if (mode_ == sculptMode_.get() && sculptMode_) sculptMode_->Step();
  if (mode_ == materialMode_.get() && materialMode_) materialMode_->Step();
  if (mode_ == propsMode_.get() && propsMode_) propsMode_->Step();
  if (mode_ && (mode_->modeType() == EditorModeType::Test || mode_->modeType() == EditorModeType::Publish)) return;
  StepFrame();
  if (propsMode_) propsMode_->EndOfFrame();
}

void Editor::OnDestroy() {
  // Exit may have cleared the instance already, and a newer editor may have taken its place, so it
  // is cleared only while it is still this one.
  if (gInstance.Get() == this) gInstance = engine::Handle<Editor>();
  if (session_) Popup<>::popupCanvasRenderMode = engine::RenderMode::ScreenSpaceCamera;
  if (hudObject_) engine::Destroy(hudObject_);
}

// Leaves the editor, asking first when an edited draft has no name, unless the way leads to the
// garage. The promise also resolves when the player cancels and stays, so a caller that needs to
// know must look at hasInstance().
Tessolt::Promise<> Editor::Exit(bool toGarage) {
  Editor* editor = instance();
  // Input is switched off for as long as an exit is under way, so a second call during that time
  // ends here with a promise of its own.
  if (!editor || !editor->hud || !editor->hud->hudInputEnabled) return Tessolt::PromiseFactory::StartNew([] {});
  editor->hud->hudInputEnabled = false;
  engine::Input::SetMultiTouchEnabled(false);
  Tessolt::Deferred<> done;
  // The teardown waits until the loading screen covers the view. The mode leaves while the HUD
  // still exists, and the instance is cleared by hand so hasInstance() is false before the menus
  // return, whenever OnDestroy runs.
  auto leave = [done] {
    LoadingScreen& loading = LoadingScreen::Open();
    loading.InitStandard(true);
    loading.fadeInCompletePromise().Then([done](LoadingScreen*) {
      if (Editor* e = instance()) {
        if (e->mode_) e->mode_->OnLeave();
        e->mode_ = nullptr;
        if (e->hudObject_) engine::Destroy(e->hudObject_);
        e->hud = nullptr;
        gInstance = engine::Handle<Editor>();
        engine::Destroy(e->gameObject());
      }
      engine::Input::SetMultiTouchEnabled(true);
      Menu<>::Unstash([done] {
        if (LoadingScreen::IsShowing()) LoadingScreen::Open().Close();
        done.Resolve();
      });
    });
  };
  // Undoes what Exit switched off at its start, so editing goes on and a later Exit is accepted.
  auto restore = [done] {
    if (Editor* e = instance())
      if (e->hud) e->hud->hudInputEnabled = true;
    engine::Input::SetMultiTouchEnabled(true);
    done.Resolve();
  };
  const MetaRef meta = editor->draftMeta;
  if (meta && meta->isUnnamed() && meta->isEdited() && !toGarage) {
    AlertPopup* alert = AlertPopup::Show(DialogType::YesNoCancel, "Editor/LeaveTrackUnnamedTitle",
                                         "Editor/LeaveTrackUnnamedDescription", std::nullopt);
    if (!alert) {
      leave();
      return done.Promise();
    }
    alert->promise().Then([leave, restore](int32_t answer) {
      if (answer == static_cast<int32_t>(DialogResult::Cancel)) {
        restore();
      } else if (answer == static_cast<int32_t>(DialogResult::No)) {
        leave();
      } else if (answer == static_cast<int32_t>(DialogResult::Yes)) {
        // A failed name promise leads back to the editor, just as Cancel does.
        EditorTrackNamePopup::GetTrackName(std::nullopt)
            .Then([leave](const std::string& name) {
              if (Editor* e = instance(); e && e->draftMeta) {
                e->draftMeta->name = name;
                if (!e->draftMeta->isUnnamed()) e->Save().Fail([] {});
              }
              leave();
            })
            .Fail([restore] { restore(); });
      }
    });
    return done.Promise();
  }
  leave();
  return done.Promise();
}

// A single line of the editor's state, with "none" or 0 for parts that do not exist. The saves
// figure is the number of requests, and undo and redo are the depths of their stacks.
std::string Editor::StatusLine() const {
  if (!session_) return "editor none";
  const EditContext& c = *session_;
  const TrackData& t = c.track();
  const TrackSelection& s = c.selection;
  std::string selection = "none";
  if (s.hasSelection) selection = fmt::format("{:g} {:g} onlap {}", s.worldLeft, s.worldRight, s.selectedLap);
  const char* mode = "none";
  if (mode_) {
    switch (mode_->modeType()) {
      case EditorModeType::Sculpt:
        mode = "Sculpt";
        break;
      case EditorModeType::Material:
        mode = "Material";
        break;
      case EditorModeType::Publish:
        mode = "Publish";
        break;
      case EditorModeType::Test:
        mode = "Test";
        break;
      case EditorModeType::MyTracksMenu:
        mode = "MyTracksMenu";
        break;
      case EditorModeType::Props:
        mode = "Props";
        break;
    }
  }
  std::string rider;
  // The sled's middle, between its front ski and rear band, as the start marker places it.
  if (mode_ && mode_ == testMode && testMode->currentPlayer()) {
    const Player& p = *testMode->currentPlayer();
    // The middle of the two x positions: a front ski at 14 and a rear band at 12 give " rider
    // 13.00".
    rider = fmt::format(" rider {:.2f}", (p.frontWheelPosition().x + p.rearBandPosition().x) / 2);
  }
  return fmt::format(
             "editor mode {} tool {} view {} selection {} zoom {:g} points {} lap {:g} laps {} offset {:g} saves {} "
             "undo {} "
             "redo {} soft {} hard {} drag {} trash {}",
             mode, hud ? ToolName(hud->selectedToolType()) : "none", hud ? ViewModeName(hud->viewMode()) : "none",
             selection, camera ? camera->orthographicSize : 0.0f, t.points.size(), t.lapLength(), t.laps, t.lapOffset,
             saveRequests, changeLog_->undoStack().size(), changeLog_->redoStack().size(),
             hud && hud->topbar ? hud->topbar->shownSoft() : 0, hud && hud->topbar ? hud->topbar->shownHard() : 0,
             hud ? hud->dragKindName() : "none",
             hud && hud->scaleEditorTool && hud->scaleEditorTool->isTrashShown() ? "shown" : "hidden") +
         rider;
}

}  // namespace LevelEditor
