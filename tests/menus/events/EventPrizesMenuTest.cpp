// The event prize screen: the rows a rank reaches (a position prize before the percentages that
// also hold the rank, the closing row below every prize), when the claim shows, the claim
// granting the rank's merged prize only, and a failed claim granting nothing; an ended event's
// automatic finish waits while a run of it is queued for upload, then asks for the rank again.
#include <gtest/gtest.h>

#include "menus/events/EventPrizesMenu.h"
#include "menus/events/JamEventFixture.h"
#include "menus/mainmenu/MenuFixture.h"
#include "net/HighscoreManager.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::TimeSpan;

EventPrize Line(const char* type, int64_t min, int64_t max, const char* soft) {
  EventPrize p;
  p.rewardType = "softCurrency";
  p.rewardValue = soft;
  p.positionMin = min;
  p.positionMax = max;
  p.positionType = type;
  return p;
}

std::shared_ptr<RaceEvent> Autumn(bool ended) {
  auto e = std::make_shared<RaceEvent>(JamEvent());
  e->id = 9101;
  e->tracks = {"forest_loop"};
  e->parsedEventPrizes = {Line("position", 1, 1, "1000"), Line("percentage", 1, 10, "100")};
  if (ended) e->endDateTime = kJamNow - TimeSpan::FromMinutes(1);
  e->userStats = RaceEvent::UserStats{};
  return e;
}

class EventPrizesMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kJamNow);
    EventPrizesMenu::RegisterTemplate();
    Menu<MainMenu>::OpenImmediate();
  }
  EventPrizesMenu* Open(std::shared_ptr<RaceEvent> event) {
    EventPrizesMenu* menu = Menu<EventPrizesMenu>::Open();
    if (menu) menu->Init(std::move(event));
    Settle();
    return menu;
  }
};

TEST_F(EventPrizesMenuTest, TheRankReachesOneRowAndAnOpenPrizeOfAnEndedEventOffersTheClaim) {
  struct Case {
    const char* name;
    bool ended, claimed;
    int64_t rank, total;
    const char* line;
  };
  const Case cases[] = {
      {"first of one", true, false, 1, 1,
       "prizes rank 1 claim shown rows position 1-1 soft=1000 reached, percentage 1-10 soft=100 -, none -"},
      {"top tenth", true, false, 5, 100,
       "prizes rank 5 claim shown rows position 1-1 soft=1000 -, percentage 1-10 soft=100 reached, none -"},
      {"below every prize", true, false, 50, 100,
       "prizes rank 50 claim hidden rows position 1-1 soft=1000 -, percentage 1-10 soft=100 -, none reached"},
      {"still running", false, false, 1, 1,
       "prizes rank 1 claim hidden rows position 1-1 soft=1000 reached, percentage 1-10 soft=100 -, none -"},
      {"already claimed", true, true, 1, 1,
       "prizes rank 1 claim hidden rows position 1-1 soft=1000 reached, percentage 1-10 soft=100 -, none -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = Autumn(c.ended);
    event->userStats->didFinish = c.claimed;
    EventPrizesMenu* menu = Open(event);
    ASSERT_TRUE(menu);
    menu->shouldDownloadRank = false;  // offline: the rank comes from the case
    menu->OnRankUpdated(c.rank, c.total);
    EXPECT_EQ(EventPrizesMenu::StatusLine(), c.line);
    menu->Close();
    Settle();
  }
}

TEST_F(EventPrizesMenuTest, AnEmptyTableHasNoRowsNotEvenTheClosingOne) {
  auto event = Autumn(true);
  event->parsedEventPrizes.clear();
  EventPrizesMenu* menu = Open(event);
  ASSERT_TRUE(menu);
  menu->OnRankUpdated(1, 1);
  EXPECT_EQ(EventPrizesMenu::StatusLine(), "prizes rank 1 claim hidden rows ");
}

TEST_F(EventPrizesMenuTest, TheClaimGrantsTheRanksMergedPrizeOnlyAndAFailedClaimGrantsNothing) {
  EventPrizesMenu* menu = Open(Autumn(true));
  ASSERT_TRUE(menu);
  menu->OnRankUpdated(1, 1);
  auto& wallet = PlayerData().wallet();
  const int64_t before = wallet.GetTotalSoft();
  // Offline the finish request fails: the failure popup, nothing paid, the claim open again.
  menu->OnClickClaim();
  EXPECT_TRUE(menu->isClaimingPrize);
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return !menu->isClaimingPrize; }, 300));
  EXPECT_EQ(wallet.GetTotalSoft(), before);
  EXPECT_FALSE(menu->raceEvent->hasClaimedPrize());
  // Rank 1 also lies in the top tenth; only the position prize is the rank's.
  menu->ClaimRewards();
  EXPECT_EQ(wallet.GetTotalSoft() - before, 1000);
}

TEST_F(EventPrizesMenuTest, TheAutomaticFinishWaitsForAQueuedRunThenAsksForTheRankAgain) {
  auto event = Autumn(true);
  const std::string board = event->GetTrackBoardId(0).ToString();
  bool saved = false;
  ZarnNet::HighscoreManager::AddHighscore("forest_loop", event->GetTrackBoardId(0), std::nullopt, 70.0f,
                                          ZarnNet::HighscoreManager::BoardSettings::GlobalOnly, false, true)
      .Finally([&saved] { saved = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&saved] { return saved; }, 10));
  EventPrizesMenu* menu = Open(event);
  ASSERT_TRUE(menu);
  Frames(30);  // the first rank download fails offline
  menu->OnRankUpdated(50, 100);
  EXPECT_TRUE(menu->isWaitingForUpload);
  Frames(120);
  EXPECT_EQ(Popup<>::current(), nullptr) << "no finish request while the run waits";
  EXPECT_FALSE(menu->retryButton->activeSelf());
  ZarnNet::HighscoreManager::RemoveHighscore(board);
  // Offline the new rank download fails: its retry button shows.
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return menu->retryButton->activeSelf(); }, 120));
  EXPECT_FALSE(menu->isWaitingForUpload);
}

}  // namespace
}  // namespace mainmenutest
