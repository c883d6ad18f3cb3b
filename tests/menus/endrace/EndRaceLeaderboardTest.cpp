// The event end screen's leaderboard panel: the page's rows placed around the player's new rank
// (with and without the player's own row), the list of the old rank plus a hundred cells
// scrolling from the old rank to the new one while the player's row counts along, the masks
// outside the board (its last rank shows), the race button and the bars' alternation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "menus/endrace/EndRaceLeaderboard.h"
#include "net/NetObjects.h"
#include "net/UserRecords.h"
#include "shared/FreshNet.h"

namespace {

using ZarnNet::API::LeaderboardScore;

LeaderboardScore Row(const std::string& id, const std::string& name, float time) {
  LeaderboardScore s;
  s.time = time;
  s.user.userId = id;
  s.user.username = name;
  return s;
}

class EndRaceLeaderboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshNet();
    canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::AsRect(*canvas)->SetSizeDelta({1920, 1080});
    panel = EndRaceLeaderboard::Build(canvas->transform());
    panel->Init();
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Sixty frames make a second. The added half rounds to the nearest frame, so a product just
  // under a whole number is not cut to one frame fewer.
  static void Seconds(float s) { engine::Engine::StepFrames(static_cast<int>(s * 60 + 0.5f)); }
  // Null when the list has no item for that rank, or when the item carries no score component.
  EndRaceLeaderboardScore* Cell(int rank) const {
    engine::RectTransform* item = panel->list->ItemFor(rank);
    return item ? item->gameObject().GetComponent<EndRaceLeaderboardScore>() : nullptr;
  }

  engine::Handle<engine::GameObject> canvas;
  EndRaceLeaderboard* panel = nullptr;
};

TEST_F(EndRaceLeaderboardTest, ThePagesRowsLandAroundThePlayersNewRank) {
  const std::string me(ZarnNet::API::LocalUserId);
  struct Case {
    const char* name;
    std::vector<LeaderboardScore> page;
    std::vector<std::pair<int64_t, std::string>> ranks;
  };
  const std::vector<Case> cases = {
      {"own row in the page",
       {Row("b", "bo", 20), Row(me, "me", 22), Row("c", "cy", 25), Row("a", "ana", 18)},
       {{3, "ana"}, {4, "bo"}, {5, "me"}, {6, "cy"}}},
      {"no own row: the slowest just above the player",
       {Row("b", "bo", 20), Row("a", "ana", 18)},
       {{3, "ana"}, {4, "bo"}}},
  };
  for (const Case& c : cases) {
    // The page comes unsorted and is ordered by time. The player's new rank is 5: among 18, 20, 22
    // and 25 seconds the own row, 22, takes 5, the faster two take 3 and 4 and the slower one 6.
    // Without an own row the slowest, 20, takes 4 and 18 takes 3.
    const auto ranks = EndRaceLeaderboard::PlaceRanks(c.page, 5, 22);
    std::vector<std::pair<int64_t, std::string>> got;
    for (const auto& [rank, row] : ranks) got.emplace_back(rank, row.name);
    EXPECT_EQ(got, c.ranks) << c.name;
  }
  const auto ranks = EndRaceLeaderboard::PlaceRanks({Row("b", "bo", 20)}, 5, 22);
  EXPECT_EQ(ranks.at(4).time, "0:20.000");
  EXPECT_EQ(ranks.at(4).timeDifference.empty(), false);
}

TEST_F(EndRaceLeaderboardTest, TheListScrollsFromTheOldRankToTheNewOneAndThePlayerCountsAlong) {
  std::map<int64_t, EndRaceLeaderboard::Rank> ranks;
  ranks[94] = {"ana", "0:20.000", "-1.000", Row("a", "ana", 20)};
  panel->InitPlayer("me", 21, 300, 120);
  panel->LaunchAnimation(120, 95, ranks);
  // 120, the old rank, plus 100.
  EXPECT_EQ(panel->totalCells, 220);
  EXPECT_EQ(panel->list->itemCount(), 220);
  EXPECT_EQ(panel->GetRankAtMiddleScreen(), 120);
  ASSERT_TRUE(Cell(120));
  EXPECT_EQ(Cell(120)->rankText->text(), "120");
  EXPECT_EQ(Cell(120)->userNameText->text(), "-") << "a rank the page has no row for";
  Seconds(0.5f);
  // Halfway, the test asks just for a rank strictly between the two ends, so the scroll may ease
  // in any way. After 1.2 s in all it must have ended.
  const int64_t midway = panel->GetRankAtMiddleScreen();
  EXPECT_LT(midway, 120);
  EXPECT_GT(midway, 95);
  Seconds(0.7f);
  EXPECT_EQ(panel->state, EndRaceLeaderboard::State::Ended);
  EXPECT_EQ(panel->GetRankAtMiddleScreen(), 95);
  EXPECT_EQ(panel->playerScore->rankText->text(), "95");
  // The gain counts from the old rank, 120 - 95 = 25, and has a plus sign because a smaller rank
  // is better.
  EXPECT_EQ(panel->playerScore->rankDifferenceText->text(), "+25");
  ASSERT_TRUE(Cell(94));
  EXPECT_TRUE(Cell(94)->raceButton->activeSelf()) << "the row just above the new place offers a race";
  EXPECT_EQ(Cell(94)->userNameText->text(), "ana");
  EXPECT_FALSE(Cell(95)->raceButton->activeSelf());
  EXPECT_NE(Cell(95)->lightBar, Cell(94)->lightBar);
  EXPECT_TRUE(Cell(95)->lightBar) << "odd ranks light";
  // After the heading come the ranks handed to LaunchAnimation, not the cells: 220 cells give one
  // row here.
  EXPECT_EQ(EndRaceLeaderboard::StatusLines(),
            (std::vector<std::string>{"leaderboard from 120 to 95 cells 220", "94\tana\t0:20.000\t-1.000"}));
  panel->Close();
  EXPECT_EQ(EndRaceLeaderboard::StatusLines(), std::vector<std::string>{"leaderboard closed"});
}

TEST_F(EndRaceLeaderboardTest, RowsOutsideTheBoardAreMaskedAndItsLastRankShows) {
  std::map<int64_t, EndRaceLeaderboard::Rank> ranks;
  ranks[1] = {"bo", "0:20.000", "-1.000", Row("b", "bo", 20)};
  ranks[4] = {"di", "0:25.000", "+4.000", Row("d", "di", 25)};
  // Set before LaunchAnimation, so it already holds when the cells fill. Rank 1 has a row and lies
  // just above the new rank 2, the place that earned rank 94 its race button above 95.
  panel->hasEventEnded = true;
  panel->InitPlayer("me", 21, 4, 4);
  panel->LaunchAnimation(4, 2, ranks);
  Seconds(1.2f);
  // The list has 4 + 100 = 104 cells, but the board runs from 1 to 4. Cells 0 and 5, on either
  // side of it, exist and are hidden through their masker's alpha.
  ASSERT_TRUE(Cell(0) && Cell(4) && Cell(5));
  EXPECT_FLOAT_EQ(Cell(0)->masker->alpha, 0);
  EXPECT_FLOAT_EQ(Cell(4)->masker->alpha, 1) << "the last player's rank is drawn";
  EXPECT_FLOAT_EQ(Cell(5)->masker->alpha, 0);
  EXPECT_FALSE(Cell(1)->raceButton->activeSelf()) << "no race once the event has ended";
  EXPECT_EQ(EndRaceLeaderboard::StatusLines(),
            (std::vector<std::string>{"leaderboard from 4 to 2 cells 104", "1\tbo\t0:20.000\t-1.000",
                                      "4\tdi\t0:25.000\t+4.000"}));
}

TEST_F(EndRaceLeaderboardTest, BeyondTheLastPlayerThePlayersRowHasNoRank) {
  panel->playerScore->InitPlayer("me", "0:21.000", 10);
  // True blanks both the rank and the difference, so the 12 passed here is not printed.
  panel->playerScore->ChangeRank(12, true);
  EXPECT_EQ(panel->playerScore->rankText->text(), "-");
  EXPECT_EQ(panel->playerScore->rankDifferenceText->text(), "");
  // The difference is taken from the rank given to InitPlayer, not from the last ChangeRank: 10 -
  // 8 = 2, where 12 would have given 4.
  panel->playerScore->ChangeRank(8, false);
  EXPECT_EQ(panel->playerScore->rankText->text(), "8");
  EXPECT_EQ(panel->playerScore->rankDifferenceText->text(), "+2");
}

}  // namespace
