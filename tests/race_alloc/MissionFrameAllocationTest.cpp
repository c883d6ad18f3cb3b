// A race frame's mission work (before and after trick detection, an air tick, a wheelie tick)
// over the shipped achievement table, every achievement unlocked, and a drawn daily set: once the
// first frame has run, a race's worth of frames allocates nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeUtil.h"
#include "level/builder/Level.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/career/CareerManager.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/MissionManager.h"
#include "progression/missions/MissionPlayer.h"
#include "shared/FreshUserData.h"
#include "shared/HeapCount.h"
#include "shared/TempDir.h"
#include "shared/FreshProgression.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

// Reads the whole file in binary, so line endings arrive unchanged. A file that cannot be opened
// gives an empty string, which for the achievement table the count check in the test catches.
std::string Read(const std::string& name) {
  std::ifstream in(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(MissionFrameAllocation, RaceFramesAfterTheFirstAllocateNothing) {
  engine::LogCapture quiet;
  testkit::TempDir dir("missionframe");
  // The data path is shared by the whole process: it is kept here, pointed at the temporary
  // directory before user data is made afresh, and put back as the last step.
  const std::string savedData = engine::Application::PersistentDataPath();
  engine::Application::SetPersistentDataPath(dir.path().string());
  glimra::testkit::FreshUserData();
  // These sections are marked as loaded by hand; the test reads no save for them.
  PlayerData().missions.isLoaded = true;
  PlayerData().career.isLoaded = true;
  PlayerData().didLoadAll = true;
  PlayerData().achievements.isLoaded = false;  // nothing written by the frames
  glimra::testkit::FreshProgression();
  CareerManager::SetDebugUnlockDailyGoals(true);

  using achievements::AchievementManager;
  AchievementManager::LoadAchievementTable(Read(AchievementManager::achievementImportFileName));
  AchievementManager::LoadAchievementProgress();
  // A table that came out empty or cut short would make the frames cheap and the zero below
  // meaningless.
  ASSERT_GT(AchievementManager::GetAchievements().size(), 100u);
  // Unlocking follows both loads, so neither can put a lock back.
  for (const auto& a : AchievementManager::GetAchievements()) a->isLocked = false;

  RegisterDailyGoalKinds();
  MissionManager& missions = MissionManager::instance();
  // The returned optional holds a value when loading fails, hence ASSERT_FALSE.
  ASSERT_FALSE(missions
                   .LoadDailyGoalTables(Read(MissionManager::dailyGoalsCsvFileName),
                                        Read(MissionManager::dailyGoalsTracksCsvFileName))
                   .has_value());
  // The daily set is drawn under a fixed server time rather than the machine's clock.
  // SetHasServerTime(false) at the end takes it away again.
  ZarnothUtils::TimeUtil::UpdateServerTime(
      ZarnothUtils::DateTime(2024, 5, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc));
  missions.RefreshDailyGoals();
  // Without a drawn goal the frames would measure achievements alone.
  ASSERT_FALSE(missions.dailyGoals().empty());

  auto levelObject = engine::GameObject::Create("Level");
  const Level& level = *levelObject->AddComponent<Level>();
  const NoMissionPlayer& player = NoMissionPlayer::instance();
  const std::string track = "forest_first_tracks";
  // One frame reports both air time and a wheelie, so both paths are measured, between the calls
  // that open and close trick detection.
  auto frame = [&] {
    missions.BeforeTrickDetection(player, level, track, GameModeType::Career);
    missions.OnAirTime(1.0f / 60, track, GameModeType::Career, player);
    missions.OnWheelie(0.3f, 1.0f / 60, level, GameModeType::Career);
    missions.AfterTrickDetection(track, GameModeType::Career);
  };
  frame();
  const long long before = testkit::HeapAllocations();
  // At 1/60 s a frame, 3600 frames make a race of 60 s.
  for (int i = 0; i < 3600; ++i) frame();
  EXPECT_EQ(testkit::HeapAllocations() - before, 0);

  engine::Destroy(levelObject.Get());
  glimra::testkit::FreshProgression();
  ZarnothUtils::TimeUtil::SetHasServerTime(false);
  engine::Engine::Reset();
  engine::Application::SetPersistentDataPath(savedData);
}
