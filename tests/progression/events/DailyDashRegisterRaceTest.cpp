// The daily dash's record of a finish: the best place with its time, a better time alone, and
// nothing for a day outside the saved seasons.
#include <gtest/gtest.h>

#include "../TablesFixture.h"
#include "foundation/files/GamePaths.h"
#include "progression/events/DailyDashManager.h"
#include "shared/FreshUserData.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/DailyDash.h"

namespace {

using ZarnothUtils::DateTime;
namespace UD = ZarnNet::Glimra::UserData;

class DailyDashRegisterRace : public economytest::TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    GamePaths::RefreshFixed();
    glimra::testkit::FreshUserData();
    PlayerData().dailyDash.data.CreateSeasonProgress(season);
  }
  void TearDown() override {
    glimra::testkit::FreshUserData();
    GamePaths::RefreshFixed();
    TablesTest::TearDown();
  }
  UD::DailyDash::Day& day() { return *PlayerData().dailyDash.data.GetSeasonProgress(season)->GetDay(date); }
  const DateTime season{2024, 2, 1};
  const DateTime date{2024, 2, 10};
};

TEST_F(DailyDashRegisterRace, KeepsTheBestPlaceAndTime) {
  struct Step {
    int placement;
    float time;
    int bestPlacement;
    float bestTime;
  };
  const Step steps[] = {
      {3, 40.0f, 3, 40.0f},  // the first finish
      {2, 42.0f, 2, 40.0f},  // a better place keeps the better time it had
      {2, 39.0f, 2, 39.0f},  // the same place, a better time
      {3, 38.0f, 2, 38.0f},  // a worse place still gives its better time
      {4, 45.0f, 2, 38.0f},  // nothing better: nothing
      {1, 41.0f, 1, 38.0f},  // a win, never stored as 0
  };
  for (const Step& s : steps) {
    DailyDashManager::RegisterRace(season, date, s.placement, s.time);
    EXPECT_EQ(day().bestPlacement, s.bestPlacement) << s.placement << " in " << s.time;
    EXPECT_FLOAT_EQ(day().bestTime, s.bestTime) << s.placement << " in " << s.time;
  }
}

TEST_F(DailyDashRegisterRace, AResetDayKeepsItsFirstTimeAtFourthPlace) {
  day().Reset();
  ASSERT_EQ(day().bestPlacement, 4);
  DailyDashManager::RegisterRace(season, date, 4, 44.0f);
  EXPECT_FLOAT_EQ(day().bestTime, 44.0f);
  EXPECT_EQ(day().bestPlacement, 4);
}

TEST_F(DailyDashRegisterRace, DoesNothingWithoutTheSeason) {
  DailyDashManager::RegisterRace(DateTime(2023, 11, 1), DateTime(2023, 11, 3), 1, 30.0f);
  EXPECT_EQ(PlayerData().dailyDash.data.GetSeasonProgress(DateTime(2023, 11, 1)), nullptr);
  EXPECT_EQ(day().bestPlacement, 0);
}

}  // namespace
