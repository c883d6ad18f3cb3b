#include "race/core/BackgroundMode.h"

#include <algorithm>

#include "core/Scene.h"
#include "level/builder/Level.h"
#include "level/manager/LevelManager.h"
#include "race/ai/FuzzyAI.h"
#include "race/participant/Player.h"
#include "race/RaceObjects.h"

int BackgroundMode::TargetPlayers() {
  const std::optional<int>& count = Race().debugNumberOfPlayers;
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
  while (static_cast<int>(players.size()) < TargetPlayers()) {
    Tessolt::Deferred<> loaded;
    AddPlayer(Player::InstantiateAI<FuzzyAI>(loaded, used, *gameCore->track));
  }
  gameCore->Restart();
  isLoaded = true;
}

void BackgroundMode::FixedUpdate() {
  GameMode::FixedUpdate();
  if (!isLoaded) return;
  if (gameInput.throttle() || gameInput.go()) gameCore->StartRace();
}

Tessolt::Promise<> BackgroundMode::StartGame() {
  Tessolt::Deferred<> result;
  Level* level = engine::FindObjectOfType<Level>();
  if (!level) {
    result.Reject(Tessolt::Value(std::string("No level object in the scene")));
    return result.Promise();
  }
  auto meta = std::make_shared<LevelMeta>();
  if (level->levelData && level->levelData->meta)
    meta->environmentVariation = level->levelData->meta->environmentVariation;
  LevelDataRef data = LevelManager::GenerateLevelData(meta);
  if (!data) {
    result.Reject(Tessolt::Value(std::string("The level could not be generated")));
    return result.Promise();
  }
  data->trackData->BuildCache(0.2f);
  engine::Handle<Level> host(level);
  level->Build(*data, true, true)
      .Then([host, result] {
        Level* built = host.Get();
        BackgroundMode* mode = built ? Create("BackgroundMode") : nullptr;
        if (!mode) {
          result.Reject(Tessolt::Value(std::string("No BackgroundMode")));
          return;
        }
        built->Batch();
        mode->level = built;
        mode->gameCore->level = built;
        mode->gameCore->track = std::make_unique<LevelRaceTrack>(*built);
        mode->gameCore->isLoaded = true;
        mode->AddRiders();
        result.Resolve();
      })
      .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
  return result.Promise();
}
