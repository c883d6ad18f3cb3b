// The race-again button of a team jam race on the event end screen: it takes the event race
// button's place, and with the session's time used up and no ticket it offers the get-more-tickets
// popup and starts nothing; closing that popup leaves the button's text refreshed.
#include <gtest/gtest.h>

#include "menus/events/EventEndRaceMenu.h"
#include "menus/events/EventRaceButton.h"
#include "menus/events/JamEventFixture.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/teams/TeamRaceButton.h"
#include "menus/teams/TeamTicketPopups.h"
#include "race/modes/EventMode.h"
#include "shared/RaceFixture.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/RaceEvents.h"
#include "userdata/sections/Teams.h"

namespace mainmenutest {
namespace {

// Puts a finished team jam race on the real event end screen and follows one press of the
// race-again button. SetUp fixes the server time, registers the three templates the screen and its
// popups are made from, and fills an EventMode with a 300-second session and a finished time. The
// test then uses up session and tickets before the menu is created, presses the button and checks
// that neither was spent or reset.
class TeamRaceButtonTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kJamNow);
    EventEndRaceMenu::RegisterTemplate();
    TeamGetMoreTicketsPopup::RegisterTemplate();
    TeamManageTicketsPopup::RegisterTemplate();
    mode = racetest::NewMode<EventMode>();
    mode->raceEvent = JamEvent();
    mode->raceEvent.isTeamEvent = true;
    mode->raceEvent.sessionSeconds = 300;
    mode->yourLatestTime = 64.773f;
    mode->yourBestTimeThisSession = 64.773f;
    Menu<MainMenu>::OpenImmediate();
  }
  EventMode* mode = nullptr;
};

TEST_F(TeamRaceButtonTest, WithTheSessionUsedAndNoTicketItOffersMoreTicketsAndStartsNothing) {
  // stats is a reference into the player data, so the later check of the used seconds sees
  // whatever the press changed.
  auto& stats = PlayerData().events.data.GetEventStats(mode->raceEvent.id, mode->raceEvent.groupId.value_or(""));
  // All 300 of the session's 300 seconds are used, so racing again needs a ticket.
  stats.SetUsedSeconds(mode->trackIndex, 300);
  PlayerData().teams.data.ticketCount = 0;
  EventEndRaceMenu* menu = EventEndRaceMenu::CreateEndRaceMenu(*mode);
  ASSERT_TRUE(menu);
  menu->OpenAfterFinish();
  ASSERT_TRUE(Settle());
  Frames(2);
  ASSERT_TRUE(menu->teamRaceButton);
  EXPECT_TRUE(menu->teamRaceButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(menu->raceButton->raceButton->gameObject().activeSelf());
  EXPECT_FALSE(menu->raceButton->raceTeamEventButton->gameObject().activeSelf());
  EXPECT_EQ(menu->teamRaceButton->labelTerm, "Teams/Teams_teamMenu_newRace") << "won with the session used";

  menu->teamRaceButton->OnClickRace();
  // Gives the popup time to open, and a race or ticket spend wrongly begun time to show.
  Frames(30);
  TeamGetMoreTicketsPopup* popup = TeamGetMoreTicketsPopup::current();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->GetCurrentRace().id, mode->raceEvent.id);
  EXPECT_FALSE(PlayerData().teams.data.HasPendingTicketSpend()) << "nothing spent";
  EXPECT_EQ(stats.GetUsedSeconds(mode->trackIndex), 300) << "the session is not restarted";
  // The label already holds the expected term, so it is emptied first; the check after closing
  // then passes just if closing sets it again.
  menu->teamRaceButton->labelTerm.clear();
  popup->OnClickClose();
  EXPECT_EQ(menu->teamRaceButton->labelTerm, "Teams/Teams_teamMenu_newRace") << "refreshed on closing";
}

}  // namespace
}  // namespace mainmenutest
