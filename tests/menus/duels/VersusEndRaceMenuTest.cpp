// The duel's end-of-race screen bound to a duel race: the leader of two times (a tie is the
// opponent's), the trophy labels and the buttons of each result, the way out after the opponent's
// wait, the placement marks, and the battle pass block's texts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Engine.h"
#include "core/Time.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/accounts/prompts/RateUsPopup.h"
#include "menus/duels/VersusBattlePassXpEarnedDisplay.h"
#include "menus/duels/VersusEndRaceMenu.h"
#include "menus/duels/VersusMatchmaker.h"
#include "menus/mainmenu/MenuFixture.h"
#include "race/modes/versus/VersusMode.h"
#include "shared/RaceFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Teams.h"

namespace mainmenutest {
namespace {

using Challenge = VersusMode::Challenge;

// Builds one side's result. An empty time means that side has no finished run; change is the
// signed number of trophies added to before, and the other fields keep their defaults.
Challenge Duel(std::optional<double> time, int32_t before, int32_t change) {
  Challenge c;
  c.finishTime = time;
  c.trophiesBeforeChallenge = before;
  c.trophiesWonOrLost = change;
  return c;
}

// Opens the end-of-race screen over a main menu, bound to a fresh duel mode. Tests write the two
// challenges straight into the mode and let the screen read them from there.
class VersusEndRaceMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    // The screen is created from its template, so this has to come before any call to Opened.
    VersusEndRaceMenu::RegisterTemplate();
    mode = racetest::NewMode<VersusMode>();
    Menu<MainMenu>::OpenImmediate();
  }
  // The window over: the restart is refused and the clock reads 00:00.
  void WindowOver() {
    mode->timeStarted = true;
    // Moving the start 10000 seconds back ends the window at once instead of waiting for it. The
    // result may be negative, as the process has usually run for less than that.
    mode->realtimeAtStart = engine::Time::realtimeSinceStartup() - 10000;
  }
  // Creates the screen, opens it and waits for the menus to settle; the two further frames let it
  // update from the mode. It returns null when the screen can't be made or doesn't settle, so
  // callers assert on it before going on.
  VersusEndRaceMenu* Opened() {
    VersusEndRaceMenu* menu = VersusEndRaceMenu::CreateEndRaceMenu(*mode);
    if (!menu) return nullptr;
    menu->OpenAfterFinish();
    if (!Settle()) return nullptr;
    Frames(2);
    return menu;
  }
  VersusMode* mode = nullptr;
};

// Leading takes a time of one's own that is strictly lower than the opponent's, or an opponent
// without one. Equal times, 20.0 against 20.0, do not lead, and neither does having no time when
// the opponent has none either.
TEST_F(VersusEndRaceMenuTest, TheLeaderHasATimeTheOpponentHasNotBeaten) {
  struct Case {
    std::optional<double> mine, theirs;
    bool leading;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false},
      {20.0, std::nullopt, true},
      {std::nullopt, 20.0, false},
      {20.0, 21.25, true},
      {21.25, 20.0, false},
      {20.0, 20.0, false},
  };
  // The -1 stands for a missing time in the failure message only; the function itself is given the
  // empty optional.
  for (const Case& c : cases)
    EXPECT_EQ(VersusEndRaceMenu::IsPlayerLeading(c.mine, c.theirs), c.leading)
        << (c.mine ? *c.mine : -1) << " against " << (c.theirs ? *c.theirs : -1);
}

// Starts with the player alone on 20.0, then gives the opponent 18.75 while the screen is open.
// The lead, the places, the title and the gap all have to change over.
TEST_F(VersusEndRaceMenuTest, TheOpponentsLaterRunTakesTheLeadWithThePlayersTimeBehind) {
  mode->m_challenge = Duel(20.0, 20, 0);
  VersusEndRaceMenu* menu = Opened();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->isPlayerLeading);
  EXPECT_EQ(menu->opponentBestTimeLabel->text(), "") << "no time and no result yet";
  EXPECT_EQ(menu->opponentBestTimeTitleLabel->text(), "Opponent's time");
  EXPECT_EQ(menu->yourPositionLabel->text(), "1st");

  // Nothing is called on the screen after this assignment: it reads the mode again as its frames
  // run, and the gap becomes 20.0 - 18.75 = 1.25, shown only on the side that is behind.
  mode->m_opponentChallenge = Duel(18.75, 40, 0);
  Frames(2);
  EXPECT_FALSE(menu->isPlayerLeading);
  EXPECT_EQ(menu->yourPositionLabel->text(), "2nd");
  EXPECT_EQ(menu->opponentPositionLabel->text(), "1st");
  EXPECT_EQ(menu->opponentBestTimeTitleLabel->text(), "Leader's time");
  EXPECT_TRUE(menu->yourBestTimeAheadLabel->gameObject().activeSelf());
  EXPECT_EQ(menu->yourBestTimeAheadLabel->text(), "+1.25");
  EXPECT_FALSE(menu->opponentBestTimeAheadLabel->gameObject().activeSelf());
  // The leader's panel ends on the top anchor after its elastic second.
  Frames(90);
  // The panels arrive by an elastic movement, so their places are compared within half a unit
  // rather than exactly.
  EXPECT_NEAR(menu->opponentPlayerPanel->anchoredPosition().y, VersusEndRaceMenu::panelTopY, 0.5f);
  EXPECT_NEAR(menu->yourPlayerPanel->anchoredPosition().y, VersusEndRaceMenu::panelBottomY, 0.5f);
}

// The status line sums up the screen: the result, each side's trophies and change, who is placed
// first, and the buttons shown. Checking it as one string also catches a button that should not be
// there.
TEST_F(VersusEndRaceMenuTest, EachResultShowsItsTrophyChangesAndWayOn) {
  struct Case {
    const char* what;
    Challenge mine, theirs;
    bool friendly;
    const char* line;
    bool countsWin;
  };
  const Case cases[] = {
      {"won", Duel(20.0, 20, 30), Duel(25.0, 40, -15), false,
       "duelend result win you 20 +30 opponent 40 -15 first you buttons menu garage newrace", true},
      {"drawn, no change", Duel(20.0, 20, 0), Duel(20.0, 40, 0), false,
       "duelend result draw you 20 +0 opponent 40 +0 first opponent buttons menu garage newrace", false},
      {"lost, none below 0", Duel(std::nullopt, -3, 0), Duel(25.0, 40, 12), false,
       "duelend result lose you 0 -0 opponent 40 +12 first opponent buttons menu garage newrace", false},
      {"friendly win", Duel(20.0, 20, 30), Duel(25.0, 40, -15), true,
       "duelend result win you - - opponent - - first you buttons menu garage friendly", false},
  };
  // A change of 0 takes its sign from the result: the draw reads "+0" and the loss "-0". The
  // trophies of -3 are shown as 0, the draw puts the opponent first, and a friendly duel shows
  // dashes for trophies, offers "friendly" in place of "newrace" and counts no win.
  for (const Case& c : cases) {
    // All cases share one mode, so each sets the friendly flag and both challenges again; anything
    // left out would carry over from the case before.
    mode->isFriendlyChallenge_ = c.friendly;
    mode->m_challenge = c.mine;
    mode->m_opponentChallenge = c.theirs;
    WindowOver();
    VersusEndRaceMenu* menu = Opened();
    ASSERT_TRUE(menu) << c.what;
    // The count belongs to the session and is not reset between cases, so only the difference
    // around ShowResult says anything.
    const int wonBefore = RateUsPopup::racesWonThisSession();
    menu->ShowResult(std::nullopt);
    Frames(2);
    EXPECT_EQ(VersusEndRaceMenu::StatusLine(), c.line) << c.what;
    EXPECT_EQ(RateUsPopup::racesWonThisSession() - wonBefore, c.countsWin ? 1 : 0) << c.what;
    if (!c.mine.finishTime) {
      EXPECT_EQ(menu->yourBestTimeLabel->text(), "DNF") << c.what;
    }
    // The screen is destroyed and given a frame to go, so that the next case opens a new one
    // instead of meeting this one.
    menu->Destroy();
    Frames(1);
  }
}

// Both rounds have the same goal with the same progress and differ only in the team's id and name,
// so the membership alone decides whether progress is sent.
TEST_F(VersusEndRaceMenuTest, ANewDuelSendsTheTeamsGoalProgressOnlyInATeam) {
  for (const bool inTeam : {false, true}) {
    auto& teams = PlayerData().teams;
    teams.isLoaded = true;
    // Clearing the section also puts the time of the last send back to its minimum, which is how
    // the check below tells that nothing was sent in this round.
    teams.data = {};
    if (inTeam) {
      teams.data.teamId = "t1";
      teams.data.teamName = "Northern";
    }
    teams.data.currentTeamGoalsId = "w1";
    auto goal = std::make_shared<ZarnNet::Glimra::UserData::TeamGoal>();
    goal->localPlayerProgress = 5;
    teams.data.teamGoals["w1"] = {goal};
    mode->m_challenge = Duel(20.0, 20, 30);
    mode->m_opponentChallenge = Duel(25.0, 40, -15);
    WindowOver();
    VersusEndRaceMenu* menu = Opened();
    ASSERT_TRUE(menu);
    menu->ShowResult(std::nullopt);
    Frames(2);
    menu->OnClickNewRace();
    // Read straight after the click, before another frame: the send time is written during
    // OnClickNewRace.
    EXPECT_EQ(teams.data.timeAtLastProgressSendToServer != ZarnothUtils::DateTime::MinValue(), inTeam) << inTeam;
    Frames(2);
    // The click may have started a matchmaker, which is separate from the screen and would run on
    // into the next round, so it is destroyed on its own.
    if (VersusMatchmaker* matchmaker = VersusMatchmaker::current()) engine::Destroy(matchmaker->gameObject());
    menu->Destroy();
    Frames(1);
  }
}

// Each channel is scaled to 0 to 255 and rounded: 0.2 gives 51, or 33 in hex, and 0.5 gives 127.5,
// which goes up to 128, or 80. Trophies below zero are shown as 0, while the change is passed in
// as finished text and kept as it is.
TEST_F(VersusEndRaceMenuTest, TrophyLabelsCarryTheColourAsEightHexDigits) {
  EXPECT_EQ(VersusEndRaceMenu::TrophyText(20, "+30", {1, 0, 0.2f, 1}), "20 <color=#FF0033FF>+30");
  EXPECT_EQ(VersusEndRaceMenu::TrophyText(-5, "-0", {0, 1, 0, 0.5f}), "0 <color=#00FF0080>-0");
}

// The player has a time and the opponent never gets one. With the window over, the screen first
// shows the spinner and hides the menu button, then offers the way out once the wait is past its
// limit.
TEST_F(VersusEndRaceMenuTest, AfterTheWindowTheOpponentsWaitOfFiveSecondsOpensTheWayOut) {
  mode->m_challenge = Duel(20.0, 20, 0);
  WindowOver();
  mode->timeUntilRaceEnds = 0;
  VersusEndRaceMenu* menu = Opened();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->challengeTimeLabel->text(), "00:00");
  EXPECT_FALSE(menu->restartButton->interactable());
  EXPECT_TRUE(menu->timeOutSpinner->activeSelf());
  EXPECT_FALSE(menu->menuButton->gameObject().activeSelf());
  // The 480 frames are only an upper bound, so the wait can pass its limit with room to spare; the
  // step ends as soon as the menu button appears.
  ASSERT_TRUE(engine::Engine::StepUntil([menu] { return menu->menuButton->gameObject().activeSelf(); }, 60 * 8));
  EXPECT_GT(menu->timeOutSpinnerSeconds, VersusEndRaceMenu::timeOutSpinnerLimitSeconds);
  EXPECT_TRUE(menu->garageButton->gameObject().activeSelf());
  // Giving up the wait only opens the buttons; it does not decide the duel.
  EXPECT_EQ(menu->result(), VersusEndRaceMenu::Result::None);
}

// The blinking mark is that of the latest result, at the number of results minus one: two results
// blink index 1. With no results there is nothing to blink, and with all six the row is complete
// and stands still.
TEST_F(VersusEndRaceMenuTest, ThePlacementMarksBlinkTheLatestUntilTheSixth) {
  using Pip = VersusPlacementProgressBar::Pip;
  VersusEndRaceMenu* menu = Opened();
  ASSERT_TRUE(menu);
  VersusPlacementProgressBar* bar = menu->placementProgressBar;
  // Switched on by hand, so that the last check shows the null list turning it off.
  bar->gameObject().SetActive(true);
  struct Case {
    std::vector<bool> wins;
    std::vector<Pip> first3;
    std::optional<int32_t> blinking;
    const char* label;
  };
  const Case cases[] = {
      {{}, {Pip::Default, Pip::Default, Pip::Default}, std::nullopt, "0/6"},
      {{true, false}, {Pip::Win, Pip::Lose, Pip::Default}, 1, "2/6"},
      {{true, false, true, true, false, true}, {Pip::Win, Pip::Lose, Pip::Win}, std::nullopt, "6/6"},
  };
  for (const Case& c : cases) {
    bar->SetPlacementResults(&c.wins);
    // Only the first three marks are compared; for the six results the label and the missing blink
    // cover the rest.
    EXPECT_EQ(std::vector<Pip>(bar->pips().begin(), bar->pips().begin() + 3), c.first3) << c.label;
    EXPECT_EQ(bar->oscillatingPip(), c.blinking) << c.label;
    EXPECT_EQ(bar->progressLabel->text(), c.label);
  }
  // Null is not the same as an empty list: an empty list shows "0/6", null hides the bar.
  bar->SetPlacementResults(nullptr);
  EXPECT_FALSE(bar->gameObject().activeSelf());
}

// With six results stored, ShowResult only notes that the placement result is due. The close
// button then brings that alert up instead of leaving, and the season is recorded as shown.
TEST_F(VersusEndRaceMenuTest, TheSixthPlacementResultIsShownBeforeLeaving) {
  // A reference to the live section, so the season written by the screen can be read back through
  // it at the end.
  auto& section = PlayerData().versus.data;
  section.season = 4;
  section.trophies = 480;
  section.placementWins = {true, false, true, true, false, true};
  mode->isPlacementChallenge = true;
  mode->m_challenge = Duel(20.0, 0, 0);
  mode->m_opponentChallenge = Duel(25.0, 0, 0);
  WindowOver();
  VersusEndRaceMenu* menu = Opened();
  ASSERT_TRUE(menu);
  menu->ShowResult(std::nullopt);
  EXPECT_TRUE(menu->willShowPlacementResult);
  EXPECT_EQ(menu->placementProgressBar->oscillatingPip(), std::nullopt);
  // The first 48 characters end inside "first you", which leaves the buttons out of the
  // comparison.
  EXPECT_EQ(VersusEndRaceMenu::StatusLine().substr(0, 48), "duelend result win you - - opponent - - first yo")
      << "a placement race shows no trophies";
  menu->OnClickClose();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(menu->willShowPlacementResult);
  EXPECT_EQ(section.didShowPlacementResultSeason, 4);
  EXPECT_EQ(Menu<>::current(), menu) << "the alert first; the screen stays";
}

// The amount already includes the multiplier, so the base is the amount divided by it and the
// green part is what remains.
TEST_F(VersusEndRaceMenuTest, TheBattlePassTextsRoundHalvesToEven) {
  struct Earned {
    int32_t amount;
    float multiplier;
    const char* text;
  };
  // An amount of 5 at 2 has a base of 2.5, which rounds to the even 2 and leaves +3, so the two
  // parts still add up to 5. A multiplier of 1 has no bonus and drops the green part.
  for (const Earned& c : {Earned{100, 1, "+<sprite name=battlepass_xp>100"},
                          Earned{100, 2, "+<sprite name=battlepass_xp>50<color=green>+50</color>"},
                          Earned{5, 2, "+<sprite name=battlepass_xp>2<color=green>+3</color>"},
                          Earned{15, 1.5f, "+<sprite name=battlepass_xp>10<color=green>+5</color>"}})
    EXPECT_EQ(VersusBattlePassXpEarnedDisplay::EarnedText(c.amount, c.multiplier), c.text);
  using ZarnothUtils::TimeSpan;
  struct Days {
    double days;
    int32_t shown;
  };
  // The days go in as hours, so 2.5 is 60 hours. Both 1.5 and 2.5 show 2, the even neighbour,
  // while 0.4 and 3.49 simply go to the nearest day.
  for (const Days& c : {Days{1.5, 2}, Days{2.5, 2}, Days{0.4, 0}, Days{0.6, 1}, Days{3.49, 3}})
    EXPECT_EQ(VersusBattlePassXpEarnedDisplay::DaysLeft(TimeSpan::FromHours(c.days * 24)), c.shown) << c.days;
}

}  // namespace
}  // namespace mainmenutest
