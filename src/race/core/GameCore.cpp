/*
 * Holds a race's level, track, clock and pickups and drives its players. Loading goes from level
 * data to an environment, then a build, then Restart; isLoaded comes last, and neither tick
 * reaches the players until it is set. StartRace begins the timed part, and Restart goes back to
 * waiting at the start with the same level and players. A failed load ends in Destroy, which
 * empties the core.
 */
#include "race/core/GameCore.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "level/effects/NitroPickup.h"
#include "level/manager/LevelManager.h"
#include "race/core/GameMode.h"
#include "race/core/NitroTrackPlacementList.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/participant/Player.h"
#include "race/presentation/audio/Audio.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Nitro.h"

namespace {

std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

void DestroyPickups(std::vector<engine::Handle<NitroPickup>>& pickups) {
  // A pickup can be gone before its handle, as when its level is destroyed, so dead handles are
  // skipped.
  for (const auto& p : pickups)
    if (p.IsAlive()) engine::Destroy(&p->gameObject());
  pickups.clear();
}

}  // namespace

GameCore::GameCore(GameMode* mode) : gameMode(mode) {
  allowPlayerInput = true;
  allowPlayerToThrottle = true;
  hasRaceStarted = false;
  // The pool is static and so shared between cores: each new core empties it and sets it up
  // afresh.
  PlayerSnapshotPool::Clear();
  PlayerSnapshotPool::Setup(kSnapshotPoolSize);
}

// The mode's destruction tears the race down (Destroy); by then the scene may be gone.
GameCore::~GameCore() = default;

void GameCore::isPaused(bool value) {
  m_isPaused = value;
  PlayerInput::SetMultiTouchEnabled(!value);
}

Tessolt::Promise<Level*> GameCore::LoadLevel(const std::string& levelId, int zoneNumber) {
  Tessolt::Deferred<Level*> result;
  engine::Handle<engine::Component> listener(gameMode);
  LevelManager::LoadLevelData(listener, levelId)
      .Then([this, result, zoneNumber](const LevelDataRef& data) {
        // The inner load words its own errors, so its reason passes on unchanged; the outer Fail
        // covers just the level data.
        LoadLevel(data, zoneNumber)
            .Then([result](Level* l) { result.Resolve(l); })
            .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
      })
      .Fail([this, result, levelId](const Tessolt::Value& r) {
        Destroy();
        result.Reject(Tessolt::Value(std::string("The level '" + levelId + "' could not be loaded: " + ReasonText(r))));
      });
  return result.Promise();
}

Tessolt::Promise<Level*> GameCore::LoadLevel(const LevelDataRef& levelData, int zoneNumber) {
  Tessolt::Deferred<Level*> result;
  if (!levelData) {
    result.Reject(Tessolt::Value(std::string("No level data to build")));
    return result.Promise();
  }
  // A failed environment load or build tears the race down and rejects: the mode learns that
  // its level will not arrive instead of waiting behind its loading screen.
  LevelManager::LoadLevel(*levelData, nullptr)
      .Then([this, result, levelData, zoneNumber](Level* built) {
        if (!built) {
          Destroy();
          result.Reject(Tessolt::Value(std::string("No environment to build the level in")));
          return;
        }
        // Set before the build, so that Destroy also removes the level object when the build
        // fails.
        level = built;
        InstallRaceCamera(*built);
        built->Build(*levelData, true, true)
            .Then([this, result, built, zoneNumber] {
              // Restart needs level for the gate and pickups, and isLoaded follows it so that no
              // tick sees a half-prepared race.
              track = std::make_unique<LevelRaceTrack>(*built);
              HUD::instance()->game()->OnLoadLevel(zoneNumber, gameMode);
              Restart();
              isLoaded = true;
              LevelManager::ReleaseUnusedLevelAssets();
              result.Resolve(built);
            })
            .Fail([this, result](const Tessolt::Value& r) {
              Destroy();
              result.Reject(Tessolt::Value(std::string("The level could not be built: " + ReasonText(r))));
            });
      })
      .Fail([this, result](const Tessolt::Value& r) {
        Destroy();
        result.Reject(Tessolt::Value(std::string("The level's environment could not be loaded: " + ReasonText(r))));
      });
  return result.Promise();
}

void GameCore::InstallRaceCamera(Level& built) {
  // The race camera takes the place of the commons' plain one, on the same object.
  RaceCamera::Attach(built);
}

// Readies a race on a given track without loading a level; Restart skips the gate and pickups
// while level is null.
void GameCore::UseTrack(std::unique_ptr<RaceTrack> raceTrack) {
  track = std::move(raceTrack);
  Restart();
  isLoaded = true;
}

void GameCore::AddPlayer(Player* player) {
  players.push_back(player);
  player->gameCore = this;
  if (level && level->startingLine) level->startingLine->AddPlayer(player, level->batcher());
  // The sounds only while the audio service runs (it is never made here).
  if (Audio::hasInstance()) Audio::AddPlayer(&player->audioView());
}

// Takes the player out of the camera, the gate and both player lists before destroying it, so none
// of them keeps a pointer to it.
void GameCore::RemovePlayer(Player* player) {
  if (gameMode)
    if (RaceCamera* camera = gameMode->raceCamera()) camera->Untrack(&player->cameraTarget());
  if (level && level->startingLine) level->startingLine->RemovePlayer(player, !hasRaceStarted, level->batcher());
  players.erase(std::remove(players.begin(), players.end(), player), players.end());
  if (gameMode) {
    auto& list = gameMode->players;
    list.erase(std::remove(list.begin(), list.end(), player), list.end());
    if (gameMode->currentPlayer() == player) gameMode->currentPlayer(nullptr);
  }
  player->gameCore = nullptr;
  player->gameMode = nullptr;
  player->Destroy();
}

// Opens the gate, resets the clock, then tells the mode, the HUD and the mods hub, in that order.
// There is no check for a running race: a second call repeats all of it.
void GameCore::StartRace() {
  hasRaceStarted = true;
  if (level && level->startingLine) {
    level->startingLine->Open(false);
  } else {
    // Without a gate, every sled still gets the same settled start.
    for (Player* p : players)
      if (p->hasSledPhysics()) p->SetUpForDeterministicStart();
  }
  raceClock.Reset();
  if (gameMode) {
    gameMode->OnStartRace();
    if (HUD::hasInstance())
      if (HUDGame* racing = HUD::instance()->existingGame()) racing->OnStartRace();
    gameMode->modsHub->CallOnStartRace();
  }
}

void GameCore::FixedTick(float deltaTime) {
  if (overrideTime) deltaTime = overrideDeltaTime;
  // Runs before the pause test, so this clock is still updated during a pause while the pausable
  // time stands still.
  if (hasRaceStarted) raceClock.UpdateUnstoppableTime();
  if (m_isPaused || !isLoaded) return;
  if (hasRaceStarted) raceClock.IncreasePausableTime(deltaTime);
  for (Player* p : players) p->FixedTick(deltaTime);
  Audio::FixedTick(deltaTime);
  // Checked after the pausable time was advanced, so the step that starts the race adds nothing to
  // it: with steps of 0.02 the next one brings it from 0 to 0.02.
  if (!hasRaceStarted && allowPlayerInput && allowPlayerToThrottle && gameMode && gameMode->gameInput.startRace())
    StartRace();
  if (level) level->LateFixedTick(deltaTime);
}

void GameCore::Tick(float) {
  if (m_isPaused || !isLoaded) return;
  for (Player* p : players) p->Tick();
}

// Puts the race back before its start. Old pickups go before new ones are placed, so collected
// ones return and none is doubled.
void GameCore::Restart() {
  hasRaceStarted = false;
  allowPlayerToThrottle = true;
  raceClock.Reset();
  overrideTime = false;
  for (Player* p : players) p->Restart(false);
  if (Audio::hasInstance()) Audio::OnRestartRace();
  if (level && level->startingLine) level->startingLine->Restart();
  if (gameMode && gameMode->raceButtons) gameMode->raceButtons->OnRestart();
  PlayerInput::SetMultiTouchEnabled(true);
  DestroyPickups(nitroPickupList);
  PlaceNitroPickups();
}

// Returns without an error when the track has no name, gate, template or listed placement, so such
// a track races without pickups.
void GameCore::PlaceNitroPickups() {
  if (!level || !level->levelData || !level->levelData->meta || !level->levelData->meta->name || !level->startingLine)
    return;
  if (!engine::Resources::Has(kNitroPickupTemplate)) return;
  const auto placements = engine::Resources::Load<NitroTrackPlacementList>(kNitroPlacementAsset);
  const NitroPlacement* placement =
      placements ? placements->GetNitroPlacementInTrack(*level->levelData->meta->name) : nullptr;
  if (!placement) return;
  engine::Transform& line = level->startingLine->transform();
  const engine::Vector3 at = line.position();
  for (const NitroPackage& package : placement->nitroPackages) {
    auto* pickup = engine::Resources::Instantiate<NitroPickup>(kNitroPickupTemplate, &line);
    if (!pickup) continue;
    // Package offsets count from the gate: with the gate at (10, 2, 0), an offset of (50, 3) gives
    // (60, 5, -14).
    pickup->transform().SetPosition(
        {at.x + package.nitroPickupPosition.x, at.y + package.nitroPickupPosition.y, at.z - 14.0f});
    pickup->nitroTankFillRate = package.refill;
    nitroPickupList.emplace_back(pickup);
  }
}

// The tank is filled before the display is refreshed, so the display can show the new amount.
void GameCore::OnNitroPickedUp(NitroPickup& nitro) {
  PlayerData().nitro.data.RefillNitroTankUsingPickup(nitro.nitroTankFillRate);
  if (gameMode && gameMode->raceButtons && HUD::hasInstance() && HUD::instance()->existingGame())
    gameMode->raceButtons->UpdateNitroDisplay(true);
  const auto it = std::find(nitroPickupList.begin(), nitroPickupList.end(), engine::Handle<NitroPickup>(&nitro));
  if (it == nitroPickupList.end()) return;
  nitroPickupList.erase(it);
  engine::Destroy(&nitro.gameObject());
}

// Can run more than once: a second call finds no players, level or pickups left.
void GameCore::Destroy() {
  std::vector<Player*> gone;
  // Emptying the member list first keeps the loop valid even if a participant's Destroy changes
  // players.
  gone.swap(players);
  for (Player* p : gone) {
    // Unlinked first: the participant may outlive this core until the end of the frame.
    p->gameCore = nullptr;
    p->gameMode = nullptr;
    if (!p->isDestroyed) p->Destroy();
  }
  if (level) engine::Destroy(&level->gameObject());
  level = nullptr;
  DestroyPickups(nitroPickupList);
  track.reset();
  isLoaded = false;
}
