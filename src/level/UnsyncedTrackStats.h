#pragma once
// Attempts made on each level and not yet reported to the backend, kept in memory and in
// "TrackStats.glmx" of the player's data folder. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "foundation/json/JsonFwd.h"
#include "foundation/promise/Promise.h"

class UnsyncedTrackStats {
 public:
  struct TrackStat {
    int32_t newAttempts = 0;
    void MergeWith(const std::optional<TrackStat>& other) {
      if (other) newAttempts += other->newAttempts;
    }
  };

  static bool isDirty() { return dirty_; }
  static bool isLoaded() { return loaded_; }
  static const std::map<std::string, TrackStat>& stats() { return stats_; }

  // Starts loading the file once; calls made while it loads share that load.
  static Tessolt::Promise<> LoadIfNeeded();
  static int32_t GetNewAttempts(const std::string& levelId);
  static int32_t IncrementAttempts(const std::string& levelId);
  static void Save();
  static void Clear(const std::string& levelId) { stats_.erase(levelId); }
  // Reports the level's count to the backend (UpdateLevelProgress from the global host); the
  // count comes back when the request fails and the entry goes once it is confirmed.
  static void UploadAttempts(const std::string& levelId);

  static constexpr const char* fileName = "TrackStats.glmx";
  // Forgets all state (tests and sign-out).
  static void Reset();

 private:
  static void Write();
  static inline bool dirty_ = false;
  static inline bool loaded_ = false;
  static inline bool loading_ = false;
  static inline std::optional<Tessolt::Promise<>> load_;
  static inline std::map<std::string, TrackStat> stats_;
};

void to_json(ZarnothUtils::Json& j, const UnsyncedTrackStats::TrackStat& s);
void from_json(const ZarnothUtils::Json& j, UnsyncedTrackStats::TrackStat& s);
