#include "menus/editor/EditorTestMode.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationUtil.h"
#include "level/LevelData.h"
#include "level/builder/Level.h"
#include "level/manager/LevelManager.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/ui/EditorGravitySettingsPopup.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDReplayList.h"
#include "race/RaceObjects.h"
#include "race/core/hud/HUD.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/participant/Player.h"
#include "race/participant/RaceTrack.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/replay/PlayerReplay.h"
#include "race/replay/Replay.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace LevelEditor {

namespace {

std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

}  // namespace

EditorTestMode* EditorTestMode::Create(Editor& editor) {
  // A mode registers itself as the race's when it is made; this one only when it is entered.
  GameMode* before = Race().currentMode;
  auto go = engine::GameObject::Create("EditorTestMode");
  go->transform().SetParent(&editor.transform(), false);
  auto* mode = go->AddComponent<EditorTestMode>();
  Race().currentMode = before;
  mode->Init(editor);
  return mode;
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
  physicsStatePool = std::make_unique<PlayerPhysicsStatePool>();
  refreshPositionOnCrossingFinishLine = false;
  previousPosition = -1;
  isExiting = false;
  isLoaded = false;
  throttleAllowed_ = false;
  ClearPlayers();
  if (gameCore->level || level) {
    gameCore->Destroy();
    level = nullptr;
  }
  Tessolt::Promise<> built = LoadLevelAndBuild(editor->levelData());
  if (auto* spinner = Popup<GenericActivitySpinnerPopup>::Open()) spinner->Init("Loading track...", built);
  const engine::Handle<EditorTestMode> self(this);
  built
      .Then([self] {
        if (EditorTestMode* m = self.Get(); m && m->entered_) m->OnLevelBuilt();
      })
      .Fail([self](const Tessolt::Value& reason) {
        EditorTestMode* m = self.Get();
        if (!m || !m->entered_) return;
        m->loadFailed = true;
        engine::Log::Warning("The test drive's track could not be built: " + ReasonText(reason));
        m->editor->CloseLoadingScreen();
        // Nothing else leads out of a mode without a level: the popup's close goes back to editing.
        auto back = [self] {
          if (EditorTestMode* t = self.Get(); t && t->editor && t->editor->mode() == t)
            t->editor->ToEditingMode(t->editor->previousModeUsed);
        };
        if (auto* error = GenericErrorPopup::Open())
          error->Init(LocalizationUtil::Translate("Popup/GenericErrorPopup/Error"), ReasonText(reason), back);
        else
          back();
      });
}

Tessolt::Promise<> EditorTestMode::LoadLevelAndBuild(const LevelData& levelData) {
  // The built level works on its own copy, its meta too (the tier is the test's own).
  builtLevelData_ = LevelData::CloneForDraft(levelData);
  builtLevelData_->meta = std::make_shared<LevelMeta>(levelData.meta ? *levelData.meta : LevelMeta());
  const int tier = editor && editor->draftMeta ? editor->draftMeta->targetSnowmobileTier : 1;
  builtLevelData_->meta->targetSnowmobileTier = std::max(1, tier);
  Tessolt::Deferred<> done;
  // Without the level manager the load would never answer, and the spinner would stay. (A
  // promise rejected before its handlers are added would not run them: next frame.)
  if (!LevelManager::instance()) {
    Tessolt::detail::RejectNextFrame(done, Tessolt::Value(std::string("No level manager to build the track")));
    return done.Promise();
  }
  const engine::Handle<EditorTestMode> self(this);
  auto data = builtLevelData_;
  LevelManager::LoadLevel(*data, &editor->transform())
      .Then([self, data, done](Level* made) {
        EditorTestMode* m = self.Get();
        if (!m) return;
        if (!made) {
          done.Reject(Tessolt::Value(std::string("No environment to build the track in")));
          return;
        }
        m->level = made;
        m->gameCore->level = made;
        made->gameObject().SetActive(true);
        GameCore::InstallRaceCamera(*made);
        made->Build(*data, true, true)
            .Then([self, made, done] {
              EditorTestMode* t = self.Get();
              if (!t) return;
              t->gameCore->track = std::make_unique<LevelRaceTrack>(*made);
              if (HUDGame* racing = HUD::instance()->game()) racing->OnLoadLevel(0, t);
              t->gameCore->Restart();
              t->gameCore->isLoaded = true;
              LevelManager::ReleaseUnusedLevelAssets();
              done.Resolve();
            })
            .Fail([done](const Tessolt::Value& r) {
              done.Reject(Tessolt::Value(std::string("The track could not be built: ") + ReasonText(r)));
            });
      })
      .Fail([done](const Tessolt::Value& r) {
        done.Reject(Tessolt::Value(std::string("The track's environment could not be loaded: ") + ReasonText(r)));
      });
  return done.Promise();
}

void EditorTestMode::OnLevelBuilt() {
  ClearPlayers();
  modsHub = std::make_shared<PlayerModsEventHandler>();
  const std::string name = editor->draftMeta ? editor->draftMeta->name : std::string();
  const engine::Handle<EditorTestMode> self(this);
  AddLocalPlayerWithEquipment(editor->testEquipment(), true, EditorGravitySettingsPopup::GetDraftGravitySettings(name))
      .Then([self](Player* p) {
        EditorTestMode* m = self.Get();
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
  const VerletPhysics::Vector2d rear = p->rearBandCenter(), front = p->frontSkiCenter();
  VerletPhysics::Vector2d dir(front.x - rear.x, front.y - rear.y);
  const double length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  if (!(length > 0)) return;
  dir = {dir.x / length, dir.y / length};
  const double step = engine::Time::fixedDeltaTime() * customStartPositionSpeed;
  // Position-Verlet: an older position behind the current one is a velocity forward.
  for (const auto& body : p->physics->snowmobile->physicsObjects())
    for (const auto& particle : body->particles) {
      particle->oldPosition.x -= dir.x * step * PhysicsScaleWrapper::meters2Verlet;
      particle->oldPosition.y -= dir.y * step * PhysicsScaleWrapper::meters2Verlet;
    }
}

void EditorTestMode::PlaceAtCustomStart() {
  if (useCustomStartPositionFromPhysicsState && editor->physicsStatePool)
    InitCustomStartPositionFromPhysicsState(*editor->physicsStatePool, customStartPositionReplayTime);
  else
    InitCustomStartPositionFromX(customStartPosition.x);
}

void EditorTestMode::InitCustomStartPositionFromPhysicsState(const PlayerPhysicsStatePool& newPhysicsStatePool,
                                                             float startTime) {
  Player* p = currentPlayer();
  if (!p || !p->physics || newPhysicsStatePool.states.empty()) return;
  p->SetStartConstraintsEnabledState(false);
  if (p->physicsWrapper) p->physicsWrapper->Respawn({customStartPosition.x, customStartPosition.y});
  PlayerPhysicsStatePool source(newPhysicsStatePool);
  source.RestoreBikeToTime(*p->physics, startTime);
  p->SetRearBandStartConstraint(p->rearBandCenter());
  p->SetFrontSkiStartConstraint(p->frontSkiCenter());
  p->SetStartConstraintsEnabledState(true);
  for (int i = 0; i < 2; ++i) p->physics->UpdatePhysics(engine::Time::fixedDeltaTime());
  physicsStatePool = std::make_unique<PlayerPhysicsStatePool>(newPhysicsStatePool);
  physicsStatePool->Restart(startTime);
  const float t = physicsStatePool->recordingLength();
  if (std::shared_ptr<Replay> best = editor->replayList ? editor->replayList->bestReplay() : nullptr) {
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
  for (int i = 0; i < startSettleSteps; ++i) p->physics->UpdatePhysics(engine::Time::fixedDeltaTime());
  p->SetRearBandStartConstraint(p->rearBandCenter());
  p->SetFrontSkiStartConstraint(p->frontSkiCenter());
  p->SetStartConstraintsEnabledState(true);
  if (p->recording) p->recording->Restart(0);
  physicsStatePool->Restart(0);
}

void EditorTestMode::OnRestart(float distanceTraveled) {
  GameMode::OnRestart(distanceTraveled);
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
  editor->physicsStatePool = std::make_unique<PlayerPhysicsStatePool>(*physicsStatePool);
  isLoaded = false;
  throttleAllowed_ = false;
  SetEnabled(false);
  if (trickDetector) trickDetector->Reset();
  if (Race().currentMode == this) Race().currentMode = nullptr;
}

void EditorTestMode::ExitToMenu() {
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
    const EditorModeType from = e->previousModeUsed;
    if (from == EditorModeType::MyTracksMenu) {
      Editor::Exit(false).Fail([] {});
      return;
    }
    e->ToEditingMode(from);
    e->CloseLoadingScreen();
  });
}

}  // namespace LevelEditor
