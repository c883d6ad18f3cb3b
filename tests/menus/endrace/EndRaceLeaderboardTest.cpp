// The event end screen's leaderboard panel: its cells from the old rank, and the board's last rank
// listed (every player counts, none is masked).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "menus/endrace/EndRaceLeaderboard.h"

namespace {

TEST(EndRaceLeaderboardTest, OpensFromTheOldRankAndListsTheLastOne) {
  engine::Engine::Reset();
  auto* panel = engine::GameObject::Create("EndRaceLeaderboard")->AddComponent<EndRaceLeaderboard>();
  panel->Init();
  EXPECT_EQ(EndRaceLeaderboard::StatusLines(), std::vector<std::string>{"leaderboard closed"});
  panel->Open("event-jam9001|forest_loop", 2, 4, 4, false);
  panel->playerRanks[1] = {"bo", "0:20.000", "-1.00"};
  panel->playerRanks[4] = {"di", "0:25.000", "+4.00"};
  panel->playerRanks[5] = {"nobody", "-", "-"};
  EXPECT_EQ(EndRaceLeaderboard::StatusLines(),
            (std::vector<std::string>{"leaderboard from 4 to 2 cells 104", "1\tbo\t0:20.000\t-1.00",
                                      "4\tdi\t0:25.000\t+4.00"}));
  panel->Close();
  EXPECT_EQ(EndRaceLeaderboard::StatusLines(), std::vector<std::string>{"leaderboard closed"});
  engine::Engine::Reset();
}

}  // namespace
