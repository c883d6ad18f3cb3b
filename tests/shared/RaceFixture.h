#pragma once
// One race as the tests build it, in the order the game's own race takes: a mode of the test's
// type, the race on a prepared track (no built level), then the player's own participant added
// to the mode and made its current player. Each step is a call of its own, so a test that needs
// something between two of them (a ground chain, a level, a second rider) puts it there.
//
// Header only: the programs that race link the race layer themselves.
#include <filesystem>
#include <memory>
#include <utility>

#include "core/GameObject.h"
#include "race/RaceObjects.h"
#include "race/core/GameCore.h"
#include "race/core/GameMode.h"
#include "race/core/PausePopup.h"
#include "race/participant/Player.h"
#include "race/participant/RagdollTemplate.h"
#include "race/replay/Replay.h"
#include "race/sled/SledContent.h"
#include "shared/FlatRaceTrack.h"

namespace racetest {

// The sled's designer data ("Player/PlayerPhysics") from the source data folder, and with
// `ragdolls` the ragdolls' templates too. Once per test program or suite.
inline void UseSourceSled(bool ragdolls = false) {
  const auto dir = std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player";
  Race().playerPhysicsTemplate = std::make_shared<SledContent>(SledContent::Load(dir));
  if (ragdolls) RegisterRagdollTemplates(dir);
}

// A new mode of type M on its own scene object, named as the tests name it.
template <class M>
M* NewMode(const char* objectName = "mode") {
  RegisterRacePopups();  // the pause popup and the popups the HUD opens
  return engine::GameObject::Create(objectName)->template AddComponent<M>();
}

// The mode's race on `track`, loaded (its first restart has run). The mode's core owns the track.
template <class T>
T* RaceOn(GameMode& mode, std::unique_ptr<T> track) {
  T* kept = track.get();
  mode.gameCore->UseTrack(std::move(track));
  mode.isLoaded = true;
  return kept;
}

struct LocalPlayerOptions {
  bool recordReplay = true;
  // Made the mode's current player (the race camera follows it, the HUD reports it).
  bool current = true;
  Player::Equipment equipment{};
};

// The player's own participant on the mode's track, added to the mode.
inline Player* AddLocalPlayer(GameMode& mode, const LocalPlayerOptions& options = {}) {
  Player* player = Player::InstantiateLocalPlayer(Tessolt::Deferred<>(), options.equipment, *mode.gameCore->track,
                                                  options.recordReplay, false, {}, &mode);
  mode.AddPlayer(player);
  if (options.current) mode.currentPlayer(player);
  return player;
}

// A ghost driven by `run` (none: a ghost without a run), added to the mode.
inline Player* AddGhost(GameMode& mode, ReplayRef run = nullptr) {
  Player* ghost = Player::InstantiateReplay(Tessolt::Deferred<>(), *mode.gameCore->track, std::move(run), false);
  mode.AddPlayer(ghost);
  return ghost;
}

template <class M, class T>
struct Race {
  M* mode = nullptr;
  T* track = nullptr;
  Player* player = nullptr;
};

// All three steps: a mode of type M racing on `track`, with the player's own participant.
template <class M, class T = FlatTrack>
Race<M, T> MakeRace(std::unique_ptr<T> track = std::make_unique<T>(), const LocalPlayerOptions& options = {}) {
  Race<M, T> race;
  race.mode = NewMode<M>();
  race.track = RaceOn(*race.mode, std::move(track));
  race.player = AddLocalPlayer(*race.mode, options);
  return race;
}

}  // namespace racetest
