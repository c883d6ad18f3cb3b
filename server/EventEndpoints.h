#pragma once
// Race events: published event records, the players' plain sessions per event, track and UTC
// day, "glimra/events/getraceevents" (the events that have not ended, with the caller's
// standing), "glimra/events/starteventrace" (uses a session; none is used once the event has
// ended or none is left, and the answer says the race cannot start), "glimra/events/enterraceevent"
// (the player joins the event's group) and "glimra/events/finishraceevent" (closes the event for
// the player once it has ended; prizes are paid by the client).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Database.h"

namespace glimra::server {

class Backend;

struct EventLimits {
  static constexpr std::size_t maxTracks = 32;
  static constexpr std::size_t maxListed = 100;
  // Ended events stay listed this long, for the past tab and the prizes.
  static constexpr std::int64_t pastListedMs = 14LL * 24 * 60 * 60 * 1000;
  static constexpr std::size_t maxRecordBytes = 256u << 10;
  static constexpr std::size_t maxGroupIdBytes = 64;
  // Scores on an event's boards are taken this long after its end, then refused.
  static constexpr std::int64_t scoreGraceMillis = 25 * 60 * 1000;
  static constexpr std::int64_t dayMillis = 24 * 60 * 60 * 1000;
};

// The event as published, checked: what the store and the endpoints read of it.
struct PublishedEvent {
  std::int64_t id = 0;
  std::string boardId;
  std::int64_t startDate = 0, endDate = 0;
  std::vector<std::string> tracks;
  std::string groupId;  // "" when the record names none
  std::int32_t sessionFreeDailyCount = 0;
  bool unlimitedSessions = false;
  nlohmann::json record;  // as published, without userStats
};

// Checks a record to publish: integer id above 0, boardId of [A-Za-z0-9_-] (1 to 64), a start
// before the end (ms since 1970), 1 to 32 tracks of safe level ids, free sessions 0 or more.
// std::invalid_argument says what is wrong.
PublishedEvent ReadEventRecord(const nlohmann::json& record);

class EventStore {
 public:
  explicit EventStore(Database& db, bool createSchema = true);
  // Stores or replaces the event.
  void Put(const PublishedEvent& event);
  std::optional<PublishedEvent> Find(std::int64_t id);
  // Events not ended at now or ended less than pastListedMs before, by start, at most maxListed.
  std::vector<PublishedEvent> Open(std::int64_t now);
  // The player's standing: per track, today's free sessions (while the event runs), none bought,
  // those used today; didFinish once the player closed the event's group.
  nlohmann::json UserStats(const PublishedEvent& event, const std::string& userId, std::int64_t now);
  // Uses one of today's sessions of the track when the event runs and one is left (always while
  // sessions are unlimited). True when the race may start.
  bool UseSession(const PublishedEvent& event, const std::string& userId, std::int32_t track, std::int64_t now);
  // Remembers that the player entered the event's group (the first entry's time is kept).
  void Enter(const PublishedEvent& event, const std::string& userId, std::int64_t now);
  // Closes the event's group for the player: false before the end. Closing again keeps the first.
  bool Finish(const PublishedEvent& event, const std::string& userId, std::int64_t now);
  // A text when a score on this board base ("event-<boardId>|...") is refused at now: every event
  // of that board id ended more than 25 minutes before. Boards of no published event pass.
  std::optional<std::string> BoardRefusal(std::string_view base, std::int64_t now);
  // The tracks of every published event of the board id ("jam9001"); none when no event has it.
  std::optional<std::vector<std::string>> TracksOfBoard(std::string_view boardId);

 private:
  Database& db_;
};

// Reads FILE (one event record, or a list of them) and stores each. Prints "event ID" per event;
// bad input: the reason on stderr and 1, nothing stored.
int PublishEvents(Backend& backend, const std::string& file);

void RegisterEventEndpoints(Backend& backend);

}  // namespace glimra::server
