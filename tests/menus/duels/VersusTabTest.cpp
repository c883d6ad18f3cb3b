// The duel page: the running duel's seconds left rounded up in single precision, the season's days
// halves to even, the bar over the floors stopping at its end, and the race button's state from
// the duel section.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/duels/VersusTab.h"
#include "menus/mainmenu/MenuFixture.h"
#include "progression/missions/MissionManager.h"
#include "shared/TempDir.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Versus.h"

namespace mainmenutest {
namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using State = VersusRaceButton::State;

const DateTime kNow = DateTime(2026, 12, 20, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);

class VersusTabTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(kNow);
    root = engine::CreateUIObject("Page");
    root->SetActive(true);
  }
  engine::Handle<engine::GameObject> root;
};

TEST_F(VersusTabTest, SecondsLeftCountAStartedSecondAsUsed) {
  struct Case {
    bool serverTime, challenge;
    double since;
    std::optional<int32_t> left;
  };
  for (const Case& c :
       {Case{true, true, 119.2, 0}, Case{true, true, 60.5, 59}, Case{true, true, 0, 120}, Case{true, true, 130, -10},
        Case{false, true, 10, std::nullopt}, Case{true, false, 10, std::nullopt}})
    EXPECT_EQ(VersusRaceButton::SecondsLeft(c.serverTime, c.challenge, 120, c.since), c.left) << c.since;
}

TEST_F(VersusTabTest, TheSeasonsDaysRoundHalvesToEven) {
  auto at = [](double days) {
    const DateTime end = kNow + TimeSpan::FromHours(days * 24);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", end.Year(), end.Month(), end.Day(), end.Hour(), end.Minute());
  };
  struct Case {
    std::string end;
    std::optional<int32_t> days;
  };
  for (const Case& c :
       {Case{at(0.4), 0}, Case{at(0.6), 1}, Case{at(1.5), 2}, Case{at(2.5), 2}, Case{at(-1), -1},
        Case{"1994-03-27 15:30", -11956}, Case{"2026-12-20", std::nullopt}, Case{"20.12.2026 12:00", std::nullopt}})
    EXPECT_EQ(VersusTab::SeasonDaysLeft(c.end, kNow), c.days) << c.end;
}

TEST_F(VersusTabTest, TheBarStopsAtItsEndAndMarksEachFloorOnce) {
  VersusTab* tab = VersusTab::Build(root->transform());
  VersusProgressBar* bar = tab->progressBar;
  bar->bar->SetSizeDelta({1000, 60});
  const std::vector<int32_t> floors{0, 100, 300};
  struct Case {
    int32_t trophies;
    float arrow, value;
  };
  for (const Case& c : {Case{150, 500, 0.5f}, Case{450, 1000, 1}, Case{0, 0, 0}}) {
    bar->SetTrophyCount(c.trophies, floors);
    EXPECT_FLOAT_EQ(bar->progressArrow->anchoredPosition().x, c.arrow) << c.trophies;
    EXPECT_FLOAT_EQ(bar->value(), c.value) << c.trophies;
  }
  int markers = 0;
  for (engine::Transform* child : bar->rewardTemplate->parent()->children())
    if (child->gameObject().name.rfind("Reward ", 0) == 0) ++markers;
  EXPECT_EQ(markers, 3);
  EXPECT_FALSE(bar->rewardTemplate->gameObject().activeSelf());
  EXPECT_EQ(bar->trophyCount->text(), "<sprite name=trophy>0");

  VersusProgressBar* untouched = VersusTab::Build(root->transform())->progressBar;
  untouched->SetTrophyCount(150, {});
  EXPECT_FALSE(untouched->isInitialized) << "no floors, no bar";
}

TEST_F(VersusTabTest, TheRaceButtonFollowsTheDuelSection) {
  VersusTab* tab = VersusTab::Build(root->transform());
  VersusRaceButton* button = tab->raceButton;
  auto& section = PlayerData().versus.data;
  button->InitState();
  EXPECT_EQ(button->state(), State::PlayNew);
  EXPECT_TRUE(button->playNewRoot->activeSelf());

  section.setCurrentChallenge(ZarnothUtils::Json{{"id", "c1"}, {"status", 0}, {"challengeSeconds", 120}});
  section.timerStartedDate = kNow - TimeSpan::FromSeconds(119.2);
  button->InitState();
  EXPECT_EQ(button->state(), State::Waiting);
  EXPECT_EQ(button->lastSecondsLeft, 0) << "119.2 s used of 120 leaves none";
  EXPECT_EQ(button->timeLeftLabel->text(), "Waiting for the result");
  EXPECT_FALSE(button->resumeButton->interactable());

  section.timerStartedDate = kNow - TimeSpan::FromSeconds(30);
  button->InitState();
  EXPECT_EQ(button->lastSecondsLeft, 90);
  EXPECT_TRUE(button->resumeButton->interactable());

  // Rewarded without an opponent's record: given, claimed and handed to the deleter.
  section.setCurrentChallenge(ZarnothUtils::Json{{"id", "c1"}, {"status", 2}, {"challengeSeconds", 120}});
  button->InitState();
  EXPECT_TRUE(section.currentChallengeId.empty());
  EXPECT_EQ(button->state(), State::Loading);
  for (engine::GameObject* r : {button->playNewRoot, button->waitingRoot, button->noConnectionRoot})
    EXPECT_FALSE(r->activeSelf()) << r->name;
}

// The duels the missions were told of, from their call log (closed first so it is all written).
int DuelReports(const std::filesystem::path& log) {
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
  for (const Case& c : {Case{"won", 50, 60, 30, true, "+30", false}, Case{"lost", 70, 60, -15, true, "-15", false},
                        Case{"won without server time", 50, 60, 30, false, "+30", true},
                        Case{"lost without server time", 70, 60, -15, false, "-15", false}}) {
    const auto log = dir.path() / fmt::format("{}.jsonl", c.name);
    MissionManager::instance().SetLogFile(log.string());
    Popup<>::DestroyAll();
    VersusTab* tab = VersusTab::Build(root->transform());
    VersusRaceButton* button = tab->raceButton;
    auto& section = PlayerData().versus.data;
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
    if (c.serverTime)
      KnowServerTime(kNow);
    else
      ZarnothUtils::TimeUtil::SetHasServerTime(false);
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
    EXPECT_TRUE(
        engine::Engine::StepUntil([] { return dynamic_cast<GenericErrorPopup*>(Popup<>::current()) != nullptr; }, 60))
        << c.name << ": the claim needs the server's time";
    EXPECT_FALSE(section.currentChallengeId.empty()) << c.name;
    // The claim retried once the clock is known: the duel goes, nothing is counted again.
    KnowServerTime(kNow);
    button->OnClickClaim();
    EXPECT_TRUE(section.currentChallengeId.empty()) << c.name;
    EXPECT_EQ(section.matchResults.size(), 1u) << c.name;
    EXPECT_EQ(section.trophies, 100 + c.change) << c.name;
    EXPECT_EQ(DuelReports(log), 1) << c.name;
  }
  MissionManager::instance().SetLogFile("");
}

}  // namespace
}  // namespace mainmenutest
