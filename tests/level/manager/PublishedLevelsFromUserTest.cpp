// A user's published levels fetched page by page from glimra-server on loopback into the
// manager's cached metas, and the random-level fetches that never reach the backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/files/GamePaths.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"
#include "net/endpoints/LevelRecords.h"
#include "net/NetObjects.h"
#include "net/WebRequest.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"
#include "shared/FreshNet.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = GLIMRA_SOURCE_DATA_DIR;

// Reads one JSON value per line and skips empty lines. A file that cannot be opened gives an empty
// list, while a malformed line makes the parser throw.
std::vector<nlohmann::json> ReadLog(const fs::path& p) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Each test fills a database through the publish command, then serves it and fetches through
// LevelManager. The server's request log shows what was really sent, and the manager's
// cachedLevels what was kept.
class PublishedLevelsFromUser : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown still runs after a skip, and finds server_ null, which reset() accepts.
    if (!fs::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "cache");
    engine::Engine::Reset();
    engine::Application::SetContentPath(kData.string());
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dir_ / "cache").string());
    engine::Application::SetBackendUrl("");
    GamePaths::RefreshFixed();
    glimra::testkit::FreshNet();
    LevelEnvironments::RegisterAll();
  }
  void TearDown() override {
    server_.reset();
    engine::Engine::Reset();
    engine::Application::SetBackendUrl("");
  }

  // Writes a small meta of its own and pairs it with the same track data for all levels. The name
  // is "Track " plus the id, so ordering by name is the same as ordering by id.
  bool Publish(const std::string& id, const std::string& creator) {
    const fs::path metaFile = dir_ / (id + ".json");
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // command below reads it.
    std::ofstream(metaFile) << nlohmann::json{
        {"id", id},
        {"name", "Track " + id},
        {"creatorId", creator},
        {"environment", "Sweden"},
        {"laps", 2}}.dump();
    return testkit::RunServerCommand({"--db", db(), "--publish-level", metaFile.string(),
                                      (kData / "Levels" / "Data" / "forest_loop.data.glmx").string()}) == 0;
  }
  void StartServer() {
    server_ = std::make_unique<testkit::ServerProcess>(std::vector<std::string>{}, db());
    // The URL is passed on only once the port shows that the server is up; otherwise the backend
    // URL stays empty.
    ASSERT_GT(server_->port(), 0);
    engine::Application::SetBackendUrl(server_->url());
  }

  static bool Pump(const std::function<bool()>& done) { return testkit::Pump(done, 3000); }

  // Result of one fetch. After it settles, either `answer` is non-null or `failure` holds a value;
  // if neither is set, the pump ran out of frames.
  struct Page {
    LevelManager::UserLevelsPage answer;
    std::optional<ZarnNet::RequestFailure> failure;
    bool settled = false;
  };
  // Fetches one page, always by ascending name. An empty cursor asks for the first page, and the
  // cursor of one answer asks for the next. The callbacks own the result jointly, so a late one
  // does not write to a dead local.
  static Page Fetch(const std::string& user, const std::optional<std::string>& cursor) {
    auto out = std::make_shared<Page>();
    engine::Handle<engine::Component> host(LevelManager::instance());
    LevelManager::FetchPublishedLevelsFromUser(host, user, PublishedLevelOrder::NameAsc, cursor)
        .Then([out](const LevelManager::UserLevelsPage& a) {
          out->answer = a;
          out->settled = true;
        })
        .Fail([out](const ZarnNet::RequestFailure& f) {
          out->failure = f;
          out->settled = true;
        });
    EXPECT_TRUE(Pump([out] { return out->settled; }));
    return *out;
  }

  // Publishing and serving both go through this path, so what is published is what the server
  // finds.
  std::string db() const { return (dir_ / "server.sqlite").string(); }
  // Belongs to the running process, so it may be called only after StartServer().
  fs::path log() const { return server_->requestLog(); }

  testkit::TempDir dir_{"user-levels"};
  std::unique_ptr<testkit::ServerProcess> server_;
};

TEST_F(PublishedLevelsFromUser, AUsersLevelsArriveInPagesOfTwentyFiveAndLandInTheCachedMetas) {
  // 26 levels of one user (one page and one more), one of another user.
  std::vector<std::string> mine;
  // Two digits with a leading zero make text order equal to number order: u7_00 to u7_25. Without
  // the padding u7_10 would sort before u7_2, and `mine` would not match the server's order.
  for (int i = 0; i < 26; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "u7_%02d", i);
    mine.push_back(id);
    ASSERT_TRUE(Publish(id, "u-7"));
  }
  // The other user's level shares the database, so it would show up below if the user filter
  // failed.
  ASSERT_TRUE(Publish("u8_only", "u-8"));
  StartServer();

  const Page first = Fetch("u-7", std::nullopt);
  ASSERT_FALSE(first.failure) << first.failure->errorMessage;
  ASSERT_NE(first.answer, nullptr);
  ASSERT_EQ(first.answer->levels.size(), 25u);
  // A cursor means more levels follow: 26 less this page of 25 leaves one. The last page is
  // recognised by having none.
  ASSERT_TRUE(first.answer->cursor.has_value());
  const Page last = Fetch("u-7", first.answer->cursor);
  ASSERT_NE(last.answer, nullptr);
  ASSERT_EQ(last.answer->levels.size(), 1u);
  EXPECT_FALSE(last.answer->cursor.has_value());

  // Both pages together are the user's levels by name, each once.
  std::vector<std::string> received;
  for (const auto* page : {&first, &last})
    for (const auto& l : page->answer->levels) received.push_back(l.id);
  // Comparing whole lists checks the order as well as the content, so a level repeated or lost at
  // the page boundary fails here.
  EXPECT_EQ(received, mine);

  auto* manager = LevelManager::instance();
  // 25 + 1: the second page is added to the cached metas of the first instead of replacing them.
  EXPECT_EQ(manager->cachedLevels.size(), 26u);
  EXPECT_EQ(manager->cachedLevels.count("u8_only"), 0u);
  for (const auto& id : mine) {
    SCOPED_TRACE(id);
    const auto meta = LevelManager::GetCachedLevelMeta(id);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->id.value_or(""), id);
    EXPECT_EQ(meta->name.value_or(""), "Track " + id);
    EXPECT_EQ(meta->creatorId.value_or(""), "u-7");
    EXPECT_EQ(meta->environment.value_or(""), "Sweden");
  }

  // What went over the wire: the user, the order by name and the client's page size.
  const auto requests = ReadLog(log());
  // Exactly one request per page, so looking up the 26 cached metas above caused no traffic of its
  // own.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["path"], "glimra/getpublishedlevelsfromuser");
  EXPECT_EQ(requests[0]["data"]["userId"], "u-7");
  EXPECT_EQ(requests[0]["data"]["order"], "NameAsc");
  EXPECT_EQ(requests[0]["data"]["pageSize"], 25);
  // The first request sends the cursor key with a null value. The key has to be present, because
  // indexing constant JSON with a missing key is not allowed.
  EXPECT_TRUE(requests[0]["data"]["cursor"].is_null());
  EXPECT_EQ(requests[1]["data"]["cursor"], *first.answer->cursor);
}

TEST_F(PublishedLevelsFromUser, ARefusedRequestFailsWithTheBackendsFailureAndCachesNothing) {
  ASSERT_TRUE(Publish("u7_a", "u-7"));
  StartServer();
  const Page refused = Fetch("", std::nullopt);  // nobody signed in to stand for an empty id
  ASSERT_TRUE(refused.failure);
  EXPECT_EQ(refused.failure->result, ZarnNet::ResponseStatus::WRONG_PARAMETERS);
  // A level does exist in the database, so an empty cache means the refusal left nothing behind,
  // not that there was nothing to find.
  EXPECT_TRUE(LevelManager::instance()->cachedLevels.empty());
}

TEST_F(PublishedLevelsFromUser, TheRandomLevelFetchesFailAsSwitchedOffWithoutTraffic) {
  ASSERT_TRUE(Publish("u7_a", "u-7"));
  StartServer();
  ASSERT_NE(Fetch("u-7", std::nullopt).answer, nullptr);  // the log shows real requests
  // Taken after one real fetch, so the count is known to move when a request goes out and an
  // unchanged count later means something.
  const auto before = ReadLog(log()).size();
  // A copy of the container, so later changes to the manager's own would show in the comparison at
  // the end.
  const auto cached = LevelManager::instance()->cachedLevels;

  engine::Handle<engine::Component> host(LevelManager::instance());
  struct Outcome {
    std::optional<ZarnNet::RequestFailure> failure;
    bool resolved = false;
  };
  // Sized up front because the callbacks keep references to the elements; growing the vector
  // afterwards would leave them dangling.
  std::vector<Outcome> outcomes(2);
  // Records how a promise ends without waiting for it, so both fetches can be started before any
  // frame runs.
  auto watch = [](Outcome& o, Tessolt::Promise<LevelManager::MetaRef> p) {
    p.Then([&o](const LevelManager::MetaRef&) { o.resolved = true; }).Fail([&o](const ZarnNet::RequestFailure& f) {
      o.failure = f;
    });
  };
  watch(outcomes[0], LevelManager::FetchRandomPublishedLevel(host));
  watch(outcomes[1], LevelManager::FetchRandomLevelFromPack(host, "pack_1", "u7_a"));
  // Checked before a frame is stepped, so a transfer begun directly by the calls would be seen.
  // The same check after the step covers one begun later.
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
  // A single frame has to be enough to deliver both rejections, since nothing is waited for.
  engine::Engine::StepFrame();
  for (const auto& o : outcomes) {
    EXPECT_FALSE(o.resolved);
    ASSERT_TRUE(o.failure);
    EXPECT_EQ(o.failure->result, ZarnNet::ResponseStatus::FAILED);
    EXPECT_EQ(o.failure->errorMessage, "Zarnnet requests are disabled in Glimra.");
  }
  EXPECT_EQ(ZarnNet::WebRequest::ActiveTransfers(), 0);
  EXPECT_EQ(ReadLog(log()).size(), before);
  EXPECT_EQ(LevelManager::instance()->cachedLevels, cached);
}

}  // namespace
