// Per-level attempt counts: first start, counts during the load, saves waiting for it, malformed
// files, and uploads to a real glimra-server on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <sys/stat.h>

#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/files/GamePaths.h"
#include "foundation/json/JsonUtil.h"
#include "level/UnsyncedTrackStats.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/endpoints/CoreEndpoints.h"
#include "net/endpoints/GameEndpoints.h"
#include "platform/signin/LocalSignInProvider.h"
#include "shared/ClientSignIn.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"
#include "shared/FreshLevel.h"
#include "shared/FreshNet.h"

namespace {

// Drives the process-wide attempt counter through its file on disk and through a server process,
// one scenario per test. The counter is reached by static calls, so the fixture resets level and
// engine state before and after each test and points the data paths into a directory of its own.
// Loads, saves and uploads finish while frames run, so a test steps frames or pumps until a
// condition holds before it looks at the result. The upload fixture adds a published level, a
// running server and a signed-in player, and has the counts loaded before the test body starts.
class TrackStats : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshLevel();
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dir_ / "tmp").string());
  }
  void TearDown() override {
    glimra::testkit::FreshLevel();
    engine::Engine::Reset();
  }
  std::string FilePath() const { return GamePaths::userData().WithFileName("TrackStats.glmx").unsafePath(); }
  // Call this before the first use of the counter in a test, since that use may already start the
  // load. The temporary stream closes at the end of its statement, so the text is on disk when
  // this returns.
  void WriteFile(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path());
    std::ofstream(FilePath()) << text;
  }
  ZarnothUtils::Json ReadFile() const {
    std::ifstream in(FilePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // A UTF-8 byte order mark is cut off first, so files with and without one compare by content
    // alone.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = text.substr(3);
    return ZarnothUtils::Json::parse(text);
  }
  // The level's count in the file; -1 when the file or the entry is not there.
  int FileCount(const std::string& levelId) const {
    if (!std::filesystem::exists(FilePath())) return -1;
    const ZarnothUtils::Json file = ReadFile();
    // An entry without a newAttempts value gives -1 too, so a result of 0 means a stored zero and
    // not a removed entry.
    return file.contains(levelId) ? file[levelId].value("newAttempts", -1) : -1;
  }
  static void Frames(int n = 10) { engine::Engine::StepFrames(n); }
  // gtest makes a new fixture object for each test, so each test starts in an empty directory with
  // no file from the one before.
  testkit::TempDir dir_{"trackstats"};
};

}  // namespace

TEST_F(TrackStats, FirstStartWithoutAFile) {
  UnsyncedTrackStats::LoadIfNeeded();
  Frames();
  EXPECT_TRUE(UnsyncedTrackStats::isLoaded());
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("any"), 0);
  EXPECT_EQ(UnsyncedTrackStats::IncrementAttempts("L"), 1);
  EXPECT_TRUE(UnsyncedTrackStats::isDirty());
  UnsyncedTrackStats::Save();
  EXPECT_FALSE(UnsyncedTrackStats::isDirty()) << "Save right after an increment clears the flag";
  // The flag clears as soon as Save is called, but the file is looked at only after some frames,
  // which give the write time to finish.
  Frames();
  EXPECT_EQ(ReadFile(), ZarnothUtils::Json::parse(R"({"L": {"newAttempts": 1}})"));
}

TEST_F(TrackStats, AttemptsCountedDuringTheLoadAreAddedOnce) {
  WriteFile(R"({"L": {"newAttempts": 3}, "M": {"newAttempts": 2}})");
  UnsyncedTrackStats::IncrementAttempts("L");
  UnsyncedTrackStats::IncrementAttempts("L");
  UnsyncedTrackStats::LoadIfNeeded();  // shares the load under way
  // No frame has run yet, so only the two new attempts show. After the load, L is 3 + 2 = 5, and
  // M, never incremented, stays at the file's 2.
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("L"), 2);
  Frames();
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("L"), 5);
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("M"), 2);
  UnsyncedTrackStats::LoadIfNeeded();
  Frames();
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("L"), 5) << "never merged twice";
}

// Writing at once would replace the file with N alone and lose L's 4 attempts. The save has to let
// the load merge first, and the 20 frames leave room for the load and then the write.
TEST_F(TrackStats, SaveBeforeTheLoadWaitsForIt) {
  WriteFile(R"({"L": {"newAttempts": 4}})");
  UnsyncedTrackStats::IncrementAttempts("N");
  UnsyncedTrackStats::Save();
  Frames(20);
  EXPECT_EQ(ReadFile(), ZarnothUtils::Json::parse(R"({"L": {"newAttempts": 4}, "N": {"newAttempts": 1}})"));
}

TEST_F(TrackStats, MalformedFileCountsAsEmpty) {
  WriteFile("{ not json");
  UnsyncedTrackStats::LoadIfNeeded();
  Frames();
  EXPECT_TRUE(UnsyncedTrackStats::isLoaded());
  EXPECT_TRUE(UnsyncedTrackStats::stats().empty());
  // Clearing a level that has no entry must not create one.
  UnsyncedTrackStats::Clear("nothing-here");
  EXPECT_TRUE(UnsyncedTrackStats::stats().empty());
}

class TrackStatsUpload : public TrackStats {
 protected:
  void SetUp() override {
    TrackStats::SetUp();
    // GTEST_SKIP returns from SetUp. gtest then leaves out the test body but still runs TearDown,
    // which therefore has to cope with a null server_.
    if (!std::filesystem::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
    glimra::testkit::FreshNet();
    const std::string keyFile = (dir_ / "signin.key").string();
    std::ofstream(keyFile) << "track-stats-key-" << std::random_device{}() << "-0123456789abcdef0123456789";
    ::chmod(keyFile.c_str(), 0600);
    const std::string db = (dir_ / "backend.db").string();
    // A published level, so that the server's level answer shows the attempts it counted.
    const std::filesystem::path meta = dir_ / "level.json";
    std::ofstream(meta) << R"({"id": "fjord-1", "name": "Fjord", "environment": "Sweden", "laps": 1})";
    // The command writes into the same database file the server opens below, so it has to end with
    // exit code 0 before the server starts.
    ASSERT_EQ(testkit::RunServerCommand({"--db", db, "--publish-level", meta.string(),
                                         std::string(GLIMRA_SOURCE_DATA_DIR) + "/Levels/Data/forest_loop.data.glmx"}),
              0);
    server_ = std::make_unique<testkit::ServerProcess>(std::vector<std::string>{"--signin-key-file", keyFile}, db);
    ASSERT_GT(server_->port(), 0);
    engine::Application::SetBackendUrl(server_->url());
    // The client signs with the key file the server was started with. The backend URL must be set
    // by now, because signing in already talks to the server.
    ASSERT_TRUE(SignIn(platform::SignInKey::FromFile(keyFile), "stats-player"));
    UnsyncedTrackStats::LoadIfNeeded();
    Frames();
  }
  void TearDown() override {
    server_.reset();
    glimra::testkit::FreshNet();
    engine::Application::SetBackendUrl("");
    TrackStats::TearDown();
  }
  static engine::Handle<engine::Component> Host() {
    return engine::Handle<engine::Component>(Tessolt::PromiseFactory::GlobalHost());
  }
  static bool SignIn(platform::SignInKey key, const std::string& player) {
    const auto login = testkit::SignInThroughClient(std::move(key), player);
    if (!login) return false;
    // The credential goes into the shared network state, so this lasts beyond the call; a failed
    // sign-in leaves that state as it was.
    ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>(*login);
    return true;
  }
  // The attempts the server has counted on the level for this player; -1 when it did not answer.
  static int64_t ServerAttempts(const std::string& levelId) {
    std::shared_ptr<ZarnNet::API::GetPublishedLevelsFromIdsResponse> answer;
    bool failed = false;
    ZarnNet::API::GetPublishedLevelsFromIds::SendRequest(
        Host(), [&](ZarnNet::API::GetPublishedLevelsFromIdsRequest& r) { r.levelIds = {levelId}; })
        .Fail([&](const Tessolt::Value&) { failed = true; })
        .Done([&](const std::shared_ptr<ZarnNet::API::GetPublishedLevelsFromIdsResponse>& r) { answer = r; });
    if (!testkit::Pump([&] { return answer || failed; }) || !answer) return -1;
    const auto it = answer->levels.find(levelId);
    // A level missing from the answer gives -1 as well, so 0 means the server knows the level and
    // has counted nothing.
    return it == answer->levels.end() ? -1 : it->second.playerAttempts;
  }
  // Looks in the server's own request log, so it tells what arrived there and not what the client
  // believes it sent.
  bool SentAnyProgress() const {
    std::ifstream in(server_->requestLog());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return log.find("updatelevelprogress") != std::string::npos;
  }
  // Held by pointer so that a test can stop the server halfway by resetting it.
  std::unique_ptr<testkit::ServerProcess> server_;
};

TEST_F(TrackStatsUpload, TheServerCountsTheAttemptsAndTheConfirmedEntryGoes) {
  UnsyncedTrackStats::UploadAttempts("fjord-1");
  Frames();
  EXPECT_FALSE(SentAnyProgress()) << "a level without attempts sends nothing";
  EXPECT_EQ(ServerAttempts("fjord-1"), 0);

  for (int i = 0; i < 4; ++i) UnsyncedTrackStats::IncrementAttempts("fjord-1");
  UnsyncedTrackStats::UploadAttempts("fjord-1");
  // The upload takes the 4 attempts out of the count at once. The next increment therefore gives
  // 1, and the server ends at 4 and later at 4 + 1 = 5.
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("fjord-1"), 0);
  UnsyncedTrackStats::IncrementAttempts("fjord-1");  // a race started while the request is under way
  ASSERT_TRUE(testkit::Pump([&] { return FileCount("fjord-1") == 1; })) << "the answer is saved";
  EXPECT_EQ(ServerAttempts("fjord-1"), 4);
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("fjord-1"), 1) << "the attempt made meanwhile stays";

  UnsyncedTrackStats::UploadAttempts("fjord-1");
  ASSERT_TRUE(testkit::Pump([&] { return UnsyncedTrackStats::stats().count("fjord-1") == 0; }))
      << "confirmed and nothing new: the entry goes";
  EXPECT_TRUE(testkit::Pump([&] { return FileCount("fjord-1") == -1; })) << "and leaves the file";
  EXPECT_EQ(ServerAttempts("fjord-1"), 5);
}

TEST_F(TrackStatsUpload, AnUnreachableBackendPutsTheCountBack) {
  // The backend URL still names the stopped server, so the request fails. The 4 attempts taken for
  // it return on top of the 1 made meanwhile, giving 5.
  server_.reset();
  for (int i = 0; i < 4; ++i) UnsyncedTrackStats::IncrementAttempts("fjord-1");
  UnsyncedTrackStats::UploadAttempts("fjord-1");
  UnsyncedTrackStats::IncrementAttempts("fjord-1");
  ASSERT_TRUE(testkit::Pump([&] { return FileCount("fjord-1") == 5; })) << "the failure is saved";
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("fjord-1"), 5);
}
