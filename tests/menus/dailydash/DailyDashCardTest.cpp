// The hub's daily dash card: an unlocked card moves a section without the current season's record
// to the clock's season, and its progress stays hidden until a day of the season is completed.
#include <gtest/gtest.h>

#include "core/GameObject.h"
#include "foundation/time/TimeUtil.h"
#include "menus/dailydash/DailyDashCard.h"
#include "userdata/UserDataFixture.h"
#include "userdata/sections/DailyDash.h"

namespace {

using ZarnothUtils::DateTime;
namespace UD = ZarnNet::Glimra::UserData;

class DailyDashCardTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    ASSERT_TRUE(LoadAll());
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
    UD::DailyDashClock::SetFixedNow(DateTime(2024, 3, 5, 12, 0, 0));
    card = engine::CreateUIObject("Card")->AddComponent<DailyDashCard>();
  }
  void TearDown() override {
    UD::DailyDashClock::SetFixedNow(std::nullopt);
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    UserDataTest::TearDown();
  }
  DailyDashCard* card = nullptr;
};

TEST_F(DailyDashCardTest, AnUnlockedCardMovesToTheClocksSeasonAndHidesProgressWithoutACompletedDay) {
  auto& data = PlayerData().dailyDash.data;
  card->Init(false, true);
  EXPECT_EQ(data.GetSeasonProgress(DateTime(2024, 3, 5)), nullptr) << "a locked card leaves the section";
  EXPECT_FALSE(card->progressRoot->activeSelf());
  card->Init(true, false);
  ASSERT_NE(data.GetSeasonProgress(DateTime(2024, 3, 5)), nullptr);
  EXPECT_EQ(data.currentDate.Date(), DateTime(2024, 3, 5));
  EXPECT_FALSE(card->progressRoot->activeSelf());
  EXPECT_EQ(DailyDashCard::ProgressText(2, 25), "<color=#23D13E>2</color>/25");
}

}  // namespace
