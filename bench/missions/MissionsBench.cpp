// One race frame's mission work: before and after trick detection, an air tick and a wheelie
// tick, delivered to every achievement of the shipped table (all unlocked) and the day's goals.
// It runs inside the race frame, whose budget holds it; reported beside the race frame's drawing.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/time/TimeUtil.h"
#include "level/builder/Level.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/missions/MissionManager.h"
#include "progression/missions/MissionPlayer.h"
#include "shared/FreshProgression.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

std::string Read(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void BM_MissionFrame(benchmark::State& state) {
  engine::LogCapture quiet;
  glimra::testkit::FreshUserData();
  PlayerData().missions.isLoaded = true;
  PlayerData().achievements.isLoaded = false;  // nothing written while timing
  glimra::testkit::FreshProgression();
  using achievements::AchievementManager;
  AchievementManager::LoadAchievementTable(Read(AchievementManager::achievementImportFileName));
  AchievementManager::LoadAchievementProgress();
  for (const auto& a : AchievementManager::GetAchievements()) a->isLocked = false;
  MissionManager& missions = MissionManager::instance();
  (void)missions.LoadDailyGoalTables(Read(MissionManager::dailyGoalsCsvFileName),
                                     Read(MissionManager::dailyGoalsTracksCsvFileName));
  auto levelObject = engine::GameObject::Create("Level");
  const Level& level = *levelObject->AddComponent<Level>();
  const NoMissionPlayer& player = NoMissionPlayer::instance();
  const std::string track = "forest_first_tracks";
  for (auto _ : state) {
    missions.BeforeTrickDetection(player, level, track, GameModeType::Career);
    missions.OnAirTime(1.0f / 60, track, GameModeType::Career, player);
    missions.OnWheelie(0.3f, 1.0f / 60, level, GameModeType::Career);
    missions.AfterTrickDetection(track, GameModeType::Career);
  }
  state.counters["achievements"] = static_cast<double>(AchievementManager::GetAchievements().size());
  glimra::testkit::FreshProgression();
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
