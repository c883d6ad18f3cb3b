#pragma once
// What the game mode hub and the main menu read of subsystems not built yet: the race event list
// as the events service left it (least: the list, windows, ranks and claims it was given), the
// daily dash's availability, the hub's cards (a title and a button each) and the new-events
// title. Each is replaced, not copied, when its owner comes.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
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

struct DailyDashStatus {
  // Server time known, player data loaded, the remote settings enable the daily dash.
  static bool isDailyDashAvailable();
  // Today's dash has started.
  static bool isCurrentDayActive();
};

// A hub card: a title and the button that takes it.
class HubCard : public engine::Component {
 public:
  engine::Handle<engine::Button> button;
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> status;
};

class DailyDashCard : public HubCard {
 public:
  // Rebuilt only when forced or when the state changed.
  void Init(bool unlocked, bool force);
  std::optional<bool> shownUnlocked;
  int32_t rebuilds = 0;
};

class RaceEventCard : public HubCard {
 public:
  int64_t eventId = 0;
  bool opensTracks = false;
  void Init(const RaceEvent& event);
};

class NewEventsTitle : public engine::Component {
 public:
  size_t cardCount = 0;
  void Init(const std::vector<RaceEventCard*>& cards);
};
