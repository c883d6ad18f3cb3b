// The periodic timers as start-up installs them: their intervals in list order, a tick that
// overshoots starts again from 0, a time scale of 0 stops them, and in a race (set up as the game
// sets one up) the daily reward, the career cache and the native-advert check are skipped while
// the boosts, the mission tick and the last-online record go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/ServiceWiring.h"
#include "app/UpdateManager.h"
#include "menus/popups/StoreDailyReward.h"
#include "progression/career/CareerCacheLevelData.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/LastOnline.h"
#include "progression/economy/PlayerBuffs.h"
#include "foundation/time/TimeUtil.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "race/core/GameMode.h"
#include "race/core/GameMode.h"
#include "ads/AdsObjects.h"
#include "progression/missions/MissionManager.h"
#include "shared/FlatRaceTrack.h"
#include "shared/RaceFixture.h"
#include "shared/TempDir.h"
#include "shared/FreshNet.h"

namespace {

using glimra::app::UpdateManager;

class TimerRaceMode : public PlayMode<TimerRaceMode> {
 public:
  void OnBackButton() override {}
};

// Calls of each timer's action since the fixture began.
struct Fired {
  int boosts = 0, missions = 0, dailyReward = 0, careerCache = 0, nativeAds = 0;
  bool operator==(const Fired&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Fired& f) {
  return os << "{boosts " << f.boosts << ", missions " << f.missions << ", daily reward " << f.dailyReward
            << ", career cache " << f.careerCache << ", native ads " << f.nativeAds << "}";
}

class PeriodicTimers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Engine::Reset();
    glimra::app::WireServices();
    MissionManager::instance().SetLogFile((dir_ / "missions.jsonl").string());
    base_ = Now();
    glimra::testkit::FreshNet();
  }
  void TearDown() override {
    engine::Engine::Reset();
    MissionManager::instance().SetLogFile("");
    glimra::testkit::FreshNet();
    engine::Application::SetPersistentDataPath(savedData_);
  }

  Fired Now() const {
    Fired f;
    f.boosts = static_cast<int>(PlayerBuffs::updateCalls());
    f.missions = MissionTicks();
    f.dailyReward = StoreDailyReward::updates();
    f.careerCache = ::CareerCacheLevelData::steps();
    f.nativeAds = Adverts().nativeAdsChecks;
    return f;
  }
  Fired Since() const {
    Fired now = Now();
    return {now.boosts - base_.boosts, now.missions - base_.missions, now.dailyReward - base_.dailyReward,
            now.careerCache - base_.careerCache, now.nativeAds - base_.nativeAds};
  }
  void Rebase() { base_ = Now(); }
  int MissionTicks() const {
    std::ifstream in(dir_ / "missions.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line == R"({"call":"OnScheduledUpdate"})";
    return n;
  }
  // Frames of `seconds` each (0.25 s sums exactly in floats).
  static void Run(int frames, double seconds = 0.25) {
    for (int i = 0; i < frames; ++i) engine::Engine::StepFrame(seconds);
  }

  testkit::TempDir dir_{"updatemanager"};
  std::string savedData_;
  Fired base_;
};

TEST_F(PeriodicTimers, InitInstallsTheSixTimersOnceInOrder) {
  UpdateManager* manager = UpdateManager::instance();
  ASSERT_NE(manager, nullptr);
  manager->Init();
  const auto& timers = manager->updateActionsList();
  ASSERT_EQ(timers.size(), 6u);
  const float intervals[] = {10, 60, 5, 300, 6, 10};
  const bool skippedInRace[] = {false, false, true, false, true, true};
  for (size_t i = 0; i < timers.size(); ++i) {
    EXPECT_EQ(timers[i].updateInterval, intervals[i]) << i;
    EXPECT_EQ(timers[i].disableUpdateDuringRace, skippedInRace[i]) << i;
    EXPECT_EQ(timers[i].timer, 0) << i;
  }
  Run(16);  // 4 s
  manager->Init();
  EXPECT_EQ(manager->updateActionsList().size(), 6u);
  EXPECT_EQ(manager->updateActionsList()[2].timer, 4) << "a second Init restarts nothing";
  Run(4);
  EXPECT_EQ(Since().dailyReward, 1);
}

TEST_F(PeriodicTimers, EachFiresOnItsIntervalOutsideARace) {
  UpdateManager::instance();
  Run(4 * 60 + 1);  // 60.25 s
  EXPECT_EQ(Since(), (Fired{6, 1, 12, 10, 6}));
  EXPECT_FALSE(ZarnNet::Net().didUpdateLastTimeOnline) << "logged out: nothing to record";
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>();
  Run(4 * 240);  // to 300.25 s
  EXPECT_TRUE(ZarnNet::Net().didUpdateLastTimeOnline);
  EXPECT_EQ(Since(), (Fired{30, 5, 60, 50, 30}));
}

TEST_F(PeriodicTimers, AnOvershootIsDroppedNotCarried) {
  UpdateManager::instance();
  // 0.3 s frames: the boosts' 10 s timer reaches 10.2 s on frame 34 and starts from 0; carried
  // over, the 0.2 s would make frame 67 its second tick.
  Run(67, 0.3);
  EXPECT_EQ(Since().boosts, 1);
  Run(1, 0.3);
  EXPECT_EQ(Since().boosts, 2);
}

// The boosts' timer is the real conversion: a boost item bought after start-up turns into buff
// time on the next 10 s tick, measured on the server clock.
TEST_F(PeriodicTimers, TheBoostTimerConvertsBoughtBoostItems) {
  glimra::testkit::FreshUserData();
  for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
  PlayerData().didLoadAll = true;
  ZarnothUtils::TimeUtil::UpdateServerTime(
      ZarnothUtils::DateTime(2024, 5, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc));
  UpdateManager::instance();
  Run(4);  // 1 s
  PlayerData().wallet().AddBoughtItems(PlayerBuffs::xpBoost100ItemId, 2);
  Run(4 * 8);  // 9 s: before the tick
  EXPECT_EQ(PlayerData().wallet().NumItems(PlayerBuffs::xpBoost100ItemId), 2);
  Run(4);  // 10 s
  EXPECT_EQ(PlayerData().wallet().NumItems(PlayerBuffs::xpBoost100ItemId), 0);
  EXPECT_TRUE(PlayerBuffs::HasBattlePassXpBuff100());
  EXPECT_EQ(PlayerData().playerBuffsInfo.data.battlePassXpBoost100EndDate,
            ZarnothUtils::DateTime(2024, 5, 1, 14, 0, 10, 0, ZarnothUtils::DateTimeKind::Utc));
  ZarnothUtils::TimeUtil::ResetState();
  glimra::testkit::FreshUserData();
}

TEST_F(PeriodicTimers, TimeScaleZeroStopsThem) {
  UpdateManager::instance();
  Run(12);  // 3 s
  engine::Time::SetTimeScale(0);
  Run(4 * 120);  // 120 s of real time
  EXPECT_EQ(Since(), Fired{});
  engine::Time::SetTimeScale(1);
  Run(8);  // 5 s of game time in all
  EXPECT_EQ(Since(), (Fired{0, 0, 1, 0, 0}));
}

TEST_F(PeriodicTimers, ARaceSkipsTheDailyRewardTheCareerCacheAndTheAdvertCheck) {
  UpdateManager::instance();
  ZarnNet::Net().credential = std::make_shared<ZarnNet::Credential>();
  Run(12);  // 3 s before the race
  auto race = racetest::MakeRace<TimerRaceMode>(std::make_unique<racetest::FlatTrack>());
  ASSERT_EQ(GameMode::current(), race.mode);
  Run(4 * 300);  // to 303 s
  EXPECT_EQ(Since(), (Fired{30, 5, 0, 0, 0}));
  EXPECT_TRUE(ZarnNet::Net().didUpdateLastTimeOnline) << "the last-online record goes on";

  // Each skipped tick started its timer again, so after the race they fire on the same beat.
  engine::Destroy(&race.mode->gameObject());
  Run(1);  // 303.25 s
  ASSERT_EQ(GameMode::current(), nullptr);
  Rebase();
  Run(4 * 10);  // to 313.25 s
  EXPECT_EQ(Since(), (Fired{1, 0, 2, 2, 1}));
}

}  // namespace
