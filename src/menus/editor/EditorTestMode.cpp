/*
 * Runs a test drive on a built copy of the draft. The level is built first, then the sled is
 * loaded, and only then are isLoaded and throttleAllowed_ set, so FixedUpdate idles until both
 * exist. PlaceAtCustomStart applies a custom start after loading and after each restart, and a
 * flying start adds the speed when the race begins. Two state pools matter: this mode records the
 * current drive in its own, and OnLeave copies that into the editor's, from which a later start
 * can be restored.
 */
#include "menus/editor/EditorTestMode.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "level/LevelData.h"
#include "level/builder/Level.h"
#include "menus/editor/EditorDriveLevel.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/ui/EditorGravitySettingsPopup.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDReplayList.h"
#include "race/RaceObjects.h"
#include "race/core/hud/HUD.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/participant/Player.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/replay/PlayerReplay.h"
#include "race/replay/Replay.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace LevelEditor {

using EditorDriveLevel::ReasonText;

EditorTestMode* EditorTestMode::Create(Editor& editor) {
  return EditorDriveLevel::CreateDormant<EditorTestMode>(editor, "EditorTestMode");
}

void EditorTestMode::Init(Editor& owner) {
  editor = &owner;
  SetEnabled(false);
}

// ---------------------------------------------------------------- entering

void EditorTestMode::OnEnter() {
  entered_ = true;
  loadFailed = false;
  Race().currentMode = this;
  if (editor->hud) editor->hud->ClearCallbacks();
  // OnLeave dereferences this pool, so it has to exist from the moment of entry, even if the build
  // fails.
  physicsStatePool = std::make_unique<PlayerPhysicsStatePool>();
  refreshPositionOnCrossingFinishLine = false;
  previousPosition = -1;
  isExiting = false;
  isLoaded = false;
  throttleAllowed_ = false;
  ClearPlayers();
  EditorDriveLevel::DropLevel(*this);
  EditorDriveLevel::AwaitBuild(*this, *this, *editor, LoadLevelAndBuild(editor->levelData()), "The test drive's track",
                               entered_, loadFailed, [this] { OnLevelBuilt(); });
}

Tessolt::Promise<> EditorTestMode::LoadLevelAndBuild(const LevelData& levelData) {
  builtLevelData_ = EditorDriveLevel::BuildCopy(levelData, *editor);
  return EditorDriveLevel::LoadAndBuild(*this, *editor, builtLevelData_, nullptr, [this] {
    gameCore->Restart();
    gameCore->isLoaded = true;
  });
}

void EditorTestMode::OnLevelBuilt() {
  ClearPlayers();
  modsHub = std::make_shared<PlayerModsEventHandler>();
  const std::string name = editor->draftMeta ? editor->draftMeta->name : std::string();
  const engine::Handle<EditorTestMode> self(this);
  AddLocalPlayerWithEquipment(editor->testEquipment(), true, EditorGravitySettingsPopup::GetDraftGravitySettings(name))
      .Then([self](Player* p) {
        EditorTestMode* m = self.Get();
        // The sled may load after the mode was left; then the drive is not set up. If it fails to
        // load, isLoaded stays false and no race tick runs.
        if (!m || !m->entered_) return;
        if (p) {
          m->currentPlayer(p);
          if (m->gameCore->track) p->UpdateLevel(*m->gameCore->track);
        }
        Audio::OnEnterRace(m->level);
        if (m->level) m->level->Batch();
        HUD::instance()->ShowGame(m);
        if (HUDGame* racing = HUD::instance()->game()) racing->ApplySettings();
        m->SetEnabled(true);
        m->isLoaded = true;
        m->StartRoutine(m->DeferredFadeIn());
        m->throttleAllowed_ = true;
        m->restartTime = engine::Time::unscaledTime();
        if (m->hasSelectedCustomStartPosition) m->PlaceAtCustomStart();
        m->gameCore->isLoaded = true;
      })
      .Fail([](const Tessolt::Value& r) {
        engine::Log::Warning("The test drive's sled did not load: " + ReasonText(r));
      });
}

engine::Routine EditorTestMode::DeferredFadeIn() {
  co_await engine::WaitForSeconds{fadeInDelay};
  if (editor) editor->CloseLoadingScreen();
}

// ---------------------------------------------------------------- the drive

void EditorTestMode::FixedUpdate() {
  if (!isLoaded || !gameCore) return;
  // Sampled before the base tick, so that the tick which starts the race can be told apart and
  // OnDriveStarted runs once per start.
  const bool wasStarted = gameCore->hasRaceStarted;
  // The race core starts the race on throttle; the restart's own throttle must not. Past the
  // finish line the drive goes on, and the exit button with it.
  if (!wasStarted)
    gameCore->allowPlayerToThrottle =
        throttleAllowed_ && engine::Time::unscaledTime() - restartTime > restartThrottleDelay;
  else
    gameCore->allowPlayerToThrottle = true;
  GameMode::FixedUpdate();
  if (Player* p = currentPlayer(); p && p->physics) {
    const RaceCamera* camera = raceCamera();
    const engine::Vector3 offset = camera ? camera->offset : engine::Vector3{};
    physicsStatePool->Record(*p->physics, gameCore->raceClock.pausableTime, offset, 0);
  }
  if (!wasStarted && gameCore->hasRaceStarted) OnDriveStarted();
}

void EditorTestMode::OnDriveStarted() {
  Player* p = currentPlayer();
  // Only a custom start needs more work here. With a flying start the sled is restored from the
  // editor's pool, or gets a plain forward push if no recorded state was chosen.
  if (!hasSelectedCustomStartPosition || !p) return;
  if (isFlyingStartEnabled) {
    p->physicsState.timeSinceRespawn = 0;
    if (useCustomStartPositionFromPhysicsState) {
      if (p->physics && editor->physicsStatePool)
        editor->physicsStatePool->RestoreBikeToTime(*p->physics, customStartPositionReplayTime);
    } else {
      InitFlyingStartDefault();
    }
  }
  gameCore->raceClock.Restore(p->raceTime(), p->raceTime());
}

void EditorTestMode::InitFlyingStartDefault() {
  Player* p = currentPlayer();
  if (!p || !p->physics) return;
  // The direction runs from the rear band to the front ski, so on a slope the push follows the
  // sled and not the horizontal.
  const VerletPhysics::Vector2d rear = p->rearBandCenter(), front = p->frontSkiCenter();
  VerletPhysics::Vector2d dir(front.x - rear.x, front.y - rear.y);
  const double length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  // Refuses a zero length, and NaN as well, before dividing by it.
  if (!(length > 0)) return;
  dir = {dir.x / length, dir.y / length};
  // Distance covered in one tick: at 10 metres per second and a tick of 0.02 seconds it is 0.2
  // metres, scaled to physics units below. The shift is the same for every particle, so it adds
  // speed without bending the sled.
  const double step = engine::Time::fixedDeltaTime() * customStartPositionSpeed;
  // Position-Verlet: an older position behind the current one is a velocity forward.
  for (const auto& body : p->physics->snowmobile->physicsObjects())
    for (const auto& particle : body->particles) {
      particle->oldPosition.x -= dir.x * step * PhysicsScaleWrapper::meters2Verlet;
      particle->oldPosition.y -= dir.y * step * PhysicsScaleWrapper::meters2Verlet;
    }
}

void EditorTestMode::PlaceAtCustomStart() {
  // A recorded start needs the editor's pool; without one the sled is placed by x alone.
  if (useCustomStartPositionFromPhysicsState && editor->physicsStatePool)
    InitCustomStartPositionFromPhysicsState(*editor->physicsStatePool, customStartPositionReplayTime);
  else
    InitCustomStartPositionFromX(customStartPosition.x);
}

void EditorTestMode::InitCustomStartPositionFromPhysicsState(const PlayerPhysicsStatePool& newPhysicsStatePool,
                                                             float startTime) {
  Player* p = currentPlayer();
  if (!p || !p->physics || newPhysicsStatePool.states.empty()) return;
  // Start constraints are let go while the sled is moved, then set at its new rear and front
  // points; left on, they would hold it to the old place.
  p->SetStartConstraintsEnabledState(false);
  if (p->physicsWrapper) p->physicsWrapper->Respawn({customStartPosition.x, customStartPosition.y});
  // Works on a copy, so the editor's pool stays as it is for the next restart.
  PlayerPhysicsStatePool source(newPhysicsStatePool);
  source.RestoreBikeToTime(*p->physics, startTime);
  p->SetRearBandStartConstraint(p->rearBandCenter());
  p->SetFrontSkiStartConstraint(p->frontSkiCenter());
  p->SetStartConstraintsEnabledState(true);
  for (int i = 0; i < 2; ++i) p->physics->UpdatePhysics(engine::Time::fixedDeltaTime());
  // This drive's pool begins as a copy of the earlier one, restarted at the start time. Its
  // recording length then sets both the race clock and the replay, so the three agree.
  physicsStatePool = std::make_unique<PlayerPhysicsStatePool>(newPhysicsStatePool);
  physicsStatePool->Restart(startTime);
  const float t = physicsStatePool->recordingLength();
  if (std::shared_ptr<Replay> best = editor->replayList ? editor->replayList->bestReplay() : nullptr) {
    // The restart below acts on a copy of the best run, not on the one in the replay list.
    auto recording = std::make_shared<Replay>(*best);
    recording->Restart(t);
    p->recording = recording;
    const PlayerSnapshot snapshot = recording->GetSnapshotBefore(t);
    recording->whipSnapshot = recording->GetWhipSnapshotBefore(t);
    gameCore->raceClock.Restore(t, t);
    p->SetSnapshot(snapshot);
  } else {
    gameCore->raceClock.Restore(t, t);
  }
}

void EditorTestMode::InitCustomStartPositionFromX(float x) {
  Player* p = currentPlayer();
  if (!p || !p->physics || !gameCore->track) return;
  const RaceTrack& track = *gameCore->track;
  const StartPlacement at =
      PlacementForX(track.startLinePosition(), x, [&track](float u) { return track.GetCachedElevation(u); });
  p->SetStartConstraintsEnabledState(false);
  if (p->physicsWrapper) p->physicsWrapper->Respawn(at.respawnAt, at.angle);
  // Lets the sled settle before the constraints are set, since they take its position at that
  // moment.
  for (int i = 0; i < startSettleSteps; ++i) p->physics->UpdatePhysics(engine::Time::fixedDeltaTime());
  p->SetRearBandStartConstraint(p->rearBandCenter());
  p->SetFrontSkiStartConstraint(p->frontSkiCenter());
  p->SetStartConstraintsEnabledState(true);
  // Unlike a start from recorded state, no earlier drive is continued, so recording and pool begin
  // at 0.
  if (p->recording) p->recording->Restart(0);
  physicsStatePool->Restart(0);
}

void EditorTestMode::OnRestart(float distanceTraveled) {
  GameMode::OnRestart(distanceTraveled);
  // Begins the throttle delay anew, so a throttle still held from the restart does not start the
  // race at once.
  restartTime = engine::Time::unscaledTime();
  if (hasSelectedCustomStartPosition) PlaceAtCustomStart();
}

// ---------------------------------------------------------------- leaving

void EditorTestMode::KeepDrive() {
  Player* p = currentPlayer();
  if (!p || !p->recording || !KeepsDrive(p->recording->header.distanceTraveled)) return;
  bool inAir = false;
  if (p->physics && p->physics->snowmobile)
    inAir = p->physics->snowmobile->isFrontSkiInAir || p->physics->snowmobile->isRearBandInAir;
  p->recording->FinalizeReplay(p->raceTime(), inAir);
  // The list gets a copy, whose start line position is set to 0 without touching the player's
  // recording.
  auto kept = std::make_shared<Replay>(*p->recording);
  kept->startLinePosition = 0;
  if (editor->replayList) {
    editor->replayList->AddReplay(kept);
    editor->replayList->CopyReplaysAndSave().Fail([] {});
  }
}

void EditorTestMode::OnLeave() {
  entered_ = false;
  HUD::instance()->Hide();
  if (level) level->gameObject().SetActive(false);
  editor->previousModeUsed = EditorModeType::Test;
  KeepDrive();
  // OnEnter replaces this mode's own pool, while the editor's copy stays for the next custom
  // start.
  editor->physicsStatePool = std::make_unique<PlayerPhysicsStatePool>(*physicsStatePool);
  isLoaded = false;
  throttleAllowed_ = false;
  SetEnabled(false);
  if (trickDetector) trickDetector->Reset();
  if (Race().currentMode == this) Race().currentMode = nullptr;
}

void EditorTestMode::ExitToMenu() {
  // Ignores a second request while the loading screen comes up; OnEnter clears the flag.
  if (isExiting) return;
  isExiting = true;
  gameInput.Unpause();
  const engine::Handle<EditorTestMode> self(this);
  editor->ShowLoadingScreen([self] {
    EditorTestMode* m = self.Get();
    if (!m) return;
    if (Popup<>* popup = Popup<>::current()) popup->Close();
    Audio::OnLeaveRace();
    Editor* e = m->editor;
    // Read before the mode changes, because OnLeave overwrites previousModeUsed with Test.
    const EditorModeType from = e->previousModeUsed;
    // A drive opened from MyTracksMenu leaves the editor altogether; any other goes back to the
    // mode it came from.
    if (from == EditorModeType::MyTracksMenu) {
      Editor::Exit(false).Fail([] {});
      return;
    }
    e->ToEditingMode(from);
    e->CloseLoadingScreen();
  });
}

}  // namespace LevelEditor
