// A zone's track pack from glimra-server on loopback: the list and metas fetched, the zone's
// record fitted, the disk cache written; the 120 s throttle, a failed request asking again at
// once, shipped packs never asked for; then the background cache downloading a level of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/files/GamePaths.h"
#include "level/LevelMeta.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"
#include "net/NetObjects.h"
#include "progression/career/CareerCacheLevelData.h"
#include "progression/career/CareerFixture.h"
#include "progression/career/CareerTrackDataManager.h"
#include "shared/Pump.h"
#include "shared/ServerProcess.h"
#include "shared/FreshNet.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = GLIMRA_SOURCE_DATA_DIR;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ZoneFetch : public careertest::CareerFixture {
 protected:
  void SetUp() override {
    if (!fs::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
    engine::Engine::Reset();
    fs::create_directories(dir_ / "data");
    engine::Application::SetContentPath(kData.string());
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    GamePaths::RefreshFixed();
    glimra::testkit::FreshNet();
    LevelEnvironments::RegisterAll();
    CareerFixture::SetUp();
    // Zone 3's pack: two built-in levels under other ids, published as a folder.
    const fs::path folder = dir_ / "career-server";
    fs::create_directories(folder / "Levels" / "Meta");
    fs::create_directories(folder / "Levels" / "Data");
    for (auto [builtIn, id] : {std::pair{"forest_loop", "z3_loop"}, std::pair{"norway_fjord", "z3_fjord"}}) {
      std::string text = ReadText(kData / "Levels" / "Meta" / (std::string(builtIn) + ".meta.glmx"));
      if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
      auto meta = nlohmann::json::parse(text);
      meta["id"] = id;
      std::ofstream(folder / "Levels" / "Meta" / (std::string(id) + ".meta.glmx")) << meta.dump();
      fs::copy_file(kData / "Levels" / "Data" / (std::string(builtIn) + ".data.glmx"),
                    folder / "Levels" / "Data" / (std::string(id) + ".data.glmx"));
    }
    std::ofstream(folder / "zones_level_ids.json") << R"({"career3_v3":["z3_loop","z3_fjord"]})";
    db_ = (dir_ / "server.sqlite").string();
    ASSERT_EQ(testkit::RunServerCommand({"--db", db_, "--publish-career", folder.string()}), 0);
    server_ = std::make_unique<testkit::ServerProcess>(std::vector<std::string>{}, db_);
    ASSERT_GT(server_->port(), 0);
    engine::Application::SetBackendUrl(server_->url());
  }
  void TearDown() override {
    server_.reset();
    engine::Application::SetBackendUrl("");
    CareerFixture::TearDown();
    engine::Engine::Reset();
  }

  int PackRequests() const {
    std::ifstream in(server_->requestLog());
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find("glimra/getlevelpack") != std::string::npos;
    return n;
  }
  struct Outcome {
    bool settled = false, ok = false;
    size_t metas = 0;
  };
  Outcome Fetch(int32_t zone) {
    auto out = std::make_shared<Outcome>();
    engine::Handle<engine::Component> host(LevelManager::instance());
    auto fetch = CareerTrackDataManager::DownloadLevelMetasAndInitializeZoneProgress(host, zone, true);
    fetch.Then([out](const CareerTrackDataManager::MetaMap& metas) {
      out->ok = true;
      out->metas = metas.size();
      out->settled = true;
    });
    fetch.Fail([out] { out->settled = true; });
    EXPECT_TRUE(testkit::Pump([out] { return out->settled; }, 3000));
    return *out;
  }

  testkit::TempDir dir_{"career-zone-fetch"};
  std::string db_;
  std::unique_ptr<testkit::ServerProcess> server_;
};

TEST_F(ZoneFetch, ListMetasProgressCacheThrottleAndTheBackgroundDownload) {
  CareerTrackDataManager::SetBundled({{"career1_v6", {"forest_loop"}}});
  const Outcome first = Fetch(3);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.metas, 2u);
  EXPECT_EQ(PackRequests(), 1);
  EXPECT_EQ(CareerManager::GetZoneNumTracks(3), 2);
  EXPECT_EQ(CareerTrackDataManager::GetCachedLevelId(3, 2), "z3_fjord");
  auto& zone3 = PlayerData().careerZoneProgress[2].data;
  EXPECT_EQ(zone3.numTracksInZone, 2);
  EXPECT_EQ(zone3.trackProgress.size(), 2u);
  EXPECT_EQ(ReadText(GamePaths::cachedTrackPacks().unsafePath()), R"({"career3_v3":["z3_loop","z3_fjord"]})");
  ASSERT_TRUE(CareerManager::zoneRewardsFirstTime()[3]) << "the reward tables were reloaded";

  // Within 120 s the list is local; a shipped pack is never asked for.
  EXPECT_TRUE(Fetch(3).ok);
  EXPECT_TRUE(Fetch(1).ok);
  EXPECT_EQ(PackRequests(), 1);
  // A pack the server does not know: no list anywhere, a failure, and the next call asks again.
  EXPECT_FALSE(Fetch(4).ok);
  EXPECT_FALSE(Fetch(4).ok);
  EXPECT_EQ(PackRequests(), 3);

  // The background cache: zone 3 is reachable once zone 2 is owned; one level at a time.
  PlayerData().walletGeneralItems.isLoaded = true;
  OwnZone(1);
  OwnZone(2);
  engine::Handle<engine::Component> host(LevelManager::instance());
  const fs::path cache(GamePaths::cachedLevelData().dir);
  CareerCacheLevelData::DownloadAndCacheLevelData(host);
  EXPECT_TRUE(CareerCacheLevelData::isDownloading());
  CareerCacheLevelData::DownloadAndCacheLevelData(host);  // one in flight: nothing more
  ASSERT_TRUE(testkit::Pump([] { return !CareerCacheLevelData::isDownloading(); }, 3000));
  EXPECT_TRUE(fs::exists(cache / "z3_loop.data.glmx"));
  EXPECT_FALSE(fs::exists(cache / "z3_fjord.data.glmx"));
  EXPECT_FALSE(fs::exists(cache / "z3_loop_downloading.data.glmx"));
  EXPECT_EQ(CareerCacheLevelData::failCounter(), 0);
  // The downloaded file reads as the level it is.
  bool read = false;
  LevelManager::LoadLevelData(host, "z3_loop").Then([&](const LevelDataRef& data) { read = data != nullptr; });
  EXPECT_TRUE(testkit::Pump([&] { return read; }, 3000));
}

TEST_F(ZoneFetch, ALevelThatFailedIsLeftAndTheNextOneIsCached) {
  ASSERT_TRUE(Fetch(3).ok);
  // A level the client knows but the server cannot give, listed first.
  auto gone = std::make_shared<LevelMeta>(*LevelManager::GetCachedLevelMeta("z3_loop"));
  gone->id = "z3_gone";
  LevelManager::instance()->cachedLevels["z3_gone"] = gone;
  CareerTrackDataManager::SetFetched({{"career3_v3", {"z3_gone", "z3_loop", "z3_fjord"}}});
  PlayerData().walletGeneralItems.isLoaded = true;
  OwnZone(1);
  OwnZone(2);
  engine::Handle<engine::Component> host(LevelManager::instance());
  const fs::path cache(GamePaths::cachedLevelData().dir);
  // The update manager's steps, one a frame here: after the failure's wait the next level comes.
  ASSERT_TRUE(testkit::Pump(
      [&] {
        CareerCacheLevelData::DownloadAndCacheLevelData(host);
        return fs::exists(cache / "z3_fjord.data.glmx");
      },
      6000));
  EXPECT_TRUE(fs::exists(cache / "z3_loop.data.glmx"));
  EXPECT_FALSE(fs::exists(cache / "z3_gone.data.glmx"));
  EXPECT_EQ(CareerCacheLevelData::failedLevels(), std::set<std::string>{"z3_gone"});
}

}  // namespace
