/*
 * Holds the race events and the player's leaderboard ranks in one shared state, backed by a cache
 * file for each. A synchronisation answers from memory while the events are fresh; otherwise it
 * downloads, sorts, stores and saves them, then waits for rank and image requests before it hands
 * out the list. Files are read on first need, so code that reads the state goes through the
 * loading helpers first. The later parts build the board ids for rank requests and report finished
 * events to the player's stats and the missions.
 */
#include "progression/events/RaceEventsManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "enginekit/cache/ImageDownloader.h"
#include "foundation/cache/CachedItem.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "progression/ProgressionObjects.h"
#include "progression/missions/MissionManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

using ZarnothUtils::CachedItem;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;
using Events = RaceEventsManager::CachedRaceEvents;
using Ranks = RaceEventsManager::CachedEventRanks;

// The cache files' JSON: the events as an array of complete records, the ranks by event id.
// (The cache's JSON keeps member order; the record's own form does not.)
void to_json(ZarnothUtils::Json& j, const Events& cached) {
  j = ZarnothUtils::Json::array();
  for (const auto& event : cached.events)
    if (event) j.push_back(ZarnothUtils::Json::parse(event->ToJson().dump()));
}
void from_json(const ZarnothUtils::Json& j, Events& cached) {
  cached.events.clear();
  for (const auto& item : j)
    cached.events.push_back(std::make_shared<RaceEvent>(RaceEvent::FromJson(nlohmann::json::parse(item.dump()))));
}

namespace {

ZarnothUtils::Json RankJson(const std::optional<BoardRank>& rank) {
  // A missing rank is written as null, which RankFrom reads back as missing because it accepts
  // only objects.
  if (!rank) return nullptr;
  return {{"boardId", rank->boardId}, {"rank", rank->rank}, {"totalPlayers", rank->totalPlayers}};
}
std::optional<BoardRank> RankFrom(const ZarnothUtils::Json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return std::nullopt;
  BoardRank rank;
  rank.boardId = it->value("boardId", std::string());
  rank.rank = it->value("rank", int64_t{0});
  rank.totalPlayers = it->value("totalPlayers", int64_t{0});
  return rank;
}

BoardRank FromWire(const ZarnNet::API::BoardRank& wire) { return {wire.boardId, wire.rank, wire.totalPlayers}; }

}  // namespace

void to_json(ZarnothUtils::Json& j, const Ranks& cached) {
  j = ZarnothUtils::Json::object();
  // JSON member names are text, so the event id is written in decimal and turned back with stoll
  // when read.
  for (const auto& [id, ranks] : cached.ranks)
    j[std::to_string(id)] = {{"globalRank", RankJson(ranks.globalRank)},
                             {"nationalRank", RankJson(ranks.nationalRank)},
                             {"regionalRank", RankJson(ranks.regionalRank)},
                             {"lastUpdated", ranks.lastUpdated}};
}
void from_json(const ZarnothUtils::Json& j, Ranks& cached) {
  cached.ranks.clear();
  for (const auto& [key, value] : j.items()) {
    RaceEventsManager::EventRanks ranks;
    ranks.globalRank = RankFrom(value, "globalRank");
    ranks.nationalRank = RankFrom(value, "nationalRank");
    ranks.regionalRank = RankFrom(value, "regionalRank");
    ranks.lastUpdated = value.value("lastUpdated", int64_t{0});
    cached.ranks[std::stoll(key)] = std::move(ranks);
  }
}

namespace {

RaceEventsManager::State& S() { return RaceEventsManager::state(); }

void LoadEventsFile() {
  // Events already in memory win over the file, so a late call can't put older data over a fresh
  // download. Without a file the events stay unset, which isUpToDate reports as out of date.
  if (S().events || !CachedItem<Events>::IsCached(RaceEventsManager::eventsKey)) return;
  CachedItem<Events> item = CachedItem<Events>::Load(std::string(RaceEventsManager::eventsKey));
  S().events = std::move(item.data);
  S().eventsUpdated = item.lastUpdated;
}

// After this call the ranks are set, if only to an empty table. GetRank and GetUpdatedRank rely on
// that when they dereference them.
void LoadRanksFile() {
  if (S().ranks) return;
  if (CachedItem<Ranks>::IsCached(RaceEventsManager::ranksKey)) {
    CachedItem<Ranks> item = CachedItem<Ranks>::Load(std::string(RaceEventsManager::ranksKey));
    S().ranks = std::move(item.data);
    S().ranksUpdated = item.lastUpdated;
  } else {
    S().ranks = Ranks{};
  }
}

void SaveEvents() {
  if (!S().events) return;
  CachedItem<Events> item;
  item.data = *S().events;
  // The stamp is the time the list was downloaded, not the time of this save, so saving again
  // through SaveCache doesn't pass old events off as new.
  item.lastUpdated = S().eventsUpdated;
  item.key = RaceEventsManager::eventsKey;
  item.Save(true);
}

void SaveRanks() {
  if (!S().ranks) return;
  CachedItem<Ranks> item;
  item.data = *S().ranks;
  item.lastUpdated = S().ranksUpdated;
  item.key = RaceEventsManager::ranksKey;
  item.Save(true);
}

// Gives raceEvents something lasting to return a reference to while no events are loaded.
const RaceEventList& Empty() {
  static const RaceEventList none;
  return none;
}

}  // namespace

// Creates the state on first use and installs it in ProgressionObjects, which owns it. The helpers
// ask for it anew at each access instead of holding on to the reference, which is good only while
// that object stays installed.
RaceEventsManager::State& RaceEventsManager::state() {
  if (const auto& installed = ProgressionObjects::Get().raceEvents) return *installed;
  ProgressionObjects::Edit([](ProgressionObjects& r) { r.raceEvents = std::make_shared<State>(); });
  return *ProgressionObjects::Get().raceEvents;
}

const RaceEventList& RaceEventsManager::raceEvents() { return S().events ? S().events->events : Empty(); }

bool RaceEventsManager::isUpToDate() {
  if (!S().events) return false;
  // An item without data, made only to borrow the cache's own age test for the stamp held in
  // memory.
  CachedItem<Events> stamp;
  stamp.lastUpdated = S().eventsUpdated;
  return !stamp.IsOlderThan(static_cast<float>(expireCacheAfterSeconds));
}

// Reads the file if need be but never asks the server, so the list can be out of date or empty.
const RaceEventList& RaceEventsManager::GetEvents() {
  LoadEventsFile();
  return raceEvents();
}

// Negative puts a first. Repeated events lead; within each of the two groups come active events,
// then those that have started but are no longer active, then those yet to start. One time is
// passed in for the whole sort, since an event that changed state between two comparisons would
// make the order inconsistent.
int RaceEventsManager::Compare(const RaceEvent& a, const RaceEvent& b, const DateTime& now) {
  const bool aRepeated = a.typeEnum == RaceEvent::Type::Repeated, bRepeated = b.typeEnum == RaceEvent::Type::Repeated;
  if (aRepeated != bRepeated) return aRepeated ? -1 : 1;
  if (a.HasNotStarted(now) && !b.HasNotStarted(now)) return 1;
  if ((a.IsActive(now) && !b.IsActive(now)) || (b.HasNotStarted(now) && !a.HasNotStarted(now))) return -1;
  if (b.IsActive(now) && !a.IsActive(now)) return 1;
  const bool aEnded = a.HasEnded(now), bEnded = b.HasEnded(now);
  if (aEnded != bEnded) return aEnded ? 1 : -1;
  if (!aEnded) {
    // Among events that haven't ended, the one that ends soonest comes first: 10:00 before 12:00.
    // The earlier start breaks a tie.
    if (a.endDateTime != b.endDateTime) return a.endDateTime < b.endDateTime ? -1 : 1;
    if (a.startDate != b.startDate) return a.startDate < b.startDate ? -1 : 1;
    return 0;
  }
  // Ended events run the other way, the latest end first, so yesterday's comes before last week's.
  if (a.endDateTime != b.endDateTime) return a.endDateTime > b.endDateTime ? -1 : 1;
  return 0;
}

void RaceEventsManager::Sort(RaceEventList& events, const DateTime& now) {
  // Events the order rates equal keep the answer's order.
  std::stable_sort(events.begin(), events.end(),
                   [&now](const auto& a, const auto& b) { return a && b && Compare(*a, *b, now) < 0; });
}

// Drops each stored entry whose group no longer occurs in the list; an empty list therefore drops
// them all. Only the data in memory changes, as nothing is saved here.
void RaceEventsManager::ForgetFinishedGroups(const RaceEventList& events) {
  auto& ids = PlayerData().stats.data.eventIds;
  std::erase_if(ids, [&events](const auto& entry) {
    return std::none_of(events.begin(), events.end(),
                        [&entry](const auto& e) { return e && e->groupId && *e->groupId == entry.second; });
  });
}

Tessolt::Promise<RaceEventList> RaceEventsManager::GetSynchronizedEvents(const Listener& listener, bool forceDownload) {
  LoadEventsFile();
  // The quick way out returns the list as it stands and starts no rank or image requests.
  if (!forceDownload && isUpToDate())
    return Tessolt::PromiseFactory::StartNew<RaceEventList>(listener, [] { return raceEvents(); });
  Tessolt::Deferred<RaceEventList> result;
  ZarnNet::API::Events::GetRaceEvents::SendRequest(listener,
                                                   [](ZarnNet::API::Events::GetRaceEventsRequest& request) {
                                                     request.live = ZarnNet::API::RaceEvent::live;
                                                     request.limitPlayerCount = true;
                                                     request.onlyTeamEvents = false;
                                                   })
      .Then([listener, result](const std::shared_ptr<ZarnNet::API::Events::GetRaceEventsResponse>& answer) {
        // The same time serves the sort, the cache stamp and the check for outdated ranks.
        const DateTime now = TimeUtil::serverTime();
        RaceEventList events;
        if (answer) {
          for (const auto& wire : answer->raceEvents) {
            // A record that can't be read costs only itself; the rest of the answer is kept.
            try {
              events.push_back(std::make_shared<RaceEvent>(RaceEvent::FromJson(*wire.members)));
            } catch (const std::exception& e) {
              engine::Log::Warning(std::string("A listed race event could not be read: ") + e.what());
            }
          }
        }
        ForgetFinishedGroups(events);
        Sort(events, now);
        // Stored and saved before the follow-ups start, so the new list is kept whatever becomes
        // of them.
        S().events = Events{events};
        S().eventsUpdated = now.Ticks();
        SaveEvents();

        // Follow-ups settle in any order; the list waits for all of them.
        auto pending = std::make_shared<int>(0);
        // Success and failure both count down, so a missing icon delays the list but doesn't
        // reject it. With three follow-ups the count goes 3, 2, 1, 0 and the last one resolves.
        auto settle = [pending, result, events] {
          if (--*pending == 0) result.Resolve(events);
        };
        // Gathered first and given their handlers later, so the count is complete before a handler
        // can run. Counting up along the way could reach zero after the first one.
        std::vector<Tessolt::Promise<>> followUps;
        for (const auto& event : events) {
          if (ZarnNet::GlobalSettings::isLoggedIn()) {
            const EventRanks r = GetRank(*event);
            // Fetches a rank once the event has begun, and until one has been fetched at or after
            // its end. For an event ending at 18:00, a rank from 17:50 is fetched once more at
            // 19:00, and that one then stands as final.
            if (now > event->startDateTime && r.lastUpdated < event->endDateTime.Ticks())
              followUps.push_back(GetUpdatedRank(listener, *event).Untyped());
          }
          if (!event->eventIconUrl.empty())
            followUps.push_back(ZarnothUtils::ImageDownloader::GetEventIconImage(listener, *event).Untyped());
          if (!event->eventCardBackgroundUrl.empty())
            followUps.push_back(ZarnothUtils::ImageDownloader::GetEventCardBackgroundImage(listener, *event).Untyped());
        }
        // With no follow-ups nothing would ever call settle, so the list is resolved here.
        if (followUps.empty()) {
          result.Resolve(events);
          return;
        }
        *pending = static_cast<int>(followUps.size());
        for (auto& p : followUps) p.Then([settle] { settle(); }).Fail([settle](const Tessolt::Value&) { settle(); });
      })
      .Fail([result](const Tessolt::Value& failure) { result.Reject(failure); });
  return result.Promise();
}

// For callers that don't wait for the result: the events end up in the shared state, and a failure
// is only logged.
void RaceEventsManager::Synchronize(bool forceDownload) {
  GetSynchronizedEvents(Listener(Tessolt::PromiseFactory::GlobalHost()), forceDownload).Fail([](const Tessolt::Value&) {
    engine::Log::Warning("The race events could not be synchronised");
  });
}

RaceEventsManager::EventRanks RaceEventsManager::GetRank(const RaceEvent& event) {
  LoadRanksFile();
  // An unknown event gets an empty entry here, which the next save of the ranks writes out too.
  // The caller receives a copy, so changes must be put back into the table, as GetUpdatedRank
  // does.
  return S().ranks->ranks[event.id];
}

// Fetches the overall ranks with nitro off and merges them into the stored entry. The event is
// captured by value because the answer comes later, when the caller's reference may no longer
// hold.
Tessolt::Promise<RaceEventsManager::EventRanks> RaceEventsManager::GetUpdatedRank(const Listener& listener,
                                                                                  const RaceEvent& event) {
  Tessolt::Deferred<EventRanks> result;
  const int64_t id = event.id;
  RaceEventRanks::DownloadOverallLeaderboardRanks(listener, event, false)
      .Then([result, id, event](const std::vector<BoardRank>& ranks) {
        // Starts from the entry as it is when the answer arrives, so a short answer replaces only
        // the ranks it brings. The places match the order Expansion builds: world, nation, region.
        EventRanks r = GetRank(event);
        if (!ranks.empty()) r.globalRank = ranks[0];
        if (ranks.size() >= 2) r.nationalRank = ranks[1];
        // The region is checked again at this point; if the player has none by now, the third rank
        // clears the stored one.
        if (ranks.size() >= 3)
          r.regionalRank = ZarnNet::GlobalSettings::hasRegion() ? std::optional<BoardRank>(ranks[2]) : std::nullopt;
        r.lastUpdated = TimeUtil::serverTime().Ticks();
        S().ranks->ranks[id] = r;
        S().ranksUpdated = r.lastUpdated;
        SaveRanks();
        result.Resolve(r);
      })
      .Fail([result](const Tessolt::Value& failure) { result.Reject(failure); });
  return result.Promise();
}

void RaceEventsManager::SaveCache() {
  SaveEvents();
  SaveRanks();
}

// ---------------------------------------------------------------- rank downloads

std::vector<std::string> RaceEventRanks::Expansion(const ZarnNet::Glimra::BoardId& board, bool nitro) {
  const auto nation = ZarnNet::GlobalSettings::nation();
  // The order is fixed because GetUpdatedRank reads the ranks by place. Without a region there are
  // two ids, with one there are three, and the region's board also carries the nation.
  std::vector<ZarnNet::Glimra::BoardId> ids = {board, board.WithNation(nation)};
  if (ZarnNet::GlobalSettings::hasRegion())
    ids.push_back(board.WithNation(nation).WithRegion(ZarnNet::GlobalSettings::region()));
  std::vector<std::string> texts;
  for (const auto& id : ids) texts.push_back(id.SetNitro(nitro).ToString());
  return texts;
}

// Ids are grouped by track. For a player with a region each track takes three places, so the ids
// of track 2 start at place 6.
std::vector<std::string> RaceEventRanks::AllTrackIds(const RaceEvent& event, bool nitro) {
  std::vector<std::string> ids;
  for (size_t t = 0; t < event.tracks.size(); ++t)
    for (auto& id : Expansion(event.GetTrackBoardId(static_cast<int32_t>(t)), nitro)) ids.push_back(std::move(id));
  return ids;
}

Tessolt::Promise<std::vector<BoardRank>> RaceEventRanks::Download(const Listener& listener,
                                                                  std::vector<std::string> ids) {
  Tessolt::Deferred<std::vector<BoardRank>> result;
  ZarnNet::API::GetLeaderboardRank::SendRequest(
      listener, [ids = std::move(ids)](ZarnNet::API::GetLeaderboardRankRequest& request) { request.boardIds = ids; })
      .Then([result](const std::shared_ptr<ZarnNet::API::GetLeaderboardRankResponse>& answer) {
        std::vector<BoardRank> ranks;
        // An empty answer resolves to an empty list; only a failed request rejects.
        if (answer)
          for (const auto& wire : answer->ranks) ranks.push_back(FromWire(wire));
        result.Resolve(ranks);
      })
      .Fail([result](const Tessolt::Value& failure) { result.Reject(failure); });
  return result.Promise();
}

Tessolt::Promise<std::vector<BoardRank>> RaceEventRanks::DownloadTrackLeaderboardRanks(const Listener& listener,
                                                                                       const RaceEvent& event,
                                                                                       int32_t trackIndex, bool nitro) {
  return Download(listener, Expansion(event.GetTrackBoardId(trackIndex), nitro));
}

Tessolt::Promise<std::vector<BoardRank>> RaceEventRanks::DownloadAllTrackLeaderboardRanks(const Listener& listener,
                                                                                          const RaceEvent& event,
                                                                                          bool nitro) {
  return Download(listener, AllTrackIds(event, nitro));
}

Tessolt::Promise<std::vector<BoardRank>> RaceEventRanks::DownloadOverallLeaderboardRanks(const Listener& listener,
                                                                                         const RaceEvent& event,
                                                                                         bool nitro) {
  return Download(listener, Expansion(event.GetOverallBoardId(), nitro));
}

Tessolt::Promise<std::vector<BoardRank>> RaceEventRanks::DownloadGlobalOverallLeaderboardRank(const Listener& listener,
                                                                                              const RaceEvent& event,
                                                                                              bool nitro) {
  // Asks for the world board alone and skips Expansion, so nation and region play no part.
  return Download(listener, {event.GetOverallBoardId().SetNitro(nitro).ToString()});
}

// ---------------------------------------------------------------- endings

void RaceEventEndings::NotifyChampionshipEnding(const RaceEvent& event, int32_t playerRank) {
  // This and NotifyEventEnding test the same condition in opposite ways, so a caller can call both
  // for one event and exactly one of them acts.
  if (!event.isChampionship()) return;
  const std::string group = event.groupId.value_or("");
  auto& stats = PlayerData().stats;
  stats.data.UpdateChampionshipStats(playerRank, event.id, group);
  // The stats are updated and saved before the missions hear of the result, so whatever a mission
  // reads from them already includes this championship.
  stats.Save();
  MissionManager::instance().OnChampionshipFinished(event.championshipZoneNumber(), playerRank, event.id, group);
}

void RaceEventEndings::NotifyEventEnding(const RaceEvent& event, int32_t playerRank) {
  if (event.isChampionship()) return;
  auto& stats = PlayerData().stats;
  // An event without a group is passed on with an empty group id. Unlike the championship path,
  // this one doesn't tell the missions.
  stats.data.UpdateEventStats(playerRank, event.id, event.groupId.value_or(""), static_cast<int32_t>(event.typeEnum));
  stats.Save();
}
