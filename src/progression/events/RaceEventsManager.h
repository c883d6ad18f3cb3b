#pragma once
// The player's race event list and overall ranks per event: downloaded, sorted, kept in memory
// and in the signed-in player's cache for 300 seconds of server time, with the ranks of started
// events fetched until they were fetched after the event's end. The state lives in the
// ProgressionObjects record.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/Component.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "userdata/RaceEvent.h"

using RaceEventList = std::vector<std::shared_ptr<RaceEvent>>;

struct RaceEventsManager {
  using Listener = engine::Handle<engine::Component>;
  static constexpr int expireCacheAfterSeconds = 300;
  static constexpr const char* eventsKey = "cachedEvents";
  static constexpr const char* ranksKey = "cachedEventRanks";

  struct EventRanks {
    std::optional<BoardRank> globalRank, nationalRank, regionalRank;
    int64_t lastUpdated = 0;  // server time in ticks; 0: never fetched
  };
  // The cache files' contents (their type names name the cache folders).
  struct CachedRaceEvents {
    RaceEventList events;
  };
  struct CachedEventRanks {
    std::map<int64_t, EventRanks> ranks;
  };
  struct State {
    std::optional<CachedRaceEvents> events;
    int64_t eventsUpdated = 0;
    std::optional<CachedEventRanks> ranks;
    int64_t ranksUpdated = 0;
  };
  static State& state();

  // The list in memory (empty when none).
  static const RaceEventList& raceEvents();
  static bool isUpToDate();
  // The list, downloaded when stale or forced; resolves after the follow-up rank and image
  // downloads have settled, however they ended. Rejects with the list request's failure.
  static Tessolt::Promise<RaceEventList> GetSynchronizedEvents(const Listener& listener, bool forceDownload);
  static void Synchronize(bool forceDownload);
  // The list without a download (the cache file when memory holds none).
  static const RaceEventList& GetEvents();
  // A copy of the event's cached ranks; an unknown event gets an empty entry.
  static EventRanks GetRank(const RaceEvent& event);
  static Tessolt::Promise<EventRanks> GetUpdatedRank(const Listener& listener, const RaceEvent& event);
  static void SaveCache();

  // The list order: repeated events, running ones ending soonest, ended ones most recent
  // first, then those not started, starting soonest. Negative: a first.
  static int Compare(const RaceEvent& a, const RaceEvent& b, const ZarnothUtils::DateTime& now);
  static void Sort(RaceEventList& events, const ZarnothUtils::DateTime& now);
  // Drops the statistics' counted events whose group is no listed event's (not saved).
  static void ForgetFinishedGroups(const RaceEventList& events);
};

// The rank downloads of an event's boards: each is one rank request hosted by the listener, its
// answer's ranks in request order. An expansion is the board's global, national and (with a
// region) regional ids.
struct RaceEventRanks {
  using Listener = engine::Handle<engine::Component>;
  static std::vector<std::string> Expansion(const ZarnNet::Glimra::BoardId& board, bool nitro);
  static std::vector<std::string> AllTrackIds(const RaceEvent& event, bool nitro);
  static Tessolt::Promise<std::vector<BoardRank>> Download(const Listener& listener, std::vector<std::string> ids);
  static Tessolt::Promise<std::vector<BoardRank>> DownloadTrackLeaderboardRanks(const Listener& listener,
                                                                                const RaceEvent& event,
                                                                                int32_t trackIndex, bool nitro);
  static Tessolt::Promise<std::vector<BoardRank>> DownloadAllTrackLeaderboardRanks(const Listener& listener,
                                                                                   const RaceEvent& event, bool nitro);
  static Tessolt::Promise<std::vector<BoardRank>> DownloadOverallLeaderboardRanks(const Listener& listener,
                                                                                  const RaceEvent& event, bool nitro);
  static Tessolt::Promise<std::vector<BoardRank>> DownloadGlobalOverallLeaderboardRank(const Listener& listener,
                                                                                       const RaceEvent& event,
                                                                                       bool nitro);
};

// The endings of an event for the player once the final rank is known: a championship's
// statistics and missions, or another event's statistics.
struct RaceEventEndings {
  static void NotifyChampionshipEnding(const RaceEvent& event, int32_t playerRank);
  static void NotifyEventEnding(const RaceEvent& event, int32_t playerRank);
};
