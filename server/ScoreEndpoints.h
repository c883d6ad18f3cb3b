#pragma once
// Highscores: one store of every player's kept time per board with the replay of that run, the
// two-phase "glimra/sethighscore" and the public reads of boards, ranks and replays.

#include <cstdint>
#include <compare>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "LevelCourse.h"

namespace glimra::server {

class Backend;

struct ScoreLimits {
  static constexpr double maxTime = 900.0;  // seconds
  static constexpr std::size_t maxTextLength = 64;
  static constexpr std::size_t maxBoardIdLength = 128;
  static constexpr std::size_t maxBoards = 3;
  static constexpr std::size_t maxOverallBoards = 3;
  static constexpr std::size_t maxBlobBytes = 8u << 20;
  // What a run of the longest time can hold (the game records 30 snapshots a second, and a whip
  // or nitro change at most once a frame), with room to spare: a replay's records may take a
  // byte each, so the reader is held to these before it builds them.
  static constexpr std::int32_t maxReplaySnapshots = 60 * 900;
  static constexpr std::int32_t maxReplayEvents = 240 * 900;
  static constexpr std::size_t maxReadBoards = 20;
  static constexpr std::size_t maxReadTimes = 10;
  static constexpr std::int64_t defaultPageSize = 25;
  static constexpr std::int64_t maxPageSize = 100;
  static constexpr float finishTolerance = 0.001f;  // seconds between the replay's finish and the time
  // The longest gap between two snapshots a finish crossing is allowed to lie away from the time
  // (the longest frame the game's clock makes: snapshots are taken on frames).
  static constexpr double longestSnapshotGap = 1.0 / 3.0;
  // Units a second the sled's frame may move forward between two snapshots, and on average.
  // The fastest forward step of the shipped ghosts (throttle held, the top tiers) is 34.75
  // (norway_fjord); nitro drives the engine 1.25 times faster; half as much again is left for
  // better lines, landing boosts and upgrades. A crash puts the sled back, so steps back are free.
  static constexpr double fastestGhostSpeed = 34.75;
  static constexpr double nitroSpeedMultiplier = 1.25;
  static constexpr double speedMargin = 1.5;
  static constexpr double defaultMaxSpeed = fastestGhostSpeed * nitroSpeedMultiplier * speedMargin;
  // Units a run's first snapshot may lie past the start gate, and its crossing one short of the
  // finish line (the sled's frame is behind its skis; a recorded run lies within 0.5 of both).
  static constexpr double courseTolerance = 5.0;
};

struct ScoreOptions {
  double maxSpeed = ScoreLimits::defaultMaxSpeed;  // a replay faster than this is refused
  // The built-in levels (levels.json and Data/), whose runs must cover their course; empty: none.
  // Runs on published levels are held to the course of their stored data file. The board names
  // the track: a career board its level, an event board its track, a daily dash board the day's
  // built-in level (as the game picks it), or the season's own level when one is served.
  std::string levelsDir;
  // The folder served under /files/: a day whose season's track is there
  // (DailyDash/<season key>/<day key>.trk) is raced on that track, id "dd_" + day key.
  std::string filesDir;
};

// A board id as the game writes it: "slow|" at most once, then a career-, dailydash- or event-
// base (event bases may carry further parts), then optionally "nat-" nation, "reg-" region (only
// after a nation) and "nitro", in that order. Gives the nation part when the text is one.
struct BoardText {
  std::string base;  // with its slow prefix
  std::optional<std::string> nation;
  std::optional<std::string> region;
  bool nitro = false;
};
std::optional<BoardText> ParseBoardText(std::string_view text);

// Whether a new time replaces the kept one under the two overwrite flags.
bool KeepsNewTime(std::optional<double> kept, double time, bool overwriteFasterScore, bool overwriteSlowerScore);

// An uploaded replay, read by the game's byte-level reader (exact size, version 5) and checked
// against the score: finished within 1 ms of the time; snapshots finite and strictly increasing in
// time; the finish line crossed within one snapshot of the time; never further forward than
// maxSpeed allows between two snapshots, nor on average over the run (the header's distance over
// the time); and, when the level's course is known, starting at its start gate and crossing at
// its finish line, so the run's own snapshots, held to those speeds, cover the whole course.
struct ReplayCheck {
  bool ok = false;
  std::string reason;
};
ReplayCheck CheckReplayBlob(const std::string& blob, double time, double maxSpeed = ScoreLimits::defaultMaxSpeed,
                            const LevelCourse* course = nullptr);

struct StoredScore {
  std::string boardId;
  std::string userId;
  std::string username;
  double time = 0;
  std::int64_t timeMicros = 0;  // as stored: ties compare exactly
  std::int64_t submitted = 0;
  std::string nation;
  std::string blobKey;
};

// Every loaded board's rows in rank order (time, submission, user id), shared by all connections,
// so ranks and page starts are found by search instead of counting index entries. A board is
// read once, then kept current by the writes that committed.
class BoardRanks {
 public:
  struct Key {
    std::int64_t timeMicros = 0;
    std::int64_t submitted = 0;
    std::string userId;
    auto operator<=>(const Key&) const = default;
  };
  // Runs fn on the board's rows (read from db when not loaded), under the lock.
  template <typename F>
  auto With(Database& db, const std::string& boardId, F&& fn) {
    std::lock_guard lock(mutex_);
    return fn(Load(db, boardId));
  }
  // After a commit: the user's old row on the board goes, the new one comes. Repeating it changes
  // nothing, so a board loaded while the write committed ends up right either way.
  void Apply(const std::string& boardId, const std::optional<Key>& removed, const std::optional<Key>& added);

 private:
  const std::vector<Key>& Load(Database& db, const std::string& boardId);
  static constexpr std::size_t kMaxBoards = 512;  // past it every board is read again when asked
  std::mutex mutex_;
  std::unordered_map<std::string, std::vector<Key>> boards_;
};

class ScoreStore {
 public:
  // ranks: the shared rank index; none: ranks are counted in SQL.
  explicit ScoreStore(Database& db, bool createSchema = true, BoardRanks* ranks = nullptr);

  std::optional<StoredScore> Find(const std::string& boardId, const std::string& userId);
  // The 0-based rank of a time on a board: how many rows come before it.
  std::int64_t CountFaster(const std::string& boardId, double time);
  std::int64_t CountRows(const std::string& boardId);
  std::vector<StoredScore> Page(const std::string& boardId, std::int64_t offset, std::int64_t limit);
  // The fastest run of another player slower (or faster) than the time.
  std::optional<StoredScore> Nearest(const std::string& boardId, double time, bool slower,
                                     const std::string& exceptUser);
  std::optional<std::string> Blob(const std::string& key);

  struct Write {
    std::string boardId;
    bool overall = false;
  };
  struct Upload {
    std::string userId;
    double time = 0;
    std::string levelId, nationalBoardId, country, teamId;
    bool saveBot = false, isTeamBoard = false;
    std::vector<bool> ranked;
  };
  // In one transaction: stores the time and the blob on every board whose kept time (none when
  // the player has none there) `keeps` lets it replace. Returns how many boards took it.
  std::size_t Store(const Upload& upload, const std::vector<Write>& boards, const std::string& blob, std::int64_t now,
                    const std::function<bool(std::optional<double> kept)>& keeps);
  // Removes a user's scores on the boards; true when one was there.
  bool Remove(const std::string& userId, const std::vector<std::string>& boards);

 private:
  Database& db_;
  BoardRanks* ranks_;
};

// "glimra/sethighscore", "glimra/gethighscores", "glimra/gethighscoresbytime",
// "glimra/getleaderboard", "glimra/getleaderboardrank", "glimra/gethighscoreblob", "getblob"
// and "glimra/removehighscore".
void RegisterScoreEndpoints(Backend& backend, ScoreOptions options = {});

// The built-in level a daily dash day ("dd-day-YYYY-MM-DD") is raced on, as the game picks it:
// the built-in levels but the skill school's ("drillyard_"), by id, the day of the month's one
// (wrapping round). None when the key is no such day or there are no levels.
std::optional<std::string> DailyDashLevel(std::string_view dayKey, const std::vector<std::string>& builtInLevels);
// The level id of a day's served season track ("dd_" + day key) when `filesDir` holds it.
std::optional<std::string> SeasonDayLevel(const std::string& filesDir, std::string_view dayKey);

}  // namespace glimra::server
