#pragma once
// Fetches career levels that do not ship with the game ahead of time: on each step (the update
// manager's 6 s timer, never during a race) the first level of the reachable zones whose meta is
// known but whose data is not on disk is downloaded, checked by reading it, written by our own
// writer into "<id>_downloading.data.glmx" and renamed to "<id>.data.glmx" (an existing final
// file is never replaced). One download at a time; after n failures in a row the next waits
// 2^(n+3) s. A level that failed is left for the rest of the run, so the steps go on with the
// next one. Stale temporary files of an interrupted run are removed at start.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"

class LevelMeta;

class CareerCacheLevelData {
 public:
  using Listener = engine::Handle<engine::Component>;

  // One caching step.
  static void DownloadAndCacheLevelData(const Listener& listener);
  // Shipped, or the final file is in the level cache.
  static bool IsLevelDataCachedToDisk(const std::string& levelId);
  // Downloads, checks and stores one level; resolves once the final file is in place.
  static Tessolt::Promise<> DownloadLevelFromServerAndCacheIt(const Listener& listener,
                                                              const std::shared_ptr<LevelMeta>& meta);
  // Removes "*_downloading.data.glmx" left in the level cache; returns how many went.
  static int32_t RemoveStaleDownloads();
  // The step's waiting rule: seconds still to wait after `failCounter` failures, the last at
  // `lastFailedTime` (real seconds); 0 when a step may run.
  static double BackoffRemaining(int32_t failCounter, double lastFailedTime, double now);

  static bool isDownloading() { return state().isDownloading; }
  // Steps asked for so far (the timer's tests).
  static int32_t steps() { return state().steps; }
  static int32_t failCounter() { return state().failCounter; }
  // The levels whose download failed in this run.
  static const std::set<std::string>& failedLevels() { return state().failed; }

  // The run's caching state, held by the meta game's tables (ProgressionObjects.h).
  struct State {
    bool isDownloading = false;
    int32_t steps = 0;
    int32_t failCounter = 0;
    double lastFailedDownloadTime = 0;
    std::set<std::string> failed;
  };

 private:
  static State& state();
};
