// The daily dash reward strip: each tile's look from its flags, a reward claimed once, the
// strip's current tile, unlock countdown and scroll position.
#include <gtest/gtest.h>

#include <string>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/dailydash/DailyDashMenu.h"
#include "menus/dailydash/DailyDashRewardTemplate.h"
#include "userdata/UserDataFixture.h"
#include "userdata/Wallet.h"
#include "userdata/sections/DailyDash.h"

namespace {

using Frame = DailyDashRewardTemplate::Frame;
using ZarnothUtils::DateTime;
namespace UD = ZarnNet::Glimra::UserData;

class DailyDashRewardStrip : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    ASSERT_TRUE(LoadAll());
    root = engine::AsRect(*engine::CreateUIObject("Root", nullptr));
  }
  DailyDashRewardTemplate* Tile() { return DailyDashRewardTemplate::Create(*root, "Tile"); }
  // A season of the date's month with its first `completed` days completed.
  UD::DailyDash::Season& Season(const DateTime& date, int completed) {
    auto& data = PlayerData().dailyDash.data;
    UD::DailyDash::Season& season = data.CreateAndMoveToSeason(date);
    for (int i = 0; i < completed; ++i) season.days[i].bestPlacement = 1;
    return season;
  }
  engine::RectTransform* root = nullptr;
};

TEST_F(DailyDashRewardStrip, ATileLooksAsItsFlagsSay) {
  const struct {
    bool unlocked, claimed, current, final;
    Frame frame;
    bool glow, lock, check, claim, question;
    float from, to;
  } cases[] = {
      // unlocked, current, not claimed: pops down from the raised size and asks to be claimed
      {true, false, true, false, Frame::Completed, true, false, false, true, false, 0.8f, 0.715f},
      // unlocked, current and claimed: quiet, with the checkmark
      {true, true, true, false, Frame::Completed, false, false, true, false, false, 0.715f, 0.715f},
      {true, false, false, false, Frame::Completed, false, false, false, true, false, 0.715f, 0.715f},
      // the next to unlock grows to the raised size
      {false, false, true, false, Frame::Selected, true, false, false, false, false, 0.715f, 0.8f},
      // the final tile before it unlocks: golden, locked, its reward shown, full size
      {false, false, false, true, Frame::Golden, false, true, false, false, false, 1.0f, 1.0f},
      {true, false, false, true, Frame::Completed, false, false, false, true, false, 0.715f, 0.715f},
      // any other locked tile hides its reward
      {false, false, false, false, Frame::Locked, false, false, false, false, true, 0.715f, 0.715f},
  };
  for (const auto& c : cases) {
    DailyDashRewardTemplate* tile = Tile();
    tile->Init(Reward(150, 0, 0, 0, 0, 0), 4, c.unlocked, c.claimed, c.current, c.final);
    const std::string at = ::testing::PrintToString(std::make_tuple(c.unlocked, c.claimed, c.current, c.final));
    EXPECT_EQ(tile->frame(), c.frame) << at;
    int frames = 0;
    for (auto* f : {tile->frameLockedRoot, tile->frameSelectedRoot, tile->frameCompletedRoot, tile->frameGoldenRoot})
      frames += f->activeSelf() ? 1 : 0;
    EXPECT_EQ(frames, 1) << at;
    EXPECT_EQ(tile->isGlowing(), c.glow) << at;
    EXPECT_EQ(tile->lockRoot->activeSelf(), c.lock) << at;
    EXPECT_EQ(tile->checkmarkRoot->activeSelf(), c.check) << at;
    EXPECT_EQ(tile->claimRewardButtonRoot->activeSelf(), c.claim) << at;
    EXPECT_EQ(tile->questionmarkRoot->activeSelf(), c.question) << at;
    EXPECT_EQ(tile->rewardLabel->gameObject().activeSelf(), !c.question) << at;
    EXPECT_FLOAT_EQ(tile->scaleFrom(), c.from) << at;
    EXPECT_FLOAT_EQ(tile->scaleTo(), c.to) << at;
    EXPECT_EQ(tile->rewardNumberLabel->text(), "5") << at;
  }
}

TEST_F(DailyDashRewardStrip, ARewardIsClaimedOnce) {
  UD::DailyDash::Season& season = Season(DateTime(2023, 11, 14), 2);
  DailyDashRewardTemplate* tile = Tile();
  // The second reward, unlocked by the second completed day (the 2nd).
  tile->Init(Reward(150, 0, 0, 0, 0, 0), 1, true, false, false, false);
  const int64_t before = PlayerData().wallet().softAmount();
  tile->OnClickClaim();
  tile->OnClickClaim();
  EXPECT_EQ(PlayerData().wallet().softAmount(), before + 150);
  EXPECT_EQ(season.claimedRewards, 1);
  EXPECT_TRUE(season.days[1].hasClaimedReward);
  EXPECT_FALSE(season.days[0].hasClaimedReward);
  EXPECT_TRUE(tile->isClaimed);
  EXPECT_TRUE(tile->checkmarkRoot->activeSelf());

  // A reward no completed day unlocked grants nothing.
  DailyDashRewardTemplate* ahead = Tile();
  ahead->Init(Reward(150, 0, 0, 0, 0, 0), 2, false, false, true, false);
  ahead->OnClickClaim();
  EXPECT_EQ(PlayerData().wallet().softAmount(), before + 150);
  EXPECT_EQ(season.claimedRewards, 1);
}

TEST_F(DailyDashRewardStrip, TheUnlockTimerCountsDownThenAsksToContinue) {
  DailyDashRewardTemplate* tile = Tile();
  tile->Init(Reward(150, 0, 0, 0, 0, 0), 2, false, false, false, false);
  EXPECT_FALSE(tile->revealTimerLabel->gameObject().activeSelf());
  const DateTime now = UD::DailyDashClock::now();
  tile->ShowUnlockTimer(now.AddHours(5));
  EXPECT_TRUE(tile->revealTimerLabel->gameObject().activeSelf());
  EXPECT_EQ(tile->revealTimerLabel->text(),
            ZarnothUtils::TimeUtil::ToStringCountdownDays_localized(now.AddHours(5) - now));
  tile->ShowUnlockTimer(now.AddSeconds(-1));
  EXPECT_EQ(tile->revealTimerLabel->text(),
            LocalizationManager::GetTranslation(DailyDashRewardTemplate::continueToRevealTerm));
  // The current tile shows no timer.
  tile->Init(Reward(150, 0, 0, 0, 0, 0), 2, false, false, true, false);
  tile->ShowUnlockTimer(now.AddHours(5));
  EXPECT_FALSE(tile->revealTimerLabel->gameObject().activeSelf());
}

TEST_F(DailyDashRewardStrip, TheStripFollowsTheSeasonsProgress) {
  const DateTime date(2023, 11, 14);
  UD::DailyDash::Season& season = Season(date, 2);
  auto* menu = engine::GameObject::Create("Menu")->AddComponent<DailyDashMenu>();
  menu->rewardContentRoot = root;
  menu->finalReward = DailyDashRewardTemplate::Create(*root, "Final");
  menu->shownDate = date;
  DailyDashSeason shown;
  shown.date = DateTime(2023, 11, 1);
  for (int i = 0; i < 5; ++i) shown.rewards.push_back("soft=" + std::to_string(150 + 50 * i));
  menu->displaySeason = shown;

  const struct {
    bool shownCompleted;
    int current;
    bool timerOnThird;
  } cases[] = {
      // the 14th completed as the second day: tile 2 is current and unlocked, tile 3 counts down
      {true, 1, true},
      // not completed: tile 3 is current and locked, with no timer
      {false, 2, false},
  };
  for (const auto& c : cases) {
    season.days[13].bestPlacement = c.shownCompleted ? 1 : 0;
    season.days[1].bestPlacement = c.shownCompleted ? 0 : 1;
    menu->UpdateRewards();
    ASSERT_EQ(menu->rewardList.size(), 4u);
    const auto* second = menu->rewardList[1];
    const auto* third = menu->rewardList[2];
    EXPECT_EQ(second->isCurrentReward, c.current == 1) << c.shownCompleted;
    EXPECT_TRUE(second->isUnlocked) << c.shownCompleted;
    EXPECT_EQ(third->isCurrentReward, c.current == 2) << c.shownCompleted;
    EXPECT_FALSE(third->isUnlocked) << c.shownCompleted;
    EXPECT_EQ(third->revealTimerLabel->gameObject().activeSelf(), c.timerOnThird) << c.shownCompleted;
    if (c.timerOnThird) {
      EXPECT_EQ(third->unlockDateTime, DateTime(2023, 11, 15));
    }
    EXPECT_TRUE(menu->finalReward->isFinalReward);
    EXPECT_EQ(menu->finalReward->rewardIndex, 4);
  }
  // The tiles lie side by side within the content, from its left edge where the scroll starts.
  const float width = root->sizeDelta().x;
  for (size_t i = 0; i < menu->rewardList.size(); ++i) {
    const auto* tile = engine::AsRect(menu->rewardList[i]->transform());
    const float centre = tile->anchorMin().x * width + tile->anchoredPosition().x;
    EXPECT_FLOAT_EQ(centre, (static_cast<float>(i) + 0.5f) * DailyDashMenu::rewardTileStride) << "tile " << i;
    EXPECT_LE(centre + DailyDashMenu::rewardTileStride / 2, width) << "tile " << i;
  }

  // A shorter season drops tiles from the front; a single reward is the final tile alone.
  shown.rewards.resize(1);
  menu->displaySeason = shown;
  menu->UpdateRewards();
  EXPECT_TRUE(menu->rewardList.empty());
  EXPECT_TRUE(menu->finalReward->gameObject().activeSelf());
  EXPECT_EQ(menu->finalReward->rewardIndex, 0);
}

TEST(DailyDashRewardScroll, BringsTheCurrentTileIntoView) {
  const struct {
    int tiles;
    float viewport, content;
    int current;
    float position;
  } cases[] = {
      {24, 1000, 4800, 0, 0.0f},  // five tiles in view: the start
      {24, 1000, 4800, 12, 9.5f / 20.5f},
      {24, 1000, 4800, 23, 1.0f},  // limited to the right end
      {3, 1000, 600, 2, 0.0f},     // everything fits
      {0, 1000, 0, 0, 0.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(DailyDashMenu::RewardScrollPosition(c.tiles, c.viewport, c.content, c.current), c.position)
        << c.tiles << " tiles, current " << c.current;
}

TEST(DailyDashRewardScroll, TheCurrentRewardIsTheShownDaysOrTheNext) {
  EXPECT_EQ(DailyDashMenu::CurrentRewardIndex(2, true), 1);
  EXPECT_EQ(DailyDashMenu::CurrentRewardIndex(2, false), 2);
  EXPECT_EQ(DailyDashMenu::CurrentRewardIndex(0, false), 0);
}

}  // namespace
