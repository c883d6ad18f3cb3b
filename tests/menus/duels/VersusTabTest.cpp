// The duel page: the running duel's seconds left rounded up in single precision, the season's days
// halves to even, the bar over the floors stopping at its end, and the race button's state from
// the duel section.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/duels/VersusLeaderboard.h"
#include "menus/duels/VersusTab.h"
#include "menus/mainmenu/MenuFixture.h"
#include "net/DevAnswers.h"
#include "progression/duels/VersusRanking.h"
#include "ui/UIServices.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "ui/widgets/ProfilePicture.h"
#include "progression/missions/MissionManager.h"
#include "shared/TempDir.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/NormalizedButton.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Versus.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using State = VersusRaceButton::State;

// A fixed UTC instant, so the second and day counts below do not depend on the machine's clock.
// Noon leaves room for ends earlier and later on the same day.
const DateTime kNow = DateTime(2026, 12, 20, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);

class VersusTabTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kNow);
    root = engine::CreateUIObject("Page");
    root->SetActive(true);
  }
  // The developer answers and the ranking table are static state and would reach the next test.
  // They go before the base tear-down, in the reverse order of the set-up.
  void TearDown() override {
    ZarnNet::DevAnswers::Clear();
    VersusRanking::Reset();
    MainMenuTest::TearDown();
  }
  // The paths of the requests the developer answers took, in order.
  static std::vector<std::string> Asked() {
    // The log holds one JSON object on each line. With no log yet the stream does not open and the
    // list comes back empty, so a caller can ask before anything was sent.
    std::vector<std::string> paths;
    std::ifstream in(std::filesystem::path(engine::Application::PersistentDataPath()) / "dev-requests.jsonl");
    for (std::string line; std::getline(in, line);)
      paths.push_back(nlohmann::json::parse(line).at("path").get<std::string>());
    return paths;
  }
  static void ForgetAsked() {
    // Removing a file that is not there is no error, so this may be called before the first
    // request.
    std::filesystem::remove(std::filesystem::path(engine::Application::PersistentDataPath()) / "dev-requests.jsonl");
  }
  // A running duel against a player: mine and theirs with these times, 30 s into 120.
  static void RunningDuel(std::optional<double> mine, std::optional<double> theirs) {
    auto& section = PlayerData().versus.data;
    ZarnothUtils::Json me{{"id", "c1"}, {"status", 0}, {"challengeSeconds", 120}, {"levelId", "t1"}};
    // A missing time is left out of the record instead of being written as null or 0, which is how
    // a rider without a finish is told from one with a time.
    if (mine) me["finishTime"] = *mine;
    ZarnothUtils::Json them{{"id", "o1"}, {"status", 0}, {"levelId", "t1"}};
    if (theirs) them["finishTime"] = *theirs;
    section.setCurrentChallenge(me);
    section.setCurrentOpponentChallenge(them);
    // 30 s used of 120 leave 90 s, so a duel made here starts out far from its end.
    section.timerStartedDate = kNow - TimeSpan::FromSeconds(30);
  }
  engine::Handle<engine::GameObject> root;
};

TEST_F(VersusTabTest, SecondsLeftCountAStartedSecondAsUsed) {
  struct Case {
    bool serverTime, challenge;
    double since;
    std::optional<int32_t> left;
  };
  // The time used is rounded up before it is subtracted: 60.5 s count as 61 and leave 59, 119.2 s
  // count as 120 and leave 0. Past the end the result goes negative, 130 s giving -10, and does
  // not stop at 0. Without server time or without a challenge there is no number at all.
  for (const Case& c :
       {Case{true, true, 119.2, 0}, Case{true, true, 60.5, 59}, Case{true, true, 0, 120}, Case{true, true, 130, -10},
        Case{false, true, 10, std::nullopt}, Case{true, false, 10, std::nullopt}})
    EXPECT_EQ(VersusRaceButton::SecondsLeft(c.serverTime, c.challenge, 120, c.since), c.left) << c.since;
}

TEST_F(VersusTabTest, TheSeasonsDaysRoundHalvesToEven) {
  // Writes the end in the text form the parser takes, with minutes but no seconds. 0.4 days are
  // 9.6 hours, so that end reads 2026-12-20 21:36.
  auto at = [](double days) {
    const DateTime end = kNow + TimeSpan::FromHours(days * 24);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", end.Year(), end.Month(), end.Day(), end.Hour(), end.Minute());
  };
  struct Case {
    std::string end;
    std::optional<int32_t> days;
  };
  // 1.5 and 2.5 days both give 2, where rounding halves up would give 3 for the second. The 1994
  // end lies about 11955.85 days back and rounds to -11956. A date without a time and a day-first
  // date give no value instead of a wrong one.
  for (const Case& c :
       {Case{at(0.4), 0}, Case{at(0.6), 1}, Case{at(1.5), 2}, Case{at(2.5), 2}, Case{at(-1), -1},
        Case{"1994-03-27 15:30", -11956}, Case{"2026-12-20", std::nullopt}, Case{"20.12.2026 12:00", std::nullopt}})
    EXPECT_EQ(VersusTab::SeasonDaysLeft(c.end, kNow), c.days) << c.end;
}

TEST_F(VersusTabTest, TheBarStopsAtItsEndAndMarksEachFloorOnce) {
  VersusTab* tab = VersusTab::Build(root->transform());
  VersusProgressBar* bar = tab->progressBar;
  // A width of 1000 makes the arrow's position a thousand times the bar's value, so both can be
  // read from the same case.
  bar->bar->SetSizeDelta({1000, 60});
  const std::vector<int32_t> floors{0, 100, 300};
  struct Case {
    int32_t trophies;
    float arrow, value;
  };
  // The value is the trophies over the last floor, not a count of floors passed: 150 of 300 is 0.5
  // and puts the arrow at 500. 450 of 300 would be 1.5 and is held at 1, with the arrow at 1000.
  for (const Case& c : {Case{150, 500, 0.5f}, Case{450, 1000, 1}, Case{0, 0, 0}}) {
    bar->SetTrophyCount(c.trophies, floors);
    EXPECT_FLOAT_EQ(bar->progressArrow->anchoredPosition().x, c.arrow) << c.trophies;
    EXPECT_FLOAT_EQ(bar->value(), c.value) << c.trophies;
  }
  // SetTrophyCount has run three times by now with the same three floors. A bar that added its
  // markers on each call would have nine.
  int markers = 0;
  for (engine::Transform* child : bar->rewardTemplate->parent()->children())
    if (child->gameObject().name.rfind("Reward ", 0) == 0) ++markers;
  EXPECT_EQ(markers, 3);
  EXPECT_FALSE(bar->rewardTemplate->gameObject().activeSelf());
  EXPECT_EQ(bar->trophyCount->text(), "<sprite name=trophy>0");

  // A second tab is needed here, because the first bar has already been initialised by the calls
  // above.
  VersusProgressBar* untouched = VersusTab::Build(root->transform())->progressBar;
  untouched->SetTrophyCount(150, {});
  EXPECT_FALSE(untouched->isInitialized) << "no floors, no bar";
}

TEST_F(VersusTabTest, TheRankAndTheNextRankShowTheirTiersBadgesFromTheShippedTableAndAtlas) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/" + VersusRanking::fileName);
  std::stringstream text;
  text << in.rdbuf();
  VersusRanking::Reset();
  VersusRanking::ReadTable(
      ZarnothUtils::ContentTable(VersusRanking::fileName, text.str(), VersusRanking::Definition()));
  // The cases below go up to tier 8 and expect it to have no next rank, so a table with another
  // number of ranks ends the test here.
  ASSERT_EQ(VersusRanking::maxRank(), 8);
  VersusTab* tab = VersusTab::Build(root->transform());
  EXPECT_FALSE(tab->rankIcon->gameObject().activeSelf()) << "no badge before a rank";
  EXPECT_FALSE(tab->rankPanelBackground->gameObject().activeSelf()) << "no background before a rank";
  tab->tierTrophiesFloor = std::vector<int32_t>{0, 100, 250, 450, 700, 1000, 1400, 1920};
  // A hidden icon and one without a sprite both read as "-", so an expected badge fails in the
  // same way for either cause.
  auto badge = [](const engine::Image* icon) {
    return icon->gameObject().activeSelf() && icon->sprite ? icon->sprite->name : std::string("-");
  };
  struct Case {
    int32_t tier;
    const char* rank;
    const char* next;  // "-": no next rank
    const char* background;
  };
  // Down again from 8: the background follows each tier, not only the first shown.
  for (const Case& c :
       {Case{1, "duel_rank_1", "duel_rank_2", "duel_rank_bg_1"},
        Case{3, "duel_rank_3", "duel_rank_4", "duel_rank_bg_3"},
        Case{7, "duel_rank_7", "duel_rank_8", "duel_rank_bg_7"}, Case{8, "duel_rank_8", "-", "duel_rank_bg_8"},
        Case{2, "duel_rank_2", "duel_rank_3", "duel_rank_bg_2"}}) {
    // The trophies are far below the tier's floor on purpose, 80 for tier 8 against a floor of
    // 1920. The badges must therefore follow the tier passed in and not one worked out from the
    // trophies.
    tab->SetTrophyCount(c.tier, 10 * c.tier);
    EXPECT_EQ(badge(tab->rankIcon), c.rank) << c.tier;
    EXPECT_EQ(badge(tab->rankPanelBackground), c.background) << c.tier;
    // The root is asked first: at tier 8 it is hidden, and whatever sprite its icon still holds
    // from tier 7 must not count.
    EXPECT_EQ(tab->nextRankRoot->activeSelf() ? badge(tab->nextRankIcon) : std::string("-"), c.next) << c.tier;
  }
}

TEST_F(VersusTabTest, TheRaceButtonFollowsTheDuelSection) {
  VersusTab* tab = VersusTab::Build(root->transform());
  VersusRaceButton* button = tab->raceButton;
  auto& section = PlayerData().versus.data;
  // The button takes its state from the section when InitState runs, so each change to the section
  // below is followed by another call before anything is checked.
  button->InitState();
  EXPECT_EQ(button->state(), State::PlayNew);
  EXPECT_TRUE(button->playNewRoot->activeSelf());

  section.setCurrentChallenge(ZarnothUtils::Json{{"id", "c1"}, {"status", 0}, {"challengeSeconds", 120}});
  // The time used rounds up to 120 and leaves 0. The duel is still there, so the state is Waiting,
  // but it can no longer be resumed.
  section.timerStartedDate = kNow - TimeSpan::FromSeconds(119.2);
  button->InitState();
  EXPECT_EQ(button->state(), State::Waiting);
  EXPECT_EQ(button->lastSecondsLeft, 0) << "119.2 s used of 120 leaves none";
  EXPECT_EQ(button->timeLeftLabel->text(), "Waiting for the result");
  EXPECT_FALSE(button->resumeButton->interactable());

  // Only the start moves, to 30 s ago; the same challenge now has 90 s left and the resume button
  // works again.
  section.timerStartedDate = kNow - TimeSpan::FromSeconds(30);
  button->InitState();
  EXPECT_EQ(button->lastSecondsLeft, 90);
  EXPECT_TRUE(button->resumeButton->interactable());

  // Rewarded without an opponent's record: given, claimed and handed to the deleter.
  section.setCurrentChallenge(ZarnothUtils::Json{{"id", "c1"}, {"status", 2}, {"challengeSeconds", 120}});
  button->InitState();
  // InitState alone has removed the duel, with no click on the claim button.
  EXPECT_TRUE(section.currentChallengeId.empty());
  EXPECT_EQ(button->state(), State::Loading);
  // Loading has none of the three other roots showing, so a root left active from the Waiting
  // state above would fail here.
  for (engine::GameObject* r : {button->playNewRoot, button->waitingRoot, button->noConnectionRoot})
    EXPECT_FALSE(r->activeSelf()) << r->name;
}

// The duels the missions were told of, from their call log (closed first so it is all written).
int DuelReports(const std::filesystem::path& log) {
  // The test counts twice on one log and expects the same number, so naming the same path again
  // has to keep the lines already in it.
  MissionManager::instance().SetLogFile(log.string());
  std::ifstream in(log);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find("\"OnFinishDuelMatch\"") != std::string::npos) ++n;
  return n;
}

TEST_F(VersusTabTest, ARewardedDuelIsToldToTheMissionsOnceAndLeavesTheSection) {
  testkit::TempDir dir("versusrewards");
  struct Case {
    const char* name;
    double mine, theirs;
    int32_t change;
    bool serverTime;
    const char* label;
    bool kept;
  };
  // Only the won duel without server time is kept, since its claim needs the clock. A lost duel
  // has nothing to claim and goes either way.
  for (const Case& c : {Case{"won", 50, 60, 30, true, "+30", false}, Case{"lost", 70, 60, -15, true, "-15", false},
                        Case{"won without server time", 50, 60, 30, false, "+30", true},
                        Case{"lost without server time", 70, 60, -15, false, "-15", false}}) {
    // Each case writes to a log of its own, so its count of one report does not include those of
    // earlier cases.
    const auto log = dir.path() / fmt::format("{}.jsonl", c.name);
    MissionManager::instance().SetLogFile(log.string());
    Popup<>::DestroyAll();
    VersusTab* tab = VersusTab::Build(root->transform());
    VersusRaceButton* button = tab->raceButton;
    auto& section = PlayerData().versus.data;
    // The section belongs to the player's data and outlives the case, so the results and trophies
    // are put back to a known start.
    section.matchResults.clear();
    section.trophies = 100;
    section.setCurrentChallenge(ZarnothUtils::Json{{"id", "c1"},
                                                   {"status", 2},
                                                   {"challengeSeconds", 120},
                                                   {"finishTime", c.mine},
                                                   {"trophiesWonOrLost", c.change},
                                                   {"levelId", "t1"}});
    section.setCurrentOpponentChallenge(
        ZarnothUtils::Json{{"id", "o1"}, {"status", 2}, {"finishTime", c.theirs}, {"levelId", "t1"}});
    // The clock is set both ways in each case, because the case before may have left it known or
    // unknown.
    if (c.serverTime)
      KnowServerTime(kNow);
    else
      ZarnothUtils::TimeUtil::SetHasServerTime(false);
    // This one call settles the duel: 100 trophies become 130 or 85, one result is stored and the
    // missions are told, all before any claim succeeds.
    button->InitState();
    EXPECT_EQ(button->trophiesLabel->text(), c.label) << c.name;
    EXPECT_EQ(section.trophies, 100 + c.change) << c.name;
    ASSERT_EQ(section.matchResults.size(), 1u) << c.name;
    EXPECT_EQ(section.matchResults.front().won, c.change > 0) << c.name;
    EXPECT_EQ(DuelReports(log), 1) << c.name;
    EXPECT_EQ(!section.currentChallengeId.empty(), c.kept) << c.name;
    if (!c.kept) {
      EXPECT_EQ(button->state(), State::Loading) << c.name << ": waits for the deleter";
      continue;
    }
    // Popups were destroyed at the top of the case, so an error popup seen here comes from this
    // duel. The wait is an EXPECT, so the retry below is still tried if it fails.
    EXPECT_TRUE(
        engine::Engine::StepUntil([] { return dynamic_cast<GenericErrorPopup*>(Popup<>::current()) != nullptr; }, 60))
        << c.name << ": the claim needs the server's time";
    EXPECT_FALSE(section.currentChallengeId.empty()) << c.name;
    // The claim retried once the clock is known: the duel goes, nothing is counted again.
    KnowServerTime(kNow);
    // Settling and claiming are separate steps. The retry removes the duel, while the result list
    // stays at one, the trophies at 130 and the reports at one.
    button->OnClickClaim();
    EXPECT_TRUE(section.currentChallengeId.empty()) << c.name;
    EXPECT_EQ(section.matchResults.size(), 1u) << c.name;
    EXPECT_EQ(section.trophies, 100 + c.change) << c.name;
    EXPECT_EQ(DuelReports(log), 1) << c.name;
  }
  MissionManager::instance().SetLogFile("");
}

TEST_F(VersusTabTest, TheTimeLeftTurnsRedBehindAndGreenAhead) {
  struct Case {
    std::optional<double> mine, theirs;
    bool bot;
    const char* colour;
  };
  // A missing time counts as before any time.
  for (const Case& c : {Case{50, 60, false, "#00ff00"}, Case{70, 60, false, "#ff0000"}, Case{60, 60, false, "#ffffff"},
                        Case{std::nullopt, 60, false, "#00ff00"}, Case{50, std::nullopt, false, "#ff0000"},
                        Case{50, 40, true, "#ff0000"}, Case{30, 40, true, "#00ff00"}}) {
    // A new tab for each case, so the colour is worked out from this case's section and not left
    // over from the last one.
    VersusRaceButton* button = VersusTab::Build(root->transform())->raceButton;
    RunningDuel(c.mine, c.theirs);
    auto& section = PlayerData().versus.data;
    if (c.bot) {
      section.currentBotChallengeId = 7;
      // The bot has two times, 90 first. A player's 50 s must show red, so it is measured against
      // the 40 and not against the first time listed.
      section.setCurrentBotChallenge(ZarnothUtils::Json{{"id", 7}, {"finishTimes", {90.0, *c.theirs}}});
    } else {
      // The section outlives the loop turn, so cases without a bot clear both the id and the
      // record.
      section.currentBotChallengeId = 0;
      section.setCurrentBotChallenge(nullptr);
    }
    button->InitState();
    EXPECT_EQ(button->state(), State::Waiting);
    EXPECT_EQ(button->timeLeftColour, c.colour) << c.mine.value_or(-1) << " vs " << c.theirs.value_or(-1);
    // The colour is checked twice: as the stored value and inside the label's text, which is what
    // the player sees.
    EXPECT_NE(button->timeLeftLabel->text().find(c.colour), std::string::npos) << button->timeLeftLabel->text();
  }
}

// Polls fail and are sent again a period later; the opponent's completed run starts the finish,
// whose answer settles the duel as lost, counts the races and clears the duel.
TEST_F(VersusTabTest, TheRunningDuelIsPolledThenFinishedEveryTwoSecondsOneRequestAtATime) {
  // A request that fails on the way, used as the first answer of both endpoints to force one
  // repeat of each.
  const nlohmann::json lost{{"result", "WEBREQUEST_ERROR"}, {"errorMessage", "lost"}};
  // Each endpoint's answers are a list taken in order: the first poll is lost and the second
  // brings the opponent's completed run, then the first finish is lost and the second settles the
  // duel.
  const nlohmann::json answers{
      {"pollchallenge", {lost, {{"challenge", {{"id", "o1"}, {"status", 1}, {"finishTime", 40.0}}}}}},
      {"finishchallenge",
       {lost,
        {{"myChallenge",
          {{"id", "c1"}, {"status", 2}, {"finishTime", 50.0}, {"trophiesWonOrLost", -15}, {"levelId", "t1"}}},
         {"opponentChallenge", {{"id", "o1"}, {"status", 2}, {"finishTime", 40.0}}},
         {"raceCount", 7}}}}};
  ASSERT_EQ(ZarnNet::DevAnswers::Use(answers), std::nullopt);
  VersusTab* tab = VersusTab::Build(root->transform());
  VersusRaceButton* button = tab->raceButton;
  // The duel has to be in the section before the tab is activated, since activation is what makes
  // the button read it.
  RunningDuel(50, 60);
  tab->gameObject().SetActive(true);
  // Requests logged up to here are dropped, so the first one counted below is that of frame 0.
  ForgetAsked();
  auto& section = PlayerData().versus.data;
  section.trophies = 100;
  // Before any poll the opponent's time is 60 s against the player's 50 s, so the player is ahead.
  EXPECT_EQ(button->timeLeftColour, "#00ff00");
  std::vector<std::pair<int, std::string>> sent;
  // Ends at the fourth request or after 40 frames, which are 10 s, so a button that stops asking
  // fails the comparison and does not hang the test.
  for (int frame = 0; frame < 40 && sent.size() < 4; ++frame) {
    // The log's length before the frame marks which entries are new, so each request is stored
    // with the frame that sent it. Two requests in one frame would both appear.
    const size_t before = Asked().size();
    engine::Engine::StepFrame(0.25);
    for (size_t i = before; i < Asked().size(); ++i) sent.emplace_back(frame, Asked()[i]);
  }
  // Eight frames of 0.25 s make the period of 2 s. A lost answer does not bring the next request
  // forward, and the finish also waits for its turn at frame 16 although the poll before it
  // already showed the opponent done.
  const std::vector<std::pair<int, std::string>> expected{{0, "keltrin/versus/pollchallenge"},
                                                          {8, "keltrin/versus/pollchallenge"},
                                                          {16, "keltrin/versus/finishchallenge"},
                                                          {24, "keltrin/versus/finishchallenge"}};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(button->timeLeftColour, "#ff0000") << "the polled 40 s is ahead of the player's 50 s";
  // The loop stops as soon as the last request is logged, so its answer gets two more frames to be
  // applied.
  Frames(2);
  // The answer's race count replaces the stored one; it is not added to it.
  EXPECT_EQ(PlayerData().stats.data.versusMatchesPlayed, 7);
  ASSERT_EQ(section.matchResults.size(), 1u);
  EXPECT_FALSE(section.matchResults.front().won);
  // 100 less the 15 lost in the finish answer.
  EXPECT_EQ(section.trophies, 85);
  EXPECT_TRUE(section.currentChallengeId.empty()) << "a lost duel is deleted without a claim";
  // The empty duel id comes first and the button's state follows later, so this one is waited for.
  EXPECT_TRUE(engine::Engine::StepUntil([&] { return button->state() == State::PlayNew; }, 60));
}

TEST_F(VersusTabTest, GivingUpSettlesTheDuelUnlessTheConnectionIsLost) {
  struct Case {
    const char* name;
    nlohmann::json answer;
    State state;
    bool kept;
    const char* trophies;
    int32_t races;
  };
  // Status 3 with 20 trophies lost is the answer to a duel given up. It carries the race count
  // too, which the other answers lack.
  const nlohmann::json settled{
      {"myChallenge", {{"id", "c1"}, {"status", 3}, {"trophiesWonOrLost", -20}, {"levelId", "t1"}}},
      {"opponentChallenge", {{"id", "o1"}, {"status", 2}, {"finishTime", 40.0}}},
      {"raceCount", 9}};
  // A lost connection and an unreadable answer leave the duel in place, as its outcome is unknown.
  // A refusal removes it but stores no result and no trophies. Only the settled answer fills the
  // label and the race count.
  for (const Case& c : {Case{"connection lost", {{"result", "WEBREQUEST_ERROR"}}, State::NoConnection, true, "", 0},
                        Case{"unreadable", {{"result", "INVALID_RESPONSE"}}, State::NoConnection, true, "", 0},
                        Case{"refused", {{"result", "FAILED"}, {"errorMessage", "no"}}, State::PlayNew, false, "", 0},
                        Case{"settled", settled, State::PlayNew, false, "-20", 9}}) {
    // Answers, popups, race count and results all outlive a case, so each is cleared before the
    // next tab is built.
    ZarnNet::DevAnswers::Clear();
    const nlohmann::json answers{{"finishchallenge", c.answer}};
    ASSERT_EQ(ZarnNet::DevAnswers::Use(answers), std::nullopt);
    Popup<>::DestroyAll();
    PlayerData().stats.data.versusMatchesPlayed = 0;
    PlayerData().versus.data.matchResults.clear();
    VersusTab* tab = VersusTab::Build(root->transform());
    VersusRaceButton* button = tab->raceButton;
    RunningDuel(50, 60);
    tab->gameObject().SetActive(true);
    button->forfeitButton->onClick.Invoke();
    // The forfeit button only opens a question. This is an ASSERT because the popup's pointer is
    // used right below.
    ASSERT_TRUE(engine::Engine::StepUntil([] { return dynamic_cast<AlertPopup*>(Popup<>::current()) != nullptr; }, 10))
        << c.name;
    auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current());
    EXPECT_EQ(alert->message.label->text(), "Give up this duel? You lose it and its trophies.");
    alert->yesButton->onClick.Invoke();
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return button->state() == c.state; }, 120)) << c.name;
    EXPECT_EQ(!PlayerData().versus.data.currentChallengeId.empty(), c.kept) << c.name;
    EXPECT_EQ(button->trophiesLabel->text(), c.trophies) << c.name;
    EXPECT_EQ(PlayerData().stats.data.versusMatchesPlayed, c.races) << c.name;
    // A race count of 0 marks the cases in which nothing was settled, and these must not store a
    // result either.
    EXPECT_EQ(PlayerData().versus.data.matchResults.size(), c.races ? 1u : 0u) << c.name;
  }
}

// A duel against the level's own runs cannot go on from the menu: it is cancelled, and a refused
// cancel stops at the no-connection state instead of cancelling again and again.
TEST_F(VersusTabTest, ALeftBundledBotDuelIsCancelledOnce) {
  struct Case {
    const char* name;
    nlohmann::json answer;
    State state;
    bool kept;
  };
  // The accepted cancel still reports status 0 for the challenge, yet the duel has to go; the
  // answer's arrival decides, not that status.
  for (const Case& c :
       {Case{"cancelled", {{"finishResult", {{"myChallenge", {{"id", "c1"}, {"status", 0}}}}}}, State::PlayNew, false},
        Case{"refused", {{"result", "FAILED"}, {"errorMessage", "no"}}, State::NoConnection, true}}) {
    ZarnNet::DevAnswers::Clear();
    // The log is emptied for each case, so the single request expected at the end is this case's
    // own.
    ForgetAsked();
    const nlohmann::json answers{{"cancelchallenge", c.answer}};
    ASSERT_EQ(ZarnNet::DevAnswers::Use(answers), std::nullopt);
    VersusTab* tab = VersusTab::Build(root->transform());
    VersusRaceButton* button = tab->raceButton;
    RunningDuel(50, std::nullopt);
    auto& section = PlayerData().versus.data;
    // The bundled duel has no opponent's record and a bot id of 0; isRacingBot is what tells it
    // from a duel that has simply lost its data.
    section.setCurrentOpponentChallenge(ZarnothUtils::Json::object());
    section.isRacingBot = true;
    section.currentBotChallengeId = 0;
    section.setCurrentBotChallenge(ZarnothUtils::Json{{"id", 0}, {"finishTimes", {40.0}}});
    tab->gameObject().SetActive(true);
    // Activating the tab is enough to start the cancel, without a click, and the button is in
    // Loading until the answer comes.
    EXPECT_EQ(button->state(), State::Loading) << c.name;
    // Thirty frames leave time for a repeated cancel to show up. After the refusal the duel is
    // still in the section, so a button that read it afresh would ask again and make the list
    // below longer than one.
    Frames(30);
    EXPECT_EQ(button->state(), c.state) << c.name;
    EXPECT_EQ(!section.currentChallengeId.empty(), c.kept) << c.name;
    EXPECT_EQ(Asked(), std::vector<std::string>{"keltrin/versus/cancelchallenge"}) << c.name;
  }
}

TEST_F(VersusTabTest, RecentDuelsShowLossesRedAndNoTextForNoChange) {
  struct Case {
    bool won;
    int32_t change;
    bool lost;
    const char* text;
  };
  // The sign of the change decides first: +30 is shown as a win even when won is false, and -15 as
  // a loss even when won is true. Only a change of 0 falls back on won, and then the text is
  // empty.
  for (const Case& c : {Case{true, 30, false, "<color=#00ff00>+30"}, Case{false, 30, false, "<color=#00ff00>+30"},
                        Case{false, -15, true, "<color=#ff0000>-15"}, Case{true, -15, true, "<color=#ff0000>-15"},
                        Case{false, 0, true, ""}, Case{true, 0, false, ""}}) {
    const auto row = VersusWinStreakScroller::RowFor(c.won, c.change);
    EXPECT_EQ(row.lost, c.lost) << c.won << " " << c.change;
    EXPECT_EQ(row.trophies, c.text) << c.won << " " << c.change;
  }
  auto& section = PlayerData().versus.data;
  // The streak is shown as stored and not counted from the results: the list below ends on a loss,
  // yet the label still reads 2.
  section.winStreak = 2;
  section.matchResults.clear();
  VersusWinStreakScroller* list = VersusTab::Build(root->transform())->winStreakScroller;
  list->Refresh();
  EXPECT_TRUE(list->nothingFound->activeSelf());
  // Twelve results go past the limit of ten. The odd ones are losses without a change in trophies.
  for (int i = 0; i < 12; ++i) {
    ZarnNet::Glimra::UserData::Versus::MatchResult result;
    result.won = i % 2 == 0;
    result.wonOrLostTrophies = i % 2 == 0 ? 20 : 0;
    result.opponentUsername = "rider" + std::to_string(i);
    section.matchResults.push_back(result);
  }
  // The list does not follow the section by itself here; the new results count only after another
  // refresh.
  list->Refresh();
  EXPECT_FALSE(list->nothingFound->activeSelf());
  EXPECT_EQ(list->GetNumberOfCells(), 10) << "at most ten";
  EXPECT_EQ(list->winStreak->text(), "2");
}

TEST_F(VersusTabTest, ThePanelListsAroundThePlayerOnlyOnThePlayersOwnTier) {
  auto& section = PlayerData().versus.data;
  section.tier = 3;
  section.trophies = 480;
  VersusLeaderboard* panel = VersusTab::Build(root->transform())->leaderboard;
  struct Case {
    int32_t tier;
    bool around;
    bool top, me;
    int32_t trophies;
  };
  // The player's 480 trophies are passed on only for tier 3 with the wish to see the own position;
  // otherwise -1 stands for none. On tier 3 the button for the other view is offered, and on tier
  // 5 neither is, as the player has no place there.
  for (const Case& c : {Case{3, true, true, false, 480}, Case{3, false, false, true, -1},
                        Case{5, true, false, false, -1}, Case{5, false, false, false, -1}}) {
    panel->showLeaderboardAroundTrophies = c.around;
    panel->UpdateLeaderboard(c.tier);
    EXPECT_EQ(panel->showTopPlayersButton->activeSelf(), c.top) << c.tier << c.around;
    EXPECT_EQ(panel->showYourPositionButton->activeSelf(), c.me) << c.tier << c.around;
    EXPECT_EQ(panel->scroller->chosenTrophies, c.trophies) << c.tier << c.around;
    EXPECT_EQ(panel->scroller->chosenTier, c.tier);
    // Each update puts the spinner up at once, before any rows have come in.
    EXPECT_TRUE(panel->scroller->loadingSpinner->activeSelf());
  }
}

TEST_F(VersusTabTest, ABoardRowsRankNameAndTrophiesStayInsideTheListItIsIn) {
  // The same row is tried in two lists of different width, the panel's own and one of 1100, so
  // columns placed for one fixed width would stick out of the narrower list.
  VersusLeaderboard* panel = VersusLeaderboard::Build(*engine::AsRect(*root));
  VersusLeaderboardScroller* wide = VersusLeaderboardScroller::Build(*engine::AsRect(*root), {0, 0}, {1100, 760});
  for (VersusLeaderboardScroller* list : {panel->scroller, wide}) {
    const float listWidth = engine::AsRect(list->transform())->sizeDelta().x;
    // The row is made by the scroller's own factory, without any scores, so its layout is the one
    // the list really uses.
    engine::RectTransform* item = list->scroller->createItem(*list->scrollRect->content);
    ASSERT_NE(item, nullptr);
    EXPECT_LE(item->sizeDelta().x, listWidth);
    auto* row = item->gameObject().GetComponent<VersusLeaderboardScore>();
    ASSERT_NE(row, nullptr);
    // Positions are measured from the middle. A column reaches half its own width to each side of
    // its anchored x, and both ends must lie within half the list's width, which is -550 to 550
    // for the wide list.
    const float half = listWidth / 2;
    struct Column {
      const char* name;
      engine::Transform* at;
    };
    for (const Column& c :
         {Column{"rank", &row->position->transform()}, Column{"picture", &row->avatar->transform()},
          Column{"name", &row->userTeamName->transform()}, Column{"trophies", &row->trophies->transform()}}) {
      const engine::RectTransform* rect = engine::AsRect(*c.at);
      EXPECT_GE(rect->anchoredPosition().x - rect->sizeDelta().x / 2, -half) << c.name << " " << listWidth;
      EXPECT_LE(rect->anchoredPosition().x + rect->sizeDelta().x / 2, half) << c.name << " " << listWidth;
    }
  }
}

TEST_F(VersusTabTest, ABoardRowShowsItsUsersPictureAndTeamAndARecycledRowDropsThePreviousPicture) {
  // The services are shared beyond this test, so the switch for teams is saved here and put back
  // at the end.
  const auto savedTeams = UIServices::Get().areTeamsEnabled;
  UIServices::Edit([](UIServices& ui) { ui.areTeamsEnabled = [] { return true; }; });
  // One row is built for all three cases, which makes each later Init a recycling of the row.
  VersusLeaderboardScore* row = VersusLeaderboardScore::Build(*engine::AsRect(*root), 1000);
  VersusLeaderboardRules::Score teamed;
  teamed.rank = 41;
  teamed.user.userId = "u41";
  teamed.user.username = "ana";
  teamed.teamId = "t1";
  teamed.teamName = "Ice Wolves";
  teamed.logoIcon = "icon_1";
  VersusLeaderboardRules::Score alone;
  alone.rank = 42;
  alone.user.userId = "bot:7";
  alone.user.username = "bo";
  struct Case {
    const VersusLeaderboardRules::Score* score;
    const char* shown;
  };
  // The teamed user comes twice, so the row has to drop the team for "bo", who has none, and then
  // take it up again.
  for (const Case& c : {Case{&teamed, "ana [Ice Wolves]"}, Case{&alone, "bo"}, Case{&teamed, "ana [Ice Wolves]"}}) {
    row->Init(0, *c.score);
    EXPECT_EQ(row->userTeamName->ShownText(), c.shown);
    EXPECT_EQ(row->avatar->userId(), c.score->user.userId);
    if (c.score == &teamed) {
      // In the third case the row still held the picture of "bo" when Init ran, so this is where a
      // picture that was not dropped would show.
      EXPECT_FALSE(row->avatar->avatarImage->gameObject().activeSelf()) << "no picture until this user's arrives";
    }
    // Waiting for each picture also sets up the next case, which then meets a row with a picture
    // already on it.
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return row->avatar->avatarImage->gameObject().activeSelf(); }, 30))
        << c.shown;
  }
  UIServices::Edit([&](UIServices& ui) { ui.areTeamsEnabled = savedTeams; });
}

}  // namespace
}  // namespace mainmenutest
