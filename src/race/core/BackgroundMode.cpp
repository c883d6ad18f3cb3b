/*
 * Sets up and runs a race on a generated level. StartGame takes one of two paths, loading an
 * environment through the core or building into the scene's level; both meet in Finish, which
 * links the level and track and calls AddRiders. FixedUpdate starts no race until AddRiders has
 * set isLoaded.
 */
#include "race/core/BackgroundMode.h"

#include <algorithm>

#include "core/Scene.h"
#include "foundation/promise/PromiseFactory.h"
#include "level/builder/Level.h"
#include "level/manager/LevelManager.h"
#include "race/ai/FuzzyAI.h"
#include "race/core/GameCore.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "race/RaceObjects.h"

int BackgroundMode::TargetPlayers() {
  const std::optional<int>& count = Race().debugNumberOfPlayers;
  // A setting of -1 counts as 0 and one of 12 as 8.
  return count ? std::clamp(*count, 0, kMaxPlayers) : 0;
}

void BackgroundMode::AddRiders() {
  Equipment none;
  const Equipment& used = equipment ? *equipment : none;
  Tessolt::Deferred<> local;
  Player* player = Player::InstantiateLocalPlayer(local, used, *gameCore->track, false, true,
                                                  PlayerGravity::GravitySettings{}, this);
  AddPlayer(player);
  currentPlayer(player);
  // The local rider already counts, so a target of 3 adds two computer riders and a target of 0 or
  // 1 adds none.
  while (static_cast<int>(players.size()) < TargetPlayers()) {
    Tessolt::Deferred<> loaded;
    AddPlayer(Player::InstantiateAI<FuzzyAI>(loaded, used, *gameCore->track));
  }
  // Follows the last AddPlayer, because Restart resets just the players the core holds at that
  // moment.
  gameCore->Restart();
  isLoaded = true;
}

void BackgroundMode::FixedUpdate() {
  GameMode::FixedUpdate();
  if (!isLoaded) return;
  if (gameInput.throttle() || gameInput.go()) gameCore->StartRace();
}

namespace {

// Batches the built level, links it to the mode and puts the riders on it.
void Finish(BackgroundMode& mode, Level& built) {
  built.Batch();
  mode.level = &built;
  mode.gameCore->level = &built;
  // AddRiders dereferences the track, so one must exist by then; LoadLevel has already made one on
  // its path.
  if (!mode.gameCore->track) mode.gameCore->track = std::make_unique<LevelRaceTrack>(built);
  mode.gameCore->isLoaded = true;
  mode.AddRiders();
  if (HUD* hud = HUD::instance()) hud->ShowGameWithSettings(&mode);
}

Tessolt::Value Reason(const std::string& text) { return Tessolt::Value(text); }

}  // namespace

Tessolt::Promise<> BackgroundMode::StartGame() {
  // The work waits a frame, so a caller's failure handler is attached before anything rejects.
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> result) {
    Level* level = engine::FindObjectOfType<Level>();
    auto meta = std::make_shared<LevelMeta>();
    // The new level keeps the environment variation of the level in the scene, when that one has
    // data.
    if (level && level->levelData && level->levelData->meta)
      meta->environmentVariation = level->levelData->meta->environmentVariation;
    LevelDataRef data = LevelManager::GenerateLevelData(meta);
    if (!data) return result.Reject(Reason("The level could not be generated"));
    data->trackData->BuildCache(0.2f);
    if (!level) {
      // No level object stands in the scene at start-up: the generated level's environment
      // brings one, with the race camera, as every other race's level.
      BackgroundMode* mode = Create("BackgroundMode");
      if (!mode) return result.Reject(Reason("No BackgroundMode"));
      // The load may outlast the mode, so the callbacks hold a handle and test it before use.
      engine::Handle<BackgroundMode> alive(mode);
      mode->gameCore->LoadLevel(data, -1)
          .Then([alive, result](Level* built) {
            BackgroundMode* m = alive.Get();
            if (!m || !built) return result.Reject(Reason("The level was gone before the riders came"));
            Finish(*m, *built);
            result.Resolve();
          })
          .Fail([alive, result](const Tessolt::Value& reason) {
            // The mode was made before the load, so a failure removes it; the other path makes its
            // mode only after the build.
            if (BackgroundMode* m = alive.Get()) engine::Destroy(&m->gameObject());
            result.Reject(reason);
          });
      return;
    }
    engine::Handle<Level> host(level);
    level->Build(*data, true, true)
        .Then([host, result] {
          Level* built = host.Get();
          BackgroundMode* mode = built ? Create("BackgroundMode") : nullptr;
          if (!mode) return result.Reject(Reason("No BackgroundMode"));
          Finish(*mode, *built);
          result.Resolve();
        })
        .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
  });
}
