/*
 * Keeps race events in the database as the JSON they were published with, and counts what each
 * player does in them. Records enter through PublishEvents, which checks them with ReadEventRecord
 * before EventStore::Put; reads parse the stored text through the same check, so the rules hold
 * both ways. Per-player state sits in two tables: sessions used by track and day, and times
 * entered and finished by group. The request handlers build a store over the request's database,
 * load the event, then act at the request's time ctx.now. The tables must exist first, which
 * RegisterEventEndpoints sees to.
 */
#include "EventEndpoints.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "Backend.h"
#include "LevelEndpoints.h"

namespace glimra::server {

namespace {

using nlohmann::json;

// A key that is absent and one that is null count the same: the fallback, or an exception when
// required. A number written with a fraction, such as 3.0, is a float to the JSON library and is
// refused.
std::int64_t Integer(const json& record, const char* key, std::int64_t fallback, bool required = false) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) {
    if (required) throw std::invalid_argument(std::string("the event has no ") + key);
    return fallback;
  }
  if (!it->is_number_integer()) throw std::invalid_argument(std::string(key) + " is not an integer");
  return it->get<std::int64_t>();
}

bool Flag(const json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw std::invalid_argument(std::string(key) + " is not true or false");
  return it->get<bool>();
}

// Days are counted from 1970 in UTC: 86,399,999 gives 0 and 86,400,000 gives 1. Division rounds
// toward zero, so times before 1970 get -1 to keep them out of day 0.
std::int64_t Day(std::int64_t now) { return now >= 0 ? now / EventLimits::dayMillis : -1; }

// Both ends are excluded. At exactly endDate the event no longer runs and Finish already accepts,
// so the two never overlap.
bool Runs(const PublishedEvent& e, std::int64_t now) { return e.startDate < now && now < e.endDate; }

// A row appears only with the first session used, so no row means 0. The day is part of the key: a
// new day finds no row and starts from 0 again, without any reset job.
std::int32_t UsedToday(Database& db, std::int64_t event, const std::string& user, std::int32_t track,
                       std::int64_t now) {
  Statement st = db.Prepare(
      "SELECT used FROM race_event_sessions WHERE event_id = ?1 AND user_id = ?2 AND track = ?3 AND day = ?4");
  st.Bind(1, event).Bind(2, user).Bind(3, std::int64_t{track}).Bind(4, Day(now));
  return st.Step() ? static_cast<std::int32_t>(st.Int(0)) : 0;
}

// Enter makes a row too, with finished_ms still null, so the row's existence alone does not mean
// the player finished.
bool Finished(Database& db, const PublishedEvent& e, const std::string& user) {
  Statement st = db.Prepare(
      "SELECT 1 FROM race_event_players WHERE event_id = ?1 AND user_id = ?2 AND group_id = ?3 AND "
      "finished_ms IS NOT NULL");
  st.Bind(1, e.id).Bind(2, user).Bind(3, e.groupId);
  return st.Step();
}

// Unlike Integer above, this reads the request and throws ApiError, which carries a response
// status. A null value is refused like a missing one.
std::int64_t RequireInteger(const RequestContext& ctx, const char* key) {
  auto it = ctx.data.find(key);
  if (it == ctx.data.end() || !it->is_number_integer())
    throw ApiError(ResponseStatus::WRONG_PARAMETERS, std::string("Missing parameter: ") + key);
  return it->get<std::int64_t>();
}

// The event of the request's eventId whose group is the request's groupId (none sent: the
// event's own); a group the event does not run is refused, so no other group is written.
PublishedEvent EventOfGroup(EventStore& store, const RequestContext& ctx) {
  const std::int64_t id = RequireInteger(ctx, "eventId");
  auto e = store.Find(id);
  if (!e) throw ApiError(ResponseStatus::FAILED, "No race event with id " + std::to_string(id));
  // A null groupId counts as none sent. An event without a group has "", so a request naming some
  // other group fails for it as well.
  if (ctx.data.contains("groupId") && !ctx.data["groupId"].is_null() && ctx.OptionalString("groupId") != e->groupId)
    throw ApiError(ResponseStatus::WRONG_PARAMETERS, "The event has no such group");
  return *std::move(e);
}

}  // namespace

// Runs on publishing and again on each read from the database. A rule made stricter here therefore
// also makes Find, Open and TracksOfBoard throw on events stored earlier that break it.
PublishedEvent ReadEventRecord(const json& record) {
  if (!record.is_object()) throw std::invalid_argument("an event is not a JSON object");
  PublishedEvent e;
  e.id = Integer(record, "id", 0, true);
  if (e.id <= 0) throw std::invalid_argument("the event id must be above 0");
  auto board = record.find("boardId");
  // The allowed characters leave out "|", which BoardRefusal relies on to find where the board id
  // ends.
  if (board == record.end() || !board->is_string() || !IsSafeLevelId(board->get<std::string>()))
    throw std::invalid_argument("boardId must be 1 to 64 of A-Z, a-z, 0-9, _ and -");
  e.boardId = board->get<std::string>();
  e.startDate = Integer(record, "startDate", 0, true);
  e.endDate = Integer(record, "endDate", 0, true);
  if (e.startDate >= e.endDate) throw std::invalid_argument("the event must start before it ends");
  auto tracks = record.find("tracks");
  if (tracks == record.end() || !tracks->is_array() || tracks->empty() || tracks->size() > EventLimits::maxTracks)
    throw std::invalid_argument("tracks must list 1 to 32 level ids");
  for (const auto& t : *tracks) {
    if (!t.is_string() || !IsSafeLevelId(t.get<std::string>()))
      throw std::invalid_argument("tracks holds an id that is not 1 to 64 of A-Z, a-z, 0-9, _ and -");
    e.tracks.push_back(t.get<std::string>());
  }
  const std::int64_t free = Integer(record, "sessionFreeDailyCount", 0);
  // Checked while still 64 bits wide, so the narrowing below cannot change the value. Without the
  // field the count is 0, and no session can be used unless they are unlimited.
  if (free < 0 || free > 1000) throw std::invalid_argument("sessionFreeDailyCount must be 0 to 1000");
  e.sessionFreeDailyCount = static_cast<std::int32_t>(free);
  e.unlimitedSessions = Flag(record, "unlimitedSessions");
  // These may be absent but not null, unlike the integers and flags above. The groupId read below
  // relies on this check having passed.
  for (const char* name : {"type", "name", "groupId"})
    if (auto it = record.find(name); it != record.end() && !it->is_string())
      throw std::invalid_argument(std::string(name) + " is not a text");
  if (auto it = record.find("groupId"); it != record.end()) {
    e.groupId = it->get<std::string>();
    if (e.groupId.size() > EventLimits::maxGroupIdBytes) throw std::invalid_argument("groupId is longer than 64");
  }
  // The whole record is kept, including fields not checked here such as isTeamEvent, because this
  // copy is what gets stored and sent to clients.
  e.record = record;
  e.record.erase("userStats");  // each caller gets its own
  return e;
}

// Handlers pass false to skip the schema statements on each request. The board index is not
// unique: several events may share one board. In race_event_players both times may be null, since
// a player can finish without having entered.
EventStore::EventStore(Database& db, bool createSchema) : db_(db) {
  if (!createSchema) return;
  db_.Exec(
      "CREATE TABLE IF NOT EXISTS race_events (id INTEGER PRIMARY KEY, board_id TEXT NOT NULL, "
      "start_ms INTEGER NOT NULL, end_ms INTEGER NOT NULL, record TEXT NOT NULL)");
  db_.Exec("CREATE INDEX IF NOT EXISTS race_events_board ON race_events (board_id)");
  db_.Exec(
      "CREATE TABLE IF NOT EXISTS race_event_sessions (event_id INTEGER NOT NULL, user_id TEXT NOT NULL, "
      "track INTEGER NOT NULL, day INTEGER NOT NULL, used INTEGER NOT NULL, "
      "PRIMARY KEY (event_id, user_id, track, day))");
  db_.Exec(
      "CREATE TABLE IF NOT EXISTS race_event_players (event_id INTEGER NOT NULL, user_id TEXT NOT NULL, "
      "group_id TEXT NOT NULL, entered_ms INTEGER, finished_ms INTEGER, PRIMARY KEY (event_id, user_id, group_id))");
}

// The columns repeat values from the record so that queries can filter and sort; reads rebuild the
// event from the record alone. Replacing an event leaves its session and player rows. Sessions are
// keyed by a track's position, so a changed track order attaches today's counts to other tracks.
void EventStore::Put(const PublishedEvent& e) {
  db_.Prepare(
         "INSERT INTO race_events (id, board_id, start_ms, end_ms, record) VALUES (?1, ?2, ?3, ?4, ?5) "
         "ON CONFLICT(id) DO UPDATE SET board_id = excluded.board_id, start_ms = excluded.start_ms, "
         "end_ms = excluded.end_ms, record = excluded.record")
      .Bind(1, e.id)
      .Bind(2, e.boardId)
      .Bind(3, e.startDate)
      .Bind(4, e.endDate)
      .Bind(5, e.record.dump())
      .Run();
}

// Empty only when no row has the id. Stored text that does not parse or fails the checks throws
// instead.
std::optional<PublishedEvent> EventStore::Find(std::int64_t id) {
  Statement st = db_.Prepare("SELECT record FROM race_events WHERE id = ?1");
  st.Bind(1, id);
  if (!st.Step()) return std::nullopt;
  return ReadEventRecord(json::parse(st.Text(0)));
}

std::vector<PublishedEvent> EventStore::Open(std::int64_t now) {
  // Only the end is compared, so events yet to start are listed too. With an end at time T, the
  // event is listed until just before T + 1,209,600,000 ms (14 days). When more than the limit
  // qualify, those starting last are left out.
  Statement st = db_.Prepare("SELECT record FROM race_events WHERE end_ms > ?1 ORDER BY start_ms, id LIMIT ?2");
  st.Bind(1, now - EventLimits::pastListedMs).Bind(2, static_cast<std::int64_t>(EventLimits::maxListed));
  std::vector<PublishedEvent> out;
  while (st.Step()) out.push_back(ReadEventRecord(json::parse(st.Text(0))));
  return out;
}

// The three arrays run parallel to e.tracks, so index t means the same track in each.
json EventStore::UserStats(const PublishedEvent& e, const std::string& userId, std::int64_t now) {
  json earned = json::array(), bought = json::array(), used = json::array();
  for (std::size_t t = 0; t < e.tracks.size(); ++t) {
    earned.push_back(Runs(e, now) ? e.sessionFreeDailyCount : 0);
    bought.push_back(0);
    used.push_back(UsedToday(db_, e.id, userId, static_cast<std::int32_t>(t), now));
  }
  // This time is the start of the current UTC day: at now = 100,000,000, Day gives 1 and the
  // result is 86,400,000.
  return json{{"lastEarnedSessionTime", Day(now) * EventLimits::dayMillis},
              {"earnedSessions", earned},
              {"boughtSessions", bought},
              {"usedSessions", used},
              {"didFinish", Finished(db_, e, userId)}};
}

// Does not look at the event's dates. COALESCE keeps a time already there and fills a null one, as
// in a row that Finish made first.
void EventStore::Enter(const PublishedEvent& e, const std::string& userId, std::int64_t now) {
  db_.Prepare(
         "INSERT INTO race_event_players (event_id, user_id, group_id, entered_ms) VALUES (?1, ?2, ?3, ?4) "
         "ON CONFLICT(event_id, user_id, group_id) DO UPDATE SET entered_ms = COALESCE(entered_ms, "
         "excluded.entered_ms)")
      .Bind(1, e.id)
      .Bind(2, userId)
      .Bind(3, e.groupId)
      .Bind(4, now)
      .Run();
}

bool EventStore::Finish(const PublishedEvent& e, const std::string& userId, std::int64_t now) {
  // Nothing is written before the end; now equal to endDate is already accepted.
  if (now < e.endDate) return false;
  db_.Prepare(
         "INSERT INTO race_event_players (event_id, user_id, group_id, finished_ms) VALUES (?1, ?2, ?3, ?4) "
         "ON CONFLICT(event_id, user_id, group_id) DO UPDATE SET finished_ms = COALESCE(finished_ms, "
         "excluded.finished_ms)")
      .Bind(1, e.id)
      .Bind(2, userId)
      .Bind(3, e.groupId)
      .Bind(4, now)
      .Run();
  return true;
}

// False covers an event not running, a bad track index and no session left alike; callers that
// must tell them apart check first.
bool EventStore::UseSession(const PublishedEvent& e, const std::string& userId, std::int32_t track, std::int64_t now) {
  if (!Runs(e, now) || track < 0 || static_cast<std::size_t>(track) >= e.tracks.size()) return false;
  // Comes before the transaction, so unlimited events write no rows and their used counts do not
  // grow.
  if (e.unlimitedSessions) return true;
  // Count and increment share one transaction, so two requests cannot both take the last session.
  // With 2 free sessions, the first call inserts 1, the second raises it to 2, and the third finds
  // 2 >= 2 and returns false.
  return db_.Transaction([&] {
    if (UsedToday(db_, e.id, userId, track, now) >= e.sessionFreeDailyCount) return false;
    db_.Prepare(
           "INSERT INTO race_event_sessions (event_id, user_id, track, day, used) VALUES (?1, ?2, ?3, ?4, 1) "
           "ON CONFLICT(event_id, user_id, track, day) DO UPDATE SET used = used + 1")
        .Bind(1, e.id)
        .Bind(2, userId)
        .Bind(3, std::int64_t{track})
        .Bind(4, Day(now))
        .Run();
    return true;
  });
}

std::optional<std::string> EventStore::BoardRefusal(std::string_view base, std::int64_t now) {
  // "slow|event-jam9001|x" loses "slow|", then "event-", and is cut at the next "|", leaving
  // "jam9001". Without a "|" the whole rest is the id.
  if (base.starts_with("slow|")) base.remove_prefix(5);
  if (!base.starts_with("event-")) return std::nullopt;
  base.remove_prefix(6);
  const std::string boardId(base.substr(0, base.find('|')));
  Statement st = db_.Prepare("SELECT MAX(end_ms), COUNT(*) FROM race_events WHERE board_id = ?1");
  st.Bind(1, boardId);
  // An aggregate query yields a row even when nothing matches, with a null maximum, so the count
  // is what tells that no event has this board.
  if (!st.Step() || st.Int(1) == 0) return std::nullopt;
  // The latest end decides, so one event still open keeps a shared board open. The limit is
  // 1,500,000 ms: a score exactly that late passes, one a millisecond later is refused.
  if (now - st.Int(0) > EventLimits::scoreGraceMillis) return std::string("The event has ended");
  return std::nullopt;
}

std::optional<std::vector<std::string>> EventStore::TracksOfBoard(std::string_view boardId) {
  Statement st = db_.Prepare("SELECT record FROM race_events WHERE board_id = ?1");
  st.Bind(1, std::string(boardId));
  std::optional<std::vector<std::string>> tracks;
  while (st.Step()) {
    if (!tracks) tracks.emplace();
    // The loop keeps the temporary event alive because its range is a direct member of it, so the
    // strings can be moved out. A track listed by two events appears twice.
    for (auto& t : ReadEventRecord(json::parse(st.Text(0))).tracks) tracks->push_back(std::move(t));
  }
  return tracks;
}

int PublishEvents(Backend& backend, const std::string& file) {
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read " + file);
    in.seekg(0, std::ios::end);
    if (in.tellg() > static_cast<std::streamoff>(EventLimits::maxRecordBytes))
      throw std::invalid_argument(file + " is larger than 256 KiB");
    in.seekg(0);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded()) throw std::invalid_argument(file + " is not JSON");
    // Each record is checked before the first is stored, so one bad record stops the whole file.
    std::vector<PublishedEvent> events;
    if (parsed.is_array()) {
      if (parsed.size() > EventLimits::maxListed) throw std::invalid_argument("more than 100 events");
      for (const auto& record : parsed) events.push_back(ReadEventRecord(record));
    } else {
      events.push_back(ReadEventRecord(parsed));
    }
    // Creates the tables if needed, so publishing works on a database no server has opened yet.
    EventStore store(backend.db());
    // One transaction for the list: a failure while storing leaves none of it. If an id occurs
    // twice, the later record wins.
    backend.db().Transaction([&] {
      for (const auto& e : events) store.Put(e);
    });
    // Printed only after the transaction, so a printed id is a stored one.
    for (const auto& e : events) std::printf("event %lld\n", static_cast<long long>(e.id));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "glimra-server: cannot publish the events of " << file << ": " << e.what() << "\n";
    return 1;
  }
}

void RegisterEventEndpoints(Backend& backend) {
  // Built only for its constructor, which creates the tables before any handler can run.
  EventStore schema(backend.db());
  // Registered with false, so ctx.user may be null and is tested before use; the other three pass
  // true and dereference it directly.
  backend.Register("glimra/events/getraceevents",
                   {false, [](RequestContext& ctx) {
                      EventStore store(ctx.db, false);
                      bool onlyTeams = false;
                      if (auto it = ctx.data.find("onlyTeamEvents"); it != ctx.data.end() && it->is_boolean())
                        onlyTeams = it->get<bool>();
                      OrderedJson list = OrderedJson::array();
                      for (const auto& e : store.Open(ctx.now)) {
                        // Read from the raw record, as PublishedEvent has no such field. The
                        // filter runs after Open has applied its limit.
                        const auto team = e.record.find("isTeamEvent");
                        const bool isTeam = team != e.record.end() && team->is_boolean() && team->get<bool>();
                        if (onlyTeams && !isTeam) continue;
                        json record = e.record;
                        if (ctx.user) record["userStats"] = store.UserStats(e, ctx.user->userId, ctx.now);
                        list.push_back(OrderedJson::parse(record.dump()));
                      }
                      Reply reply;
                      reply.fields["raceEvents"] = std::move(list);
                      return reply;
                    }});
  backend.Register(
      "glimra/events/starteventrace",
      {true, [](RequestContext& ctx) {
         EventStore store(ctx.db, false);
         const std::int64_t id = RequireInteger(ctx, "eventId");
         const std::int64_t track = RequireInteger(ctx, "trackIndex");
         const auto e = store.Find(id);
         if (!e) throw ApiError(ResponseStatus::FAILED, "No race event with id " + std::to_string(id));
         // Checked at 64 bits before the cast below, and answered as an error, so canStartRace =
         // false is left to mean not running or no session left.
         if (track < 0 || static_cast<std::size_t>(track) >= e->tracks.size())
           throw ApiError(ResponseStatus::WRONG_PARAMETERS, "The event has no such track");
         // Must come before UserStats, so the counts in the reply include the session just used.
         const bool can = store.UseSession(*e, ctx.user->userId, static_cast<std::int32_t>(track), ctx.now);
         Reply reply;
         reply.fields["userStats"] = OrderedJson::parse(store.UserStats(*e, ctx.user->userId, ctx.now).dump());
         reply.fields["canStartRace"] = can;
         return reply;
       }});
  backend.Register("glimra/events/enterraceevent", {true, [](RequestContext& ctx) {
                                                      EventStore store(ctx.db, false);
                                                      const PublishedEvent e = EventOfGroup(store, ctx);
                                                      store.Enter(e, ctx.user->userId, ctx.now);
                                                      Reply reply;
                                                      reply.fields["userStats"] = OrderedJson::parse(
                                                          store.UserStats(e, ctx.user->userId, ctx.now).dump());
                                                      return reply;
                                                    }});
  backend.Register("glimra/events/finishraceevent", {true, [](RequestContext& ctx) {
                                                       EventStore store(ctx.db, false);
                                                       const PublishedEvent e = EventOfGroup(store, ctx);
                                                       if (!store.Finish(e, ctx.user->userId, ctx.now))
                                                         throw ApiError(ResponseStatus::FAILED,
                                                                        "The event has not ended");
                                                       return Reply{};
                                                     }});
}

}  // namespace glimra::server
