// The event end-of-race screen bound to its event mode: made hidden, opened after the finish
// with the run's time, the outcome and the race button's term; an upload answered before the
// screen was entered still refreshes the ranks; the faster run's panel closes on its anchor; the
// session clock, the menu or end-session button and the ended label follow the event's kind and
// end.
#include <gtest/gtest.h>

#include "menus/events/EventEndRaceMenu.h"
#include "menus/events/EventRaceButton.h"
#include "menus/events/JamEventFixture.h"
#include "menus/mainmenu/MenuFixture.h"
#include "race/modes/EventMode.h"
#include "shared/RaceFixture.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

const DateTime kNow = kJamNow;

RaceEvent Jam() { return JamEvent(); }

class EventEndRaceMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kNow);
    EventEndRaceMenu::RegisterTemplate();
    mode = racetest::NewMode<EventMode>();
    mode->raceEvent = Jam();
    mode->yourLatestTime = 64.773f;
    mode->yourBestTimeThisSession = 64.773f;
    Menu<MainMenu>::OpenImmediate();
  }
  EventMode* mode = nullptr;
};

TEST_F(EventEndRaceMenuTest, AWinWithoutGhostAndAnEarlyUploadAnswerStillRefreshTheRanks) {
  EventEndRaceMenu* menu = EventEndRaceMenu::CreateEndRaceMenu(*mode);
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->gameObject().activeSelf()) << "hidden during the race";
  EXPECT_EQ(EventEndRaceMenu::StatusLine(), "eventend none");
  // The upload's answer comes before the screen opens (a fast backend).
  menu->OnHighscoreUpdated(64.773f);
  menu->OpenAfterFinish();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(mode->yourHighscoreTime, 64.773f);
  // Offline the refresh fails: the new rank shows "-", not the pending "..." for good.
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return menu->newGlobalRank->text() != "..."; }, 300));
  EXPECT_EQ(EventEndRaceMenu::StatusLine(),
            "eventend time 1:04.773 best none outcome Win rank - newrank - button Menus/EventEndRaceMenu/NewRace");
  EXPECT_FALSE(menu->shouldUpdateRank);
  EXPECT_TRUE(menu->sessionTimeNode->activeSelf());
  EXPECT_EQ(menu->sessionTimeLabel->text().size(), 5u) << menu->sessionTimeLabel->text();
  EXPECT_TRUE(menu->endSessionButton->gameObject().activeSelf());
  EXPECT_FALSE(menu->menuButton->gameObject().activeSelf());
  EXPECT_FALSE(menu->eventEndedLabel->activeSelf());
  EXPECT_TRUE(menu->winLabel->activeSelf());
  EXPECT_FALSE(menu->loseLabel->activeSelf());
  // The faster run's panel keeps closing on its top anchor, not just a tenth of the way once.
  const float range = EventEndRaceMenu::panelTopY - EventEndRaceMenu::panelBottomY;
  menu->yourPanel->SetAnchoredPosition({menu->yourPanel->anchoredPosition().x, EventEndRaceMenu::panelBottomY});
  Frames(60);
  EXPECT_GT(menu->yourPanel->anchoredPosition().y, EventEndRaceMenu::panelBottomY + 0.5f * range);
}

TEST_F(EventEndRaceMenuTest, TheEventsKindAndEndChooseTheClockAndTheLeavingButton) {
  struct Case {
    const char* what;
    bool unlimited, keepTime, ended;
    bool clock, menuButton, endedLabel;
  };
  const Case cases[] = {
      {"sessions", false, false, false, true, false, false},
      {"unlimited", true, false, false, false, true, false},
      {"time kept", false, true, false, true, true, false},
      {"ended", false, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    mode->raceEvent = Jam();
    mode->raceEvent.unlimitedSessions = c.unlimited;
    mode->raceEvent.keepTimeOnExitRace = c.keepTime;
    if (c.ended) mode->raceEvent.endDateTime = kNow - TimeSpan::FromHours(1);
    EventEndRaceMenu* menu = EventEndRaceMenu::CreateEndRaceMenu(*mode);
    ASSERT_TRUE(menu) << c.what;
    menu->OpenAfterFinish();
    ASSERT_TRUE(Settle()) << c.what;
    Frames(2);
    EXPECT_EQ(menu->sessionTimeNode->activeSelf(), c.clock) << c.what;
    EXPECT_EQ(menu->menuButton->gameObject().activeSelf(), c.menuButton) << c.what;
    EXPECT_NE(menu->endSessionButton->gameObject().activeSelf(), c.menuButton) << c.what;
    EXPECT_EQ(menu->eventEndedLabel->activeSelf(), c.endedLabel) << c.what;
    menu->Destroy();
    ASSERT_TRUE(Settle()) << c.what;
  }
}

}  // namespace
}  // namespace mainmenutest
