// The duel matchmaker as this build runs it (every duel endpoint switched off): a human search
// refused at its first request ends in the error popup with the screen closed; without the
// server's time nothing is asked and the no-internet look comes; a placement match searches bots
// only; a cancel closes the screen at once and the matchmaker goes without a popup.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "foundation/time/TimeUtil.h"
#include "menus/duels/VersusLoadingScreen.h"
#include "menus/duels/VersusMatchmaker.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

class VersusMatchmakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    menutest::RegisterInterface();
    RegisterStandardPopupResources();  // the refusal's error popup
    glimra::testkit::FreshUserData();
    for (auto* section : PlayerData().allUserData()) section->isLoaded = true;
    PlayerData().didLoadAll = true;
    TimeUtil::ResetState();
  }
  void TearDown() override {
    TimeUtil::ResetState();
    engine::Engine::Reset();
    glimra::testkit::FreshUserData();
  }
  static bool ErrorPopupShows() { return dynamic_cast<GenericErrorPopup*>(Popup<>::current()) != nullptr; }
};

TEST_F(VersusMatchmakerTest, ARefusedSearchClosesTheScreenAndShowsTheErrorPopup) {
  struct Case {
    const char* what;
    int32_t season;
    bool bots;
  };
  for (const Case& c : {Case{"a human search", 1, false}, Case{"a placement match", 4, true}}) {
    SCOPED_TRACE(c.what);
    TimeUtil::UpdateServerTime(DateTime::UtcNow());
    PlayerData().versus.data.season = c.season;
    engine::Handle<VersusMatchmaker> matchmaker(VersusMatchmaker::Matchmake());
    EXPECT_EQ(matchmaker->isMatchmakingWithBots, c.bots);
    EXPECT_EQ(matchmaker->isMatchmaking, !c.bots);
    EXPECT_TRUE(VersusLoadingScreen::isShowing());
    ASSERT_TRUE(engine::Engine::StepUntil([] { return ErrorPopupShows(); }, 120));
    engine::Engine::StepFrames(60);
    EXPECT_FALSE(VersusLoadingScreen::isShowing());
    EXPECT_FALSE(matchmaker);
    EXPECT_EQ(VersusMatchmaker::current(), nullptr);
    if (auto* popup = Popup<>::current()) popup->CloseImmediate();
    engine::Engine::StepFrames(30);
  }
}

TEST_F(VersusMatchmakerTest, WithoutTheServersTimeNothingIsAskedAndTheNoInternetLookComes) {
  engine::Handle<VersusMatchmaker> matchmaker(VersusMatchmaker::Matchmake());
  engine::Engine::StepFrames(60 * 11);
  EXPECT_FALSE(ErrorPopupShows());
  ASSERT_TRUE(matchmaker);
  EXPECT_FALSE(matchmaker->isSendingMatchmakeRequest);
  EXPECT_EQ(matchmaker->initialMatchmakingRequestTime, 0);
  ASSERT_NE(VersusLoadingScreen::weakInstance(), nullptr);
  EXPECT_TRUE(VersusLoadingScreen::weakInstance()->noInternetShown());
}

TEST_F(VersusMatchmakerTest, CancelingClosesTheScreenAndEndsWithoutAPopup) {
  engine::Handle<VersusMatchmaker> matchmaker(VersusMatchmaker::Matchmake());
  bool told = false;
  matchmaker->onCancel = [&told] { told = true; };
  engine::Engine::StepFrames(60);
  VersusLoadingScreen::weakInstance()->OnClickCancel();
  EXPECT_TRUE(told);
  EXPECT_TRUE(matchmaker->isCanceling);
  engine::Engine::StepFrames(60);
  EXPECT_FALSE(VersusLoadingScreen::isShowing());
  EXPECT_FALSE(matchmaker) << "the refused cancel request ends it";
  EXPECT_FALSE(ErrorPopupShows());
}

}  // namespace
