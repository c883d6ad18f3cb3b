// Levels from glimra-server on loopback: the meta through the meta cache file, the level file
// downloaded into the level cache, and the level built headless; then the same level again
// from the caches alone, expired metas, and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/files/GamePaths.h"
#include "foundation/time/DateTime.h"
#include "level/LevelServices.h"
#include "level/builder/Level.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"
#include "net/NetObjects.h"
#include "net/WebRequest.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"
#include "shared/FreshLevel.h"
#include "shared/FreshNet.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = GLIMRA_SOURCE_DATA_DIR;

// Binary mode keeps the bytes as they are on disk, so a byte offset into the returned string is an
// offset into the file. A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A glimra-server database with published levels, and the server serving it as a child process.
class LevelServer {
 public:
  // Only stores paths: no process runs until Start(). Publish() and the served process are given
  // the same database file, which is how published levels reach the server.
  explicit LevelServer(const fs::path& dir) : dir_(dir), db_((dir / "server.sqlite").string()) {}
  ~LevelServer() { Stop(); }

  // Publishes a built-in level's file under another id and name; true when the server took it.
  bool Publish(const std::string& builtIn, const std::string& id, const std::string& name,
               const fs::path& dataFile = {}) {
    std::string text = ReadText(kData / "Levels" / "Meta" / (builtIn + ".meta.glmx"));
    // Drops a leading UTF-8 byte order mark, which is three bytes long. Searching backwards from
    // position 0 can only match at the very start, so the same bytes further in are left alone.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    auto meta = nlohmann::json::parse(text);
    // Just the id and name are replaced. Everything else, such as the environment, stays as the
    // built-in level has it, so a test can still expect the original's values there.
    meta["id"] = id;
    meta["name"] = name;
    const fs::path metaFile = dir_ / (id + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the server command below reads the file.
    std::ofstream(metaFile) << meta.dump();
    const fs::path data = dataFile.empty() ? kData / "Levels" / "Data" / (builtIn + ".data.glmx") : dataFile;
    return testkit::RunServerCommand({"--db", db_, "--publish-level", metaFile.string(), data.string()}) == 0;
  }
  // A positive port is the sign that the server came up. url() has something to return only after
  // this has created the process.
  bool Start() {
    process_ = std::make_unique<testkit::ServerProcess>(std::vector<std::string>{}, db_);
    return process_->port() > 0;
  }
  // Destroys the process object; url() answers with an empty string from then on.
  void Stop() { process_.reset(); }
  std::string url() const { return process_ ? process_->url() : std::string(); }

 private:
  fs::path dir_;
  std::string db_;
  std::unique_ptr<testkit::ServerProcess> process_;
};

// Added to the real time by ShiftedNow. One second is 10,000,000 ticks, so a test moves the clock
// forward by writing seconds times that number.
int64_t clockOffsetTicks = 0;
// Takes itself out as the time source while it reads the real clock, because UtcNow() would
// otherwise call back into this function without end, then puts itself back for the next caller.
ZarnothUtils::DateTime ShiftedNow() {
  ZarnothUtils::DateTime::SetUtcNowSource(nullptr);
  const auto now = ZarnothUtils::DateTime::UtcNow();
  ZarnothUtils::DateTime::SetUtcNowSource(&ShiftedNow);
  return ZarnothUtils::DateTime(now.Ticks() + clockOffsetTicks, ZarnothUtils::DateTimeKind::Utc);
}

// Gives each test its own data, cache and server folders and a fresh engine. A test publishes
// levels, starts the server, loads through LevelManager and pumps frames until the promise
// settles. The client counts as offline while the backend URL is empty.
class LevelDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp here and the test body does not run, but TearDown still does. It
    // copes with server_ being null then, since resetting an empty pointer does nothing.
    if (!fs::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "cache");
    fs::create_directories(dir_ / "server");
    engine::Engine::Reset();
    engine::Application::SetContentPath(kData.string());
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dir_ / "cache").string());
    engine::Application::SetBackendUrl("");
    // Comes after the application paths have been pointed at this test's folders.
    GamePaths::RefreshFixed();
    glimra::testkit::FreshNet();
    LevelEnvironments::RegisterAll();
    server_ = std::make_unique<LevelServer>(dir_ / "server");
    clockOffsetTicks = 0;
    // With the offset at 0 the shifted clock equals the real one, so tests that never touch the
    // offset see normal time.
    ZarnothUtils::DateTime::SetUtcNowSource(&ShiftedNow);
  }
  void TearDown() override {
    // The time source is global, so it is removed here to keep a shifted clock from reaching later
    // tests.
    ZarnothUtils::DateTime::SetUtcNowSource(nullptr);
    server_.reset();
    engine::Engine::Reset();
    engine::Application::SetBackendUrl("");
  }

  void StartServer() {
    ASSERT_TRUE(server_->Start());
    // The URL can only be read after Start(), as it is empty while there is no process.
    engine::Application::SetBackendUrl(server_->url());
  }
  void StopServer() {
    server_->Stop();
    engine::Application::SetBackendUrl("");
  }

  // Frames enough for a download and a headless level build.
  static bool Pump(const std::function<bool()>& done) { return testkit::Pump(done, 3000); }

  // What a load ended with. `settled` tells a finished load from one that ran out of frames;
  // `error` stays empty when the rejection carried something other than a string.
  struct Outcome {
    LevelDataRef data;
    std::string error;
    bool settled = false;
  };
  // Runs a load to its end and returns a copy of the result. The callbacks share ownership of the
  // outcome, so one that fires after the pump has given up still writes to live memory.
  static Outcome LoadData(const std::string& id) {
    auto out = std::make_shared<Outcome>();
    engine::Handle<engine::Component> host(LevelManager::instance());
    LevelManager::LoadLevelData(host, id)
        .Then([out](const LevelDataRef& d) {
          out->data = d;
          out->settled = true;
        })
        .Fail([out](const Tessolt::Value& r) {
          // The pointer form of any_cast gives null for another type instead of throwing.
          if (const auto* s = std::any_cast<std::string>(&r)) out->error = *s;
          out->settled = true;
        });
    EXPECT_TRUE(Pump([out] { return out->settled; })) << id;
    return *out;
  }
  // Works in two stages: LoadLevel hands over the level object, then Build fills it, and each is
  // stepped until its promise resolves. Returns null if either stage does not finish. The data is
  // dereferenced at once, so callers check it for null first.
  static Level* Build(const LevelDataRef& data) {
    Level* level = nullptr;
    bool loaded = false;
    LevelManager::LoadLevel(*data, nullptr).Then([&](Level* l) {
      level = l;
      loaded = true;
    });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return loaded; }, 10));
    if (!level) return nullptr;
    bool built = false;
    level->Build(*data, true, true).Then([&] { built = true; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return built; }, 400));
    return built ? level : nullptr;
  }
  static fs::path CacheFile(const std::string& name) { return fs::path(GamePaths::cachedLevelData().dir) / name; }

  // Declared before server_ and therefore destroyed after it, so the server is gone before the
  // folder object that its database lies in.
  testkit::TempDir dir_{"level-download"};
  std::unique_ptr<LevelServer> server_;
};

TEST_F(LevelDownload, DownloadedLevelBuildsAndLoadsAgainFromTheCachesOffline) {
  ASSERT_TRUE(server_->Publish("norway_fjord", "pub_fjord", "Published Fjord"));
  StartServer();
  const Outcome first = LoadData("pub_fjord");
  ASSERT_NE(first.data, nullptr) << first.error;
  EXPECT_EQ(first.data->meta->name.value_or(""), "Published Fjord");
  EXPECT_EQ(first.data->meta->environment.value_or(""), "Norway");
  EXPECT_TRUE(fs::exists(CacheFile("pub_fjord.meta.glmx")));
  EXPECT_TRUE(fs::exists(CacheFile("pub_fjord.data.glmx")));

  Level* level = Build(first.data);
  ASSERT_NE(level, nullptr);
  const TrackData& t = *level->levelData->trackData;
  // One height sample every 0.2 units, rounded up, plus one for the starting point. A length of
  // 100.1 gives 100.1 / 0.2 = 500.5, rounded up to 501, so 502 samples.
  EXPECT_EQ(level->heightMap.count, static_cast<int>(std::ceil(t.totalTrackLength() / 0.2f)) + 1);
  EXPECT_EQ(static_cast<int>(level->lapLines.size()), t.laps);
  EXPECT_NE(level->endgateCollider(), nullptr);
  EXPECT_EQ(LevelRun().loadedLevelAssets.back(), "Environment/Norway");
  // Copied as a plain number because `t` refers into level data from before the engine reset
  // below.
  const float length = t.totalTrackLength();

  // Without the server and with a fresh manager: the meta file is fresh and the level file kept.
  StopServer();
  engine::Engine::Reset();
  const Outcome again = LoadData("pub_fjord");
  ASSERT_NE(again.data, nullptr) << again.error;
  EXPECT_EQ(again.data->meta->name.value_or(""), "Published Fjord");
  Level* rebuilt = Build(again.data);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_FLOAT_EQ(rebuilt->levelData->trackData->totalTrackLength(), length);
}

TEST_F(LevelDownload, AnExpiredMetaIsRefreshedWhenTheServerAnswersAndKeptWhenItDoesNot) {
  ASSERT_TRUE(server_->Publish("forest_loop", "pub_loop", "Loop"));
  StartServer();
  ASSERT_NE(LoadData("pub_loop").data, nullptr);
  // Publishes again under the same id while the cache still holds the first name, so the name
  // alone shows whether a later answer came from the cache or from the server.
  ASSERT_TRUE(server_->Publish("forest_loop", "pub_loop", "Loop Renamed"));

  struct Step {
    int64_t secondsLater;
    bool online;
    const char* name;
  };
  // 600 s is still fresh; after that the server's record wins, or the stale one stays.
  const std::vector<Step> steps = {{599, true, "Loop"}, {700, false, "Loop"}, {700, true, "Loop Renamed"}};
  // The order matters: the online step after expiry replaces the cached name, so the offline one
  // has to run before it. It also shows that a failed refresh does not renew the file's age, since
  // the third step, at the same 700 s, would then still answer "Loop".
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.secondsLater) + (s.online ? " online" : " offline"));
    // The offset counts from the real time, not from the previous step: 599 s becomes
    // 5,990,000,000 ticks.
    clockOffsetTicks = s.secondsLater * 10'000'000;
    // Drops the manager with its metas in memory, so the answer has to come from the cache file or
    // the server.
    engine::Engine::Reset();
    engine::Application::SetBackendUrl(s.online ? server_->url() : "");
    engine::Handle<engine::Component> host(LevelManager::instance());
    std::shared_ptr<LevelMeta> meta;
    std::string error;
    bool settled = false;
    LevelManager::LoadLevelMeta(host, "pub_loop")
        .Then([&](const std::shared_ptr<LevelMeta>& m) {
          meta = m;
          settled = true;
        })
        .Fail([&](const Tessolt::Value&) { settled = true; });
    ASSERT_TRUE(Pump([&] { return settled; }));
    // A rejection also settles the wait but leaves `meta` null, so it is caught here. Offline with
    // an expired file must therefore still resolve.
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->name.value_or(""), s.name);
    // Compares pointers: the manager must keep the very object it handed out, not an equal copy.
    EXPECT_EQ(LevelManager::GetCachedLevelMeta("pub_loop"), meta);
  }
}

TEST_F(LevelDownload, UnknownAndDamagedLevelsFailWithTheirReasonAndLeaveNoCacheFile) {
  // A file the server takes (its header and track bounds are right) but the level reader
  // refuses: the first point's material (at byte 84) is none the game knows.
  std::string broken = ReadText(kData / "Levels" / "Data" / "forest_loop.data.glmx");
  broken[84] = 9;
  std::ofstream(dir_ / "broken.data.glmx", std::ios::binary) << broken;
  ASSERT_TRUE(server_->Publish("forest_loop", "pub_broken", "Broken", dir_ / "broken.data.glmx"));
  StartServer();
  // Sets a recognisable text for connection failures, so the checks below can tell a failed
  // transfer from a refusal by the server or the reader.
  LevelServices::Edit([](LevelServices& s) { s.connectionErrorText = [] { return std::string("Connection error"); }; });

  const Outcome unknown = LoadData("pub_missing");
  EXPECT_EQ(unknown.data, nullptr);
  EXPECT_EQ(unknown.error, "No published level with id pub_missing");
  EXPECT_FALSE(fs::exists(CacheFile("pub_missing.meta.glmx")));

  const Outcome damaged = LoadData("pub_broken");
  EXPECT_EQ(damaged.data, nullptr);
  // The reader's exact wording is left open. It is enough that there is a reason and that it is
  // not the connection text, which means the file arrived and was then refused.
  EXPECT_FALSE(damaged.error.empty());
  EXPECT_NE(damaged.error, "Connection error");
  // A damaged file left in the cache would be picked up again by the next load.
  EXPECT_FALSE(fs::exists(CacheFile("pub_broken.data.glmx")));

  // A meta whose level file the server no longer has: the download's own failure text.
  StopServer();
  engine::Engine::Reset();
  engine::Application::SetBackendUrl("");
  // Passing a meta directly skips the meta lookup, so the only step left that can fail is the
  // level file's download. The id is all that is filled in.
  auto meta = std::make_shared<LevelMeta>();
  meta->id = "pub_gone";
  engine::Handle<engine::Component> host(LevelManager::instance());
  std::string error;
  bool settled = false;
  // No success handler is attached: if the load resolved, `settled` would stay false and the pump
  // below would run out and fail the test.
  LevelManager::LoadLevelData(host, meta).Fail([&](const Tessolt::Value& r) {
    if (const auto* s = std::any_cast<std::string>(&r)) error = *s;
    settled = true;
  });
  ASSERT_TRUE(Pump([&] { return settled; }));
  EXPECT_EQ(error, "Connection error");
  // TearDown does not touch this hook, so the test clears it itself.
  LevelServices::Edit([](LevelServices& s) { s.connectionErrorText = {}; });
}

}  // namespace
