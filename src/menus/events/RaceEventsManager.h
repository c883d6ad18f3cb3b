#pragma once
// Stand-in until the race events on the menus come.
// The race event list as the events service left it, as the game mode hub and the main menu read
// it: the list, windows, ranks and claims it was given.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/Component.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "userdata/sections/RaceEvents.h"

using RaceEventList = std::vector<std::shared_ptr<RaceEvent>>;

struct RaceEventsManager {
  struct GlobalRank {
    int64_t rank = 0;
    int64_t totalPlayers = 0;
  };
  struct Window {
    ZarnothUtils::DateTime start, end;
  };

  // What the events service gave, held by the menus' state (MenuObjects.h).
  struct State {
    // The cached list; empty until the events service gives one.
    RaceEventList events;
    std::map<int64_t, Window> windows;
    std::map<int64_t, GlobalRank> ranks;
    std::map<int64_t, bool> claimedPrizes;
    int64_t synchronizeCalls = 0;
  };
  static RaceEventList& events();
  static std::map<int64_t, Window>& windows();
  static std::map<int64_t, GlobalRank>& ranks();
  static std::map<int64_t, bool>& claimedPrizes();
  static int64_t& synchronizeCalls();

  static const RaceEventList& GetEvents() { return events(); }
  // The list, refreshed in the background; resolves the next frame with GetEvents() current.
  static Tessolt::Promise<> GetSynchronizedEvents(engine::Component& host, bool force);
  static void Synchronize(bool forceDownload) {
    (void)forceDownload;
    ++synchronizeCalls();
  }
  static std::optional<GlobalRank> GetRank(int64_t eventId);

  // An event's window at `now`: strictly inside, before its start, after its end. Without a
  // known window all three are false.
  static bool IsActive(const RaceEvent& event, const ZarnothUtils::DateTime& now);
  static bool HasNotStarted(const RaceEvent& event, const ZarnothUtils::DateTime& now);
  static bool HasEnded(const RaceEvent& event, const ZarnothUtils::DateTime& now);
  static bool HasClaimedPrize(const RaceEvent& event);
  // The prizes whose rank range holds the rank, merged.
  static Reward GetMergedEventPrizesForRank(const RaceEvent& event, int64_t rank, int64_t totalPlayers);
};
