#pragma once
// The race layer's run state in one object: the sled's designer data and the mods' settings,
// each read from the content folder on first use, the made-up rivals' orders and names, the mode
// racing now, the sound service's themes, the HUD's call log, the trail options' listeners and
// the developer switches. The RaceObjects record holds it; the game leaves it to be made on first
// use, and a test makes a fresh one (tests/shared/FreshRace.h) or sets the content it races with.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Services.h"

struct SledContent;
struct PlayerModSettings;
struct RandomProfiles;
struct AudioRunState;
struct HUDCallRecord;
class GameMode;
class TrailOptionEvent;
struct PlayerAudioRunState;

struct RaceState {
  // Player::playerPhysicsTemplate(); empty: read from the content folder's "Player" on first use.
  std::shared_ptr<const SledContent> playerPhysicsTemplate;
  // PlayerModsManager::settings(); empty: read from "Player/PlayerModSettings.json" on first use.
  // modsOff: that file was unreadable, the settings are the defaults and the sled races without
  // mods.
  std::shared_ptr<const PlayerModSettings> modSettings;
  bool modsOff = false;
  // RandomProfileGenerator's orders and names; empty: made on first use.
  std::shared_ptr<RandomProfiles> profiles;
  // GameMode::current(): the mode that registered itself, none between races.
  GameMode* currentMode = nullptr;
  // Audio::run(): the music themes and the optional asset group; empty: made on first use.
  std::shared_ptr<AudioRunState> audio;
  // HUDCallLog's switch and calls; empty: made on first use.
  std::shared_ptr<HUDCallRecord> hudCalls;
  // TrailOptions::onTrailOptionClicked()'s listeners; empty: made on first use.
  std::shared_ptr<TrailOptionEvent> trailOptionClicked;
  // PlayerAudio::run(): the rider's voice set and the engine sound kinds; empty: made on first use.
  std::shared_ptr<PlayerAudioRunState> playerAudio;
  // NameTagGameMode: no name tag shows at all.
  bool hidePlayerNames = false;
  // SledGraphicsComposer: full-size sled and rider textures get mip chains (off when the device
  // saves memory in the garage).
  bool useSledAndRiderMipMaps = true;
  // Replay: a faulty recording has been logged once in this run.
  bool loggedFaltyDataWarning = false;
  // Developer switches, off in the shipped game: the finish line moved to this position, extra
  // sled power, the free-ride mode's rider count, and the skill school's watched teacher run (no
  // local player).
  std::optional<int> debugEarlyFinishLinePosition;
  std::optional<float> debugSuperBike;
  std::optional<int> debugNumberOfPlayers;
  bool watchRace = false;
};

struct RaceObjects : engine::ServicesRecord<RaceObjects> {
  // Empty: Race() makes one on first use.
  std::shared_ptr<RaceState> state;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
RaceState& Race();
