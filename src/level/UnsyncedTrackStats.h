#pragma once
// Attempts made on each level and not yet reported to the backend, kept in memory and in
// "TrackStats.glmx" of the player's data folder; the state is LevelState's. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "foundation/json/JsonFwd.h"
#include "foundation/promise/Promise.h"
#include "level/LevelObjects.h"

class UnsyncedTrackStats {
 public:
  using TrackStat = LevelState::TrackStat;

  static bool isDirty() { return LevelRun().trackStatsDirty; }
  static bool isLoaded() { return LevelRun().trackStatsLoaded; }
  static const std::map<std::string, TrackStat>& stats() { return LevelRun().trackStats; }

  // Starts loading the file once; calls made while it loads share that load.
  static Tessolt::Promise<> LoadIfNeeded();
  static int32_t GetNewAttempts(const std::string& levelId);
  static int32_t IncrementAttempts(const std::string& levelId);
  static void Save();
  static void Clear(const std::string& levelId) { LevelRun().trackStats.erase(levelId); }
  // Reports the level's count to the backend (UpdateLevelProgress from the global host); the
  // count comes back when the request fails and the entry goes once it is confirmed.
  static void UploadAttempts(const std::string& levelId);

  static constexpr const char* fileName = "TrackStats.glmx";

 private:
  static void Write();
};

void to_json(ZarnothUtils::Json& j, const UnsyncedTrackStats::TrackStat& s);
void from_json(const ZarnothUtils::Json& j, UnsyncedTrackStats::TrackStat& s);
