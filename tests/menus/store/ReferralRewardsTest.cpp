// The friend-referral rewards list: rows from the highest number down, the avatar on the row of
// the referral count, each row's status from the claimed count and the amounts past the table.
#include <gtest/gtest.h>

#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/csv/ContentTable.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/offers/ReferralRewardsScroller.h"
#include "progression/economy/ReferralRewards.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Stats.h"

namespace {

// Loads a table of six rewards into the shared ReferralRewards and empties it again afterwards, so
// the amounts do not leak into other tests.
class ReferralRewardsTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    ZarnothUtils::ContentTableDef def;
    def.columns = {"Hard currency"};
    def.exactWidth = false;
    // The table is static, so rows left by an earlier test are cleared before these are read.
    ReferralRewards::Reset();
    ReferralRewards::ReadTable(ZarnothUtils::ContentTable(
        "Friend Referral Rewards.csv", "Referral,Hard currency\nR1,10\nR2,20\nR3,30\nR4,50\nR5,75\nR6,100\n", def));
    root_ = engine::CreateUIObject("Root");
    engine::AsRect(*root_)->SetSizeDelta({1280, 720});
  }
  void TearDown() override {
    ReferralRewards::Reset();
    MainMenuTest::TearDown();
  }
  // The claimed count is taken from the player data and the referral count from the list, so both
  // are set before Refresh. The frames after it let the scroller place and bind its rows.
  ReferralRewardsScroller* Make(int referrals, int claimed) {
    PlayerData().stats.data.claimedReferrals = claimed;
    ReferralRewardsScroller* list = ReferralRewardsScroller::Make(*engine::AsRect(*root_), 1000, 700);
    list->friendReferrals = referrals;
    list->Refresh();
    Frames(3);
    return list;
  }
  engine::Handle<engine::GameObject> root_;
};

TEST_F(ReferralRewardsTest, RowsRunDownFromTheHighestWithTheAvatarAndStatusOfEachRow) {
  struct Case {
    int referrals, claimed;
    const char* line;
  };
  // Status 2 marks rows up to the claimed count. Status 1 marks the row equal to the referral
  // count while it is unclaimed, and the rest are 0: with 3 referrals and 1 claimed, row 3 is 1,
  // row 2 is 0 and row 1 is 2. With 8 referrals no row matches, so none has status 1.
  const Case cases[] = {
      {0, 0, "referrals rows 6 avatar none status 6:0 5:0 4:0 3:0 2:0 1:0"},
      {3, 1, "referrals rows 6 avatar 3 status 6:0 5:0 4:0 3:1 2:0 1:2"},
      {3, 3, "referrals rows 6 avatar 3 status 6:0 5:0 4:0 3:2 2:2 1:2"},
      {8, 2, "referrals rows 6 avatar 8 status 6:0 5:0 4:0 3:0 2:2 1:2"},
  };
  for (const Case& c : cases) {
    ReferralRewardsScroller* list = Make(c.referrals, c.claimed);
    EXPECT_EQ(list->StatusLine(), c.line);
    EXPECT_EQ(list->profilePictureRoot->gameObject().activeSelf(), c.referrals != 0) << c.line;
    // The old list is gone before the next case builds its own under the same root.
    engine::Destroy(&list->gameObject());
    Frames(1);
  }
}

TEST_F(ReferralRewardsTest, ABoundRowShowsItsAmountNumberStatusAndTheAvatarOnTheCurrentOne) {
  ReferralRewardsScroller* list = Make(3, 1);
  // The current row is brought into view; the rows around it are bound.
  engine::RectTransform* third = list->scroller->ItemFor(3);
  ASSERT_TRUE(third);
  auto* current = third->gameObject().GetComponent<ReferralRewardItem>();
  EXPECT_EQ(current->rewardLabel->text(), "x 30");
  EXPECT_EQ(current->referralNumberLabel->text(), "3");
  EXPECT_EQ(current->status, 1);
  // The avatar is one shared object that is moved under the current row, not a picture in each
  // row.
  EXPECT_EQ(list->profilePictureRoot->parent(), current->profilePictureTarget);
  engine::RectTransform* fifth = list->scroller->ItemFor(5);
  ASSERT_TRUE(fifth);
  auto* first = fifth->gameObject().GetComponent<ReferralRewardItem>();
  EXPECT_EQ(first->rewardLabel->text(), "x 10");
  EXPECT_EQ(first->status, 2);
  EXPECT_FALSE(first->profilePictureTarget->gameObject().activeSelf());
}

TEST_F(ReferralRewardsTest, ReferralsBeyondTheTableArePaidTheLastRowsAmount) {
  ReferralRewardsScroller* list = Make(0, 0);
  // The list was built on six rows; the table under it is now replaced by one with a single row of
  // 10.
  ReferralRewards::Reset();
  ZarnothUtils::ContentTableDef def;
  def.columns = {"Hard currency"};
  def.exactWidth = false;
  ReferralRewards::ReadTable(
      ZarnothUtils::ContentTable("Friend Referral Rewards.csv", "Referral,Hard currency\nR1,10\n", def));
  list->rewardsCount = 3;  // more rows than the table has
  // Binds the rows again with the new count and table; numbers 3 and 2 have no row of their own
  // and take the 10 of R1.
  list->UpdateReferrals();
  Frames(2);
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform* item = list->scroller->ItemFor(i);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->gameObject().GetComponent<ReferralRewardItem>()->rewardLabel->text(), "x 10") << i;
  }
}

}  // namespace
