/*
 * Gives each test a clean game state in which it controls both the clock and the random draws.
 * SetUp points the save folder at a temporary directory before it resets the shared state, then
 * builds the manager over the small tables. A test fills draws, calls DrawAt to set the server
 * time and refresh, and reads the result through Set, Ids or Goal. The manager takes its random
 * numbers from draws, in order. TearDown destroys the manager first, then clears the shared state
 * and restores the folder.
 */
#pragma once
// A fresh run's player data with the Missions section loaded and the daily goals unlocked, a
// manager of the test's own over small goal tables, the daily goal rewards of zones 1 and 2, and
// no server time until a test sets one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/time/TimeUtil.h"
#include "progression/career/CareerManager.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/DailyGoalKinds.h"
#include "progression/missions/MissionManager.h"
#include "progression/missions/MissionPlayer.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "shared/TempDir.h"
#include "shared/FreshProgression.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace missionstest {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

inline DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
}

inline const char* kGoalsHeader = "Zone,Trigger Type,Difficulty,Amount,Description,Deeplink\n";
// Zone 1: complete-all, three regular rows, three difficult rows of distinct triggers.
inline const char* kGoals =
    "Zone,Trigger Type,Difficulty,Amount,Description,Deeplink\n"
    "1,Complete All Goals,complete all,1,complete_all,\n"
    "1,Backflips Done,regular,2,backflips,\n"
    "1,Career Wins,regular,2,career_wins,\n"
    "1,Frontflips Done,regular,1,frontflips,\n"
    "1,Airtime,difficult,10,airtime,\n"
    "1,Backflips Done,difficult,5,backflips,\n"
    "1,Win Using Nitro,difficult,2,nitro_wins,\n";
// The trailing comma on each row is the empty Notes cell.
inline const char* kTracks = "Regular,Hard,Notes\ncareer_1_2,career_1_3,\ncareer_1_1,career_1_4,\n";

class MissionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept so that TearDown can put the path back, as it is shared by the whole test process.
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshProgression();
    // The sections are marked as loaded by hand because no save file is read.
    PlayerData().missions.isLoaded = true;
    PlayerData().career.isLoaded = true;
    PlayerData().didLoadAll = true;
    CareerManager::SetDebugUnlockDailyGoals(true);
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    // Rewards by zone and difficulty: a regular goal of zone 1 pays 60, the figure the claim test
    // expects.
    const std::string table = "Zone,Regular,Difficult,Complete all\n1,60,120,200\n2,80,160,260\n";
    (void)CSVRewardManager::ReadTable(CSVRewardManager::dailyGoalsFile, {table.begin(), table.end()});
    // Kinds have to be registered before a saved goal can be built from its name.
    RegisterDailyGoalKinds();
    manager = std::make_unique<MissionManager>();
    ASSERT_FALSE(manager->LoadDailyGoalTables(kGoals, kTracks).has_value());
    // The check for an empty list comes first because Next takes the front element without
    // looking.
    manager->randomIndex = [this](int32_t count) { return draws.empty() ? 0 : Next(count); };
  }
  void TearDown() override {
    // The manager goes while the state it works on is still in place, and before the fixture that
    // its random source points to.
    manager.reset();
    glimra::testkit::FreshProgression();
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    engine::Engine::Reset();
    glimra::testkit::FreshRemoteSettings();
    engine::Application::SetPersistentDataPath(savedData_);
  }

  // The remainder keeps a draw inside the list: a draw of 2 from two rows gives 0. It needs a
  // value in draws and a count above 0.
  int32_t Next(int32_t count) {
    const int32_t d = draws.front();
    draws.erase(draws.begin());
    return d % count;
  }
  // Returns a copy of the list, so a set read before a reroll keeps its goals alive and unchanged
  // in order.
  std::vector<std::shared_ptr<DailyGoal>> Set() const { return manager->dailyGoals(); }
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const auto& g : Set()) ids.push_back(g->id);
    return ids;
  }
  // Draws a set at `now` (a server time).
  void DrawAt(const DateTime& now) {
    ZarnothUtils::TimeUtil::UpdateServerTime(now);
    manager->RefreshDailyGoals();
  }
  // Gives null when no goal has the id and also when the goal is of another kind.
  template <class T>
  std::shared_ptr<T> Goal(const std::string& id) const {
    for (const auto& g : Set())
      if (g->id == id) return std::dynamic_pointer_cast<T>(g);
    return nullptr;
  }

  std::unique_ptr<MissionManager> manager;
  std::vector<int32_t> draws;  // the random draws in order (empty: always 0)
  NoMissionPlayer player;

 private:
  testkit::TempDir dir_{"missions"};
  std::string savedData_;
};

}  // namespace missionstest
