#pragma once
// The state of one race and its stepping, owned by the game mode: the participants in the
// order they were added, the race clock, the started, paused and loaded flags and the two
// input gates. It loads and builds the level, puts participants into the start gate, starts
// the race on the first start input, advances the clock and then every participant on each
// fixed step, restarts everything for a new attempt and tears the race down.
//
// The gates, the loaded flag, the clock and the participants are the RaceCoreState record that
// the participants and the game input read (race/participant/RaceCoreState.h).
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "level/LevelData.h"
#include "race/core/GameInput.h"
#include "race/participant/RaceCoreState.h"
#include "race/participant/RaceTrack.h"

class GameMode;
class Level;
class NitroPickup;
class Player;

class GameCore : public RaceCoreState {
 public:
  // Snapshots put into the shared pool by every new core.
  static constexpr int kSnapshotPoolSize = 4800;
  static constexpr const char* kNitroPickupTemplate = "Debug/NitroPickup";
  static constexpr const char* kNitroPlacementAsset = "Debug/NitroTrackPlacementList";

  Level* level = nullptr;
  // The race's view of the level (the built level's, or a fixture's in tests).
  std::unique_ptr<RaceTrack> track;
  bool m_isPaused = false;
  GameMode* gameMode = nullptr;
  bool overrideTime = false;
  float overrideDeltaTime = 0;
  // This attempt's nitro pickups, placed by Restart from "Debug/NitroTrackPlacementList".
  std::vector<engine::Handle<NitroPickup>> nitroPickupList;

  explicit GameCore(GameMode* mode);
  ~GameCore();
  GameCore(const GameCore&) = delete;
  GameCore& operator=(const GameCore&) = delete;

  bool isPaused() const { return m_isPaused; }
  void isPaused(bool value);

  // Loads the level data by id, then as below. Rejects with a text when the data, the
  // environment or the build fails (after tearing the race down).
  Tessolt::Promise<Level*> LoadLevel(const std::string& levelId, int zoneNumber);
  // Loads the environment, builds the level with physics and both extents, runs the first
  // Restart and resolves with the level.
  Tessolt::Promise<Level*> LoadLevel(const LevelDataRef& levelData, int zoneNumber);
  // Gives the built level the race camera that follows the mode's current player.
  static void InstallRaceCamera(Level& built);
  // Races a prepared track without a built level (tests, tools): the first Restart runs.
  void UseTrack(std::unique_ptr<RaceTrack> raceTrack);

  void AddPlayer(Player* player);
  void RemovePlayer(Player* player);
  void StartRace();
  void Restart();
  void Tick(float deltaTime);
  void FixedTick(float deltaTime);
  void Destroy();
  // A pickup the sled drove through: the tank refilled by its share, the gauge refreshed, and a
  // pickup of this attempt taken away (so each works once per attempt).
  void OnNitroPickedUp(NitroPickup& nitro);

  // The fixed tick steps by deltaTime (which may be negative) instead of the engine's step.
  void OverrideTick(float deltaTime) {
    overrideTime = true;
    overrideDeltaTime = deltaTime;
  }
  void StopOverrideTick() { overrideTime = false; }

 private:
  // Restart's last step: the placement of the level meta's name, each pickup under the start
  // line, in front of every lane.
  void PlaceNitroPickups();
};
