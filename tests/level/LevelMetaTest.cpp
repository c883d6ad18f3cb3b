// Level metas: display names, copying from a level, cache paths and eviction, the JSON keys; lap
// and finish lines; level lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "foundation/files/GamePaths.h"
#include "level/LevelData.h"
#include "level/LevelList.h"
#include "level/LevelMeta.h"
#include "level/UnsyncedTrackStats.h"
#include "level/manager/LevelEndpoints.h"
#include "level/manager/LevelManager.h"
#include "level/manager/LevelMetaJson.h"
#include "level/TrackTestUtil.h"
#include "shared/TempDir.h"
#include "shared/FreshLevel.h"

using tracktest::Polyline;

namespace {

class LevelMetaFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshLevel();
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dir_ / "tmp").string());
    // The cache folders are fixed on first use of the paths: fix them again inside this
    // test's folder.
    GamePaths::RefreshFixed();
    folder_ = GamePaths::cachedLevelData().dir;
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    glimra::testkit::FreshLevel();
    engine::Engine::Reset();
  }
  void Touch(const std::string& name) { std::ofstream(std::filesystem::path(folder_) / name) << "x"; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(std::filesystem::path(folder_) / name); }
  testkit::TempDir dir_{"levelmeta"};
  std::string folder_;
};

LevelMeta WithId(const std::string& id) {
  LevelMeta m;
  m.id = id;
  return m;
}

}  // namespace

TEST(LevelMeta, DisplayNameDropsTheMarkers) {
  LevelMeta m;
  EXPECT_EQ(m.GetDisplayName(), "");
  m.name = "Hill_easy_ Run";
  EXPECT_EQ(m.GetDisplayName(), "Hill Run");
  m.name = "_hard_Drop_easy_s_hard_";
  EXPECT_EQ(m.GetDisplayName(), "Drops");
  EXPECT_EQ(m.environment, "Forest");
  EXPECT_EQ(m.environmentVariation, "default");
  EXPECT_EQ(m.environmentAsEnum(), LevelEnvironmentType::Forest);
  m.environment = "sWEDEN";
  EXPECT_EQ(m.environmentAsEnum(), LevelEnvironmentType::Sweden);
  m.environment = "Moon";
  EXPECT_EQ(m.environmentAsEnum(), LevelEnvironmentTypeMethods::defaultEnvironmentType);
  m.environment.reset();
  EXPECT_EQ(m.environmentAsEnum(), LevelEnvironmentTypeMethods::defaultEnvironmentType);
  EXPECT_EQ(m.cachedDefaultDuration(), 600);
  EXPECT_EQ(m.fileLimit(), 30);
}

TEST_F(LevelMetaFiles, CopyFromLevelTierAttemptsAndDates) {
  ZarnNet::API::PublishedLevel p;
  p.id = "lvl";
  p.name = "Lake";
  p.targetSnowmobileTier = 0;
  p.globalAttempts = 5;
  p.playerAttempts = 7;
  p.uploaded = 86400000;  // 1970-01-02 UTC
  UnsyncedTrackStats::IncrementAttempts("lvl");
  UnsyncedTrackStats::IncrementAttempts("lvl");
  LevelMeta m(p);
  EXPECT_EQ(m.targetSnowmobileTier, 1);
  EXPECT_EQ(m.playerAttempts, 9);
  EXPECT_EQ(m.globalAttempts, 9) << "7 and 9, then global raised to the player's count";
  EXPECT_EQ(m.uploaded.ToUniversalTime().Ticks(), ZarnothUtils::DateTime::UnixEpochTicks + 86400LL * 10000000);
  EXPECT_EQ(m.name, "Lake");
  p.targetSnowmobileTier = 3;
  p.uploaded = INT64_MAX;
  m.CopyFromLevel(p);
  EXPECT_EQ(m.targetSnowmobileTier, 3);
  EXPECT_EQ(m.uploaded.Ticks(), 0) << "a time no date can hold";
}

TEST_F(LevelMetaFiles, CachePathsUseTheSafeId) {
  const LevelMeta m = WithId("abc");
  EXPECT_EQ(m.cachedPath().filename, "abc.meta.glmx");
  EXPECT_EQ(m.localPath().filename, "abc");
  const LevelMeta evil = WithId("../../etc/passwd");
  EXPECT_EQ(evil.cachedPath().dir, m.cachedPath().dir);
  EXPECT_EQ(evil.cachedPath().filename->find('/'), std::string::npos);
  EXPECT_TRUE(m.IsCacheValid(WithId("abc")));
  EXPECT_FALSE(m.IsCacheValid(WithId("abd")));
}

TEST_F(LevelMetaFiles, EvictingAMetaAlsoDeletesItsLevelDataFile) {
  Touch("old.meta.glmx");
  Touch("old.data.glmx");
  Touch("keep.data.glmx");
  LevelMeta m = WithId("new");
  m.Collect((std::filesystem::path(folder_) / "old.meta.glmx").string());
  EXPECT_FALSE(Exists("old.meta.glmx"));
  EXPECT_FALSE(Exists("old.data.glmx"));
  EXPECT_TRUE(Exists("keep.data.glmx"));
}

TEST_F(LevelMetaFiles, TheFolderKeepsAtMostThirtyLevels) {
  for (int i = 0; i < 31; ++i) {
    Touch("l" + std::to_string(i) + ".meta.glmx");
    Touch("l" + std::to_string(i) + ".data.glmx");
  }
  WithId("next").Collect(1);
  int metas = 0, datas = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) {
    const std::string n = e.path().filename().string();
    if (n.ends_with(".meta.glmx")) {
      ++metas;
      EXPECT_TRUE(Exists(n.substr(0, n.size() - 10) + ".data.glmx")) << n << " lost its level data";
    }
    datas += n.ends_with(".data.glmx");
  }
  EXPECT_EQ(metas, 29) << "room for the one about to be stored";
  EXPECT_EQ(datas, 29) << "each evicted meta takes its level data along";
}

TEST_F(LevelMetaFiles, JsonHasTheTwentyFourKeysAndReadsBack) {
  LevelMeta m = WithId("x");
  m.name = "N";
  m.isLiked = true;
  m.progress = LevelProgress::Silver;
  ZarnothUtils::Json j = m;
  EXPECT_EQ(j.size(), 24u);
  EXPECT_EQ(j.begin().key(), "updated");
  const LevelMeta back = j.get<LevelMeta>();
  EXPECT_EQ(back.id, "x");
  EXPECT_EQ(back.isLiked, true);
  EXPECT_EQ(back.progress, LevelProgress::Silver);
}

TEST(LevelDataLines, LapAndFinishLinePositions) {
  LevelData level(std::make_shared<LevelMeta>());
  level.trackData->points = Polyline({{0, 0}, {200, 0}});
  level.trackData->startPoints = Polyline({{0, 0}, {100, 0}});
  EXPECT_EQ(level.startLinePosition(), 100);
  EXPECT_EQ(level.GetNextLapLinePositionX(-1), 100);
  EXPECT_EQ(level.GetNextLapLinePositionX(0), 295);
  EXPECT_EQ(level.finishLineWorldPosition(), 295);
  EXPECT_EQ(level.finishLinePosition(), 195);
  EXPECT_EQ(level.GetPreviousLapLinePositionX(0), 95);
  level.trackData->laps = 3;
  EXPECT_EQ(level.GetNextLapLinePositionX(1), 100 + 400 - 5);
  EXPECT_EQ(level.finishLineWorldPosition(), 100 + 600 - 5);

  LevelMeta a, b;
  a.name = "Same";
  b.name = "Same";
  EXPECT_EQ(LevelData(std::make_shared<LevelMeta>(a)).seed(), LevelData(std::make_shared<LevelMeta>(b)).seed());
  b.name = "Other";
  EXPECT_NE(LevelData(std::make_shared<LevelMeta>(a)).seed(), LevelData(std::make_shared<LevelMeta>(b)).seed());

  const LevelData copy(level);
  EXPECT_EQ(copy.meta, level.meta);
  EXPECT_NE(copy.trackData.get(), level.trackData.get());
}

namespace {
class OnePageList : public LevelList<OnePageList> {
 protected:
  void OnRefresh(const Listener&, Tessolt::Deferred<std::shared_ptr<OnePageList>> d) override {
    ++refreshes;
    d.Resolve(std::static_pointer_cast<OnePageList>(shared_from_this()));
  }
  void OnLoadMore(const Listener&, Tessolt::Deferred<std::shared_ptr<OnePageList>> d) override {
    ++loads;
    d.Resolve(std::static_pointer_cast<OnePageList>(shared_from_this()));
  }

 public:
  int refreshes = 0, loads = 0;
};
}  // namespace

TEST(LevelList, LoadMoreWithoutACursorResolvesNextFrameWithTheSameList) {
  engine::Engine::Reset();
  auto go = engine::GameObject::Create("menu");
  engine::Handle<engine::Component> listener(go->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  auto list = std::make_shared<OnePageList>();
  list->levelMetas.push_back(std::make_shared<LevelMeta>());
  std::shared_ptr<OnePageList> got;
  list->LoadMore(listener).Then([&](const std::shared_ptr<OnePageList>& l) { got = l; });
  EXPECT_FALSE(got) << "not before the next frame";
  engine::Engine::StepFrames(2);
  EXPECT_EQ(got, list);
  EXPECT_EQ(list->loads, 0);
  list->cursor = "page2";
  list->LoadMore(listener);
  EXPECT_EQ(list->loads, 1);
  list->Refresh(listener);
  EXPECT_EQ(list->refreshes, 1);
  engine::Engine::Reset();
}

TEST(LevelMeta, CountsAreWholeNumbersWithinTheirTypes) {
  const struct {
    const char* json;
    bool read;
  } cases[] = {
      {R"({"id": "a", "ratingVotes": 9223372036854775807, "laps": 2147483647})", true},
      {R"({"id": "a", "ratingVotes": 6.6e112})", false},  // beyond int64: converting it is undefined
      {R"({"id": "a", "ratingVotes": 9223372036854775808})", false},
      {R"({"id": "a", "laps": 2147483648})", false},
      {R"({"id": "a", "laps": 2.5})", false},
      {R"({"id": "a", "globalAttempts": "5"})", false},
  };
  for (const auto& c : cases) {
    for (bool ordered : {false, true}) {
      bool read = true;
      try {
        if (ordered)
          (void)LevelMetaJson::Read(nlohmann::ordered_json::parse(c.json));
        else
          (void)LevelMetaJson::Read(nlohmann::json::parse(c.json));
      } catch (const std::exception&) {
        read = false;
      }
      EXPECT_EQ(read, c.read) << c.json;
    }
  }
}
