// The duel loading screen: it is never made by asking whether it shows, a second Open on a
// faded-in screen hands the new caller its notice, the placement races' progress, the sled-power
// colours either side of the 10-point margin, and the wheel that only quick taps roll away.
#include <gtest/gtest.h>

#include <vector>

#include "core/Engine.h"
#include "menus/duels/VersusLoadingScreen.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using Look = VersusLoadingScreen::PowerLook;

class VersusLoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
  }
  void TearDown() override {
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
  }
  static VersusLoadingScreen* OpenedAndFaded() {
    VersusLoadingScreen* screen = VersusLoadingScreen::Open();
    engine::Engine::StepFrames(60);
    return screen;
  }
};

TEST_F(VersusLoadingScreenTest, AskingWhetherItShowsNeverMakesIt) {
  EXPECT_FALSE(VersusLoadingScreen::isShowing());
  EXPECT_EQ(VersusLoadingScreen::weakInstance(), nullptr);
}

TEST_F(VersusLoadingScreenTest, OpeningAFadedInScreenRaisesTheNoticeAgain) {
  VersusLoadingScreen* screen = OpenedAndFaded();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->hasFadedIn());
  EXPECT_TRUE(VersusLoadingScreen::isShowing());
  int heard = 0;
  VersusLoadingScreen::Open()->onFadeInComplete = [&heard] { ++heard; };
  engine::Engine::StepFrame();
  EXPECT_EQ(heard, 1);

  screen->Close();
  engine::Engine::StepFrames(60);
  EXPECT_FALSE(VersusLoadingScreen::isShowing());
  EXPECT_FALSE(screen->hasFadedIn());
}

TEST_F(VersusLoadingScreenTest, PlacementRacesShowTheComingRaceOfSix) {
  auto& v = PlayerData().versus.data;
  VersusLoadingScreen* screen = VersusLoadingScreen::Open();
  struct Case {
    std::vector<bool> wins;
    const char* text;
  };
  v.trophies = 42;
  v.season = 4;  // seasons after the third open with placement races
  for (const Case& c : {Case{{}, "1/6"}, Case{{true, false, true, true, false}, "6/6"}}) {
    v.placementWins = c.wins;
    screen->InitStandard();
    EXPECT_EQ(screen->playerTrophyText(), c.text);
  }
  v.placementWins.assign(VersusLoadingScreen::placementRaces, true);
  screen->InitStandard();
  EXPECT_EQ(screen->playerTrophyText(), "42");
  EXPECT_EQ(screen->opponentTrophyText(), "???");
}

TEST_F(VersusLoadingScreenTest, SledPowerColoursLeaveTenPointsEitherWayEven) {
  struct Case {
    int mine, theirs;
    Look look;
  };
  for (const Case& c : {Case{200, 205, Look::Neutral}, Case{200, 210, Look::Neutral}, Case{200, 211, Look::Warning},
                        Case{200, 189, Look::Better}, Case{200, 190, Look::Neutral}}) {
    EXPECT_EQ(VersusLoadingScreen::PowerLookFor(c.mine, c.theirs), c.look) << c.mine << " vs " << c.theirs;
  }
}

TEST_F(VersusLoadingScreenTest, OnlyQuickTapsRollTheWheelAway) {
  VersusLoadingScreen* screen = OpenedAndFaded();
  screen->InitStandard();
  for (int i = 0; i < 10; ++i) screen->OnClickWheelSpinner();
  EXPECT_TRUE(screen->isRolling());

  screen->InitStandard();
  EXPECT_FALSE(screen->isRolling());
  // A tap a second: the decay takes back each tap's force before the next.
  for (int i = 0; i < 30; ++i) {
    screen->OnClickWheelSpinner();
    engine::Engine::StepFrames(60);
  }
  EXPECT_FALSE(screen->isRolling());
  EXPECT_LT(screen->wheelForceMultiplier(), 0.05f);
}

}  // namespace
