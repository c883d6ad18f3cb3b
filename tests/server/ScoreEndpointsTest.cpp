// Highscores in the test backend: the board id grammar, the overwrite rule, the replay checks,
// both upload phases, boards and ranks with ties, replay reads and removal rights.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "Backend.h"
#include "EventEndpoints.h"
#include "LevelEndpoints.h"
#include "ScoreEndpoints.h"
#include "ServerTestSupport.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"

namespace {

using glimra::server::Backend;
using glimra::server::CheckReplayBlob;
using glimra::server::KeepsNewTime;
using glimra::server::ParseBoardText;
using glimra::server::UploadedFile;
using nlohmann::json;

using ReplayRun = replayfile::Content;

// A run as the game records it, finished at the time, changed by `edit` before it is written.
std::string ReplayBlob(double finishTime, const std::function<void(ReplayRun&)>& edit = {}) {
  return testkit::RunReplay(finishTime, edit);
}

// Bare framing around a header of one's own (for headers the game could not have written).
std::string FramedHeader(json changes, std::size_t recordBytes = 300) {
  // The defaults describe a finished 60 s run, which matches the default time of the refusal
  // table. The claimed record size is the one passed to ReplayBytes, so unless a change overrides
  // it the two agree.
  json header = {{"magicNumber", 0x1BADFA11},
                 {"versionNumber", 5},
                 {"didFinish", true},
                 {"secondsPerFrame", 1.0 / 30},
                 {"frameCount", 10},
                 {"finishTime", 60.0f},
                 {"distanceTraveled", 100.0},
                 {"equipment", nullptr},
                 {"whipFrameCount", 0},
                 {"nitroFrameCount", 0},
                 {"totalSnapshotByteSize", recordBytes}};
  header.update(changes);
  return testkit::ReplayBytes(header, recordBytes);
}

std::string Fixture(const std::string& name) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
  // string instead of an error, so a test that expects a good run must check for that.
  std::ifstream in(std::string(GLIMRA_FIXTURES_DIR) + "/level/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The accepted texts follow a fixed order: an optional slow, the base, then nation, region and
// nitro, each optional, with a region allowed only after a nation. An event base has a second part
// for its track or overall, which is why event-42|track7 passes and career-abc|extra does not.
TEST(BoardText, GrammarOfUploadableBoards) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"career-abc", true},
      {"career-norway_fjord|nat-se|reg-1|nitro", true},
      {"slow|career-abc|nat-se", true},
      {"dailydash-dd-day-2025-03-03", true},
      {"event-42|track7|nat-se", true},
      {"event-9|overall|nitro", true},
      {"career-abc|nitro", true},
      {"", false},
      {"career-", false},
      {"slow|slow|career-abc", false},
      {"slow", false},
      {"other-abc", false},
      {"career-abc|nitro|nat-se", false},  // out of order
      {"career-abc|reg-1", false},         // a region without a nation
      {"career-abc|extra", false},         // only event bases carry more parts
      {"career-abc|nat-", false},
      {"career-abc|nitrous", false},
      {"event-1||x", false},
      {"career-a b", false},
      {"career-abc\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseBoardText(c.text).has_value(), c.ok) << c.text;
  // The limit is 128 characters: the prefix is 7, so 122 more make 129 and are refused, while 121
  // more make exactly 128.
  EXPECT_FALSE(ParseBoardText("career-" + std::string(122, 'x')));
  EXPECT_TRUE(ParseBoardText("career-" + std::string(121, 'x')));
  // The slow prefix and the event's track stay in the base, while nation and region come back
  // without nat- and reg-. A slow board is therefore a base of its own and not a flag on the
  // normal one.
  const auto full = ParseBoardText("slow|event-4|t|nat-no|reg-3|nitro");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->base, "slow|event-4|t");
  EXPECT_EQ(full->nation, "no");
  EXPECT_EQ(full->region, "3");
  EXPECT_TRUE(full->nitro);
}

TEST(OverwriteRule, TableOfFlagsAndTies) {
  struct Case {
    bool faster, slower;
    bool keepsBetter, keepsEqual, keepsWorse;
  };
  // The first flag lets a new time replace a faster stored one, the second a slower stored one.
  // With 50.0 stored, 49.999 needs the slower flag and 50.001 the faster flag. An equal time is
  // kept only when both are set, so sending the same time again under a single flag changes
  // nothing.
  const Case cases[] = {
      {false, false, false, false, false},
      {false, true, true, false, false},
      {true, false, false, false, true},
      {true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "faster " << c.faster << " slower " << c.slower);
    EXPECT_EQ(KeepsNewTime(50.0, 49.999, c.faster, c.slower), c.keepsBetter);
    EXPECT_EQ(KeepsNewTime(50.0, 50.0, c.faster, c.slower), c.keepsEqual);
    EXPECT_EQ(KeepsNewTime(50.0, 50.001, c.faster, c.slower), c.keepsWorse);
    EXPECT_TRUE(KeepsNewTime(std::nullopt, 50.0, c.faster, c.slower));  // a first time is always kept
  }
}

TEST(ReplayBlobCheck, TakesRunsTheGameRecordsWithinTheTolerances) {
  // The blob carries the recorded finish time and the second argument is the claimed one. They may
  // differ by about a millisecond: 61.2509 against 61.25 is 0.9 ms and passes, while 2 ms is
  // refused in the next test. A claim of 900 s passes; RefusalTable shows 900.5 refused.
  EXPECT_TRUE(CheckReplayBlob(ReplayBlob(61.25), 61.25).ok);
  EXPECT_TRUE(CheckReplayBlob(ReplayBlob(61.2509), 61.25).ok);
  EXPECT_TRUE(CheckReplayBlob(ReplayBlob(899.9990), 900.0).ok);
  // The recording may stop at the line, before a snapshot past it.
  EXPECT_TRUE(CheckReplayBlob(ReplayBlob(10.01, [](ReplayRun& r) { r.snapshots.pop_back(); }), 10.01).ok);
  // A long frame between two snapshots (a hitch) leaves the crossing further from the time.
  EXPECT_TRUE(CheckReplayBlob(ReplayBlob(10.01,
                                         [](ReplayRun& r) {
                                           auto& s = r.snapshots;
                                           // Removes the five snapshots before the last and keeps
                                           // the last, which crosses the line, so the final gap is
                                           // six frames long instead of one.
                                           s.erase(s.end() - 6, s.end() - 1);
                                         }),
                              10.01)
                  .ok);
  // The game's own fixture of a one-minute run; the speed limit is the server's option.
  const std::string minute = Fixture("run_one_minute.replay");
  ASSERT_FALSE(minute.empty());
  EXPECT_TRUE(CheckReplayBlob(minute, 60.0).ok) << CheckReplayBlob(minute, 60.0).reason;
  EXPECT_FALSE(CheckReplayBlob(minute, 60.0, 10.0).ok);
}

TEST(ReplayBlobCheck, RefusesWhatTheGamesReaderWouldNotTakeOrThatDisagreesWithTheRun) {
  const auto at = [](double time, const std::function<void(ReplayRun&)>& edit) { return ReplayBlob(time, edit); };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    const char* reason;  // a part of the refusal's text: refused for this, not by chance
    std::string blob;
    double time = 60.0;
  };
  // Some numbers traced: 60 snapshots a second over 900 s are 54000, and the case claims 54001.
  // The length byte 3 rightly counts the letters abc, so that blob fails as JSON and not as
  // framing. A jump of 50 units within a thirtieth of a second is 1500 units a second. The header
  // distance 250 * 61 = 15250 over 60 s is about 254 a second, while the snapshots stay as they
  // were.
  const Case cases[] = {
      {"empty", "empty", ""},
      {"header cut", "cannot be read", ReplayBlob(60).substr(0, 20)},
      {"not JSON", "cannot be read", std::string("\x03") + "abc"},
      {"header types", "cannot be read", FramedHeader({{"finishTime", "60"}})},
      {"records not snapshots", "cannot be read", FramedHeader(json::object())},
      // A byte a record: read, it would be many times the upload's size.
      {"more snapshots than a run", "more snapshots", FramedHeader({{"frameCount", 60 * 900 + 1}}, 60 * 900 + 1)},
      {"more events than a run", "more events",
       FramedHeader({{"frameCount", 1}, {"whipFrameCount", 240 * 900 + 2}}, 240 * 900 + 2)},
      {"magic", "cannot be read", at(60, [](ReplayRun& r) { r.header.magicNumber = 1; })},
      {"version", "version 5", at(60, [](ReplayRun& r) { r.header.versionNumber = 4; })},
      {"unfinished", "did not finish", at(60, [](ReplayRun& r) { r.header.didFinish = false; })},
      {"header finish off by 2 ms", "finish time", at(60, [](ReplayRun& r) { r.header.finishTime = 60.002f; })},
      {"records cut", "cannot be read", ReplayBlob(60).substr(0, ReplayBlob(60).size() - 1)},
      {"trailing bytes", "cannot be read", ReplayBlob(60) + "x"},
      {"over 8 MiB", "8 MiB", std::string((8u << 20) + 1, '\x01')},
      {"fixture: truncated", "cannot be read", Fixture("run_truncated.replay"), 10.0},
      {"fixture: mistimed", "one snapshot", Fixture("run_mistimed.replay"), 10.0},
      {"fixture: teleporting", "between two", Fixture("run_teleporting.replay"), 10.0},
      {"time goes back", "strictly increasing",
       at(60, [](ReplayRun& r) { std::swap(r.snapshots[40].timestamp, r.snapshots[41].timestamp); })},
      {"time stands still", "strictly increasing",
       at(60, [](ReplayRun& r) { r.snapshots[41].timestamp = r.snapshots[40].timestamp; })},
      {"time not finite", "not finite", at(60, [nan](ReplayRun& r) { r.snapshots[41].timestamp = nan; })},
      {"position not finite", "not finite",
       at(60, [nan](ReplayRun& r) { r.snapshots[41].snowmobile.frame.position.y = nan; })},
      {"crossed a second early", "one snapshot",
       at(60,
          [](ReplayRun& r) {
            // Flags the last 31 snapshots. The first of them lies 30 frames, one second, before
            // the end, so the crossing disagrees with the finish time although the header agrees
            // with it.
            for (std::size_t i = r.snapshots.size() - 31; i < r.snapshots.size(); ++i)
              r.snapshots[i].hasCrossedFinishLine = true;
          })},
      {"crossed the line at the start", "one snapshot",
       at(60, [](ReplayRun& r) { r.snapshots.front().hasCrossedFinishLine = true; })},
      {"stops a second before the line", "one snapshot",
       at(60,
          [](ReplayRun& r) {
            r.snapshots.resize(r.snapshots.size() - 30);
            r.snapshots.back().hasCrossedFinishLine = false;
          })},
      {"records past the time without crossing", "one snapshot",
       at(59,
          [](ReplayRun& r) {
            // The run is recorded to 59 s but header and claimed time both say 58, so the finish
            // time check passes. What is left to refuse is that the snapshots run past 58 s
            // without one crossing the line.
            for (auto& s : r.snapshots) s.hasCrossedFinishLine = false;
            r.header.finishTime = 58.0f;
          }),
       58.0},
      {"one jump between two snapshots", "between two",
       at(60, [](ReplayRun& r) { r.snapshots[100].snowmobile.frame.position.x += 50; })},
      {"too far on average", "on average", at(60, [](ReplayRun& r) { r.header.distanceTraveled = 250.0f * 61; })},
  };
  for (const auto& c : cases) {
    const auto check = CheckReplayBlob(c.blob, c.time);
    EXPECT_FALSE(check.ok) << c.name;
    // Matching a part of the text pins the refusal to the check the case is about; ok alone would
    // also be false if another check refused the blob first.
    EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.name << ": " << check.reason;
  }
}

// A run is held to its level's course: from the start gate (x 0 in the snapshots) to the finish
// line, each within the tolerance; without a course only its speeds count.
TEST(ReplayBlobCheck, RunsMustCoverTheirLevelsCourse) {
  const glimra::server::LevelCourse fjord{0.0, 1995.0};
  // 1998 units in 60 s at even steps from just behind the gate, as a raced run covers them.
  const auto covering = [](ReplayRun& r) {
    // With n snapshots there are n - 1 steps, so x goes from -3 to -3 + 1998 = 1995 and the last
    // snapshot lies on the line. The header's distance is moved along, because the kit's run goes
    // 20 units a second, 1200 in 60 s, and its distance would no longer match.
    const float step = 1998.0f / static_cast<float>(r.snapshots.size() - 1);
    for (std::size_t i = 0; i < r.snapshots.size(); ++i) r.snapshots[i].snowmobile.frame.position.x = -3.0f + step * i;
    r.header.distanceTraveled = r.snapshots.back().snowmobile.frame.position.x;
  };
  struct Case {
    const char* name;
    std::function<void(ReplayRun&)> edit;
    const char* refusal;  // none: taken
  };
  const Case cases[] = {
      {"covers it", covering, nullptr},
      {"crossing within the tolerance",
       [&](ReplayRun& r) {
         covering(r);
         // 4.5 units short of the line at 1995 still counts as reaching it.
         r.snapshots.back().snowmobile.frame.position.x = 1990.5f;
       },
       nullptr},
      {"starts past the gate",
       [&](ReplayRun& r) {
         covering(r);
         // 5.5 units past the gate at 0 is too far, so the tolerance at the start lies below that.
         r.snapshots.front().snowmobile.frame.position.x = 5.5f;
       },
       "start gate"},
      {"stops short of the line", [](ReplayRun&) {}, "finish line"},  // 20 units a second: 1200 units
  };
  for (const auto& c : cases) {
    const auto check =
        CheckReplayBlob(ReplayBlob(60, c.edit), 60, glimra::server::ScoreLimits::defaultMaxSpeed, &fjord);
    EXPECT_EQ(check.ok, c.refusal == nullptr) << c.name << ": " << check.reason;
    if (c.refusal) {
      EXPECT_NE(check.reason.find(c.refusal), std::string::npos) << c.name << ": " << check.reason;
    }
  }
  // The three-snapshot run of a tenth of a second that once topped the fjord's board.
  const std::string forged = ReplayBlob(0.1, [](ReplayRun& r) {
    // Standing still has no speed to object to, so a check of speeds alone takes this run. The
    // same blob and time fail once the course is passed, because x 0 is nowhere near 1995.
    for (auto& s : r.snapshots) s.snowmobile.frame.position.x = 0;
  });
  EXPECT_TRUE(CheckReplayBlob(forged, 0.1).ok) << "without a course only speeds are checked";
  EXPECT_FALSE(CheckReplayBlob(forged, 0.1, glimra::server::ScoreLimits::defaultMaxSpeed, &fjord).ok);
}

// The ghosts a level data file holds, each as the bytes of a replay upload: the replays section
// (at the offset the header's fifth word gives) is a 7-bit count, then per replay its 7-bit
// length-prefixed JSON header and the header's totalSnapshotByteSize bytes of records.
std::vector<std::string> GhostsOf(const std::string& level) {
  std::vector<std::string> ghosts;
  // The offset read below occupies bytes 24 to 31, so shorter data cannot hold it.
  if (level.size() < 32) return ghosts;
  std::int64_t at = 0;
  // Copied because the bytes of a string need not be aligned for a 64-bit read.
  std::memcpy(&at, level.data() + 24, 8);
  // Reads the low seven bits first; a set top bit means another byte follows. The bytes 0xAC 0x02
  // give 44 + (2 << 7) = 300. It moves pos past what it read, and stops after five bytes or at the
  // end of the data, whichever comes first.
  const auto varint = [&](std::int64_t& pos) {
    std::int64_t value = 0;
    for (int shift = 0; pos < static_cast<std::int64_t>(level.size()) && shift < 35; shift += 7) {
      const auto byte = static_cast<unsigned char>(level[static_cast<std::size_t>(pos++)]);
      value |= std::int64_t{byte & 0x7f} << shift;
      if (!(byte & 0x80)) break;
    }
    return value;
  };
  const std::int64_t count = varint(at);
  for (std::int64_t i = 0; i < count; ++i) {
    // Taken before the length prefix is read, so the piece cut out below includes the prefix, as a
    // replay upload does.
    const std::int64_t start = at;
    const std::int64_t length = varint(at);
    const json header = json::parse(level.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length)));
    // Here at points to the JSON text, so adding its length and the record size lands on the next
    // ghost. The size has to come from the ghost's own header, as no end mark follows the records.
    at += length + header["totalSnapshotByteSize"].get<std::int64_t>();
    ghosts.push_back(level.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
  }
  return ghosts;
}

// The highest speed is derived from the shipped ghosts: every finished one of every built-in level
// passes the check on its own course, so no run a sled makes there is refused for its speed.
TEST(ReplayBlobCheck, EveryShippedGhostPassesOnItsLevelsCourse) {
  const std::string dir = GLIMRA_SOURCE_DATA_DIR "/Levels";
  int checked = 0;
  for (const auto& [id, course] : glimra::server::ReadShippedCourses(dir)) {
    std::ifstream in(dir + "/Data/" + id + ".data.glmx", std::ios::binary);
    const std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& ghost : GhostsOf(level)) {
      const ReplayRun run = replayfile::Read({reinterpret_cast<const std::uint8_t*>(ghost.data()), ghost.size()});
      // An unfinished run is refused for that alone and would say nothing about speed.
      if (!run.header.didFinish) continue;
      const auto check =
          CheckReplayBlob(ghost, run.header.finishTime, glimra::server::ScoreLimits::defaultMaxSpeed, &course);
      EXPECT_TRUE(check.ok) << id << " in " << run.header.finishTime << " s: " << check.reason;
      ++checked;
    }
  }
  // A wrong or empty levels directory could make the loops run zero times and let the test pass,
  // so a minimum count is required.
  EXPECT_GT(checked, 100) << "the shipped ghosts were not found";
}

TEST(LevelCourse, ReadFromTheTrackSectionOrNone) {
  const auto shipped = glimra::server::ReadShippedCourses(std::string(GLIMRA_SOURCE_DATA_DIR "/Levels"));
  EXPECT_EQ(shipped.size(), 38u);  // the career's zones 1 and 2, and the skill school's 15 courses
  ASSERT_TRUE(shipped.count("norway_fjord"));
  EXPECT_EQ(shipped.at("norway_fjord").finishX, 1995.0);  // one lap of 2000, offset -5
  const std::string twoLaps = Fixture("two_laps.data.glmx");
  const auto course = glimra::server::ReadLevelCourse(twoLaps);
  ASSERT_TRUE(course);
  EXPECT_EQ(course->finishX, 115.0);  // two laps of 60, offset -5
  // No data, data cut at 60 bytes and data of the right length but wrong content each give no
  // course, and the reader must return that instead of throwing.
  for (const std::string& bad : {std::string(), twoLaps.substr(0, 60), std::string(twoLaps.size(), 'x')})
    EXPECT_FALSE(glimra::server::ReadLevelCourse(bad)) << bad.size();
  std::string manyPoints = twoLaps;
  manyPoints[48 + 8] = '\x7f';  // a point count far past the bytes there are
  EXPECT_FALSE(glimra::server::ReadLevelCourse(manyPoints));
}

// A backend with the score endpoints, signed-in players and a fake clock.
class Scores : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = servertest::RandomKey();
    // The clock reads now_ through this on each call, so a test that moves now_ moves the server's
    // time as well.
    backend_ =
        std::make_unique<Backend>(Backend::Options{(dir_ / "db.sqlite").string(), "", [this] { return now_; }, key_});
    glimra::server::RegisterCoreEndpoints(*backend_);
    // The options are handed over here, so a derived fixture has to change them in its constructor
    // or before it calls this SetUp.
    glimra::server::RegisterScoreEndpoints(*backend_, options_);
    // The address the first phase puts in front of the upload path. The tests do not connect to
    // it; they send the second phase through Handle.
    backend_->SetPublicUrl("http://127.0.0.1:9");
  }

  json Login(const std::string& playerId, const std::string& name) {
    return Call("login/googleplay", {{"playerId", playerId},
                                     {"name", name},
                                     {"timeZone", "UTC"},
                                     {"signInToken", servertest::TokenFor(*key_, "googleplay", playerId, now_)}});
  }
  json Call(const std::string& path, const json& data, const json* login = nullptr,
            std::vector<UploadedFile> files = {}) {
    const std::string text = login ? servertest::Envelope(data, (*login)["userId"], (*login)["password"]).dump()
                                   : servertest::Envelope(data).dump();
    return json::parse(backend_->Handle(path, &text, files).body);
  }
  // Builds the body of a first phase. Fields in more replace the defaults, so a test can override
  // levelId or send time as null. Country se goes with the nat-se boards; a board of another
  // nation is refused in RefusalTable.
  static json Upload(double time, json boards = {"career-abc"}, json more = json::object()) {
    json data = {
        {"uploaded", false}, {"boardIds", std::move(boards)}, {"time", time}, {"levelId", "abc"}, {"country", "se"}};
    data.update(more);
    return data;
  }
  // Both phases, as the client sends them.
  json Submit(const json& login, json data, const std::string& blob) {
    json first = Call("glimra/sethighscore", data, &login);
    // Ends here when the request is refused, or when the stored time stands and no replay is
    // wanted. The caller gets the answer of the phase that settled the matter, so SUCCESS alone
    // does not prove that something was stored.
    if (first["result"] != "SUCCESS" || first["uploadUrl"] == "") return first;
    EXPECT_EQ(first["uploadUrl"], "http://127.0.0.1:9/glimra/sethighscore");
    data["uploaded"] = true;
    return Call("glimra/sethighscore", data, &login, {{"blob", blob}});
  }
  json Submit(const json& login, double time, json boards = {"career-abc"}) {
    return Submit(login, Upload(time, std::move(boards)), ReplayBlob(time));
  }
  json Board(json request) { return Call("glimra/getleaderboard", request); }
  static std::vector<std::string> Names(const json& page) {
    std::vector<std::string> names;
    for (const auto& row : page["highscores"]) names.push_back(row["user"]["username"]);
    return names;
  }

  glimra::server::ScoreOptions options_;
  std::int64_t now_ = 1'700'000'000'000;
  std::optional<platform::SignInKey> key_;
  testkit::TempDir dir_{"scores"};
  std::unique_ptr<Backend> backend_;
};

TEST_F(Scores, FirstPhaseAsksForTheReplayOnlyWhenTheTimeIsKept) {
  const json ann = Login("gp-ann", "Ann");
  json first = Call("glimra/sethighscore", Upload(60), &ann);
  EXPECT_EQ(first["result"], "SUCCESS");
  EXPECT_EQ(first["uploadUrl"], "http://127.0.0.1:9/glimra/sethighscore");
  EXPECT_TRUE(first["bestTime"].is_null());
  // Nothing is stored before the replay arrives.
  EXPECT_EQ(Board({{"boardId", "career-abc"}})["highscores"].size(), 0u);

  EXPECT_EQ(Submit(ann, 60)["bestTime"], 60.0);
  json slower = Call("glimra/sethighscore", Upload(61), &ann);
  EXPECT_EQ(slower["uploadUrl"], "");
  EXPECT_EQ(slower["bestTime"], 60.0);
  // Keeping slower runs is the caller's choice.
  json kept = Call("glimra/sethighscore", Upload(61, {"career-abc"}, {{"overwriteFasterScore", true}}), &ann);
  EXPECT_NE(kept["uploadUrl"], "");
}

TEST_F(Scores, SecondPhaseStoresOnEveryBoardItImprovesAndChecksAgain) {
  const json ann = Login("gp-ann", "Ann");
  const json boards = {"career-abc", "career-abc|nat-se", "career-abc|nat-se|reg-2"};
  // Puts 70 on one of the three boards first. The 65 then replaces a row there and adds one on the
  // other two, and each board must end with a single row for Ann.
  ASSERT_EQ(Submit(ann, 70, {"career-abc|nat-se"})["result"], "SUCCESS");
  ASSERT_EQ(Submit(ann, 65, boards)["result"], "SUCCESS");
  for (const auto& board : boards) {
    const json page = Board({{"boardId", board}});
    ASSERT_EQ(page["highscores"].size(), 1u) << board;
    EXPECT_EQ(page["highscores"][0]["time"], 65.0);
    EXPECT_EQ(page["highscores"][0]["user"]["nation"], "se");
  }
  // A second phase whose time is no longer kept (a better run landed in between) stores nothing.
  json stale = Upload(66, boards);
  // Goes straight to the second phase with 66, as if the first had been answered before the 65
  // came in. That is no error: the answer names the standing best time.
  stale["uploaded"] = true;
  const json answer = Call("glimra/sethighscore", stale, &ann, {{"blob", ReplayBlob(66)}});
  EXPECT_EQ(answer["result"], "SUCCESS");
  EXPECT_EQ(answer["bestTime"], 65.0);
  EXPECT_EQ(Board({{"boardId", "career-abc"}})["highscores"][0]["time"], 65.0);
}

TEST_F(Scores, RefusalTable) {
  const json ann = Login("gp-ann", "Ann");
  const std::string longText(65, 'x');
  struct Case {
    const char* name;
    json data;
    std::string blob;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The four boards are each valid for level abc and country se, so their number is what gets them
  // refused. A NaN is written to JSON as null, so the server meets it as a missing number, like
  // the first row. The zero, negative and over 900 rows carry replays of the same time, so no
  // mismatch hides the range check.
  const Case cases[] = {
      {"no time", Upload(60, {"career-abc"}, {{"time", nullptr}}), ReplayBlob(60)},
      {"zero", Upload(0), ReplayBlob(0)},
      {"negative", Upload(-1), ReplayBlob(-1)},
      {"over 900", Upload(900.5), ReplayBlob(900.5)},
      {"nan", Upload(nan), ReplayBlob(60)},
      {"long level id", Upload(60, {"career-abc"}, {{"levelId", longText}}), ReplayBlob(60)},
      {"long team id", Upload(60, {"career-abc"}, {{"teamId", longText}}), ReplayBlob(60)},
      {"no boards", Upload(60, json::array()), ReplayBlob(60)},
      {"four boards", Upload(60, {"career-abc", "career-abc|nitro", "career-abc|nat-se", "career-abc|nat-se|nitro"}),
       ReplayBlob(60)},
      {"four overall", Upload(60, {"career-abc"}, {{"overallIds", {"event-1", "event-2", "event-3", "event-4"}}}),
       ReplayBlob(60)},
      {"bad board", Upload(60, {"career-abc|nitro|nat-se"}), ReplayBlob(60)},
      {"other level", Upload(60, {"career-xyz"}), ReplayBlob(60)},
      {"slow other level", Upload(60, {"slow|career-xyz"}), ReplayBlob(60)},
      {"other country", Upload(60, {"career-abc|nat-no"}), ReplayBlob(60)},
      {"board not text", Upload(60, {7}), ReplayBlob(60)},
      {"mistimed replay", Upload(60), ReplayBlob(61)},
      {"unfinished replay", Upload(60), ReplayBlob(60, [](ReplayRun& r) { r.header.didFinish = false; })},
      {"teleporting replay", Upload(60),
       ReplayBlob(60, [](ReplayRun& r) { r.snapshots[9].snowmobile.frame.position.x += 900; })},
      {"replay out of time order", Upload(60), ReplayBlob(60, [](ReplayRun& r) { r.snapshots[9].timestamp = 0; })},
      {"truncated replay", Upload(60), ReplayBlob(60).substr(0, 100)},
  };
  for (const auto& c : cases) {
    // The second phase repeats every check of the first.
    json second = c.data;
    second["uploaded"] = true;
    const json answer = Call("glimra/sethighscore", second, &ann, {{"blob", c.blob}});
    EXPECT_EQ(answer["result"], "WRONG_PARAMETERS") << c.name << ": " << answer.dump();
  }
  json noBlob = Upload(60);
  noBlob["uploaded"] = true;
  EXPECT_EQ(Call("glimra/sethighscore", noBlob, &ann)["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Board({{"boardId", "career-abc"}})["highscores"].size(), 0u);
  // Signed out: the credential is refused, so the client keeps retrying.
  EXPECT_EQ(Call("glimra/sethighscore", Upload(60))["result"], "INVALID_CREDENTIALS");
}

// glimra-server --max-speed: the limit the upload's replay is held to.
class SlowScores : public Scores {
 protected:
  // Set in the constructor because gtest calls SetUp after it, and SetUp hands the options to the
  // endpoints.
  SlowScores() { options_.maxSpeed = 15.0; }
};

TEST_F(SlowScores, TheHighestSpeedIsTheServersOption) {
  const json ann = Login("gp-ann", "Ann");
  // The kit's runs go 20 units a second.
  const json fast = Submit(ann, Upload(30), testkit::RunReplay(30));
  EXPECT_EQ(fast["result"], "WRONG_PARAMETERS") << fast.dump();
  const json slow = Submit(ann, Upload(30), testkit::RunReplay(30, {}, 14.0f));
  EXPECT_EQ(slow["result"], "SUCCESS") << slow.dump();
  EXPECT_NE(testkit::RunServerCommand({"--max-speed", "0"}), 0);  // refused before anything starts
}

TEST_F(Scores, TheScoreIsAlwaysTheCallers) {
  const json ann = Login("gp-ann", "Ann");
  const json bob = Login("gp-bob", "Bob");
  // Ann signs the request but names Bob as the user in the data. The credentials in the envelope
  // decide whose score it is.
  json forged = Upload(50, {"career-abc"}, {{"userId", bob["userId"]}});
  ASSERT_EQ(Submit(ann, forged, ReplayBlob(50))["result"], "SUCCESS");
  EXPECT_EQ(Names(Board({{"boardId", "career-abc"}})), std::vector<std::string>{"Ann"});
}

TEST_F(Scores, PagesOrderTiesByEarlierSubmissionThenUserAndCentreOnATime) {
  std::vector<json> players;
  // Times 10, 20, 20, 30, ... in steps of 10 from the fourth player on; Cid submits 20 before Bea.
  const std::vector<std::pair<std::string, double>> runs = {{"Ann", 10}, {"Cid", 20}, {"Bea", 20}, {"Dan", 30},
                                                            {"Eve", 40}, {"Fay", 50}, {"Gus", 60}};
  for (const auto& [name, time] : runs) {
    // Gives each submission its own moment, which the tie at 20 depends on. Cid comes before Bea
    // here, so a tie sorted by name would put them the other way round.
    now_ += 1000;
    const json login = Login("gp-" + name, name);
    ASSERT_EQ(Submit(login, time)["result"], "SUCCESS") << name;
  }
  using V = std::vector<std::string>;
  json top = Board({{"boardId", "career-abc"}, {"pageSize", 3}});
  EXPECT_EQ(Names(top), (V{"Ann", "Cid", "Bea"}));
  EXPECT_EQ(top["topCursor"], "");
  EXPECT_EQ(top["bottomCursor"], "3");
  EXPECT_EQ(Names(Board({{"boardId", "career-abc"}})).size(), 7u);  // 25 by default

  // Eve's 40 is at index 4 of the seven runs, so a page of three centred on it covers index 3 to
  // 5. The cursors name the edges: 3 is where this page begins and 6 where the next would. An edge
  // with nothing beyond it gives an empty cursor.
  json around = Board({{"boardId", "career-abc"}, {"pageSize", 3}, {"aroundSpecificTime", true}, {"specificTime", 40}});
  EXPECT_EQ(Names(around), (V{"Dan", "Eve", "Fay"}));
  EXPECT_EQ(around["topCursor"], "3");
  EXPECT_EQ(around["bottomCursor"], "6");
  // Each row's points are its 1-based place on the board, whichever page it is on.
  for (const auto& [page, first] : {std::pair<const json*, int>{&top, 1}, {&around, 4}})
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*page)["highscores"][i]["points"], first + static_cast<int>(i));
  // A time slower than the last run does not give a short page: the window moves up until it is
  // full, here to the last three.
  EXPECT_EQ(Names(Board({{"boardId", "career-abc"}, {"pageSize", 3}, {"aroundMyTime", true}, {"myTime", 1000}})),
            (V{"Eve", "Fay", "Gus"}));
  // The default specific time is the largest number: the page at the bottom.
  json bottom = Board({{"boardId", "career-abc"}, {"pageSize", 2}, {"aroundSpecificTime", true}});
  EXPECT_EQ(Names(bottom), (V{"Fay", "Gus"}));
  EXPECT_EQ(bottom["bottomCursor"], "");

  for (int size : {-1, 101})
    EXPECT_EQ(Board({{"boardId", "career-abc"}, {"pageSize", size}})["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Names(Board({{"boardId", "career-abc"}, {"pageSize", 100}})).size(), 7u);
  EXPECT_EQ(Board({{"boardId", "career-abc' OR 1=1 --"}})["result"], "WRONG_PARAMETERS");
}

TEST_F(Scores, RanksOfTheCallersBestElseTheGivenTimeElseNone) {
  const json ann = Login("gp-ann", "Ann");
  const json bob = Login("gp-bob", "Bob");
  ASSERT_EQ(Submit(ann, 30)["result"], "SUCCESS");
  ASSERT_EQ(Submit(bob, 20)["result"], "SUCCESS");
  // A score belongs to the board at the same index: 25 to the first entry, 5 to the second, and
  // none to the nitro board. Ranks are answered in the order asked, and a board named twice gets
  // two entries.
  const json request = {{"boardIds", {"career-abc", "career-abc", "career-abc|nitro"}}, {"scores", {25, 5}}};
  const json mine = Call("glimra/getleaderboardrank", request, &ann);
  ASSERT_EQ(mine["ranks"].size(), 3u);
  EXPECT_EQ(mine["ranks"][0]["rank"], 2);  // Ann's own 30 rather than the 25 asked about
  EXPECT_EQ(mine["ranks"][0]["totalPlayers"], 2);
  EXPECT_EQ(mine["ranks"][2]["rank"], 0);  // nothing known on that board
  EXPECT_EQ(mine["ranks"][2]["boardId"], "career-abc|nitro");
  const json signedOut = Call("glimra/getleaderboardrank", request);
  EXPECT_EQ(signedOut["ranks"][0]["rank"], 2);  // 25: after Bob's 20
  EXPECT_EQ(signedOut["ranks"][1]["rank"], 1);  // 5
  EXPECT_EQ(Call("glimra/getleaderboardrank",
                 {{"boardIds", json::array({"career-abc"})}, {"scores", json(std::vector<int>(21, 1))}})["result"],
            "WRONG_PARAMETERS");
}

TEST_F(Scores, ReplaysAndOwnTimesReadSignedOut) {
  const json ann = Login("gp-ann", "Ann");
  const json bob = Login("gp-bob", "Bob");
  const std::string blob = ReplayBlob(42);
  ASSERT_EQ(Submit(ann, Upload(42), blob)["result"], "SUCCESS");
  ASSERT_EQ(Submit(bob, 50)["result"], "SUCCESS");

  // Call parses the body as JSON, but this answer is the replay itself, so the request is sent by
  // hand and the bytes are compared.
  const std::string text = servertest::Envelope({{"boardId", "career-abc"}, {"userId", ann["userId"]}}).dump();
  const auto download = backend_->Handle("glimra/gethighscoreblob", &text, {});
  EXPECT_EQ(download.body, blob);

  const json own =
      Call("glimra/gethighscores", {{"boardIds", {"career-abc", "career-abc|nitro"}}, {"userId", ann["userId"]}});
  // A board without a score is left out here, whereas getleaderboardrank answers for it with rank
  // 0.
  ASSERT_EQ(own["scores"].size(), 1u);
  EXPECT_EQ(own["scores"][0]["time"], 42.0);
  const std::string key = own["scores"][0]["blobKey"];
  EXPECT_EQ(key.size(), 32u);
  const std::string byKey = servertest::Envelope({{"blobKey", key}}).dump();
  EXPECT_EQ(backend_->Handle("getblob", &byKey, {}).body, blob);
  EXPECT_EQ(Call("getblob", {{"blobKey", "0000"}})["result"], "FAILED");

  // Ghosts near given times are other players' runs.
  const json near =
      Call("glimra/gethighscoresbytime",
           {{"boardId", "career-abc"}, {"slowerThanTimes", {30, 45, 60}}, {"fasterThanTimes", {45}}}, &bob);
  // Four times are asked about and two runs come back. Slower than 45 leaves just Bob's own 50 and
  // slower than 60 nothing. Such times add no entry, so answers cannot be matched to questions by
  // index.
  ASSERT_EQ(near["scores"].size(), 2u);
  EXPECT_EQ(near["scores"][0]["time"], 42.0);  // slower than 30: Ann (Bob's own 50 left out)
  EXPECT_EQ(near["scores"][1]["time"], 42.0);  // faster than 45
  EXPECT_EQ(Call("glimra/gethighscores",
                 {{"boardIds", json(std::vector<std::string>(21, "career-abc"))}, {"userId", "x"}})["result"],
            "WRONG_PARAMETERS");
}

class CourseScores : public Scores {
 protected:
  void SetUp() override {
    // Must come before Scores::SetUp, which passes options_ to the endpoints.
    options_.levelsDir = std::string(GLIMRA_SOURCE_DATA_DIR "/Levels");
    Scores::SetUp();
  }
  static json On(const std::string& level, double time) {
    return Upload(time, {"career-" + level}, {{"levelId", level}});
  }
};

TEST_F(CourseScores, BuiltInAndPublishedLevelsTakeOnlyRunsOverTheirCourse) {
  const json ann = Login("gp-ann", "Ann");
  // A built-in level: 20 units a second reaches the fjord's line (1995) only after 99.75 s.
  const json forged = Submit(ann, On("norway_fjord", 0.1), ReplayBlob(0.1));
  EXPECT_EQ(forged["result"], "WRONG_PARAMETERS") << forged;
  // 60 s at 20 units a second end at 1200, short of the line; 100 s reach 2000.
  EXPECT_EQ(Submit(ann, On("norway_fjord", 60), ReplayBlob(60))["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Submit(ann, On("norway_fjord", 100), ReplayBlob(100))["result"], "SUCCESS");
  EXPECT_TRUE(Board({{"boardId", "career-norway_fjord"}})["highscores"].size() == 1u);

  // A published level (two laps of 60, the line at 115).
  glimra::server::LevelStore(backend_->db())
      .Publish({{"id", "pub-1"}, {"name", "Pub"}, {"laps", 2}, {"environment", "Forest"}},
               Fixture("two_laps.data.glmx"), now_);
  // 3 s reach 60 units, one lap, and 6 s reach 120, past the line. The level was published after
  // the endpoints were registered, so its course has to be found at the time of the upload.
  EXPECT_EQ(Submit(ann, On("pub-1", 3), ReplayBlob(3))["result"], "WRONG_PARAMETERS");
  EXPECT_EQ(Submit(ann, On("pub-1", 6), ReplayBlob(6))["result"], "SUCCESS");
  // A level the server does not know is held to the speeds only.
  EXPECT_EQ(Submit(ann, On("elsewhere", 3), ReplayBlob(3))["result"], "SUCCESS");
}

// The board names the track a run is held to, whatever level id the client sends: an event's
// track, a daily dash day's level, a career level; a run far faster than any sled is refused on
// every board.
TEST_F(CourseScores, TheBoardsOwnTrackDecidesTheCourse) {
  const auto courses = glimra::server::ReadShippedCourses(std::string(GLIMRA_SOURCE_DATA_DIR "/Levels"));
  // A run at the kit's 20 units a second that reaches the level's line.
  const auto honest = [&](const std::string& level) { return std::ceil(courses.at(level).finishX / 20.0) + 1; };
  glimra::server::EventStore(backend_->db())
      .Put(glimra::server::ReadEventRecord({{"id", 9001},
                                            {"boardId", "jam9001"},
                                            {"startDate", now_ - 1000},
                                            {"endDate", now_ + 86'400'000},
                                            {"tracks", {"forest_loop", "sweden_lakes"}}}));
  // For the fjord honest would give ceil(99.75) + 1 = 101 s, or 2020 units. The added second
  // carries a run past the line even when the division leaves no remainder.
  const double loop = honest("forest_loop");
  // The day's level of the third of a month: the third built-in level by id (not the skill school's).
  const std::string day = "dailydash-dd-day-2025-03-03";
  const double ramps = honest("forest_ramp_park");
  // Covers the fjord (1995) in 8 s: 250 units a second, where its ghosts take 80 s and more.
  const std::string rocket = ReplayBlob(8, [](ReplayRun& r) {
    // x follows the timestamp, so the speed is an even 1998 / 8 = 249.75 units a second with no
    // single jump that stands out. The run reaches the line and the header's distance agrees,
    // which leaves the speed as the ground for refusal.
    for (auto& s : r.snapshots) s.snowmobile.frame.position.x = 1998.0f * s.timestamp / 8.0f;
    r.header.distanceTraveled = 1998.0f;
  });
  struct Case {
    const char* name;
    json boards;
    const char* level;
    double time;
    std::string blob;
    const char* refusal;  // none: taken
  };
  // The forged event run is refused for its level name when that does not fit the board, and for
  // falling short of the line when it does. The overall board is taken beside a track of its event
  // and refused alone, since by itself it names no track to hold the run to.
  const Case cases[] = {
      {"the event track", {"event-jam9001|forest_loop"}, "forest_loop", loop, ReplayBlob(loop), nullptr},
      {"forged event run naming no level",
       {"event-jam9001|forest_loop"},
       "nothing",
       0.1,
       ReplayBlob(0.1),
       "not of the level"},
      {"forged event run naming the level",
       {"event-jam9001|forest_loop"},
       "forest_loop",
       0.1,
       ReplayBlob(0.1),
       "finish line"},
      {"a track not of the event",
       {"event-jam9001|norway_fjord"},
       "norway_fjord",
       100,
       ReplayBlob(100),
       "event's tracks"},
      {"the overall board beside its track",
       {"event-jam9001|forest_loop", "event-jam9001|overall"},
       "forest_loop",
       loop,
       ReplayBlob(loop),
       nullptr},
      {"the overall board alone", {"event-jam9001|overall"}, "forest_loop", loop, ReplayBlob(loop), "overall board"},
      {"boards of two tracks",
       {"career-norway_fjord", "event-jam9001|forest_loop"},
       "forest_loop",
       loop,
       ReplayBlob(loop),
       "one track"},
      {"the day's level", {day}, "forest_ramp_park", ramps, ReplayBlob(ramps), nullptr},
      {"another level on the day's board", {day}, "forest_loop", loop, ReplayBlob(loop), "not of the level"},
      {"forged daily dash run", {day}, "forest_ramp_park", 0.1, ReplayBlob(0.1), "finish line"},
      {"a daily dash board of no day", {"dailydash-someday"}, "forest_loop", loop, ReplayBlob(loop), "not of a day"},
      {"faster than any sled", {"career-norway_fjord"}, "norway_fjord", 8, rocket, "between two"},
  };
  int player = 0;
  for (const auto& c : cases) {
    // A new player for each row, so no earlier row has left this player a time on the same board.
    // Otherwise a slower run could come back from the first phase as SUCCESS with its replay
    // unchecked.
    const json login = Login("gp-" + std::to_string(player), "P" + std::to_string(player));
    ++player;
    json data = Upload(c.time, c.boards, {{"levelId", c.level}});
    const json answer = Submit(login, data, c.blob);
    EXPECT_EQ(answer["result"] == "SUCCESS", c.refusal == nullptr) << c.name << ": " << answer;
    if (c.refusal) {
      EXPECT_NE(answer.value("errorMessage", "").find(c.refusal), std::string::npos) << c.name << ": " << answer;
    }
  }
}

TEST(DailyDashLevel, TheDaysBuiltInLevelAsTheGamePicksIt) {
  // The list is not in order. Sorted and without the drillyard level it is a, b, c, and the
  // expected picks follow (day - 1) modulo 3: day 4 gives 3 mod 3 = 0 and day 31 gives 30 mod 3 =
  // 0, both a_track.
  const std::vector<std::string> levels = {"drillyard_whips_1", "b_track", "a_track", "c_track"};
  const struct {
    const char* key;
    std::optional<std::string> level;
  } cases[] = {
      {"dd-day-2025-03-01", "a_track"},
      {"dd-day-2025-03-02", "b_track"},
      {"dd-day-2025-03-04", "a_track"},
      {"dd-day-2025-12-31", "a_track"},  // 31 wraps round three levels
      {"dd-day-2025-13-01", std::nullopt},
      {"dd-day-2025-03-00", std::nullopt},
      {"dd-day-2025-3-1", std::nullopt},
      {"dd-day-2025-03-01x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(glimra::server::DailyDashLevel(c.key, levels), c.level) << c.key;
  // With the drillyard level left out nothing remains to choose from, so the result is no level.
  EXPECT_EQ(glimra::server::DailyDashLevel("dd-day-2025-03-01", {"drillyard_whips_1"}), std::nullopt);
}

TEST(DailyDashLevel, AServedSeasonsTrackIsTheDaysOwnLevel) {
  testkit::TempDir dir("season-day-level");
  // The folder carries the year and month of the day key, so dd-day-2025-03-02 is found in
  // dd-season-2025-03. The level id is then the key with dd_ in front.
  const auto season = dir.path() / "DailyDash" / "dd-season-2025-03";
  std::filesystem::create_directories(season);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // cases run. Its content is no real track; the file being there is enough.
  std::ofstream(season / "dd-day-2025-03-02.trk") << "track";
  const struct {
    const char* key;
    std::optional<std::string> level;
  } cases[] = {
      {"dd-day-2025-03-02", "dd_dd-day-2025-03-02"},
      {"dd-day-2025-03-03", std::nullopt},  // no track served for that day
      {"dd-day-2025-04-02", std::nullopt},  // another season's folder
      {"dd-day-2025-03-02x", std::nullopt},
      {"../../x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(glimra::server::SeasonDayLevel(dir.path().string(), c.key), c.level) << c.key;
  EXPECT_EQ(glimra::server::SeasonDayLevel("", "dd-day-2025-03-02"), std::nullopt);
}

TEST_F(Scores, QueryTimesNoRunCanHaveFindNothingSlower) {
  const json ann = Login("gp-ann", "Ann");
  const json bob = Login("gp-bob", "Bob");
  ASSERT_EQ(Submit(ann, 42)["result"], "SUCCESS");
  // A faster run on a neighbouring board. A lookup that ran past the end of career-abc would
  // return it, which the counts and the 42.0 below would show.
  ASSERT_EQ(Submit(ann, Upload(40, {"career-abc|nitro"}), ReplayBlob(40))["result"], "SUCCESS");
  for (const double t : {1e13, 900.001, -1e300, 1e300}) {
    const json slower = Call("glimra/gethighscoresbytime", {{"boardId", "career-abc"}, {"slowerThanTimes", {t}}}, &bob);
    ASSERT_EQ(slower["result"], "SUCCESS") << t;
    // Above the 900 s limit there is no slower run, while Ann's 42 is slower than a huge negative
    // time. Neither kind of time is refused as a parameter.
    EXPECT_EQ(slower["scores"].size(), t < 0 ? 1u : 0u) << t << ": " << slower;
  }
  const json faster =
      Call("glimra/gethighscoresbytime", {{"boardId", "career-abc"}, {"fasterThanTimes", {1e13}}}, &bob);
  ASSERT_EQ(faster["scores"].size(), 1u);
  EXPECT_EQ(faster["scores"][0]["time"], 42.0);
}

TEST_F(Scores, ABetterRunReplacesTheOldReplay) {
  const json ann = Login("gp-ann", "Ann");
  ASSERT_EQ(Submit(ann, 50)["result"], "SUCCESS");
  const std::string oldKey =
      Call("glimra/gethighscores", {{"boardIds", {"career-abc"}}, {"userId", ann["userId"]}})["scores"][0]["blobKey"];
  ASSERT_EQ(Submit(ann, 40)["result"], "SUCCESS");
  // The replay goes with the row it belonged to, so a key fetched earlier stops working once the
  // player improves.
  EXPECT_EQ(Call("getblob", {{"blobKey", oldKey}})["result"], "FAILED");
}

TEST_F(Scores, RemovingOthersScoresNeedsAModerator) {
  const json ann = Login("gp-ann", "Ann");
  const json bob = Login("gp-bob", "Bob");
  ASSERT_EQ(Submit(ann, 50)["result"], "SUCCESS");
  ASSERT_EQ(Submit(bob, 40)["result"], "SUCCESS");
  const json removeAnn = {{"boardIds", {"career-abc"}}, {"userId", ann["userId"]}};
  EXPECT_EQ(Call("glimra/removehighscore", removeAnn, &bob)["result"], "BELONGS_TO_OTHER_USER");
  EXPECT_EQ(Call("glimra/removehighscore", removeAnn)["result"], "INVALID_CREDENTIALS");
  EXPECT_EQ(Names(Board({{"boardId", "career-abc"}})), (std::vector<std::string>{"Bob", "Ann"}));

  // Without a userId the caller's own score is meant, which needs no moderator.
  const json own = Call("glimra/removehighscore", {{"boardIds", {"career-abc"}}}, &bob);
  EXPECT_EQ(own["success"], true);
  // Raises Bob's role directly in the database. The login is not renewed, so the server has to
  // take the role from there for the next call to succeed.
  backend_->db()
      .Prepare("UPDATE users SET authentication = 1 WHERE user_key = ?1")
      .Bind(1, std::string(bob["userId"]))
      .Run();
  const json moderated = Call("glimra/removehighscore", removeAnn, &bob);
  EXPECT_EQ(moderated["result"], "SUCCESS");
  EXPECT_EQ(moderated["success"], true);
  EXPECT_EQ(Board({{"boardId", "career-abc"}})["highscores"].size(), 0u);
  EXPECT_EQ(Call("glimra/removehighscore", removeAnn, &bob)["success"], false);
}

TEST_F(Scores, PublicUserFieldsByIdOrName) {
  const json ann = Login("gp-ann", "Ann");
  const json byId = Call("glimra/getuser", {{"userId", ann["userId"]}});
  EXPECT_EQ(byId["user"]["username"], "Ann");
  // Names are matched without regard to case.
  const json byName = Call("glimra/getuser", {{"username", "aNN"}});
  EXPECT_EQ(byName["user"]["userId"], ann["userId"]);
  // Nothing of the session or the provider goes out.
  EXPECT_EQ(byName.dump().find(std::string(ann["password"])), std::string::npos);
  EXPECT_EQ(byName.dump().find("gp-ann"), std::string::npos);
  // An id nobody has is a failed lookup; giving neither id nor name while signed out is a wrong
  // request.
  EXPECT_EQ(Call("glimra/getuser", {{"userId", "nobody"}})["result"], "FAILED");
  EXPECT_EQ(Call("glimra/getuser", json::object())["result"], "WRONG_PARAMETERS");
  // Signed in, neither: the player's own record.
  EXPECT_EQ(Call("glimra/getuser", json::object(), &ann)["user"]["username"], "Ann");
}

TEST_F(Scores, PagesAndRanksFollowWritesAfterTheBoardWasRead) {
  const json ann = Login("gp-ann", "Ann");
  const json bob = Login("gp-bob", "Bob");
  const json cid = Login("gp-cid", "Cid");
  ASSERT_EQ(Submit(ann, 30)["result"], "SUCCESS");
  ASSERT_EQ(Submit(bob, 40)["result"], "SUCCESS");
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(Board({{"boardId", "career-abc"}})), (V{"Ann", "Bob"}));  // the board is now read

  // Cid's 30 below then comes later than Ann's, which places Cid after Ann in the tie.
  now_ += 1000;
  ASSERT_EQ(Submit(bob, 20)["result"], "SUCCESS");  // Bob's old row goes, the new one comes
  ASSERT_EQ(Submit(cid, 30)["result"], "SUCCESS");  // ties Ann, submitted later
  EXPECT_EQ(Names(Board({{"boardId", "career-abc"}})), (V{"Bob", "Ann", "Cid"}));
  EXPECT_EQ(
      Names(Board({{"boardId", "career-abc"}, {"pageSize", 1}, {"aroundSpecificTime", true}, {"specificTime", 30}})),
      (V{"Ann"}));
  const auto rank = [&](const json& who) {
    return Call("glimra/getleaderboardrank", {{"boardIds", {"career-abc"}}}, &who)["ranks"][0];
  };
  // The rank is one more than the number of strictly faster runs. Cid ties Ann with Bob alone
  // ahead, so the rank is 2 although Cid is third on the page.
  EXPECT_EQ(rank(cid)["rank"], 2);
  EXPECT_EQ(rank(cid)["totalPlayers"], 3);

  ASSERT_EQ(Call("glimra/removehighscore", {{"boardIds", {"career-abc"}}}, &bob)["success"], true);
  EXPECT_EQ(Names(Board({{"boardId", "career-abc"}})), (V{"Ann", "Cid"}));
  EXPECT_EQ(rank(ann)["rank"], 1);
  EXPECT_EQ(rank(ann)["totalPlayers"], 2);
  // Bob's row is gone and rank sends no time to fall back on, so the answer is 0, while Ann has
  // moved up to 1.
  EXPECT_EQ(rank(bob)["rank"], 0);
}

}  // namespace
