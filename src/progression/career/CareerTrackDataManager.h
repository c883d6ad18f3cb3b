#pragma once
// Which track pack (an ordered list of level ids kept by the backend) serves each career zone,
// the lists from three sources (fetched since start-up, shipped with the game, cached on disk by
// an earlier run), the fetch of a zone's list and level metas when the career menu opens it, the
// disk cache of fetched lists, and fitting the player's zone progress to a list. A track's
// position in its zone's list is its track number.
//
// Ids from the server name files later: an id outside [A-Za-z0-9_-] is dropped (warned) before a
// list is kept; a list longer than a zone can hold is refused (warned).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"

class LevelMeta;

class CareerTrackDataManager {
 public:
  using Listener = engine::Handle<engine::Component>;
  using LevelIds = std::vector<std::string>;
  using PackMap = std::map<std::string, LevelIds>;
  using MetaMap = std::map<std::string, std::shared_ptr<LevelMeta>>;

  static constexpr std::array<const char*, 8> zoneTrackPackIds = {"career1", "career2", "career3", "career4",
                                                                  "career5", "career6", "career7", "career8"};
  static constexpr double minSecondsBetweenZoneDownloads = 120.0;
  // The most level ids a pack may list: a zone's most tracks (CareerManager::maxTracksPerZone).
  static constexpr size_t maxPackLevelIds = 30;

  // Pack ids by zone key.
  static const std::map<std::string, std::string>& zoneTrackPackVersions();

  // The zone's pack: the remote alternative for its key when one is set, else the default;
  // empty outside 1..8.
  static std::string GetTrackPack(int32_t zone);
  static std::string GetOriginalTrackPack(int32_t zone);
  static bool IsUsingAlternativeTrackPack(int32_t zone);
  static bool IsZoneBundledWithApp(int32_t zone);
  // Fetched, then shipped, then disk-cached (a map counts when it is not empty and has the pack).
  static std::optional<LevelIds> GetCachedLevelIds(int32_t zone);
  // Shipped, then disk-cached, then fetched.
  static std::optional<LevelIds> TryToGetLocalFallbackLevelIds(int32_t zone, const std::string& packId);
  static std::optional<std::string> GetCachedLevelId(int32_t zone, int32_t trackNumber);
  static bool AreTracksCachedInZone(int32_t zone);
  static bool AreAllTracksCached();

  // The zone's list (fetched unless shipped or asked for under 120 s ago), stored, the zone's
  // progress fitted to it and, with waitForLevelMetaDownload, the level metas loaded. A fresh
  // fetch also rewrites the disk cache and reloads the reward tables. Rejects only when no list
  // is known at all (with the request's failure) or a load after it fails.
  static Tessolt::Promise<MetaMap> DownloadLevelMetasAndInitializeZoneProgress(const Listener& listener, int32_t zone,
                                                                               bool waitForLevelMetaDownload);
  // Fits the zone's progress record to the list; saves the career section when it changed.
  static void InitZoneProgress(int32_t zone, const LevelIds& levelIds);
  // InitZoneProgress for zones 1, 2, ... until the first without a list (after a login).
  static void InitAllZoneProgress();
  // Start-up: the disk cache (folder made when missing), then the shipped lists; never fails.
  static Tessolt::Promise<> InitLevelIdsSavedOnDisk(const Listener& listener);
  // A missing file (with checkIfExists), an unreadable or unparsable one: an empty map.
  static Tessolt::Promise<PackMap> LoadZoneLevelIDsFromDisk(const Listener& listener, const std::string& filePath,
                                                            bool checkIfExists);
  // Writes the fetched lists to the disk cache: the whole map into a temporary file then
  // renamed over the old one, so a failed write keeps the previous cache.
  static void CachePackIDsAndLevelIDsToDisk();

  // The three maps (read-only views for screens and tools).
  static const PackMap& trackPackIdToLevelIds() { return state().fetched; }
  static const PackMap& trackPackIdToLevelIdsBundled() { return state().bundled; }
  static const PackMap& trackPackIdToLevelIdsCached() { return state().cached; }

  // A list from outside: only ids of [A-Za-z0-9_-] kept (the others warned), order kept.
  static LevelIds SafeLevelIds(const std::vector<std::string>& ids, const std::string& source);
  // Whether a list fits a zone (at most maxPackLevelIds); a longer one is warned.
  static bool FitsZone(size_t count, const std::string& pack, const std::string& source);
  // The JSON form of a pack map; entries with a bad shape or too many ids are skipped (warned).
  static PackMap ParsePackMap(const std::string& text, const std::string& source);

  // Tests and tools: set the maps, forget the throttle.
  static void SetBundled(PackMap map) { state().bundled = std::move(map); }
  static void SetCached(PackMap map) { state().cached = std::move(map); }
  static void SetFetched(PackMap map) { state().fetched = std::move(map); }

  // The maps and the throttle, held by the meta game's tables (ProgressionObjects.h).
  struct State {
    PackMap fetched, bundled, cached;
    // Unscaled seconds of the zone's last request; none when never asked or the last failed.
    std::array<std::optional<double>, 6> zoneLastDownloaded;
  };

 private:
  static State& state();
};
