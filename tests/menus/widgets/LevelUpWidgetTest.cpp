// The level-up widget: both levels, the merged reward of the levels gained (its line hidden
// without one), the experience left; Hide clears the animator's "Show"; the shared instance.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/widgets/LevelUpWidget.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/PlayerProgression.h"

namespace {

using ZarnNet::Glimra::UserData::PlayerProgression;

// Feeds the level-up widget a small level table and short text patterns, then reads its labels and
// its animator flag. Show takes the old and the new level, while the experience left comes from
// the player's progression data, so a test sets that data before calling Show. The first two tests
// build a widget of their own, and the last one goes through instance(). The terms and the table
// are shared state that SetUp puts in place before each test.
class LevelUpWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshUserDataRun();
    // Levels 1..6: 100 xp each; level 5 gives 50 soft, level 6 20 soft and 3 hard.
    PlayerProgression::levelTable() = {{100, std::nullopt},
                                       {100, std::nullopt},
                                       {100, std::nullopt},
                                       {100, std::nullopt},
                                       {100, Reward(50, 0, 0, 0, 0, 0)},
                                       {100, Reward(20, 3, 0, 0, 0, 0)}};
    // The patterns hold little besides {0}, so the expected labels can be written as a short
    // prefix or suffix around the inserted value.
    LocalizationManager::SetTerm(LevelUpWidget::kLevelRewardTerm, "Reward {0}");
    LocalizationManager::SetTerm(LevelUpWidget::kNextLevelTerm, "{0} to go");
    LevelUpWidget::RegisterTemplate();
  }
  void TearDown() override {
    glimra::testkit::FreshUserDataRun();
    LocalizationManager::Reset();
    engine::Engine::Reset();
  }
};

TEST_F(LevelUpWidgetTest, ShowsLevelsMergedRewardAndExperienceLeft) {
  auto& progression = PlayerData().playerProgression.data;
  progression.SetLevel(6);
  progression.currentXp = 30;
  auto root = engine::CreateUIObject("Root");
  LevelUpWidget* widget = LevelUpWidget::Build(root->transform());
  widget->Show(4, 6);
  EXPECT_EQ(widget->oldLevelLabel->text(), "4");
  EXPECT_EQ(widget->newLevelLabel->text(), "6");
  ASSERT_TRUE(widget->levelInfoRoot->activeSelf());
  // The range starts one above the old level, because level 4 was reached earlier. Going from 4 to
  // 6 merges levels 5 and 6: 50 + 20 = 70 soft, and 3 hard.
  const Reward merged = PlayerProgression::GetRewardsInRange(5, 6);
  EXPECT_EQ(merged.soft, 70);
  EXPECT_EQ(widget->levelInfoParams.label->text(), "Reward " + *PlayerProgression::GetRewardText(&merged));
  // Level 6 asks for 100 experience and 30 is there, which leaves 70. That it equals the merged
  // soft amount is chance.
  EXPECT_EQ(widget->nextLevelRepParams.label->text(), "70 to go");

  widget->Show(1, 3);
  EXPECT_FALSE(widget->levelInfoRoot->activeSelf()) << "levels 2 and 3 give nothing";
  EXPECT_EQ(widget->oldLevelLabel->text(), "1");
}

TEST_F(LevelUpWidgetTest, HideClearsShowAndShowLeavesTheAnimator) {
  auto root = engine::CreateUIObject("Root");
  LevelUpWidget* widget = LevelUpWidget::Build(root->transform());
  // The flag is set by hand so that Hide has something to clear. Show in between must not reset
  // it.
  widget->animator->SetBool(LevelUpWidget::kShowParameter, true);
  widget->Show(1, 2);
  EXPECT_TRUE(widget->animator->GetBool(LevelUpWidget::kShowParameter));
  widget->Hide();
  EXPECT_FALSE(widget->animator->GetBool(LevelUpWidget::kShowParameter));
}

TEST_F(LevelUpWidgetTest, SharedInstanceIsMadeOnceWithACanvas) {
  LevelUpWidget* shared = LevelUpWidget::instance();
  ASSERT_TRUE(shared);
  EXPECT_EQ(LevelUpWidget::instance(), shared);
  EXPECT_TRUE(shared->canvas);
  EXPECT_EQ(shared->gameObject().GetComponent<engine::Canvas>(), shared->canvas);
  engine::Destroy(&shared->gameObject());
  // The frame step lets the destruction finish before instance() is asked again. The new pointer
  // is not compared with the old one, since freed memory may be reused and equal addresses would
  // prove nothing.
  engine::Engine::StepFrame();
  LevelUpWidget* again = LevelUpWidget::instance();
  ASSERT_TRUE(again) << "a destroyed shared one is made again";
  EXPECT_TRUE(again->canvas);
}

}  // namespace
