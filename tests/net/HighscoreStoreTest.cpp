// The device's highscore store and its uploader: which run a board keeps, the local best of the
// unsynced and cached scores, runs on sleds above tier 10, and uploads against glimra-server on
// the fake clock: replay wanted or not, a restart with '_' in a board id, newest board first,
// the pauses and re-queues after failures, refused scores and missing replays skipped, syncing off.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "NetTestSupport.h"
#include "app/ServiceWiring.h"
#include "core/Time.h"
#include "foundation/files/FileIO.h"
#include "net/HighscoreManager.h"
#include "net/NetServices.h"
#include "net/endpoints/LoginRecords.h"
#include "net/endpoints/CoreEndpoints.h"
#include "platform/signin/LocalSignInProvider.h"
#include "race/replay/Replay.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using HM = ZarnNet::HighscoreManager;
using ZarnNet::ResponseStatus;
using ZarnNet::Glimra::BoardId;

// The game's replay bytes of a finished run of that many seconds, on a sled of `tier`.
std::vector<std::uint8_t> FinishedRun(float seconds, std::optional<int> tier = std::nullopt) {
  // Stays empty when no tier is given, so such a replay names no sled.
  ZarnothUtils::OptionalJson equipment;
  if (tier) equipment = Replay::Json{{"bikeTier", *tier}};
  Replay replay(0.0f, equipment);
  // 12.5 s gives 375, hence 376 snapshots, and only the last has crossed the line. The result
  // depends on the arguments alone, so tests can call this function again to get the bytes they
  // expect in a file.
  const int frames = static_cast<int>(seconds * 30);
  for (int i = 0; i <= frames; ++i) {
    PlayerSnapshot& s = replay.snapshots.emplace_back();
    s.timestamp = static_cast<float>(i) / 30.0f;
    s.snowmobile.frame.position = {static_cast<float>(i) * 0.5f, 0.0f};
    s.hasCrossedFinishLine = i == frames;
  }
  replay.header.didFinish = true;
  replay.FinalizeReplay(seconds, false);
  return replay.Serialize();
}

// "upload" becomes "career-upload_" and a random number. Scores of other tests and runs are thus
// kept apart, and each id holds at least one underscore.
std::string UniqueBoard(const std::string& level) {
  return "career-" + level + "_" + std::to_string(std::random_device{}());
}

// The device alone: no backend, nothing uploaded.
class LocalStore : public nettest::NetTest {
 protected:
  // The store is reached through static calls and keeps its state between tests, so it is reset
  // before use. With syncing off, a recorded run stays where the store put it.
  void SetUp() override {
    NetTest::SetUp();
    HM::Reset();
    ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) { s.readReplay = glimra::app::ReadReplayFacts; });
    ZarnNet::Net().isSyncingAllowed = false;
  }
  // The store is emptied and the service hooks are dropped before the base fixture goes down.
  void TearDown() override {
    HM::Reset();
    ZarnNet::NetServices::Install({});
    NetTest::TearDown();
  }

  // Gives the best score on the device, or nothing when the load fails. The handlers write to
  // locals by reference, so frames run here until one of them has been called.
  std::optional<HM::Highscore> Local(const std::string& board) {
    std::optional<HM::Highscore> got;
    bool settled = false;
    auto p = HM::LoadLocalHighscore(listener_, board);
    p.Done([&](const HM::LocalHighscore& l) {
      got = l.highscore;
      settled = true;
    });
    p.Fail([&] { settled = true; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return settled; }, 10));
    return got;
  }

  // `slower` lets a run replace a slower kept one, `faster` a faster kept one: 61.2 after 62.0
  // needs `slower`, 63.0 after 61.2 needs `faster`. No replay is attached.
  void Record(const std::string& board, float time, bool faster, bool slower, std::string level = "lvl") {
    HM::AddHighscore(std::move(level), BoardId::Parse(board), std::nullopt, time, HM::BoardSettings::GlobalOnly, faster,
                     slower);
  }
};

TEST_F(LocalStore, TheOverwriteFlagsDecideWhichRunIsKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float kept, recorded;
    bool faster, slower;
    float expected;
  };
  const Case cases[] = {
      {"better replaces with the slower flag", 62.0f, 61.2f, false, true, 61.2f},
      {"equal is not kept with the slower flag", 61.2f, 61.2f, false, true, 61.2f},
      {"worse is not kept with the slower flag", 61.2f, 63.0f, false, true, 61.2f},
      {"no flags keep nothing new", 62.0f, 50.0f, false, false, 62.0f},
      {"the faster flag keeps a worse run", 61.2f, 63.0f, true, false, 63.0f},
      {"the faster flag refuses a better run", 61.2f, 60.0f, true, false, 61.2f},
      {"both flags keep a worse run", 61.2f, 70.0f, true, true, 70.0f},
      {"any valid time beats an invalid zero", 0.0f, 800.0f, false, true, 800.0f},
      {"any valid time beats a time over 900 s", 950.0f, 800.0f, false, true, 800.0f},
      {"a NaN never beats a valid time", 61.2f, nan, false, true, 61.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new board for each row, so that no row starts from the score of the one before.
    const std::string board = UniqueBoard("table");
    // Recorded on an empty board, which is why even the invalid times 0 and 950 are there for the
    // second run to be measured against.
    Record(board, c.kept, false, true, "first");
    Record(board, c.recorded, c.faster, c.slower, "second");
    const auto best = Local(board);
    ASSERT_TRUE(best);
    // Exact equality is meant: the time must come out of the store as the same float that went in,
    // although 61.2 has no exact binary form.
    EXPECT_EQ(best->time, c.expected);
  }
  // Equal times with both flags: the newer run is the one kept.
  const std::string board = UniqueBoard("equal");
  // With equal times the table above cannot show which run stayed, so the level id tells them
  // apart here.
  Record(board, 61.2f, false, true, "first");
  Record(board, 61.2f, true, true, "second");
  EXPECT_EQ(Local(board)->levelId, "second");
}

TEST_F(LocalStore, TheUnsyncedScoreWinsATieWithTheCachedOneAndLosesToABetterOne) {
  // Writes a cached score straight to the path the store names for it. The folder has to be made
  // first, since opening a stream creates none, and the temporary stream is closed before the
  // store reads the file.
  const auto writeCached = [](const std::string& board, float time) {
    fs::create_directories(fs::path(HM::CachedScorePath(board)).parent_path());
    std::ofstream(HM::CachedScorePath(board)) << nlohmann::json{
        {"highscore", {{"time", time}, {"levelId", "cached"}, {"boardId", board}, {"saveBot", false}}},
        {"lastUpdated", 0},
        {"boardSettings", "GlobalOnly"}}.dump();
  };
  const std::string tie = UniqueBoard("tie");
  Record(tie, 61.2f, false, true, "unsynced");
  writeCached(tie, 61.2f);
  EXPECT_EQ(Local(tie)->levelId, "unsynced");

  const std::string better = UniqueBoard("better");
  Record(better, 61.2f, false, true, "unsynced");
  // Lower is better: 60.9 beats 61.2, so being unsynced counts only at equal times.
  writeCached(better, 60.9f);
  EXPECT_EQ(Local(better)->levelId, "cached");

  // Only a cached score, then none at all.
  const std::string cachedOnly = UniqueBoard("cachedonly");
  writeCached(cachedOnly, 70.0f);
  EXPECT_TRUE(HM::HasLocalHighscore(cachedOnly));
  EXPECT_EQ(Local(cachedOnly)->time, 70.0f);
  // Removing a score must also take away a cached one; otherwise the board would still report
  // 70.0.
  HM::RemoveHighscore(cachedOnly);
  EXPECT_FALSE(HM::HasLocalHighscore(cachedOnly));
  EXPECT_FALSE(Local(cachedOnly));
}

TEST_F(LocalStore, ARunOnASledAboveTierTenIsNotStored) {
  const std::string board = UniqueBoard("tier");
  bool called = false;
  HM::Run run;
  run.boardId = BoardId::Parse(board);
  run.time = 12.5f;
  run.replay = FinishedRun(12.5f, 11);
  // Must stay uncalled to the end of the test: keeping a run on the device does not trigger it,
  // and syncing is off.
  run.onHighscoreUpdated = [&](std::optional<double>) { called = true; };
  bool resolved = false;
  HM::AddHighscore(run).Done([&] { resolved = true; });
  EXPECT_FALSE(resolved);  // a handler attached after the call still runs
  engine::Engine::StepFrames(2);
  // The promise resolves although the run was turned away, so a resolved promise does not prove
  // that something was stored.
  EXPECT_TRUE(resolved);
  EXPECT_FALSE(HM::HasLocalHighscore(board));
  EXPECT_FALSE(fs::exists(HM::UnsyncedReplayPath(board)));
  EXPECT_EQ(HM::queuedCount(), 0u);

  // Tier 10 is the highest that is kept, and 11 the first that is not. The same run is recorded
  // again with nothing but its replay changed.
  run.replay = FinishedRun(12.5f, 10);
  resolved = false;
  HM::AddHighscore(run).Done([&] { resolved = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return resolved; }, 10));
  EXPECT_TRUE(HM::HasUnsynchedScore(board));
  // The file must hold the replay bytes unchanged, compared with a second call that builds the
  // same run.
  EXPECT_EQ(ZarnothUtils::FileIO::ReadAllBytes(HM::UnsyncedReplayPath(board)), FinishedRun(12.5f, 10));
  EXPECT_FALSE(called);
}

// Against glimra-server.
class HighscoreUploads : public nettest::NetTest {
 protected:
  // The key file is written before the provider and the server are created from it, and both are
  // shared by all tests of the suite. Each test signs in with its own player id, which keeps their
  // scores apart.
  static void SetUpTestSuite() {
    keyDir_ = new testkit::TempDir("signin");
    const auto keyFile = *keyDir_ / "signin.key";
    std::ofstream(keyFile) << "suite-key-" << std::random_device{}() << "-0123456789abcdef0123456789";
    ::chmod(keyFile.c_str(), 0600);
    provider_ = new platform::LocalSignInProvider(platform::SignInKey::FromFile(keyFile.string()));
    server_ = new testkit::ServerProcess({"--signin-key-file", keyFile.string()});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete provider_;
    delete keyDir_;
  }
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_GT(server_->port(), 0) << "glimra-server did not start";
    engine::Application::SetBackendUrl(server_->url());
    HM::Reset();
    ZarnNet::NetServices::Edit([](ZarnNet::NetServices& s) { s.readReplay = glimra::app::ReadReplayFacts; });
    // Each finished upload adds one entry to both lists, so reports_[i] ended at reportTimes_[i]
    // on the fake clock.
    netServices->onScoreUploadFinished = [this](const HM::UploadReport& r) {
      reports_.push_back(r);
      reportTimes_.push_back(engine::Time::realtimeSinceStartupAsDouble());
    };
  }
  // Dropping the service hooks also drops the lambda that holds `this`, before the fixture it
  // points to is destroyed.
  void TearDown() override {
    HM::Reset();
    ZarnNet::NetServices::Install({});
    NetTest::TearDown();
  }

  // Puts the credential of a fresh login into the shared state. A failed assertion leaves only
  // this helper: the calling test is marked as failed but goes on.
  void SignIn(const std::string& playerId) {
    std::shared_ptr<ZarnNet::API::LoginResponse> login;
    bool settled = false;
    auto p = ZarnNet::API::LoginGooglePlay::SendRequest(listener_, [&](ZarnNet::API::LoginGooglePlayRequest& r) {
      r.playerId = playerId;
      r.name = playerId;
      r.timeZone = "Europe/Oslo";
      r.signInToken = provider_->SignIn(platform::SignInProviders::kGooglePlay, playerId);
    });
    p.Done([&](const std::shared_ptr<ZarnNet::API::LoginResponse>& l) {
      login = l;
      settled = true;
    });
    p.Fail([&] { settled = true; });
    ASSERT_TRUE(testkit::Pump([&] { return settled; }));
    ASSERT_TRUE(login);
    ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>(*login);
  }

  // Returns once the run has been dealt with on the device. Frames run meanwhile, so with syncing
  // on an upload may already begin; tests that need several runs waiting together switch syncing
  // off first.
  void Record(const std::string& board, float time, HM::UpdateCallback callback = {}) {
    HM::Run run;
    run.levelId = board.substr(7);
    run.boardId = BoardId::Parse(board);
    run.time = time;
    run.replay = FinishedRun(time);
    run.onHighscoreUpdated = std::move(callback);
    bool written = false;
    HM::AddHighscore(std::move(run)).Done([&] { written = true; });
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return written; }, 10));
  }

  // Frames on the fake clock until `count` uploads have ended or `seconds` have passed.
  bool Reports(std::size_t count, double seconds = 5) {
    const double until = engine::Time::realtimeSinceStartupAsDouble() + seconds;
    while (reports_.size() < count && engine::Time::realtimeSinceStartupAsDouble() < until) {
      // The server answers in real time while the clock of this loop moves with the frames.
      // Without the wait, the seconds could run out before an answer had arrived.
      ZarnNet::WebRequest::WaitForNetwork(20);
      engine::Engine::StepFrame();
    }
    return reports_.size() >= count;
  }

  // Second phases the server got for the board (the replay sent).
  int ReplaysSent(const std::string& board) {
    int n = 0;
    std::ifstream in(server_->requestLog());
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line);
      // The path is tested first, so the data of other requests is not looked at. A line without
      // "uploaded" counts as a first phase and is left out.
      if (j["path"] == "glimra/sethighscore" && j["data"].value("uploaded", false) &&
          j["data"]["boardIds"].dump().find(board) != std::string::npos)
        ++n;
    }
    return n;
  }

  // Counts the score files beside the given path. Errors go into `ec`, so a folder that does not
  // exist gives 0 and no exception.
  static std::size_t ScoreFiles(const std::string& folderOfPath) {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folderOfPath).parent_path(), ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".glmx") ++n;
    return n;
  }

  std::vector<HM::UploadReport> reports_;
  std::vector<double> reportTimes_;

  static testkit::ServerProcess* server_;
  static platform::LocalSignInProvider* provider_;
  static testkit::TempDir* keyDir_;
};

testkit::ServerProcess* HighscoreUploads::server_ = nullptr;
platform::LocalSignInProvider* HighscoreUploads::provider_ = nullptr;
testkit::TempDir* HighscoreUploads::keyDir_ = nullptr;

TEST_F(HighscoreUploads, AKeptTimeSendsItsReplayAndMovesToTheCacheAndASlowerOneSendsNone) {
  SignIn("gp-hs-upload");
  const std::string board = UniqueBoard("upload");
  std::vector<std::optional<double>> notified;
  Record(board, 12.5f, [&](std::optional<double> best) { notified.push_back(best); });
  ASSERT_TRUE(Reports(1));
  ASSERT_FALSE(reports_[0].failure) << reports_[0].failure->ToString();
  EXPECT_TRUE(reports_[0].replaySent);
  ASSERT_EQ(notified.size(), 1u);
  EXPECT_EQ(notified[0], 12.5);
  EXPECT_EQ(ReplaysSent(board), 1);
  // After a successful upload nothing may remain under the unsynced paths, and the same run must
  // be found under the cached ones.
  EXPECT_FALSE(HM::HasUnsynchedScore(board));
  EXPECT_FALSE(fs::exists(HM::UnsyncedScorePath(board)));
  EXPECT_FALSE(fs::exists(HM::UnsyncedReplayPath(board)));
  EXPECT_EQ(ZarnothUtils::FileIO::ReadAllBytes(HM::CachedReplayPath(board)), FinishedRun(12.5f));
  ASSERT_TRUE(fs::exists(HM::CachedScorePath(board)));

  // The device forgets it; a slower run is kept locally but the server keeps 12.5 s.
  HM::RemoveHighscore(board);
  Record(board, 13.0f, [&](std::optional<double> best) { notified.push_back(best); });
  ASSERT_TRUE(Reports(2));
  EXPECT_FALSE(reports_[1].replaySent);
  EXPECT_EQ(reports_[1].bestTime, 12.5);
  ASSERT_EQ(notified.size(), 2u);
  // The callback gets the server's best of 12.5 and not the 13.0 just recorded, and the cached
  // score written afterwards holds 12.5 too.
  EXPECT_EQ(notified[1], 12.5);
  EXPECT_EQ(ReplaysSent(board), 1);
  EXPECT_FALSE(HM::HasUnsynchedScore(board));
  EXPECT_FALSE(fs::exists(HM::UnsyncedReplayPath(board)));
  const auto cached = nlohmann::json::parse(ZarnothUtils::FileIO::ReadAllBytes(HM::CachedScorePath(board)));
  EXPECT_FLOAT_EQ(cached["highscore"]["time"].get<float>(), 12.5f);
  EXPECT_FALSE(cached.contains("overwriteSlowerScore"));

  // Nothing further is sent for the board.
  EXPECT_FALSE(Reports(3, 12));

  // A second run of a board without a callback clears the first one's.
  const std::string again = UniqueBoard("again");
  bool called = false;
  // With syncing off, 19.0 replaces 20.0 before anything is sent, so a single report follows.
  ZarnNet::Net().isSyncingAllowed = false;
  Record(again, 20.0f, [&](std::optional<double>) { called = true; });
  Record(again, 19.0f);
  ZarnNet::Net().isSyncingAllowed = true;
  ASSERT_TRUE(Reports(3));
  EXPECT_EQ(reports_[2].boardId, again);
  EXPECT_EQ(reports_[2].bestTime, 19.0);
  EXPECT_FALSE(called);
}

TEST_F(HighscoreUploads, WithoutALocalScoreTheServersBestIsLoadedWithItsReplayAndCached) {
  // Loads a board and returns the score with the failure text; the text is empty on success.
  const auto load = [&](const std::string& board) {
    std::optional<HM::Highscore> got;
    std::optional<std::string> failure;
    auto p = HM::LoadHighscore(listener_, board);
    p.Done([&](const HM::LocalHighscore& l) { got = l.highscore; });
    p.Fail([&](const std::string& why) { failure = why; });
    EXPECT_TRUE(testkit::Pump([&] { return got || failure; }));
    return std::make_pair(got, failure.value_or(""));
  };
  const std::string board = UniqueBoard("fromserver");
  // Being signed out and having no score yet on the server fail with different texts, so each
  // check shows which case was met.
  EXPECT_EQ(load(board).second, "No score exists");  // signed out

  SignIn("gp-hs-load");
  EXPECT_EQ(load(board).second, "Response was empty.");
  Record(board, 12.5f);
  ASSERT_TRUE(Reports(1));
  HM::RemoveHighscore(board);
  // The replay is deleted separately from the score, so the one found in the cache at the end can
  // only have come from the server.
  fs::remove(HM::CachedReplayPath(board));
  ASSERT_FALSE(HM::HasLocalHighscore(board));

  const auto [best, failure] = load(board);
  ASSERT_TRUE(best) << failure;
  EXPECT_EQ(best->time, 12.5f);
  EXPECT_EQ(best->boardId, board);
  EXPECT_TRUE(HM::HasLocalHighscore(board));
  engine::Engine::StepFrames(3);  // the replay's save
  EXPECT_EQ(ZarnothUtils::FileIO::ReadAllBytes(HM::CachedReplayPath(board)), FinishedRun(12.5f));
}

TEST_F(HighscoreUploads, ANewerRunRecordedDuringAnUploadStaysUnsyncedAndGoesUpNext) {
  SignIn("gp-hs-during");
  const std::string board = UniqueBoard("during");
  Record(board, 20.0f);
  // Ends as soon as the upload is under way, leaving it unfinished for the next step.
  ASSERT_TRUE(testkit::Pump([] { return HM::isUploadingScore(); }));
  HM::Run newer;
  newer.levelId = board.substr(7);
  newer.boardId = BoardId::Parse(board);
  newer.time = 19.0f;
  newer.replay = FinishedRun(19.0f);
  // Called directly and not through Record, which would run frames and might let the first upload
  // finish before the new run arrives.
  HM::AddHighscore(newer);
  ASSERT_TRUE(Reports(1));
  EXPECT_EQ(reports_[0].bestTime, 20.0);
  // The end of the 20.0 upload must clear away only what it sent; the score and replay of 19.0
  // have to survive it.
  EXPECT_TRUE(HM::HasUnsynchedScore(board));
  EXPECT_EQ(ZarnothUtils::FileIO::ReadAllBytes(HM::UnsyncedReplayPath(board)), FinishedRun(19.0f));
  ASSERT_TRUE(Reports(2, 10));
  EXPECT_EQ(reports_[1].bestTime, 19.0);
  EXPECT_FALSE(HM::HasUnsynchedScore(board));
}

TEST_F(HighscoreUploads, AfterARestartABoardWithUnderscoresUploadsOnceFromItsFiles) {
  SignIn("gp-hs-restart");
  // The id has two underscores, as in career-norway_fjord_123, so a scan that cut names at the
  // first one would not find the board again.
  const std::string board = UniqueBoard("norway_fjord");
  ZarnNet::Net().isSyncingAllowed = false;
  Record(board, 20.0f);
  Record(board, 19.0f);
  const std::string lost = UniqueBoard("lost_file");
  Record(lost, 22.0f);
  EXPECT_FALSE(Reports(1, 10));  // syncing off: recorded and queued, never sent
  EXPECT_TRUE(HM::HasUnsynchedScore(board));
  EXPECT_GE(HM::queuedCount(), 1u);

  // A restart: the table and the replay bytes in memory are gone; the files stay.
  HM::Reset();
  netServices->onScoreUploadFinished = [this](const HM::UploadReport& r) { reports_.push_back(r); };
  ZarnNet::Net().isSyncingAllowed = true;
  HM::SyncNow();
  engine::Engine::StepFrame();  // the folder scan
  // Confirms that the scan has taken this board in before its file is removed; removed earlier, it
  // would not be found at all.
  EXPECT_TRUE(HM::HasUnsynchedScore(lost));
  // A score file that goes after the scan: its key is dropped when read, nothing is sent.
  fs::remove(HM::UnsyncedScorePath(lost));
  ASSERT_TRUE(Reports(1));
  ASSERT_FALSE(reports_[0].failure) << reports_[0].failure->ToString();
  EXPECT_EQ(reports_[0].boardId, board);
  EXPECT_TRUE(reports_[0].replaySent);
  // Two runs were recorded, but only the better one was still on disk at the restart, so one
  // upload carries 19.0.
  EXPECT_EQ(reports_[0].bestTime, 19.0);
  EXPECT_FALSE(HM::HasUnsynchedScore(board));
  EXPECT_EQ(ScoreFiles(HM::UnsyncedScorePath(board)), 0u);
  // No key of either name is left to fail a file read at every refill.
  EXPECT_FALSE(Reports(2, 12));
  EXPECT_FALSE(HM::HasUnsynchedScore(lost));
}

TEST_F(HighscoreUploads, TheNewestBoardGoesFirstAndAMissingReplayIsSkippedWithoutAPause) {
  SignIn("gp-hs-order");
  const std::string older = UniqueBoard("older");
  const std::string newer = UniqueBoard("newer");
  ZarnNet::Net().isSyncingAllowed = false;
  Record(older, 30.0f);
  Record(newer, 31.0f);
  ZarnNet::Net().isSyncingAllowed = true;
  ASSERT_TRUE(Reports(2));
  // The board recorded last goes first. Its time of 31.0 is the slower one, so the order does not
  // follow the times.
  EXPECT_EQ(reports_[0].boardId, newer);
  EXPECT_EQ(reports_[1].boardId, older);

  // After a restart one replay file is gone: that score is skipped until the next start, and the
  // other board goes up at once.
  reports_.clear();
  reportTimes_.clear();
  const std::string gone = UniqueBoard("gone");
  const std::string kept = UniqueBoard("kept");
  ZarnNet::Net().isSyncingAllowed = false;
  Record(kept, 40.0f);
  Record(gone, 41.0f);
  HM::Reset();
  netServices->onScoreUploadFinished = [this](const HM::UploadReport& r) {
    reports_.push_back(r);
    reportTimes_.push_back(engine::Time::realtimeSinceStartupAsDouble());
  };
  // Deleted after Reset, when the bytes are no longer held in memory either, so the uploader has
  // nowhere left to read them.
  fs::remove(HM::UnsyncedReplayPath(gone));
  ZarnNet::Net().isSyncingAllowed = true;
  HM::SyncNow();
  ASSERT_TRUE(Reports(2, 20));
  // Finds a board's report whatever order the scan gave. It returns the list's size when there is
  // none, which the two assertions rule out before the result is used as an index.
  const auto at = [&](const std::string& b) {
    for (std::size_t i = 0; i < reports_.size(); ++i)
      if (reports_[i].boardId == b) return i;
    return reports_.size();
  };
  ASSERT_LT(at(gone), reports_.size());
  ASSERT_LT(at(kept), reports_.size());
  // A missing replay is told by the `error` text and leaves `failure` empty, which is kept for
  // requests that failed.
  EXPECT_FALSE(reports_[at(gone)].error.empty());
  EXPECT_FALSE(reports_[at(gone)].failure);
  EXPECT_FALSE(reports_[at(kept)].failure);
  EXPECT_LT(reportTimes_[at(kept)] - reportTimes_[at(gone)], 1.0);  // no 8 s pause
  EXPECT_FALSE(Reports(3, 20));
  EXPECT_TRUE(HM::HasUnsynchedScore(gone));  // still on the device for the next start
  EXPECT_TRUE(fs::exists(HM::UnsyncedScorePath(gone)));
}

// A port nothing listens on.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

TEST_F(HighscoreUploads, FailuresPauseEightSecondsAndOnlyALostConnectionIsQueuedAgain) {
  // Each row says what must follow one failure: `requeued` is the state of the queue right after
  // the report, `retried` whether a second attempt comes within the time watched below.
  enum class Setup { NoConnection, SignedOut, RefusedTime };
  struct Case {
    const char* name;
    Setup setup;
    ResponseStatus result;
    bool requeued;
    bool retried;
  };
  const Case cases[] = {
      {"a lost connection goes back on top", Setup::NoConnection, ResponseStatus::WEBREQUEST_ERROR, true, true},
      {"a signed-out upload waits for the next refill", Setup::SignedOut, ResponseStatus::INVALID_CREDENTIALS, false,
       true},
      {"a refused time waits for the next start", Setup::RefusedTime, ResponseStatus::WRONG_PARAMETERS, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so the store, the report lists, the credential and the backend
    // address are all set back before each.
    HM::Reset();
    reports_.clear();
    reportTimes_.clear();
    netServices->onScoreUploadFinished = [this](const HM::UploadReport& r) {
      reports_.push_back(r);
      reportTimes_.push_back(engine::Time::realtimeSinceStartupAsDouble());
    };
    ZarnNet::Net().credential.reset();
    // The lost-connection row leaves the address on a closed port, and the sign-in of a later row
    // needs the real server.
    engine::Application::SetBackendUrl(server_->url());
    // Each case its own player, so no earlier case's score is in its folder.
    if (c.setup != Setup::SignedOut) SignIn("gp-hs-fail-" + std::to_string(static_cast<int>(c.setup)));
    // Comes after the sign-in, which could not succeed without a connection.
    if (c.setup == Setup::NoConnection)
      engine::Application::SetBackendUrl("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    const std::string board = UniqueBoard("fail");
    if (c.setup == Setup::RefusedTime) {
      HM::Run run;
      run.levelId = board.substr(7);
      run.boardId = BoardId::Parse(board);
      // Above the 900 s that the store treats as the longest valid time. The run is still
      // recorded, and it is the server that refuses it.
      run.time = 950.0f;
      HM::AddHighscore(run);
    } else {
      Record(board, 25.0f);
    }
    ASSERT_TRUE(Reports(1));
    ASSERT_TRUE(reports_[0].failure);
    EXPECT_EQ(reports_[0].failure->result, c.result) << reports_[0].failure->errorMessage;
    // Read before another frame runs: the lost connection has already put its board back, while
    // the other two rows leave the queue empty.
    EXPECT_EQ(HM::queuedCount(), c.requeued ? 1u : 0u);
    EXPECT_EQ(Reports(2, 7.5), false);  // the pause
    // Adds 6 s to the 7.5 s above, so 13.5 s are watched in all. That covers the eight-second
    // pause and the wait for the next refill.
    EXPECT_EQ(Reports(2, 6), c.retried);
    if (c.retried) {
      EXPECT_GE(reportTimes_[1] - reportTimes_[0], 8.0);
      // A board back in the queue goes out as soon as the pause ends, so within 8.5 s; one that
      // waits for a refill may take up to the end of the watched time.
      EXPECT_LT(reportTimes_[1] - reportTimes_[0], c.requeued ? 8.5 : 13.5);
    }
    // A failure of any of the three kinds leaves the score on the device.
    EXPECT_TRUE(HM::HasUnsynchedScore(board));
    HM::RemoveHighscore(board);  // out of the next case's scan
  }
}

}  // namespace
