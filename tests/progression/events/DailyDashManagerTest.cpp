// The daily dash's content and rules: keys and file names, the season document, the default
// rewards table, the season and track caches served from a local content host, the opponent
// table, the advert pacing, handicap groups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../TablesFixture.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/files/GamePaths.h"
#include "foundation/time/TimeUtil.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/LevelMeta.h"
#include "level/TrackData.h"
#include "level/TrackPoint.h"
#include "progression/events/DailyDashManager.h"
#include "shared/FreshUserData.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/DailyDash.h"

namespace {

namespace fs = std::filesystem;
namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

// "resolved", "rejected: <why>" or "pending" after the promise's frames, and its value.
template <class T>
struct Settled {
  // Await steps the engine until this text is no longer "pending". If it still is at the end, the
  // promise did not settle within the limit.
  std::string state = "pending";
  std::optional<T> value;
};

template <class T>
Settled<T> Await(Tessolt::Promise<T> promise) {
  // Held by a shared pointer that the callbacks copy. If the stepping gives up first, a promise
  // that settles later still writes to live memory.
  auto out = std::make_shared<Settled<T>>();
  promise.Then([out](const T& v) {
    out->state = "resolved";
    out->value = v;
  });
  promise.Fail([out](const Tessolt::Value& reason) {
    // The pointer form of any_cast gives null for a reason that is not a string and does not
    // throw. Such a reason is turned into text by ValueText.
    const auto* text = std::any_cast<std::string>(&reason);
    out->state = "rejected: " + (text ? *text : Tessolt::ValueText(reason));
  });
  // The callbacks run while the engine steps, so without this loop a promise that needs frames
  // would stay pending.
  engine::Engine::StepUntil([out] { return out->state != "pending"; }, 60);
  return *out;
}

// Builds the bytes of a small track that the game's own reader accepts: one point and an id. It
// sets no name, which lets a later test see that the name comes from the season.
std::vector<uint8_t> TrackFile(const std::string& id) {
  LevelData level(std::make_shared<LevelMeta>());
  level.meta->id = id;
  level.trackData->points.assign(1, std::make_shared<TrackPoint>(level::Vec3{0, 0, 0}, level::Vec3{-1, 0, 0},
                                                                 level::Vec3{1, 0, 0}, TrackMaterial::Packed));
  return LevelDataFormat::Write(level);
}

// The days run from 1 to the given count, so the count must not be larger than the month. The ids
// follow the pattern "dd_" plus the day's key, for example "dd_dd-day-2024-03-05".
DailyDashSeason SeasonOf(int year, int month, int days) {
  DailyDashSeason season;
  season.date = DateTime(year, month, 1);
  for (int d = 1; d <= days; ++d) {
    DailyDashDay day;
    day.date = DateTime(year, month, d);
    day.levelMeta = std::make_shared<LevelMeta>();
    day.levelMeta->id = "dd_" + DailyDashDay::Key(day.date);
    day.levelMeta->name = "Day " + std::to_string(d);
    // 36.567112 needs all its digits to come back as the same float, which the round-trip test
    // checks.
    day.opponentTimes = {36.567112f, 37.0f, 0.0f};
    season.days.push_back(day);
  }
  season.rewards = {"soft=150", "hard=10"};
  return season;
}

std::string Document(const DailyDashSeason& season, const std::string& extra = "") {
  ZarnothUtils::Json j = ZarnothUtils::Json::object();
  j["data"] = season;
  j["lastUpdated"] = 5;
  j["key"] = season.key();
  std::string text = j.dump();
  // The extra text goes in right after the opening brace, followed by a comma. It has to be a
  // complete "name":value pair without a comma of its own.
  if (!extra.empty()) text.insert(1, extra + ",");
  return text;
}

TEST(DailyDashKeys, NamesAndAddressesOfADay) {
  // The time of day is set to show that keys use only the date. Month and day are padded to two
  // digits.
  const DateTime day(2024, 3, 5, 17, 30, 0);
  EXPECT_EQ(DailyDashSeason::Key(day), "dd-season-2024-03");
  EXPECT_EQ(DailyDashDay::Key(day), "dd-day-2024-03-05");
  EXPECT_EQ(DailyDashDay::TrackFileName(day), "dd-day-2024-03-05.trk");
  EXPECT_EQ(DailyDashManager::SeasonFileName(day), "dd-season-2024-03.glmx");

  // The backend address is shared by the whole program, so it is saved here and put back at the
  // end.
  const std::string saved = engine::Application::BackendUrl();
  engine::Application::SetBackendUrl("");
  EXPECT_EQ(DailyDashManager::GetSeasonURI(day), std::nullopt) << "offline: no address";
  engine::Application::SetBackendUrl("https://host.example:8443");
  EXPECT_EQ(DailyDashManager::GetSeasonURI(day), "https://host.example:8443/files/DailyDash/dd-season-2024-03/");
  engine::Application::SetBackendUrl(saved);
}

TEST(DailyDashKeys, ANewSeasonIsALaterMonth) {
  struct Case {
    DateTime previous, next;
    bool isNew;
  };
  // Years count before months. January 2025 follows December 2024 although 1 is less than 12, and
  // the opposite order is not new. Neither another day of the same month nor an earlier month
  // makes a new season.
  const Case cases[] = {
      {DateTime(2024, 3, 31), DateTime(2024, 4, 1), true},  {DateTime(2024, 3, 1), DateTime(2024, 3, 31), false},
      {DateTime(2024, 12, 31), DateTime(2025, 1, 1), true}, {DateTime(2025, 1, 1), DateTime(2024, 12, 1), false},
      {DateTime(2024, 5, 1), DateTime(2024, 4, 30), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DailyDashManager::IsDateNewSeason(c.previous, c.next), c.isNew)
        << c.previous.ToString("yyyy-MM-dd") << " -> " << c.next.ToString("yyyy-MM-dd");
}

TEST(DailyDashDocument, ReadsWhatItWritesAndIgnoresTheRest) {
  const DailyDashSeason season = SeasonOf(2024, 2, 2);
  const std::string text = Document(season, R"("unknown":{"x":1})");
  const DailyDashSeason read = DailyDashManager::ReadSeasonDocument(text);
  ZarnothUtils::Json again = ZarnothUtils::Json::object();
  again["data"] = read;
  // Compares the written text of both, so a field lost or changed in reading would show. The
  // unknown field sits outside "data" and does not disturb the match.
  EXPECT_EQ(again["data"].dump(), ZarnothUtils::Json::parse(text)["data"].dump());
  EXPECT_EQ(again["data"]["date"], "2024-02-01T00:00:00");
  EXPECT_FALSE(again["data"]["days"][1].contains("key")) << "a day's key is its date's";
  EXPECT_EQ(again["data"]["key"], "dd-season-2024-02");
  ASSERT_EQ(read.days.size(), 2u);
  EXPECT_EQ(read.days[1].levelName(), "Day 2");
  EXPECT_EQ(read.rewards, season.rewards);
  // Times as their shortest text, read back to the same float.
  EXPECT_EQ(again["data"]["days"][0]["opponentTimes"].dump(), "[36.567112,37.0,0.0]");
  EXPECT_EQ(read.days[0].opponentTimes, season.days[0].opponentTimes);
}

TEST(DailyDashDocument, AMalformedDocumentIsRefused) {
  // The faults go from the whole text down to a single opponent time. A value of the wrong type
  // has to fail the read and must not turn into a default.
  const std::string cases[] = {
      "not json",
      "[]",
      R"({"lastUpdated":1,"key":"dd-season-2024-02"})",
      R"({"data":null})",
      R"({"data":{"date":20240201}})",
      R"({"data":{"date":"yesterday"}})",
      R"({"data":{"date":"2024-02-01T00:00:00","days":[{"date":"2024-02-01T00:00:00","opponentTimes":["fast"]}]}})",
      R"({"data":{"date":"2024-02-01T00:00:00","rewards":"soft=1"}})",
  };
  // Any exception is accepted, since the faults may be found by the JSON parser or by the reader
  // after it.
  for (const std::string& text : cases) EXPECT_ANY_THROW(DailyDashManager::ReadSeasonDocument(text)) << text;
}

class DailyDashContent : public economytest::TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    savedBackend_ = engine::Application::BackendUrl();
    // A file address makes a folder inside the test's directory act as the content host, so
    // downloads run without a network.
    engine::Application::SetBackendUrl("file://" + (dir_.path() / "host").string());
    GamePaths::RefreshFixed();
    // The age of a cached season is measured in server time, so the tests start from a fixed
    // moment.
    TimeUtil::UpdateServerTime(t0_);
    manager_ = DailyDashManager::instance();
  }
  void TearDown() override {
    engine::Application::SetBackendUrl(savedBackend_);
    TablesTest::TearDown();
    GamePaths::RefreshFixed();
  }
  // Repeats the layout of the season address: files, DailyDash, the season's key, then the file.
  // If the address changes, this path has to change with it.
  fs::path Hosted(const std::string& file) const {
    return dir_.path() / "host" / "files" / "DailyDash" / DailyDashSeason::Key(day_) / file;
  }
  void Host(const std::string& file, const std::string& text) const {
    // The folders are made on demand, and truncating lets a test replace a hosted file halfway
    // through.
    fs::create_directories(Hosted(file).parent_path());
    std::ofstream(Hosted(file), std::ios::binary | std::ios::trunc) << text;
  }
  void Host(const std::string& file, const std::vector<uint8_t>& bytes) const {
    Host(file, std::string(bytes.begin(), bytes.end()));
  }
  void HostSeason(int days = 31) const {
    Host(DailyDashManager::SeasonFileName(day_), Document(SeasonOf(2024, 3, days)));
  }
  // An empty name gives the cache folder itself, which some tests use to create it before planting
  // a broken file.
  fs::path Stored(const std::string& file) const {
    return fs::path(DailyDashManager::cacheFolder().unsafePath()) / file;
  }
  Settled<DailyDashSeason> Season() { return Await(manager_->GetSeason(listener_, day_)); }
  Settled<std::shared_ptr<LevelData>> Level(const DateTime& date) {
    return Await(manager_->GetLevelData(listener_, date));
  }

  const DateTime t0_{2024, 3, 5, 12, 0, 0};
  const DateTime day_{2024, 3, 5};
  DailyDashManager* manager_ = nullptr;
  std::string savedBackend_;
};

TEST_F(DailyDashContent, ASeasonIsKeptForAnHourByTheServersTimeWithoutFallingBack) {
  HostSeason();
  ASSERT_EQ(Season().state, "resolved");
  EXPECT_TRUE(fs::exists(Stored("dd-season-2024-03.glmx"))) << "stored in the cache folder";
  EXPECT_EQ(fs::path(DailyDashManager::cacheFolder().unsafePath()).filename(), "DailyDashSeason");
  // With the hosted file gone, a later success can only come from memory or from the stored copy.
  fs::remove(Hosted("dd-season-2024-03.glmx"));

  struct Step {
    int seconds;
    bool restart;  // a new run: nothing held in memory
    const char* state;
  };
  // The limit is one hour, 3600 s, tested a second to either side. The last two steps fail
  // although the stored copy still exists, so an expired season is not used as a fallback.
  const Step steps[] = {
      {3599, false, "resolved"},  // from memory
      {3599, true, "resolved"},   // from disk after a restart
      {3601, false, "rejected"},  // expired, and the host has none: no fall-back to the copy
      {3601, true, "rejected"},
  };
  for (const Step& s : steps) {
    // The offsets are counted from t0_ and not from the previous step.
    TimeUtil::UpdateServerTime(t0_.AddSeconds(s.seconds));
    if (s.restart) manager_->loadedSeasons.clear();
    // "resolved" and "rejected" both have eight letters, so the cut removes just the reason after
    // a rejection.
    EXPECT_EQ(Season().state.substr(0, 8), s.state) << s.seconds << (s.restart ? " after a restart" : "");
  }
  // The new document has 30 days where the stored one has 31, which tells a fresh download from
  // the old copy.
  HostSeason(30);
  const auto again = Season();
  ASSERT_EQ(again.state, "resolved");
  EXPECT_EQ(again.value->days.size(), 30u) << "downloaded again";
}

TEST_F(DailyDashContent, ADamagedStoredSeasonCountsAsExpired) {
  fs::create_directories(Stored(""));
  // The JSON is cut off on purpose. A file that cannot be read must lead to a download, and with
  // nothing hosted that download is refused.
  std::ofstream(Stored("dd-season-2024-03.glmx")) << "{\"data\":";
  EXPECT_EQ(Season().state.substr(0, 8), "rejected") << "nothing hosted";
  HostSeason(31);
  ASSERT_EQ(Season().state, "resolved");
  // Clearing the memory forces the next read from disk, which shows that the download replaced the
  // broken file.
  manager_->loadedSeasons.clear();
  EXPECT_EQ(Season().state, "resolved") << "the replaced file reads";
}

TEST_F(DailyDashContent, BadOrOversizedDocumentsAreRefused) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"not JSON", "<html>"},
      {"no season", R"({"lastUpdated":0,"key":"dd-season-2024-03"})"},
      {"over 1 MiB", Document(SeasonOf(2024, 3, 1), "\"pad\":\"" + std::string(1 << 20, 'x') + "\"")},
  };
  for (const Case& c : cases) {
    Host(DailyDashManager::SeasonFileName(day_), c.text);
    EXPECT_EQ(Season().state.substr(0, 8), "rejected") << c.what;
    // A refused document must not be stored, or later reads would find it in the cache.
    EXPECT_FALSE(fs::exists(Stored("dd-season-2024-03.glmx"))) << c.what;
  }
}

TEST_F(DailyDashContent, TheDaysLevelComesFromItsStoredTrack) {
  // A 30-day March, so that the request for the 31st at the end has a season but no day.
  HostSeason(30);
  Host("dd-day-2024-03-05.trk", TrackFile("dd_dd-day-2024-03-05"));
  const auto level = Level(day_);
  ASSERT_EQ(level.state, "resolved");
  // TrackFile writes no name, so "Day 5" can only have come from the season's entry for that date.
  EXPECT_EQ((*level.value)->meta->name, "Day 5") << "the season's metadata";
  ASSERT_TRUE(fs::exists(Stored("dd-day-2024-03-05.trk")));

  // A stored track is used as it is, whatever the host has now.
  Host("dd-day-2024-03-05.trk", "garbage");
  EXPECT_EQ(Level(day_).state, "resolved");

  EXPECT_EQ(Level(DateTime(2024, 3, 31)).state.substr(0, 8), "rejected") << "a 30-day season has no 31st";
}

TEST_F(DailyDashContent, AStoredTrackThatDoesNotParseIsFetchedAgain) {
  HostSeason();
  fs::create_directories(Stored(""));
  std::ofstream(Stored("dd-day-2024-03-05.trk"), std::ios::binary) << "broken";
  // The stored track is broken and the hosted one is good, so success means the bad copy was
  // thrown away and the download tried.
  Host("dd-day-2024-03-05.trk", TrackFile("dd_dd-day-2024-03-05"));
  EXPECT_EQ(Level(day_).state, "resolved");

  // When the host's copy is broken too, the day fails now but is not blocked for good.
  fs::remove(Stored("dd-day-2024-03-05.trk"));
  Host("dd-day-2024-03-05.trk", "broken too");
  EXPECT_EQ(Level(day_).state.substr(0, 8), "rejected");
  // The broken download must not stay in the cache, where it would stand in for a track. The next
  // request then finds the repaired file on the host.
  EXPECT_FALSE(fs::exists(Stored("dd-day-2024-03-05.trk")));
  Host("dd-day-2024-03-05.trk", TrackFile("dd_dd-day-2024-03-05"));
  EXPECT_EQ(Level(day_).state, "resolved");
}

TEST_F(DailyDashContent, AnOversizedTrackIsRefused) {
  HostSeason();
  // 16u << 20 is 16 MiB, and the one extra byte takes the file over the limit.
  Host("dd-day-2024-03-05.trk", std::string((16u << 20) + 1, 'x'));
  // Calls the download step alone. Going through GetLevelData would also fail on these bytes
  // because they are not a track, which would hide the size check.
  EXPECT_EQ(Await(manager_->DownloadLevelIfNeeded(listener_, day_)).state.substr(0, 8), "rejected");
  EXPECT_FALSE(fs::exists(Stored("dd-day-2024-03-05.trk")));
}

TEST_F(DailyDashContent, TheDefaultRewardsAreTheSecondCellsAfterTwoHeadersAtMost25) {
  struct Case {
    int lines;
    size_t rewards;
  };
  // Thirty rows are cut to 25, while a table with headers alone loads well and gives no rewards.
  for (const Case& c : {Case{30, 25}, Case{0, 0}, Case{3, 3}}) {
    std::string text = "Daily Dash,Default season rewards,,,\nDay,Reward,,,\n";
    for (int i = 1; i <= c.lines; ++i) text += std::to_string(i) + ",soft=" + std::to_string(100 * i) + ",,,\n";
    Write(DailyDashManager::defaultRewardsFileName, text);
    EXPECT_EQ(Settle(DailyDashManager::LoadDefaultRewards(listener_)), "resolved");
    ASSERT_EQ(DailyDashManager::defaultRewards().size(), c.rewards) << c.lines;
    // front() on an empty vector is undefined, so the case without rewards skips this check.
    if (c.rewards) {
      EXPECT_EQ(DailyDashManager::defaultRewards().front(), "soft=100");
    }
  }
  Write(DailyDashManager::defaultRewardsFileName, "h\nh\n1\n");
  EXPECT_EQ(Settle(DailyDashManager::LoadDefaultRewards(listener_)), "resolved");
  EXPECT_EQ(DailyDashManager::defaultRewards(), std::vector<std::string>{""}) << "a missing cell is an empty text";
  // A missing file is a rejection, unlike a file without rows, which resolves with an empty list.
  fs::remove(dir_.path() / DailyDashManager::defaultRewardsFileName);
  EXPECT_EQ(Settle(DailyDashManager::LoadDefaultRewards(listener_)), "rejected");
}

TEST(DailyDashOpponentTable, EachGroupRacesItsThreeOfTheRuns) {
  using V = std::vector<int32_t>;
  struct Case {
    int32_t count, group;
    V indices;
  };
  // With six runs group g starts at run g - 1. Each run short of six moves the start back by one,
  // but not below 0: with five runs group 3 starts at 2 - 1 = 1 and races 1, 2 and 3. A seventh
  // run does not move the start further.
  const Case cases[] = {
      {6, 1, {0, 1, 2}}, {6, 2, {1, 2, 3}}, {6, 3, {2, 3, 4}}, {6, 4, {3, 4, 5}},  //
      {5, 1, {0, 1, 2}}, {5, 2, {0, 1, 2}}, {5, 3, {1, 2, 3}}, {5, 4, {2, 3, 4}},  //
      {4, 1, {0, 1, 2}}, {4, 2, {0, 1, 2}}, {4, 3, {0, 1, 2}}, {4, 4, {1, 2, 3}},  //
      {3, 1, {0, 1, 2}}, {3, 4, {0, 1, 2}},                                        //
      {2, 4, {0, 1}},    {0, 1, {}},                                               // fewer runs, fewer opponents
      {7, 4, {3, 4, 5}}, {6, 7, {3, 4, 5}}, {6, 0, {0, 1, 2}},                     // the group limited to 1..4
  };
  for (const Case& c : cases)
    EXPECT_EQ(DailyDashManager::OpponentIndices(c.count, c.group), c.indices) << c.count << " runs, group " << c.group;
}

TEST(DailyDashOpponentTable, ScoresAreNamedInTurnAndNoTimeIsNone) {
  DailyDashDay day;
  // Group 3 of six runs gets indices 2, 3 and 4, so the times are 32, 0 and -1. Zero and negative
  // times both mean no time.
  day.opponentTimes = {30, 31, 32, 0, -1, 35};
  const auto scores = DailyDashManager::GetOpponentScores(day, 3);
  ASSERT_EQ(scores.size(), 3u);
  const char* names[] = {"Sasquatch", "Yeti", "Wendigo"};
  const std::optional<float> times[] = {32.0f, std::nullopt, std::nullopt};
  for (size_t i = 0; i < 3; ++i) {
    // The names go by place in the result and not by run, so the first opponent is Sasquatch even
    // though his time is run 2's.
    EXPECT_EQ(scores[i].user.username, names[i]);
    EXPECT_EQ(scores[i].time, times[i]) << i;
  }
}

class DailyDashRules : public economytest::TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    GamePaths::RefreshFixed();
    glimra::testkit::FreshUserData();
    PlayerData().didLoadAll = true;
    // The daily dash is unavailable without server time, so the rules could not be tested until
    // this is set.
    TimeUtil::SetHasServerTime(true);
    UD::DailyDashClock::SetFixedNow(DateTime(2024, 3, 5, 12, 0, 0));
    // Creates the progress for the season. Until then GetDayProgress has no day to give, and day()
    // below would have nothing to refer to.
    PlayerData().dailyDash.data.CreateAndMoveToSeason(day_);
  }
  void TearDown() override {
    // The fixed clock and the server-time flag are static, so they are put back for the tests that
    // follow.
    UD::DailyDashClock::SetFixedNow(std::nullopt);
    TimeUtil::SetHasServerTime(false);
    glimra::testkit::FreshUserData();
    TablesTest::TearDown();
  }
  UD::DailyDash::Day& day() { return *PlayerData().dailyDash.data.GetDayProgress(day_); }
  // Moves the clock within 5 March only, so day_ stays the active day.
  void At(int hour, int minute, int second = 0) {
    UD::DailyDashClock::SetFixedNow(DateTime(2024, 3, 5, hour, minute, second));
  }
  const DateTime day_{2024, 3, 5};
};

TEST_F(DailyDashRules, TheClockIsSampledOncePerFrame) {
  // Lets the clock follow server time again. The frame step after it starts a new frame, so a time
  // sampled earlier is not reused.
  UD::DailyDashClock::SetFixedNow(std::nullopt);
  engine::Engine::StepFrame();
  TimeUtil::UpdateServerTime(DateTime(2024, 3, 5, 12, 0, 0));
  const DateTime first = DailyDashManager::now();
  // Server time jumps by a day in the middle of a frame. Checks made in one frame must not see two
  // different dates.
  TimeUtil::UpdateServerTime(DateTime(2024, 3, 6, 12, 0, 0));
  EXPECT_EQ(DailyDashManager::now(), first) << "the same frame agrees on the time";
  engine::Engine::StepFrame();
  // A small tolerance, because real time also passes between the two samples.
  EXPECT_NEAR((DailyDashManager::now() - first).TotalHours(), 24.0, 0.01) << "the next frame samples again";
}

TEST_F(DailyDashRules, AdvertsArePacedBySessionsWithStrictPauses) {
  struct Case {
    const char* what;
    int remaining, sessionsUsed, adsThisSession;
    int hour, minute, second;  // now; the last advert was at 12:00
    bool canWatch, moreToday;
    std::optional<int64_t> untilSeconds;
  };
  // A full session is followed by a pause of three hours, and the pause must be over, not just
  // reached: 15:00 is still refused and 15:00:01 is allowed. The time left may be zero or negative
  // while watching is refused, so it cannot stand in for CanWatchAd. After three sessions it is
  // 15:00 minus 23:00, which is -8 hours.
  const Case cases[] = {
      {"attempts left", 2, 0, 0, 12, 0, 0, false, true, 0},
      {"the day's first advert", 0, 0, 0, 12, 0, 0, true, true, 0},
      {"a running session, no pause", 0, 0, 1, 12, 0, 0, false, true, 0},
      {"a running session a second on", 0, 0, 1, 12, 0, 1, true, true, -1},
      {"a full session, 14:30", 0, 1, 0, 14, 30, 0, false, true, 30 * 60},
      {"a full session, 15:00 exactly", 0, 1, 0, 15, 0, 0, false, true, 0},
      {"a full session, 15:00:01", 0, 1, 0, 15, 0, 1, true, true, -1},
      {"three sessions used", 0, 3, 0, 23, 0, 0, false, false, -8 * 3600},
  };
  for (const Case& c : cases) {
    // Sets the attempts left as the difference between gained and used. With any left, as in the
    // first case, no advert is offered.
    day().attemptsGained = day().attemptsUsed + c.remaining;
    day().sessionsUsed = c.sessionsUsed;
    day().adsWatchedThisSession = c.adsThisSession;
    day().lastAdWatchedTime = DateTime(2024, 3, 5, 12, 0, 0);
    At(c.hour, c.minute, c.second);
    EXPECT_EQ(DailyDashManager::CanWatchAd(day_), c.canWatch) << c.what;
    EXPECT_EQ(DailyDashManager::CanWatchMoreAdsToday(day_), c.moreToday) << c.what;
    const auto until = DailyDashManager::GetTimeUntilNextAd(day_);
    ASSERT_TRUE(until.has_value()) << c.what;
    EXPECT_EQ(static_cast<int64_t>(until->TotalSeconds()), *c.untilSeconds) << c.what;
  }
}

TEST_F(DailyDashRules, ADayOfferedAtMost30AttemptsWithTheDefaults) {
  // Uses up the attempts the day starts with, because an advert is offered only when none are
  // left.
  day().attemptsUsed = day().attemptsGained;
  int watched = 0;
  // Tries once a minute from 12:01 to 23:59 and watches as soon as it is allowed, which gives the
  // highest number the rules permit from noon on.
  for (int minute = 1; minute < 12 * 60; ++minute) {
    At(12 + minute / 60, minute % 60);
    if (!DailyDashManager::CanWatchAd(day_)) continue;
    day().IncrementWatchedAds();
    ++watched;
    day().attemptsUsed = day().attemptsGained;  // raced them all
  }
  // The cases above stop at three sessions, so nine adverts come to three a session. The 30
  // attempts include those the day began with.
  EXPECT_EQ(watched, 9);
  EXPECT_EQ(day().attemptsGained, 30);
  EXPECT_FALSE(DailyDashManager::CanWatchMoreAdsToday(day_));
}

TEST_F(DailyDashRules, NothingIsAllowedOnAnInactiveOrUnknownDayOrWhenUnavailable) {
  // The starting point: today can be raced, so the refusals below come from the date or from the
  // missing server time.
  EXPECT_TRUE(DailyDashManager::CanRace(day_));
  const DateTime yesterday(2024, 3, 4);
  // Yesterday is given attempts so that its refusal must be due to the date and not to having none
  // left.
  PlayerData().dailyDash.data.GetDayProgress(yesterday)->attemptsGained = 3;
  EXPECT_FALSE(DailyDashManager::CanRace(yesterday)) << "yesterday, with its attempts";
  EXPECT_FALSE(DailyDashManager::CanRace(DateTime(2024, 4, 5))) << "a season never made";
  // A day without progress gives no time at all, which differs from zero, where the pause has just
  // run out.
  EXPECT_EQ(DailyDashManager::GetTimeUntilNextAd(DateTime(2024, 4, 5)), std::nullopt);
  TimeUtil::SetHasServerTime(false);
  EXPECT_FALSE(DailyDashManager::isDailyDashAvailable());
  EXPECT_FALSE(DailyDashManager::CanRace(day_));
  EXPECT_FALSE(DailyDashManager::CanWatchMoreAdsToday(day_));
}

TEST_F(DailyDashRules, TheNextGroupFollowsThePreviousDay) {
  struct Case {
    const char* what;
    int group, bestPlacement, attemptsFirstPlace, next;
  };
  // A win within 6 attempts lowers the group by one, from 3 to 2, but not below 1. A slower win
  // leaves it alone. Six or more attempts without a win raise it by one, but not above 4. A stored
  // group of 9 is brought back to 4.
  const Case cases[] = {
      {"won within 6 attempts", 3, 1, 6, 2},
      {"won at group 1 within 3", 1, 1, 3, 1},
      {"won in 7 attempts", 3, 1, 7, 3},
      {"not won after 6", 2, 2, 6, 3},
      {"not won after 10 at group 4", 4, 3, 10, 4},
      {"not won after 5", 2, 4, 5, 2},
      {"a group out of range", 9, 4, 0, 4},
  };
  for (const Case& c : cases) {
    day().group = c.group;
    day().bestPlacement = c.bestPlacement;
    // For a day that was not won, this holds the attempts made without a first place, as the "not
    // won" cases use it.
    day().attemptsFirstPlace = c.attemptsFirstPlace;
    EXPECT_EQ(DailyDashManager::CalculateNextGroup(day_), c.next) << c.what;
  }
  EXPECT_EQ(DailyDashManager::CalculateNextGroup(DateTime(2023, 1, 1)), 4) << "no season: the default group";
}

}  // namespace
