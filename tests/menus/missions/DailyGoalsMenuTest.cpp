// The daily goals menu's animations on the menu canvas: the claimable border's fade on game time,
// the claim's and the doubling's sequences, the reroll's slide on unscaled time, and claims
// pressed again while an animation runs.
#include "../mainmenu/MenuFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "menus/missions/DailyGoalsMenu.h"
#include "progression/career/CareerManager.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/DailyGoalKinds.h"
#include "progression/missions/MissionManager.h"
#include "ui/widgets/UITweening.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "shared/FreshProgression.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

// Zone 1: a complete-all goal, two regular rows and a spare one for a reroll, one difficult row.
const char* kGoals =
    "Zone,Trigger Type,Difficulty,Amount,Description,Deeplink\n"
    "1,Complete All Goals,complete all,1,complete_all,\n"
    "1,Backflips Done,regular,2,backflips,\n"
    "1,Career Wins,regular,2,career_wins,\n"
    "1,Frontflips Done,regular,1,frontflips,\n"
    "1,Airtime,difficult,10,airtime,\n";
const char* kTracks = "Regular,Hard,Notes\ncareer_1_2,career_1_3,\n";
const char* kNoGoals = "Zone,Trigger Type,Difficulty,Amount,Description,Deeplink\n";
const char* kNoTracks = "Regular,Hard,Notes\n";

class DailyGoalsMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    DailyGoalsMenu::RegisterTemplate();
    PlayerData().missions.isLoaded = true;
    PlayerData().career.isLoaded = true;
    PlayerData().didLoadAll = true;
    glimra::testkit::FreshProgression();
    CareerManager::SetDebugUnlockDailyGoals(true);
    const std::string table = "Zone,Regular,Difficult,Complete all\n1,60,120,200\n";
    (void)CSVRewardManager::ReadTable(CSVRewardManager::dailyGoalsFile, {table.begin(), table.end()});
    RegisterDailyGoalKinds();
    ASSERT_FALSE(MissionManager::instance().LoadDailyGoalTables(kGoals, kTracks).has_value());
    // The set is drawn at a known server time, so a reroll can succeed.
    KnowServerTime(DateTime(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc));
    MissionManager::instance().RefreshDailyGoals();
    ASSERT_EQ(MissionManager::instance().dailyGoals().size(), 4u);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::Tweens::KillAll();
    (void)MissionManager::instance().LoadDailyGoalTables(kNoGoals, kNoTracks);
    glimra::testkit::FreshProgression();
    MainMenuTest::TearDown();
    // The next suites start from unloaded sections, as they would without this one.
    glimra::testkit::FreshUserData();
  }

  DailyGoalsMenu* OpenMenu() {
    DailyGoalsMenu* menu = Menu<DailyGoalsMenu>::Open();
    if (!menu) return nullptr;
    menu->Init();
    Settle();
    return menu;
  }
  static DailyGoalEntry* EntryOf(DailyGoalsMenu& menu, const std::string& goalId) {
    for (DailyGoalEntry* e : menu.dailyGoalWidgets)
      if (e->dailyGoal && e->dailyGoal->id == goalId) return e;
    return nullptr;
  }
  static std::shared_ptr<DailyGoal> Regular() {
    for (const auto& g : MissionManager::instance().dailyGoals())
      if (g->rewardValues.second == DailyGoalBlueprint::DifficultyType::regular) return g;
    return nullptr;
  }
  // Completes a goal of the set by its own counter, as a race would.
  static void Complete(DailyGoal& goal) { goal.SetCompleted(); }
  static int64_t Soft() { return PlayerData().wallet().softAmount(); }
  static engine::Vector2 At(engine::RectTransform* rt) { return rt ? rt->anchoredPosition() : engine::Vector2{}; }
};

TEST_F(DailyGoalsMenuTest, TheClaimableBorderFadesInHalfASecondOfGameTimeAndHoldsWhileTheGameIsPaused) {
  DailyGoalsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  auto goal = Regular();
  ASSERT_TRUE(goal);
  DailyGoalEntry* entry = EntryOf(*menu, goal->id);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->claimBackground->alpha, 0.0f);
  // Completed while the game is paused: the menu shows the claim, the border waits at 0.
  engine::Time::SetTimeScale(0);
  Complete(*goal);
  menu->UpdateContent();
  EXPECT_EQ(entry->state(), "claimable");
  EXPECT_EQ(entry->claimBackgroundTarget(), 1.0f);
  EXPECT_EQ(entry->progressCanvasGroup->alpha, 0.0f);
  Frames(60);
  EXPECT_EQ(entry->claimBackground->alpha, 0.0f);
  // Running: part way at the fade's middle, fully lit at its end.
  engine::Time::SetTimeScale(1);
  Frames(16);
  EXPECT_GT(entry->claimBackground->alpha, 0.3f);
  EXPECT_LT(entry->claimBackground->alpha, 0.7f);
  Frames(16);
  EXPECT_EQ(entry->claimBackground->alpha, 1.0f);
  EXPECT_TRUE(entry->claimableFlareAnim->sequence.IsPlaying());
  EXPECT_TRUE(entry->claimButtonAnim->sequence.IsPlaying());
  // Content updates while it is lit neither restart nor dim it.
  menu->UpdateContent();
  Frames(1);
  EXPECT_EQ(entry->claimBackground->alpha, 1.0f);
}

TEST_F(DailyGoalsMenuTest, AClaimPaysOnceWhateverIsPressedDuringItsAnimationAndTheAnimationEnds) {
  auto goal = Regular();
  ASSERT_TRUE(goal);
  Complete(*goal);
  DailyGoalsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  DailyGoalEntry* entry = EntryOf(*menu, goal->id);
  ASSERT_TRUE(entry);
  Frames(40);
  const int64_t before = Soft();
  entry->claimButton->onClick.Invoke();
  EXPECT_TRUE(entry->playingAnimation);
  EXPECT_EQ(entry->state(), "claimed");
  EXPECT_FALSE(entry->claimableFlareAnim->sequence.IsActive());
  EXPECT_FALSE(entry->claimButton->gameObject().activeSelf());
  // Pressed again mid-animation, on the next frames: nothing more is paid.
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    entry->claimButton->onClick.Invoke();
  }
  EXPECT_EQ(Soft(), before + 60);
  EXPECT_TRUE(entry->playingAnimation);
  EXPECT_EQ(entry->checkmarkCanvasGroup->alpha, 1.0f);
  // The claim's sequence (half a second) ends the animation; the border has gone out by then.
  Frames(35);
  EXPECT_FALSE(entry->playingAnimation);
  EXPECT_EQ(entry->claimBackground->alpha, 0.0f);
  EXPECT_EQ(entry->claimBackgroundTarget(), 0.0f);
  EXPECT_TRUE(entry->rewardedAdButton->gameObject().activeSelf());
  EXPECT_EQ(Soft(), before + 60);
}

TEST_F(DailyGoalsMenuTest, TheDoublingMovesTheCheckmarkToItsEndPlaceAndHidesTheReward) {
  auto goal = Regular();
  ASSERT_TRUE(goal);
  Complete(*goal);
  ASSERT_TRUE(goal->ClaimReward());
  DailyGoalsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  DailyGoalEntry* entry = EntryOf(*menu, goal->id);
  ASSERT_TRUE(entry);
  auto* mark = engine::AsRect(entry->checkmarkCanvasGroup->gameObject());
  EXPECT_EQ(At(mark).x, entry->checkmarkStartPosition.x);
  // What the advert's success runs: the second payment, then the doubling's animation.
  ASSERT_TRUE(goal->ClaimDoubleReward());
  entry->playingAnimation = true;
  entry->hasDoubledAnim->StartSequence();
  entry->Init(goal);
  EXPECT_EQ(entry->state(), "doubled");
  EXPECT_EQ(entry->rewardCanvasGroup->alpha, 0.0f);
  Frames(15);
  EXPECT_GT(At(mark).x, entry->checkmarkEndPosition.x);
  EXPECT_LT(At(mark).x, entry->checkmarkStartPosition.x);
  Frames(20);
  EXPECT_FALSE(entry->playingAnimation);
  EXPECT_FLOAT_EQ(At(mark).x, entry->checkmarkEndPosition.x);
  // Re-reading the content keeps it there.
  menu->UpdateContent();
  EXPECT_FLOAT_EQ(At(mark).x, entry->checkmarkEndPosition.x);
}

TEST_F(DailyGoalsMenuTest, TheRerollSlideRunsOnUnscaledTimeAndEndsWithTheNewGoalInPlace) {
  struct Case {
    const char* name;
    float timeScale;
    bool watchedAd;  // the advert's reroll waits half a second first
  };
  bool first = true;
  for (const Case& c : {Case{"free, paused game", 0, false}, Case{"free, slowed game", 0.25f, false},
                        Case{"after an advert, paused game", 0, true}}) {
    SCOPED_TRACE(c.name);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    DailyGoalsMenu* menu = OpenMenu();
    ASSERT_TRUE(menu);
    auto goal = Regular();
    ASSERT_TRUE(goal);
    DailyGoalEntry* entry = EntryOf(*menu, goal->id);
    ASSERT_TRUE(entry);
    const std::string oldId = goal->id;
    engine::Time::SetTimeScale(c.timeScale);
    if (c.watchedAd) {
      ASSERT_TRUE(MissionManager::instance().RerollDailyGoal(*goal));
      menu->OnClickReroll(*entry, true);
    } else {
      entry->rerollButton->onClick.Invoke();
    }
    ASSERT_TRUE(menu->slideRunning());
    engine::RectTransform* copy = menu->slidingCopy();
    ASSERT_TRUE(copy);
    EXPECT_NE(entry->dailyGoal->id, oldId);
    // Frames counted from the reroll; the delay is 30 frames after an advert, else none.
    const int delay = c.watchedAd ? 30 : 0;
    int frame = 0;
    auto until = [&frame](int f) {
      Frames(f - frame);
      frame = f;
    };
    // Held through the delay: the copy in place, the new content off to the left.
    until(std::max(0, delay - 2));
    EXPECT_NEAR(At(copy).x, 0, 1);
    EXPECT_FLOAT_EQ(At(entry->content).x, -1500);
    // Half a second on: the old goal is (nearly) out, the new one barely moving.
    until(delay + 30);
    EXPECT_LT(At(copy).x, -1300);
    EXPECT_LT(At(entry->content).x, -1300);
    // Three quarters: the new one is most of the way in (cubic out of a half: 7/8).
    until(delay + 45);
    EXPECT_NEAR(At(entry->content).x, -213, 45);
    // A second of real time after the delay it is done, however slow the game's clock.
    until(delay + 62);
    EXPECT_FALSE(menu->slideRunning());
    EXPECT_FALSE(menu->slidingCopy());
    EXPECT_FLOAT_EQ(At(entry->content).x, 0);
    EXPECT_EQ(entry->transform().Find("OldContent"), nullptr);
  }
}

TEST_F(DailyGoalsMenuTest, ARefusedRerollSlidesNothing) {
  DailyGoalsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  auto goal = Regular();
  ASSERT_TRUE(goal);
  DailyGoalEntry* entry = EntryOf(*menu, goal->id);
  ASSERT_TRUE(entry);
  ZarnothUtils::TimeUtil::SetHasServerTime(false);
  entry->rerollButton->onClick.Invoke();
  Frames(2);
  EXPECT_FALSE(menu->slideRunning());
  EXPECT_EQ(menu->slides, 0);
  EXPECT_EQ(entry->dailyGoal->id, goal->id);
  EXPECT_FLOAT_EQ(At(entry->content).x, 0);
}

TEST_F(DailyGoalsMenuTest, ClosingTheMenuMidSlideStopsTheSlide) {
  DailyGoalsMenu* menu = OpenMenu();
  ASSERT_TRUE(menu);
  auto goal = Regular();
  DailyGoalEntry* entry = EntryOf(*menu, goal->id);
  ASSERT_TRUE(entry);
  Frames(5);
  const int idle = engine::Tweens::ActiveCount();
  entry->rerollButton->onClick.Invoke();
  ASSERT_TRUE(menu->slideRunning());
  Frames(10);
  EXPECT_EQ(engine::Tweens::ActiveCount(), idle + 1);
  engine::Destroy(menu->gameObject());
  Frames(2);
  EXPECT_EQ(engine::Tweens::ActiveCount(), idle);
}

}  // namespace
}  // namespace mainmenutest
