// The daily dash menu's track of the day comes from the built-in levels, never from the skill
// school's training courses that ship among them.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "foundation/time/DateTime.h"
#include "level/manager/LevelManager.h"
#include "menus/dailydash/DailyDashMenu.h"

namespace {

TEST(DailyDashDay, SkipsTheSkillSchoolCourses) {
  engine::Engine::Reset();
  engine::Resources::Register("LevelManager", [] {
    auto go = engine::GameObject::Create("LevelManager");
    go->AddComponent<LevelManager>();
    return go;
  });
  auto& metas = LevelManager::instance()->bundledLevelMetas;
  for (const char* id : {"drillyard_braking_1", "drillyard_leaning_1", "forest_loop", "sweden_lakes"})
    metas[id] = std::make_shared<LevelMeta>();
  const struct {
    int day;
    const char* level;
  } cases[] = {{1, "forest_loop"}, {2, "sweden_lakes"}, {3, "forest_loop"}, {31, "forest_loop"}};
  for (const auto& c : cases)
    EXPECT_EQ(DailyDashMenu::DayLevelOf(ZarnothUtils::DateTime(2024, 1, c.day)), c.level) << "day " << c.day;

  // Only courses: no day's track.
  metas.erase("forest_loop");
  metas.erase("sweden_lakes");
  EXPECT_EQ(DailyDashMenu::DayLevelOf(ZarnothUtils::DateTime(2024, 1, 1)), "");
  engine::Engine::Reset();
}

}  // namespace
