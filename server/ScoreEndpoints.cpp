/*
 * Keeps players' best times per board with their replays, and answers the requests that upload,
 * read, rank and remove them. An upload comes in two phases through one handler: CheckUpload tests
 * the request both times, the first phase hands out an address only if a board would keep the
 * time, and the second tests the replay before ScoreStore::Store writes. Boards are named by text
 * that ParseBoardText takes apart, and times are compared as whole microseconds. All handlers
 * share one BoardRanks, an in-memory sorted copy of each board's order that counts and pages rely
 * on. Store and Remove therefore change the database first and pass the same change to BoardRanks
 * after the transaction returns.
 */
#include "ScoreEndpoints.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "Backend.h"
#include "EventEndpoints.h"
#include "LevelEndpoints.h"
#include "foundation/replay/ReplayFile.h"

namespace glimra::server {
namespace {

using nlohmann::json;

ApiError Wrong(const std::string& message) { return ApiError(ResponseStatus::WRONG_PARAMETERS, message); }

// Makes 16 random bytes into 32 lower case hex digits, the high half of each byte first: 0xA7
// becomes "a7". The key alone is enough to fetch a replay through "getblob", so it comes from
// OpenSSL's generator, and a failure there throws instead of giving a weaker key.
std::string RandomKey() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
  static constexpr char digits[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key.push_back(digits[b >> 4]);
    key.push_back(digits[b & 15]);
  }
  return key;
}

// Refuses spaces, control characters and DEL. Bytes of 128 and up fail as well, whether char is
// signed (they are negative, so not above ' ') or unsigned (they are not below 127). An empty text
// passes, so ParseBoardText tests for that itself.
bool PrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

// A missing key and a null both read as an empty string, so callers that need a value test for
// empty. A value of another type or one that is too long is an error, not a fallback.
std::string Text(const json& data, std::string_view key) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return {};
  if (!it->is_string()) throw Wrong("Wrong parameter type: " + std::string(key));
  const std::string& text = it->get_ref<const std::string&>();
  if (text.size() > ScoreLimits::maxTextLength) throw Wrong("Parameter too long: " + std::string(key));
  return text;
}

bool Flag(const json& data, std::string_view key, bool fallback) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw Wrong("Wrong parameter type: " + std::string(key));
  return it->get<bool>();
}

// The fallback stands in only for a missing or null value. CheckUpload passes NaN as the fallback
// so that a missing time fails ValidTime just as a bad one does.
double Number(const json& data, std::string_view key, double fallback) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw Wrong("Wrong parameter type: " + std::string(key));
  return it->get<double>();
}

// Gives an empty list for a missing or null key. The count is tested before anything is copied,
// and one entry of a wrong type refuses the whole list. The length of an entry is not limited
// here: the callers pass each one to ParseBoardText, which does that.
std::vector<std::string> TextList(const json& data, std::string_view key, std::size_t maxCount) {
  std::vector<std::string> list;
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return list;
  if (!it->is_array()) throw Wrong("Wrong parameter type: " + std::string(key));
  if (it->size() > maxCount) throw Wrong("Too many entries: " + std::string(key));
  for (const auto& value : *it) {
    if (!value.is_string()) throw Wrong("Wrong parameter type: " + std::string(key));
    list.push_back(value.get<std::string>());
  }
  return list;
}

std::vector<double> NumberList(const json& data, std::string_view key, std::size_t maxCount) {
  std::vector<double> list;
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return list;
  if (!it->is_array()) throw Wrong("Wrong parameter type: " + std::string(key));
  if (it->size() > maxCount) throw Wrong("Too many entries: " + std::string(key));
  for (const auto& value : *it) {
    if (!value.is_number()) throw Wrong("Wrong parameter type: " + std::string(key));
    list.push_back(value.get<double>());
  }
  return list;
}

// Zero is refused and the upper limit itself is allowed. The finite test and the limit also keep
// the product in Micros far inside the range of a 64-bit integer.
bool ValidTime(double time) { return std::isfinite(time) && time > 0 && time <= ScoreLimits::maxTime; }

// A board id a read may name: well formed, no nation checks.
std::string ReadBoard(const json& data, std::string_view key) {
  auto it = data.find(key);
  if (it == data.end() || !it->is_string()) throw Wrong("Missing parameter: " + std::string(key));
  std::string id = it->get<std::string>();
  // Only the form is tested here. Whether the board has any rows is left to the queries, so an
  // unknown but well formed board reads as an empty one.
  if (!ParseBoardText(id)) throw Wrong("Bad board id");
  return id;
}

// Answers are built in the reply's own JSON type: converting between the two types copies every
// value, which showed in the leaderboard's cost.
// Filled member by member: a braced list copies every value it holds, nested lists again.
// `points` is the row's 1-based place on the board.
OrderedJson Row(StoredScore&& s, std::int64_t place = 0) {
  // The inner object is completed before it is moved into the row. Its member list is filled
  // directly, with room reserved, so no name is searched for and nothing is moved by growth; in
  // return the code itself must not add a name twice.
  OrderedJson user = OrderedJson::object();
  auto& userFields = user.get_ref<OrderedJson::object_t&>();
  userFields.reserve(3);
  userFields.emplace_back("userId", std::move(s.userId));
  userFields.emplace_back("username", std::move(s.username));
  userFields.emplace_back("nation", std::move(s.nation));
  OrderedJson row = OrderedJson::object();
  auto& rowFields = row.get_ref<OrderedJson::object_t&>();
  rowFields.reserve(3);
  rowFields.emplace_back("time", s.time);
  rowFields.emplace_back("user", std::move(user));
  rowFields.emplace_back("points", place);
  return row;
}

Reply Fields(OrderedJson fields) {
  Reply reply;
  reply.fields = std::move(fields);
  return reply;
}

// The column numbers follow the order of GLIMRA_SCORE_COLUMNS, so a change to one needs the same
// change in the other. The statement must stand on a row.
StoredScore ReadScore(Statement& st) {
  StoredScore s;
  s.boardId = st.Text(0);
  s.userId = st.Text(1);
  s.timeMicros = st.Int(2);
  // The seconds are derived from the stored integer. Micros rounds them back to the same integer,
  // so a time read here can be passed to KeepsNewTime or CountFaster and still compare exactly.
  s.time = static_cast<double>(s.timeMicros) / 1e6;
  s.submitted = st.Int(3);
  s.nation = st.Text(4);
  s.blobKey = st.Text(5);
  // The users table is joined with a LEFT JOIN, so a score whose user has no row there still comes
  // out, with a null name that is turned into an empty one.
  s.username = st.IsNull(6) ? std::string() : st.Text(6);
  return s;
}

// Times are kept as whole microseconds, so ties compare exactly.
std::int64_t Micros(double time) { return static_cast<std::int64_t>(std::llround(time * 1e6)); }

// Names come from the covering index of users (Accounts::CreateSchema), not from its rows.
#define GLIMRA_SCORE_COLUMNS                                                                             \
  "SELECT s.board_id, s.user_id, s.time_us, s.submitted, s.nation, s.blob_key, u.username FROM scores s" \
  " LEFT JOIN users u INDEXED BY users_name_by_key ON u.user_key = s.user_id "

// The day of the month of a daily dash day's key, "dd-day-YYYY-MM-DD".
std::optional<int> DayOfMonth(std::string_view key) {
  static constexpr std::string_view prefix = "dd-day-";
  // The length is tested first, so the fixed positions read below exist. The prefix has 7
  // characters and the date 10, which makes 17 in all.
  if (key.size() != prefix.size() + 10 || !key.starts_with(prefix)) return std::nullopt;
  const std::string_view date = key.substr(prefix.size());
  for (std::size_t i = 0; i < date.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? date[i] != '-' : !std::isdigit(static_cast<unsigned char>(date[i]))) return std::nullopt;
  }
  const int month = (date[5] - '0') * 10 + (date[6] - '0');
  const int day = (date[8] - '0') * 10 + (date[9] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return day;
}

}  // namespace

// Picks a built-in level for a day by its day of the month, so the same day number gets the same
// level in every month. With three levels left, day 5 gives (5 - 1) % 3 = 1, the second in sorted
// order. Adding or removing a level can change what a day gets. Gives nothing for a malformed key
// or when no level is left to pick from.
std::optional<std::string> DailyDashLevel(std::string_view dayKey, const std::vector<std::string>& builtInLevels) {
  const auto day = DayOfMonth(dayKey);
  if (!day) return std::nullopt;
  std::vector<std::string> ids;
  for (const auto& id : builtInLevels)
    if (!id.starts_with("drillyard_")) ids.push_back(id);
  if (ids.empty()) return std::nullopt;
  // Sorting makes the choice independent of the order in which the caller lists the levels.
  std::sort(ids.begin(), ids.end());
  return ids[static_cast<std::size_t>(*day - 1) % ids.size()];
}

// Looks for a track file made for that very day and returns its level id, "dd_" followed by the
// day key. TrackOfBoards asks this first and turns to DailyDashLevel only when there is no such
// file.
std::optional<std::string> SeasonDayLevel(const std::string& filesDir, std::string_view dayKey) {
  // "dd-day-YYYY-MM-DD" lies in the season folder "dd-season-YYYY-MM".
  if (filesDir.empty() || !DayOfMonth(dayKey) || dayKey.size() != 17) return std::nullopt;
  // Takes the seven characters "YYYY-MM" after the prefix "dd-day-". DayOfMonth has already held
  // the key to digits and dashes at fixed places, so the path below gets no separators from the
  // request.
  const std::string season = "dd-season-" + std::string(dayKey.substr(7, 7));
  std::error_code ec;
  const auto file = std::filesystem::path(filesDir) / "DailyDash" / season / (std::string(dayKey) + ".trk");
  // The overload with an error code does not throw, so a folder that is missing or cannot be read
  // counts as no season file.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return "dd_" + std::string(dayKey);
}

// Splits the text at its bars and takes the parts in one fixed order: "slow", the head, an event's
// own parts, "nat-", "reg-", "nitro". For example "slow|event-x|t1|nat-aa|reg-b|nitro" gives the
// base "slow|event-x|t1", nation "aa", region "b" and nitro set. Parts out of order, repeated or
// left over make the text invalid, so a board cannot be written in two ways.
std::optional<BoardText> ParseBoardText(std::string_view text) {
  if (text.empty() || text.size() > ScoreLimits::maxBoardIdLength || !PrintableAscii(text)) return std::nullopt;
  std::vector<std::string_view> parts;
  // Adds at least one part even when there is no bar, so parts[0] exists below. Two bars in a row
  // or one at the end give an empty part, which no later step accepts.
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  BoardText board;
  std::size_t i = 0;
  if (parts[0] == "slow") {
    board.base = "slow|";
    ++i;
  }
  // The text was "slow" alone, with no board after it.
  if (i >= parts.size()) return std::nullopt;
  const std::string_view head = parts[i];
  bool isEvent = false, known = false;
  for (std::string_view token :
       {std::string_view("career-"), std::string_view("dailydash-"), std::string_view("event-")}) {
    // The head needs at least one character after its token, so "career-" alone is not a board.
    // TrackOfBoards relies on these exact tokens when it cuts them off by length.
    if (head.starts_with(token) && head.size() > token.size()) {
      known = true;
      isEvent = token == "event-";
    }
  }
  if (!known) return std::nullopt;
  board.base += head;
  ++i;
  // These prefixes end an event's own parts. A part that merely begins with "nitro", such as
  // "nitro2", ends them too and is then refused below, because only "nitro" itself is accepted
  // there.
  const auto special = [](std::string_view p) {
    return p.starts_with("nat-") || p.starts_with("reg-") || p.starts_with("nitro");
  };
  // Only event boards carry further parts in their base (track ids, "overall", "national").
  for (; i < parts.size() && isEvent && !special(parts[i]); ++i) {
    if (parts[i].empty()) return std::nullopt;
    board.base += '|';
    board.base += parts[i];
  }
  if (i < parts.size() && parts[i].starts_with("nat-")) {
    if (parts[i].size() == 4) return std::nullopt;
    board.nation = std::string(parts[i++].substr(4));
    // A region is read only directly after a nation, so a "reg-" part without one is left over and
    // refuses the text.
    if (i < parts.size() && parts[i].starts_with("reg-")) {
      if (parts[i].size() == 4) return std::nullopt;
      board.region = std::string(parts[i++].substr(4));
    }
  }
  if (i < parts.size() && parts[i] == "nitro") {
    board.nitro = true;
    ++i;
  }
  // Whatever was not consumed makes the id invalid, such as a second part on a career board.
  if (i != parts.size()) return std::nullopt;
  return board;
}

// The first time on a board is kept whatever the flags say. With only overwriteSlowerScore the new
// time must be strictly lower, so an equal one leaves the older run and its place among ties
// alone. With only overwriteFasterScore it must be strictly higher, with both any time replaces
// the old one, and with neither none does.
bool KeepsNewTime(std::optional<double> kept, double time, bool overwriteFasterScore, bool overwriteSlowerScore) {
  if (!kept) return true;
  const std::int64_t a = Micros(time), b = Micros(*kept);
  if (overwriteFasterScore && overwriteSlowerScore) return true;
  if (overwriteSlowerScore) return a < b;
  if (overwriteFasterScore) return a > b;
  return false;
}

// Tests a replay from the cheapest check to the dearest and returns the first reason to refuse it:
// size, form, header, then the snapshots against the speed limit, the claimed time and the course.
// The time must already have passed ValidTime. Without a course the start and finish positions are
// not tested, but everything else is.
ReplayCheck CheckReplayBlob(const std::string& blob, double time, double maxSpeed, const LevelCourse* course) {
  if (blob.empty()) return {false, "The replay is empty"};
  if (blob.size() > ScoreLimits::maxBlobBytes) return {false, "The replay is larger than 8 MiB"};
  // The reader gets limits on snapshots and events besides the size of the blob, and reports bad
  // input by throwing. That becomes an ordinary refusal here, so the caller handles only one kind
  // of failure.
  replayfile::Content run;
  try {
    run = replayfile::Read({reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()},
                           {ScoreLimits::maxReplaySnapshots, ScoreLimits::maxReplayEvents});
  } catch (const std::exception& e) {
    return {false, std::string("The replay cannot be read: ") + e.what()};
  }
  const ReplayHeader& header = run.header;
  if (header.versionNumber != replayfile::versionNumber) return {false, "The replay is not of version 5"};
  if (!header.didFinish) return {false, "The replay did not finish"};
  // The header keeps a float (a step of 6e-5 s near 900 s): its rounding is allowed on top.
  const double finishTime = header.finishTime;
  if (!std::isfinite(finishTime) || std::fabs(finishTime - time) > ScoreLimits::finishTolerance + 1e-4)
    return {false, "The replay's finish time is not the score's time"};

  const auto& shots = run.snapshots;  // at least one: the reader refuses none
  const auto finite = [](const replayfile::Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); };
  // The index of the first snapshot that says the line is crossed. It stays empty when the
  // recording ends without one, and the last snapshot then takes its place.
  std::optional<std::size_t> crossing;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const auto& s = shots[i];
    if (!std::isfinite(s.timestamp) || !finite(s.snowmobile.frame.position))
      return {false, "The replay has a snapshot that is not finite"};
    // Set before the first snapshot is skipped below, so a crossing in snapshot 0 is noticed too.
    if (!crossing && s.hasCrossedFinishLine) crossing = i;
    if (i == 0) continue;
    const auto& prev = shots[i - 1];
    // A later timestamp is needed for the speed test below, whose allowed distance is the limit
    // times the time between the two snapshots. Two equal timestamps are refused even if the
    // position did not change.
    if (!(s.timestamp > prev.timestamp)) return {false, "The replay's snapshots are not strictly increasing in time"};
    // Only forward movement along x is limited: a negative step passes. The subtraction is done in
    // double so that the float positions add no further rounding.
    const double dx = double(s.snowmobile.frame.position.x) - prev.snowmobile.frame.position.x;
    if (dx > maxSpeed * (double(s.timestamp) - prev.timestamp))
      return {false, "The replay moves faster than the highest speed between two snapshots"};
  }
  // The line is crossed between the last snapshot before it and the first after it: that one
  // lies at most one snapshot after the time (or, when the recording stops at the line, the last
  // snapshot at most one before it).
  const std::size_t at = crossing.value_or(shots.size() - 1);
  // The spacing of the two snapshots around the line, but at most longestSnapshotGap, so a long
  // hole in the recording does not widen what is accepted. With snapshots at 59.95 and 60.05, the
  // second being the first past the line, and a limit no smaller than that, the gap is 0.10.
  const double gap =
      std::min(at > 0 ? double(shots[at].timestamp) - shots[at - 1].timestamp : ScoreLimits::longestSnapshotGap,
               ScoreLimits::longestSnapshotGap);
  // Positive in the expected order: the crossing snapshot after the time, or the last snapshot
  // before it when none has crossed. In the example above a time of 60.00 gives 0.05, which lies
  // within the gap of 0.10, while 59.90 gives 0.15 and relies on the tolerance alone.
  const double offset = crossing ? shots[at].timestamp - time : time - shots[at].timestamp;
  if (offset < -ScoreLimits::finishTolerance || offset > gap + ScoreLimits::finishTolerance)
    return {false, "The replay crosses the finish line more than one snapshot away from the score's time"};
  // The header's distance is taken as a position on the x axis, so the start position is
  // subtracted to get the way travelled. This holds the average over the whole run to the limit,
  // whereas the loop above does so between neighbouring snapshots.
  const double distance = double(header.distanceTraveled) - shots.front().snowmobile.frame.position.x;
  if (!std::isfinite(distance) || distance > maxSpeed * time)
    return {false, "The replay is faster than the highest speed on average"};
  if (course) {
    // Each side is tested in one direction only: a run may begin behind the gate and end beyond
    // the line, but it must not begin further along or stop short by more than the tolerance.
    if (shots.front().snowmobile.frame.position.x > course->startX + ScoreLimits::courseTolerance)
      return {false, "The replay does not start at the level's start gate"};
    if (shots[at].snowmobile.frame.position.x < course->finishX - ScoreLimits::courseTolerance)
      return {false, "The replay does not reach the level's finish line"};
  }
  return {true, {}};
}

// Carries a committed change over to the sorted copy of the board. Applying a change that the copy
// already holds does nothing, which matters because the board may have been loaded between the
// commit and this call. Removal comes first, so a replaced run leaves no second entry for the
// user.
void BoardRanks::Apply(const std::string& boardId, const std::optional<Key>& removed, const std::optional<Key>& added) {
  std::lock_guard lock(mutex_);
  auto board = boards_.find(boardId);
  // A board that is not in memory needs no change: the next Load reads it from the database with
  // the change in it.
  if (board == boards_.end()) return;
  auto& rows = board->second;
  if (removed) {
    auto at = std::lower_bound(rows.begin(), rows.end(), *removed);
    if (at != rows.end() && *at == *removed) rows.erase(at);
  }
  if (added) {
    auto at = std::lower_bound(rows.begin(), rows.end(), *added);
    if (at == rows.end() || *at != *added) rows.insert(at, *added);
  }
}

// Returns the board's keys in rank order, reading them from the database on first use. It takes no
// lock itself, so mutex_ must be held around the call and for as long as the result is used. The
// reference points into boards_ and dies when that is cleared.
const std::vector<BoardRanks::Key>& BoardRanks::Load(Database& db, const std::string& boardId) {
  auto board = boards_.find(boardId);
  if (board != boards_.end()) return board->second;
  // At the limit every board is dropped, not just one. This costs only time, since each is read
  // again when it is next asked for.
  if (boards_.size() >= kMaxBoards) boards_.clear();
  std::vector<Key> rows;
  // The order must be the one by which Key compares, because the binary searches in Apply and
  // CountFaster work on the rows as they come. The same three columns also order Page.
  Statement st = db.Prepare(
      "SELECT time_us, submitted, user_id FROM scores WHERE board_id = ?1"
      " ORDER BY time_us, submitted, user_id");
  st.Bind(1, boardId);
  while (st.Step()) rows.push_back({st.Int(0), st.Int(1), st.Text(2)});
  return boards_.emplace(boardId, std::move(rows)).first->second;
}

// Keeps a reference to the database and a plain pointer to the ranks, so both must outlive the
// store. Without ranks the counts and pages are worked out by SQL alone.
ScoreStore::ScoreStore(Database& db, bool createSchema, BoardRanks* ranks) : db_(db), ranks_(ranks) {
  if (!createSchema) return;
  // The primary key allows one row per user and board, which the upsert in Store builds on.
  // Several rows may share one blob_key, because a run is written to all its boards with a single
  // replay.
  db_.Exec(R"(
    CREATE TABLE IF NOT EXISTS scores(
      board_id TEXT NOT NULL,
      user_id TEXT NOT NULL,
      time_us INTEGER NOT NULL,
      submitted INTEGER NOT NULL,
      level_id TEXT NOT NULL,
      nation TEXT NOT NULL,
      national_board TEXT NOT NULL,
      team_id TEXT NOT NULL,
      is_team INTEGER NOT NULL,
      save_bot INTEGER NOT NULL,
      ranked INTEGER NOT NULL,
      overall INTEGER NOT NULL,
      blob_key TEXT NOT NULL,
      PRIMARY KEY(board_id, user_id));
    CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(board_id, time_us, submitted, user_id);
    -- Pages read what they show from this (and users_name_by_key) without visiting the rows.
    CREATE INDEX IF NOT EXISTS scores_page ON scores(board_id, time_us, submitted, user_id, nation, blob_key);
    -- A replaced run's replay goes when no row keeps it: found by key, not by a walk of every row.
    CREATE INDEX IF NOT EXISTS scores_by_blob ON scores(blob_key);
    CREATE TABLE IF NOT EXISTS score_blobs(
      blob_key TEXT PRIMARY KEY,
      data BLOB NOT NULL);
  )");
}

std::optional<StoredScore> ScoreStore::Find(const std::string& boardId, const std::string& userId) {
  // INDEXED BY in the shared columns makes SQLite refuse the statement when that index on users
  // does not exist, so the accounts' schema must be in place before scores are read.
  Statement st = db_.Prepare(GLIMRA_SCORE_COLUMNS "WHERE s.board_id = ?1 AND s.user_id = ?2");
  st.Bind(1, boardId).Bind(2, userId);
  if (!st.Step()) return std::nullopt;
  return ReadScore(st);
}

// Counts strictly faster rows, so equal times share a rank: with 10, 11, 11 and 12 seconds stored,
// a time of 11 gives 1 and therefore rank 2. Callers bring the time into a finite, limited range
// first, since Micros rounds it to an integer.
std::int64_t ScoreStore::CountFaster(const std::string& boardId, double time) {
  if (ranks_) {
    return ranks_->With(db_, boardId, [&](const std::vector<BoardRanks::Key>& rows) {
      // The smallest key that can carry this time. It sorts before every stored run of the same
      // time, so the search stops at the first tie and its index is the number of faster runs.
      const BoardRanks::Key first{Micros(time), std::numeric_limits<std::int64_t>::min(), {}};
      return static_cast<std::int64_t>(std::lower_bound(rows.begin(), rows.end(), first) - rows.begin());
    });
  }
  Statement st = db_.Prepare("SELECT COUNT(*) FROM scores WHERE board_id = ?1 AND time_us < ?2");
  st.Bind(1, boardId).Bind(2, Micros(time));
  st.Step();
  return st.Int(0);
}

std::int64_t ScoreStore::CountRows(const std::string& boardId) {
  if (ranks_) {
    return ranks_->With(
        db_, boardId, [](const std::vector<BoardRanks::Key>& rows) { return static_cast<std::int64_t>(rows.size()); });
  }
  Statement st = db_.Prepare("SELECT COUNT(*) FROM scores WHERE board_id = ?1");
  st.Bind(1, boardId);
  st.Step();
  return st.Int(0);
}

// Returns up to limit rows in rank order. An offset at or past the end gives an empty page. With
// ranks the offset is turned into a key under the ranks' own access, and the rows are read
// afterwards.
std::vector<StoredScore> ScoreStore::Page(const std::string& boardId, std::int64_t offset, std::int64_t limit) {
  std::vector<StoredScore> rows;
  if (ranks_) {
    // The row at the offset starts the page: an index seek instead of skipping rows.
    const auto start = ranks_->With(db_, boardId, [&](const std::vector<BoardRanks::Key>& keys) {
      return offset >= 0 && offset < static_cast<std::int64_t>(keys.size())
                 ? std::optional<BoardRanks::Key>(keys[static_cast<std::size_t>(offset)])
                 : std::nullopt;
    });
    if (!start) return rows;
    Statement st = db_.Prepare(GLIMRA_SCORE_COLUMNS
                               "WHERE s.board_id = ?1 AND (s.time_us, s.submitted, s.user_id) >= (?2, ?3, ?4)"
                               " ORDER BY s.time_us, s.submitted, s.user_id LIMIT ?5");
    st.Bind(1, boardId).Bind(2, start->timeMicros).Bind(3, start->submitted).Bind(4, start->userId).Bind(5, limit);
    while (st.Step()) rows.push_back(ReadScore(st));
    return rows;
  }
  Statement st = db_.Prepare(GLIMRA_SCORE_COLUMNS
                             "WHERE s.board_id = ?1 ORDER BY s.time_us, s.submitted, s.user_id LIMIT ?2 OFFSET ?3");
  st.Bind(1, boardId).Bind(2, limit).Bind(3, offset);
  while (st.Step()) rows.push_back(ReadScore(st));
  return rows;
}

// Finds the closest run strictly on one side of the time, leaving out one user. Among equal times
// the earliest submitted wins in both directions, which is why only time_us is sorted downwards
// for the faster side. For 10, 11 and 13 seconds and a time of 12, slower gives 13 and faster
// gives 11.
std::optional<StoredScore> ScoreStore::Nearest(const std::string& boardId, double time, bool slower,
                                               const std::string& exceptUser) {
  Statement st = db_.Prepare(slower ? GLIMRA_SCORE_COLUMNS
                                 "WHERE s.board_id = ?1 AND s.time_us > ?2 AND s.user_id <> ?3"
                                 " ORDER BY s.time_us, s.submitted, s.user_id LIMIT 1"
                                    : GLIMRA_SCORE_COLUMNS
                                 "WHERE s.board_id = ?1 AND s.time_us < ?2 AND s.user_id <> ?3"
                                 " ORDER BY s.time_us DESC, s.submitted, s.user_id LIMIT 1");
  st.Bind(1, boardId).Bind(2, Micros(time)).Bind(3, exceptUser);
  if (!st.Step()) return std::nullopt;
  return ReadScore(st);
}

std::optional<std::string> ScoreStore::Blob(const std::string& key) {
  Statement st = db_.Prepare("SELECT data FROM score_blobs WHERE blob_key = ?1");
  st.Bind(1, key);
  if (!st.Step()) return std::nullopt;
  const auto bytes = st.Blob(0);
  // Built from the range of bytes, so zero bytes inside a replay are kept.
  return std::string(bytes.begin(), bytes.end());
}

// Writes one run to those candidate boards whose kept time it replaces, and returns how many there
// were. The rule is asked inside the transaction, against the times as they are then. All the
// boards share one stored replay, and if none keeps the run nothing is written.
std::size_t ScoreStore::Store(const Upload& upload, const std::vector<Write>& candidates, const std::string& blob,
                              std::int64_t now, const std::function<bool(std::optional<double>)>& keeps) {
  const std::string key = RandomKey();
  // What a written board means for BoardRanks: the user's old key, if there was one, and the new
  // key.
  struct Change {
    std::string boardId;
    std::optional<BoardRanks::Key> removed, added;
  };
  std::vector<Change> changes;
  const std::size_t stored = db_.Transaction([&] {
    // Cleared at the start so that a repeated run of this body would not record a change twice.
    changes.clear();
    std::vector<Write> boards;
    std::set<std::string> replaced;  // the replays of the runs this one replaces
    for (const auto& board : candidates) {
      auto old = Find(board.boardId, upload.userId);
      if (!keeps(old ? std::optional<double>(old->time) : std::nullopt)) continue;
      boards.push_back(board);
      // Has the same microseconds, submit time and user id as the row written below. If they
      // differed, a later Apply could not find this key to remove it.
      Change change{board.boardId, std::nullopt, BoardRanks::Key{Micros(upload.time), now, upload.userId}};
      if (old) {
        change.removed = BoardRanks::Key{old->timeMicros, old->submitted, upload.userId};
        // Moved only after the old key was built. The set holds each replay once, even when the
        // old run stood on several of these boards.
        replaced.insert(std::move(old->blobKey));
      }
      changes.push_back(std::move(change));
    }
    // Leaves before the replay is stored, so no blob is written that no score refers to.
    if (boards.empty()) return boards.size();
    db_.Prepare("INSERT INTO score_blobs (blob_key, data) VALUES (?1, ?2)").Bind(1, key).BindBlobInPlace(2, blob).Run();
    for (std::size_t i = 0; i < boards.size(); ++i) {
      db_.Prepare(
             "INSERT INTO scores (board_id, user_id, time_us, submitted, level_id, nation, national_board, team_id,"
             " is_team, save_bot, ranked, overall, blob_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
             "?12, ?13)"
             " ON CONFLICT(board_id, user_id) DO UPDATE SET time_us = excluded.time_us, submitted = excluded.submitted,"
             " level_id = excluded.level_id, nation = excluded.nation, national_board = excluded.national_board,"
             " team_id = excluded.team_id, is_team = excluded.is_team, save_bot = excluded.save_bot,"
             " ranked = excluded.ranked, overall = excluded.overall, blob_key = excluded.blob_key")
          .Bind(1, boards[i].boardId)
          .Bind(2, upload.userId)
          .Bind(3, Micros(upload.time))
          .Bind(4, now)
          .Bind(5, upload.levelId)
          .Bind(6, upload.country)
          .Bind(7, upload.nationalBoardId)
          .Bind(8, upload.teamId)
          .Bind(9, std::int64_t{upload.isTeamBoard})
          .Bind(10, std::int64_t{upload.saveBot})
          .Bind(11, std::int64_t{i < upload.ranked.size() && upload.ranked[i]})
          .Bind(12, std::int64_t{boards[i].overall})
          .Bind(13, key)
          .Run();
    }
    // A replay no board keeps any more goes.
    for (const auto& old : replaced) {
      db_.Prepare(
             "DELETE FROM score_blobs WHERE blob_key = ?1 AND NOT EXISTS (SELECT 1 FROM scores WHERE blob_key = ?1)")
          .Bind(1, old)
          .Run();
    }
    return boards.size();
  });
  // Runs after the transaction has returned, so the shared order never takes in a change that was
  // rolled back by an exception.
  if (ranks_)
    for (const auto& change : changes) ranks_->Apply(change.boardId, change.removed, change.added);
  return stored;
}

// Deletes the user's rows on the named boards and returns whether there was at least one. Boards
// without a row are passed over, and so is a board named twice, because the second Find no longer
// sees it.
bool ScoreStore::Remove(const std::string& userId, const std::vector<std::string>& boards) {
  std::vector<std::pair<std::string, BoardRanks::Key>> gone;
  const bool removed = db_.Transaction([&] {
    gone.clear();
    bool removed = false;
    std::set<std::string> keys;
    for (const auto& board : boards) {
      auto old = Find(board, userId);
      if (!old) continue;
      gone.emplace_back(board, BoardRanks::Key{old->timeMicros, old->submitted, userId});
      // A set, since one replay often stands on several of the boards. The replays are deleted
      // only after all the rows, when it is known which of them are still in use.
      keys.insert(old->blobKey);
      db_.Prepare("DELETE FROM scores WHERE board_id = ?1 AND user_id = ?2").Bind(1, board).Bind(2, userId).Run();
      removed = true;
    }
    for (const auto& key : keys) {
      db_.Prepare(
             "DELETE FROM score_blobs WHERE blob_key = ?1 AND NOT EXISTS (SELECT 1 FROM scores WHERE blob_key = ?1)")
          .Bind(1, key)
          .Run();
    }
    return removed;
  });
  if (ranks_)
    for (const auto& [board, key] : gone) ranks_->Apply(board, key, std::nullopt);
  return removed;
}

namespace {

// The checks both phases of an upload make; they read only the request.
struct CheckedUpload {
  ScoreStore::Upload upload;
  // Holds each id once and, after CheckUpload, at least one, which BestTime needs.
  std::vector<ScoreStore::Write> boards;
  std::optional<std::string> track;  // the boards' own (none: only daily dash days of unknown levels)
  bool overwriteFaster = false, overwriteSlower = true;
};

// The country is compared with the board's nation exactly, including case, so it must be read from
// the request before any board is checked.
void CheckBoard(const std::string& id, const ScoreStore::Upload& upload) {
  const auto board = ParseBoardText(id);
  if (!board) throw Wrong("Bad board id");
  if (board->nation && *board->nation != upload.country) throw Wrong("A national board not of the country");
}

// The one track the upload's boards are raced on, whatever level id the client names: a career
// board's level, an event board's track (one of the event's when it is published), a daily dash
// board's day's level. An event's boards that name no track (overall, national) need a track
// board of that event beside them. None when no board names a track the server knows.
std::optional<std::string> TrackOfBoards(const std::vector<ScoreStore::Write>& boards,
                                         const std::vector<std::string>& builtIn, const std::string& filesDir,
                                         EventStore& events) {
  std::optional<std::string> track;
  // Events whose boards name a track, and events with a board that names none. They are compared
  // only after the loop, so the order in which the boards are listed does not matter.
  std::set<std::string, std::less<>> eventsWithTrack, eventsWithout;
  // The first track found sets the one for the upload, and each later board must agree with it.
  // The text is copied because the views passed in end with the loop's current round.
  const auto use = [&](std::string_view t) {
    if (track && *track != t) throw Wrong("The boards are not of one track");
    track = std::string(t);
  };
  for (const auto& write : boards) {
    // CheckBoard has already accepted every id, so the parse has a value. The views below point
    // into this copy, which leaves out the nation, region and nitro parts, so "career-a|nat-aa"
    // and "career-a" both give the track "a".
    const std::string text = ParseBoardText(write.boardId)->base;
    std::string_view base = text;
    if (base.starts_with("slow|")) base.remove_prefix(5);
    if (base.starts_with("career-")) {
      use(base.substr(7));
    } else if (base.starts_with("dailydash-")) {
      if (!DayOfMonth(base.substr(10))) throw Wrong("A daily dash board not of a day");
      // A file made for the day goes before the pick from the built-in levels. When neither gives
      // a level the board names no track and puts no limit on the others.
      if (auto season = SeasonDayLevel(filesDir, base.substr(10)))
        use(*season);
      else if (auto level = DailyDashLevel(base.substr(10), builtIn))
        use(*level);
    } else {
      const std::string_view rest = base.substr(6);  // "event-"
      const std::size_t bar = rest.find('|');
      const std::string_view event = rest.substr(0, bar);
      const std::string_view part = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
      if (part.empty() || part == "overall" || part == "national") {
        // Such a board does not say which track was raced. "event-x|overall" is accepted beside
        // "event-x|t1", where t1 then becomes the track, but not alone or beside a board of
        // another event.
        eventsWithout.emplace(event);
        continue;
      }
      // The name is held to the event's list only when the store has one for it. Without a list
      // any name is taken as the track, and must still match the other boards and the level id.
      if (auto tracks = events.TracksOfBoard(event);
          tracks && std::find(tracks->begin(), tracks->end(), part) == tracks->end())
        throw Wrong("An event board not of the event's tracks");
      eventsWithTrack.emplace(event);
      use(part);
    }
  }
  for (const auto& event : eventsWithout)
    if (!eventsWithTrack.count(event)) throw Wrong("An event's overall board without a track board of the event");
  return track;
}

// Turns the request into a checked upload or throws. It runs in both phases, because the second is
// a separate request whose values may differ from the first.
CheckedUpload CheckUpload(const RequestContext& ctx, const std::vector<std::string>& builtIn,
                          const std::string& filesDir) {
  CheckedUpload c;
  const json& d = ctx.data;
  c.upload.userId = ctx.user->userId;  // always the caller's own score
  c.upload.time = Number(d, "time", std::numeric_limits<double>::quiet_NaN());
  if (!ValidTime(c.upload.time)) throw Wrong("The time must be above 0 and at most 900 seconds");
  c.upload.levelId = Text(d, "levelId");
  c.upload.nationalBoardId = Text(d, "nationalBoardId");
  c.upload.country = Text(d, "country");
  c.upload.teamId = Text(d, "teamId");
  c.upload.saveBot = Flag(d, "saveBot", false);
  c.upload.isTeamBoard = Flag(d, "isTeamBoard", false);
  c.overwriteFaster = Flag(d, "overwriteFasterScore", false);
  c.overwriteSlower = Flag(d, "overwriteSlowerScore", true);
  auto ranked = d.find("rankedBoards");
  if (ranked != d.end() && !ranked->is_null()) {
    // The list is optional, but when it is given it must be an array of booleans within the limit
    // on boards. Other values are refused instead of being read as false.
    if (!ranked->is_array() || ranked->size() > ScoreLimits::maxBoards) throw Wrong("Bad rankedBoards");
    for (const auto& r : *ranked) {
      if (!r.is_boolean()) throw Wrong("Bad rankedBoards");
      c.upload.ranked.push_back(r.get<bool>());
    }
  }
  const auto boards = TextList(d, "boardIds", ScoreLimits::maxBoards);
  if (boards.empty()) throw Wrong("Missing parameter: boardIds");
  const auto overall = TextList(d, "overallIds", ScoreLimits::maxOverallBoards);
  // Drops repeated ids. The boardIds are taken first, so an id that stands in both lists is kept
  // as an ordinary board and not as an overall one.
  std::set<std::string> seen;
  for (const auto& id : boards) {
    CheckBoard(id, c.upload);
    if (seen.insert(id).second) c.boards.push_back({id, false});
  }
  for (const auto& id : overall) {
    CheckBoard(id, c.upload);
    if (seen.insert(id).second) c.boards.push_back({id, true});
  }
  // These ids are tested for their form only. They are not added to the boards, so nothing is
  // stored for them.
  for (const auto& id : TextList(d, "overallSumIds", ScoreLimits::maxOverallBoards)) {
    if (!ParseBoardText(id)) throw Wrong("Bad board id");
  }
  EventStore events(ctx.db, false);
  c.track = TrackOfBoards(c.boards, builtIn, filesDir, events);
  // The level id matters only when the boards give a track. It must then be equal to it, so a run
  // cannot be filed under one level and raced on the board of another.
  if (c.track && *c.track != c.upload.levelId) throw Wrong("A board not of the level");
  // An event's boards close some time after the event.
  for (const auto& board : c.boards)
    if (auto refusal = events.BoardRefusal(ParseBoardText(board.boardId)->base, ctx.now))
      throw ApiError(ResponseStatus::FAILED, *refusal);
  return c;
}

// The boards of the upload whose kept time the new one replaces.
std::vector<ScoreStore::Write> KeptOn(ScoreStore& store, const CheckedUpload& c) {
  // A preview for the first phase, which writes nothing. Store asks the same rule again within its
  // transaction, and only that answer decides what is kept.
  std::vector<ScoreStore::Write> keep;
  for (const auto& board : c.boards) {
    const auto old = store.Find(board.boardId, c.upload.userId);
    if (KeepsNewTime(old ? std::optional<double>(old->time) : std::nullopt, c.upload.time, c.overwriteFaster,
                     c.overwriteSlower)) {
      keep.push_back(board);
    }
  }
  return keep;
}

// Reads the first board of the upload only, and gives null when the user has no time there. After
// a write it shows what is kept now, which is the old time if the new one did not replace it.
OrderedJson BestTime(ScoreStore& store, const CheckedUpload& c) {
  const auto best = store.Find(c.boards.front().boardId, c.upload.userId);
  return best ? OrderedJson(best->time) : OrderedJson(nullptr);
}

std::int64_t PageSize(const json& data) {
  auto it = data.find("pageSize");
  if (it == data.end() || it->is_null()) return ScoreLimits::defaultPageSize;
  // A number with a fraction part in its JSON form, such as 25.0, is refused. An integer too large
  // for 64 signed bits turns negative in the conversion and then fails the range test.
  if (!it->is_number_integer()) throw Wrong("Wrong parameter type: pageSize");
  const auto size = it->get<std::int64_t>();
  // Zero counts as not given, while negative sizes are errors.
  if (size == 0) return ScoreLimits::defaultPageSize;
  if (size < 1 || size > ScoreLimits::maxPageSize) throw Wrong("pageSize must be 1 to 100");
  return size;
}

}  // namespace

void RegisterScoreEndpoints(Backend& backend, ScoreOptions options) {
  // These three stores are made here to create their tables once, before any request. The handlers
  // build their own on the request's database and pass false to skip that step.
  ScoreStore schema(backend.db());
  EventStore eventSchema(backend.db());  // uploads read the events' ends
  LevelStore levels(backend.db());       // runs on published levels are held to their courses
  Backend* server = &backend;
  // Shared by every request of this backend; lives as long as its handlers.
  auto ranks = std::make_shared<BoardRanks>();
  // Read once at registration and then shared unchanged by the upload handler's calls. Without a
  // levels folder the map is empty, so daily dash days get a level only from season files.
  const auto shipped = std::make_shared<const std::map<std::string, LevelCourse, std::less<>>>(
      options.levelsDir.empty() ? std::map<std::string, LevelCourse, std::less<>>()
                                : ReadShippedCourses(options.levelsDir));
  auto builtIn = std::make_shared<std::vector<std::string>>();
  for (const auto& [id, course] : *shipped) builtIn->push_back(id);

  // This handler and the removal are registered with true and use ctx.user without testing it. The
  // read handlers are registered with false, and those that use the player test for one first.
  backend.Register("glimra/sethighscore",
                   {true, [server, ranks, options, shipped, builtIn](RequestContext& ctx) {
                      ScoreStore store(ctx.db, false, ranks.get());
                      const CheckedUpload c = CheckUpload(ctx, *builtIn, options.filesDir);
                      const bool uploaded = Flag(ctx.data, "uploaded", false);
                      // The first phase sends no replay. The answer is either an empty address,
                      // meaning that no board would keep the time, or the address of this same
                      // endpoint, to be called again with "uploaded" set and the file attached.
                      if (!uploaded) {
                        // Ask for the replay only when the time would be kept somewhere.
                        if (KeptOn(store, c).empty())
                          return Fields({{"uploadUrl", ""}, {"bestTime", BestTime(store, c)}});
                        const std::string url = server->PublicUrl();
                        if (url.empty())
                          throw ApiError(ResponseStatus::FAILED, "The server has no public address for uploads");
                        return Fields({{"uploadUrl", url + "glimra/sethighscore"}, {"bestTime", BestTime(store, c)}});
                      }
                      const UploadedFile* blob = nullptr;
                      for (const auto& file : ctx.files)
                        if (file.name == "blob") blob = &file;
                      if (!blob) throw Wrong("Missing file: blob");
                      // The boards' track's course: a built-in level's, else a published one's (another track is
                      // not known here, and its runs are held to the speeds only).
                      std::optional<LevelCourse> course;
                      // Built-in levels are looked up before published ones, so a published level
                      // cannot replace the course of a shipped one with the same id. The id is
                      // tested before it is used to look up a published level. When no course is
                      // found, CheckReplayBlob gets a null pointer.
                      if (c.track) {
                        if (auto known = shipped->find(*c.track); known != shipped->end())
                          course = known->second;
                        else if (IsSafeLevelId(*c.track))
                          if (auto data = LevelStore(ctx.db, false).Data(*c.track)) course = ReadLevelCourse(*data);
                      }
                      const ReplayCheck check =
                          CheckReplayBlob(blob->content, c.upload.time, options.maxSpeed, course ? &*course : nullptr);
                      if (!check.ok) throw Wrong(check.reason);
                      // The overwrite rule is checked again inside the write: another upload may have landed
                      // since the first phase.
                      store.Store(c.upload, c.boards, blob->content, ctx.now, [&](std::optional<double> kept) {
                        return KeepsNewTime(kept, c.upload.time, c.overwriteFaster, c.overwriteSlower);
                      });
                      // A run that no board kept is still a normal answer here. The client can
                      // tell from bestTime, which is read after the write.
                      return Fields({{"uploadUrl", ""}, {"bestTime", BestTime(store, c)}});
                    }});

  backend.Register("glimra/gethighscores",
                   {false, [ranks](RequestContext& ctx) {
                      ScoreStore store(ctx.db, false, ranks.get());
                      std::string userId = Text(ctx.data, "userId");
                      // Without a user id in the request the caller's own scores are meant. A
                      // caller who is not signed in has to name a user.
                      if (userId.empty() && ctx.user) userId = ctx.user->userId;
                      if (userId.empty()) throw Wrong("Missing parameter: userId");
                      OrderedJson scores = OrderedJson::array();
                      for (const auto& board : TextList(ctx.data, "boardIds", ScoreLimits::maxReadBoards)) {
                        if (!ParseBoardText(board)) throw Wrong("Bad board id");
                        // Boards on which the user has no score are left out, so the list can be
                        // shorter than the one asked for.
                        if (auto s = store.Find(board, userId))
                          scores.push_back({{"blobKey", s->blobKey}, {"userId", s->userId}, {"time", s->time}});
                      }
                      return Fields({{"scores", std::move(scores)}});
                    }});

  backend.Register("glimra/gethighscoresbytime",
                   {false, [ranks](RequestContext& ctx) {
                      ScoreStore store(ctx.db, false, ranks.get());
                      const std::string board = ReadBoard(ctx.data, "boardId");
                      const std::string me = ctx.user ? ctx.user->userId : std::string();
                      OrderedJson scores = OrderedJson::array();
                      // Adds the nearest run of another player on one side of the time, or nothing
                      // when there is none. The slower answers come first in the list, then the
                      // faster ones, each in the order of the request.
                      const auto add = [&](double time, bool slower) {
                        // No kept time is slower than one no run can have; looked at before any arithmetic, which
                        // would overflow on such a time.
                        if (!std::isfinite(time) || (slower && time > ScoreLimits::maxTime)) return;
                        // One beyond either end is enough: a time above the limit finds the
                        // slowest run as the nearest faster one, and a negative time finds the
                        // fastest run as the nearest slower one. Micros then works on small
                        // numbers only.
                        time = std::clamp(time, -1.0, ScoreLimits::maxTime + 1);
                        if (auto s = store.Nearest(board, time, slower, me))
                          scores.push_back({{"blobKey", s->blobKey},
                                            {"userId", s->userId},
                                            {"time", s->time},
                                            {"nation", s->nation},
                                            {"region", ""}});
                      };
                      for (double t : NumberList(ctx.data, "slowerThanTimes", ScoreLimits::maxReadTimes)) add(t, true);
                      for (double t : NumberList(ctx.data, "fasterThanTimes", ScoreLimits::maxReadTimes)) add(t, false);
                      return Fields({{"scores", std::move(scores)}});
                    }});

  backend.Register("glimra/getleaderboard",
                   {false, [ranks](RequestContext& ctx) {
                      ScoreStore store(ctx.db, false, ranks.get());
                      const std::string board = ReadBoard(ctx.data, "boardId");
                      const std::int64_t pageSize = PageSize(ctx.data);
                      std::int64_t offset = 0;
                      // Set only when the page is to be centred on a time. The player's own time
                      // goes before a specific one if both flags are set. With neither flag the
                      // page starts at the top of the board.
                      std::optional<double> centre;
                      if (Flag(ctx.data, "aroundMyTime", false))
                        centre = Number(ctx.data, "myTime", 0);
                      else if (Flag(ctx.data, "aroundSpecificTime", false))
                        centre = Number(ctx.data, "specificTime", std::numeric_limits<double>::max());
                      if (centre) {
                        // Must come before the clamp, which would let a NaN through and leave
                        // Micros with nothing to round. Infinite times need no such test, since
                        // the clamp brings them to one end.
                        if (std::isnan(*centre)) throw Wrong("The centre time is not a number");
                        const double clamped = std::clamp(*centre, 0.0, ScoreLimits::maxTime + 1);
                        // Puts about half a page of faster runs above the time, then pulls the
                        // start back so that the last page is full. With 30 rows, a page of 10 and
                        // 27 faster runs the offset is 27 - 5 = 22, cut to 30 - 10 = 20. On a
                        // board smaller than a page the difference is negative and the offset
                        // becomes 0.
                        offset = std::max<std::int64_t>(0, store.CountFaster(board, clamped) - pageSize / 2);
                        const std::int64_t total = store.CountRows(board);
                        offset = std::max<std::int64_t>(0, std::min(offset, total - pageSize));
                      }
                      // One row more than the page tells whether another follows.
                      auto rows = store.Page(board, offset, pageSize + 1);
                      const bool more = static_cast<std::int64_t>(rows.size()) > pageSize;
                      // The extra row served only to show that more follow, and it must go before
                      // the rows are numbered and sent.
                      if (more) rows.pop_back();
                      OrderedJson list = OrderedJson::array();
                      list.get_ref<OrderedJson::array_t&>().reserve(rows.size());
                      for (auto& row : rows) {
                        // The list's size before the row is added is its index on the page, so at
                        // offset 20 the first row has place 21. Equal times get different places
                        // here, unlike in "glimra/getleaderboardrank", where they share a rank.
                        const std::int64_t place = offset + static_cast<std::int64_t>(list.size()) + 1;
                        list.push_back(Row(std::move(row), place));
                      }
                      // Room for the three members first: a growing member list would copy the page.
                      Reply reply;
                      auto& fields = reply.fields.get_ref<OrderedJson::object_t&>();
                      fields.reserve(3);
                      fields.emplace_back("highscores", std::move(list));
                      // The cursors are offsets written as text. In the example of offset 20 and a
                      // page of 10 the top one is "20", and the bottom one is "30" if more rows
                      // follow. An empty cursor means that there is nothing further on that side.
                      fields.emplace_back("topCursor", offset > 0 ? std::to_string(offset) : std::string());
                      fields.emplace_back("bottomCursor", more ? std::to_string(offset + pageSize) : std::string());
                      return reply;
                    }});

  backend.Register("glimra/getleaderboardrank",
                   {false, [ranks](RequestContext& ctx) {
                      ScoreStore store(ctx.db, false, ranks.get());
                      const auto boards = TextList(ctx.data, "boardIds", ScoreLimits::maxReadBoards);
                      const auto times = NumberList(ctx.data, "scores", ScoreLimits::maxReadBoards);
                      // Hides the captured ranks from here on, which is possible because the store
                      // has already been given them.
                      OrderedJson ranks = OrderedJson::array();
                      for (std::size_t i = 0; i < boards.size(); ++i) {
                        if (!ParseBoardText(boards[i])) throw Wrong("Bad board id");
                        // A stored time of the signed-in player goes before the one sent at the
                        // same position in "scores". A missing or invalid sent time leaves this
                        // empty, and the rank is then 0, meaning none.
                        std::optional<double> time;
                        if (ctx.user)
                          if (auto mine = store.Find(boards[i], ctx.user->userId)) time = mine->time;
                        if (!time && i < times.size() && ValidTime(times[i])) time = times[i];
                        const std::int64_t total = store.CountRows(boards[i]);
                        // The total counts stored runs only, so a sent time slower than all 10
                        // stored ones gets rank 11 with a total of 10.
                        const std::int64_t rank = time ? store.CountFaster(boards[i], *time) + 1 : 0;
                        ranks.push_back({{"boardId", boards[i]}, {"rank", rank}, {"totalPlayers", total}});
                      }
                      return Fields({{"ranks", std::move(ranks)}});
                    }});

  backend.Register("glimra/gethighscoreblob", {false, [ranks](RequestContext& ctx) {
                                                 ScoreStore store(ctx.db, false, ranks.get());
                                                 const std::string board = ReadBoard(ctx.data, "boardId");
                                                 const std::string userId = ctx.RequireString("userId");
                                                 const auto score = store.Find(board, userId);
                                                 // Two lookups, the score's key and then its replay.
                                                 // If either finds nothing the answer is the same
                                                 // error.
                                                 auto blob = score ? store.Blob(score->blobKey) : std::nullopt;
                                                 if (!blob)
                                                   throw ApiError(ResponseStatus::FAILED,
                                                                  "No replay for this board and user");
                                                 Reply reply;
                                                 reply.rawBody = std::move(*blob);
                                                 return reply;
                                               }});

  backend.Register("getblob", {false, [ranks](RequestContext& ctx) {
                                 ScoreStore store(ctx.db, false, ranks.get());
                                 const std::string key = ctx.RequireString("blobKey");
                                 // A key that is too long is treated like an unknown one and does
                                 // not reach the database. The keys made by RandomKey have 32
                                 // characters.
                                 auto blob = key.size() <= ScoreLimits::maxTextLength ? store.Blob(key) : std::nullopt;
                                 if (!blob) throw ApiError(ResponseStatus::FAILED, "No blob with this key");
                                 Reply reply;
                                 reply.rawBody = std::move(*blob);
                                 return reply;
                               }});

  backend.Register("glimra/removehighscore",
                   {true, [ranks](RequestContext& ctx) {
                      ScoreStore store(ctx.db, false, ranks.get());
                      std::string userId = Text(ctx.data, "userId");
                      if (userId.empty()) userId = ctx.user->userId;
                      // Another player's scores only for moderators and admins.
                      if (userId != ctx.user->userId && ctx.user->authentication == ZarnNet::Authentication::User)
                        throw ApiError(ResponseStatus::BELONGS_TO_OTHER_USER, "The score belongs to another user");
                      // Both lists are joined and every id is tested before Remove is called, so
                      // one bad id refuses the request with nothing deleted.
                      auto boards = TextList(ctx.data, "boardIds", ScoreLimits::maxReadBoards);
                      for (auto& id : TextList(ctx.data, "overallIds", ScoreLimits::maxOverallBoards))
                        boards.push_back(std::move(id));
                      for (const auto& id : boards)
                        if (!ParseBoardText(id)) throw Wrong("Bad board id");
                      // False means that the user had no score on any of these boards, which is
                      // not an error.
                      return Fields({{"uploadUrl", ""}, {"success", store.Remove(userId, boards)}});
                    }});
}

}  // namespace glimra::server
