// The event end-of-race screen bound to its event mode: made hidden, opened after the finish
// with the run's time, the outcome and the race button's term; an upload answered before the
// screen was entered still refreshes the ranks; the faster run's panel closes on its anchor; the
// session clock, the menu or end-session button and the ended label follow the event's kind and
// end; the flags show each player's nation and the versus sign keeps pulsing; both names carry
// their team while teams are on.
#include <gtest/gtest.h>

#include <algorithm>

#include "menus/events/EventEndRaceMenu.h"
#include "menus/events/EventRaceButton.h"
#include "menus/events/JamEventFixture.h"
#include "menus/mainmenu/MenuFixture.h"
#include "net/GlobalSettings.h"
#include "net/NetServices.h"
#include "net/endpoints/TeamRecords.h"
#include "race/replay/Replay.h"
#include "ui/UIServices.h"
#include "ui/teams/TeamLogo.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "ui/widgets/ProfilePicture.h"
#include "userdata/nations/CountryFlag.h"
#include "userdata/nations/UserNation.h"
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

TEST_F(EventEndRaceMenuTest, FlagsShowEachPlayersNationAndTheVersusSignKeepsPulsing) {
  const ZarnNet::NetServices saved = ZarnNet::NetServices::Get();
  ZarnNet::NetServices::Edit(
      [](ZarnNet::NetServices& s) { s.nation = [] { return std::optional<std::string>("se"); }; });
  mode->opponent->nation = std::make_shared<UserNation>();
  mode->opponent->nation->id = "no";
  mode->opponent->user = ZarnNet::API::User{};
  mode->opponent->user->userId = "bo-id";
  mode->opponent->user->username = "bo";
  EventEndRaceMenu* menu = EventEndRaceMenu::CreateEndRaceMenu(*mode);
  ZarnNet::NetServices::Install(saved);
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->yourFlag->nation() && menu->yourRankFlag->nation() && menu->opponentFlag->nation());
  EXPECT_EQ(menu->yourFlag->nation()->id, "se");
  EXPECT_EQ(menu->yourRankFlag->nation()->id, "se");
  EXPECT_EQ(menu->opponentFlag->nation()->id, "no");
  menu->OpenAfterFinish();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(menu->versusDiamond->activeSelf());
  // A whole cycle down to 0.8 and back, and still going after several.
  float low = 1, high = 0;
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    const float s = menu->versusText->localScale().x;
    low = std::min(low, s);
    high = std::max(high, s);
  }
  EXPECT_LT(low, 0.82f);
  EXPECT_GT(high, 0.98f);
  EXPECT_LE(high, 1.0f);
  EXPECT_GE(low, 0.8f - 1e-4f);
}

// The player's own name reads the saved team, the ghost's the team the mode holds for it.
TEST_F(EventEndRaceMenuTest, BothNamesShowTheirTeamWhileTeamsAreOnAndThePlayerIsInOne) {
  struct Case {
    const char* what;
    bool teamsOn, inTeam, ghost;
    const char* you;  // after the player's name
    const char* opponent;
  };
  const Case cases[] = {
      {"in a team", true, true, true, " [Northern]", "bo [Wolves]"},
      {"in none", true, false, true, "", "bo [Wolves]"},
      {"teams off", false, true, true, "", "bo"},
      {"no ghost", true, true, false, " [Northern]", "none"},
  };
  const ZarnNet::NetServices savedNet = ZarnNet::NetServices::Get();
  const auto savedTeams = UIServices::Get().areTeamsEnabled;
  const std::string me = ZarnNet::GlobalSettings::playerUsername();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIServices::Edit([on = c.teamsOn](UIServices& ui) { ui.areTeamsEnabled = [on] { return on; }; });
    ZarnNet::NetServices::Edit([in = c.inTeam](ZarnNet::NetServices& s) {
      s.savedTeam = [in]() -> std::optional<ZarnNet::SavedTeam> {
        if (!in) return std::nullopt;
        return ZarnNet::SavedTeam{"t1", "Northern", "icon_3", "shield_2", "", ""};
      };
    });
    mode->opponent->user = ZarnNet::API::User{};
    mode->opponent->user->userId = "bo-id";
    mode->opponent->user->username = "bo";
    mode->opponent->team = ZarnNet::API::Keltrin::Team("t2", "Wolves");
    mode->opponent->replay = c.ghost ? std::make_shared<Replay>() : nullptr;
    EventEndRaceMenu* menu = EventEndRaceMenu::CreateEndRaceMenu(*mode);
    ASSERT_TRUE(menu);
    menu->OpenAfterFinish();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(EventEndRaceMenu::NamesLine(), "eventend you " + me + c.you + " opponent " + c.opponent);
    ASSERT_TRUE(menu->playerName->teamLogo);
    EXPECT_EQ(menu->playerName->teamLogo->gameObject().activeSelf(), *c.you != '\0');
    menu->Destroy();
    ASSERT_TRUE(Settle());
  }
  ZarnNet::NetServices::Install(savedNet);
  UIServices::Edit([&savedTeams](UIServices& ui) { ui.areTeamsEnabled = savedTeams; });
}

}  // namespace
}  // namespace mainmenutest
