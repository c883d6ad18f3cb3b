#pragma once
// The level layer's run state in one object: the attempts not yet reported, the level assets
// loaded, and the switches tests and developers turn (the band search, the build's parts, the
// effects' and environment's overrides). The LevelObjects record holds it; the game leaves it to
// be made on first use, and a test makes a fresh one (tests/shared/FreshLevel.h).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "foundation/promise/Promise.h"

enum class DebugLevelEnvironmentType : int32_t { Default = 0, Forest = 1, Sweden = 2, Norway = 3 };

struct LevelState {
  // UnsyncedTrackStats: the file read (or being read), unsaved changes, and each level's count.
  struct TrackStat {
    int32_t newAttempts = 0;
    void MergeWith(const std::optional<TrackStat>& other) {
      if (other) newAttempts += other->newAttempts;
    }
  };
  bool trackStatsDirty = false;
  bool trackStatsLoaded = false;
  bool trackStatsLoading = false;
  std::optional<Tessolt::Promise<>> trackStatsLoad;
  std::map<std::string, TrackStat> trackStats;

  // The level assets the builds used since the last release (LevelManager).
  std::vector<std::string> loadedLevelAssets;

  // Whether the background build sweeps only the band of the stencil that can matter (the same
  // result as the full sweep; tests turn it off to compare).
  bool backgroundBandSearch = true;
  // Developer switches, all on or unset in the shipped game: the build's parts (Level), the
  // effects' settings index (-1: none) and the environment override.
  bool enableBackground = true, enableTrack = true, enableHud = true, enableWeather = true, enablePlayerSled = true,
       enablePlayerRider = true, enablePlayerSnowEdge = true, enablePlayerParticles = true;
  int debugCurrentSettingsIndex = -1;
  DebugLevelEnvironmentType debugEnvironment = DebugLevelEnvironmentType::Default;
};

struct LevelObjects : engine::ServicesRecord<LevelObjects> {
  // Empty: LevelRun() makes one on first use.
  std::shared_ptr<LevelState> state;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
LevelState& LevelRun();
