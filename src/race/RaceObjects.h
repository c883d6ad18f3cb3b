#pragma once
// The race layer's run state in one object: the sled's designer data and the mods' settings,
// each read from the content folder on first use, the made-up rivals' orders and names, and the
// developer switches. The RaceObjects record holds it; the game leaves it to be made on first use,
// and a test makes a fresh one (tests/shared/FreshRace.h) or sets the content it races with.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Services.h"

struct SledContent;
struct PlayerModSettings;
struct RandomProfiles;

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
  // Developer switches, off in the shipped game: the finish line moved to this position, and
  // extra sled power.
  std::optional<int> debugEarlyFinishLinePosition;
  std::optional<float> debugSuperBike;
};

struct RaceObjects : engine::ServicesRecord<RaceObjects> {
  // Empty: Race() makes one on first use.
  std::shared_ptr<RaceState> state;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
RaceState& Race();
