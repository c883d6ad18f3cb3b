// The "Complete all skills" achievements get their skills from a skills asset and the tracks the
// DrillyardInfo section records: a skill is complete exactly when every one of its tracks is.
#include <gtest/gtest.h>

#include "progression/achievements/AchievementKinds.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/achievements/SkillSchoolSkills.h"
#include "progression/missions/MissionsFixture.h"
#include "shared/TempDir.h"

namespace {

using achievements::AchievementManager;

class SkillAchievements : public missionstest::MissionsTest {
 protected:
  void SetUp() override {
    MissionsTest::SetUp();
    PlayerData().achievements.isLoaded = true;
  }
  void TearDown() override { MissionsTest::TearDown(); }
  testkit::TempDir files_{"skill-achievements"};
};

TEST_F(SkillAchievements, ASkillIsCompleteWithEveryTrackOfItDone) {
  auto& info = PlayerData().drillyardInfo.data;
  for (const char* track : {"1", "2", "3"}) info.SetHasCompletedTrack("Drillyard_Skill_Leaning", track);
  info.SetHasCompletedTrack("Drillyard_Skill_Braking", "1");
  info.SetHasCompletedTrack("Drillyard_Skill_Braking", "3");
  // A track id the skill does not have counts for nothing.
  info.SetHasCompletedTrack("Drillyard_Skill_Braking", "4");

  const auto skills = achievements::SkillSchoolSkills(GLIMRA_SOURCE_DATA_DIR "/Drillyard/Skills.json");
  ASSERT_EQ(skills.size(), 5u);
  EXPECT_EQ(skills[1].skillID, "Drillyard_Skill_Braking");
  EXPECT_EQ(skills[1].trackInfoIds, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(skills[1].completedTrackIds, (std::vector<std::string>{"1", "3"}));

  const std::string header =
      "Type,Family Order,Name,Trigger,Amount,Part,Zone,Reward,Name Term,Name Fallback,Description Term,"
      "Description Fallback,Deeplink\n";
  std::string rows;
  for (const char* skill : {"Drillyard_Skill_Leaning", "Drillyard_Skill_Braking"})
    rows += std::string("Actions,-1,") + skill + ",Complete all skills,3,,,rwd,n,,d,,\n";
  EXPECT_TRUE(AchievementManager::LoadAchievementTable(header + rows).empty());
  EXPECT_TRUE(AchievementManager::LoadAchievementProgress(skills).empty());
  EXPECT_TRUE(AchievementManager::GetAchievement("Drillyard_Skill_Leaning")->isCompleted());
  EXPECT_FALSE(AchievementManager::GetAchievement("Drillyard_Skill_Braking")->isCompleted());
  EXPECT_EQ(AchievementManager::GetAchievement("Drillyard_Skill_Braking")->progressText(), "2/3");

  // Without the asset there are no skills, and a skill row reports it instead of failing start-up.
  EXPECT_TRUE(achievements::SkillSchoolSkills((files_.path() / "none.json").string()).empty());
  EXPECT_FALSE(AchievementManager::LoadAchievementProgress({}).empty());
}

}  // namespace
