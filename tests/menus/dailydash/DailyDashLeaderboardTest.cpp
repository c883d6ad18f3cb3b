// The daily dash leaderboard: where the player's own row goes when the answer lacks it, which row
// the view starts at, and what a row shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/dailydash/DailyDashLeaderboardMenu.h"
#include "net/UserRecords.h"
#include "shared/MenuStack.h"

namespace {

using Score = ZarnNet::API::LeaderboardScore;

// The name "me" gets the API's local user id, so code that compares ids takes that row for the
// player's own. Other names get "id-" plus the name, "local" included, which is why Me below goes
// by the name.
Score Row(const std::string& name, float time, int64_t points) {
  Score s;
  s.user.userId = name == "me" ? std::string(ZarnNet::API::LocalUserId) : "id-" + name;
  s.user.username = name;
  s.time = time;
  s.points = points;
  return s;
}

// Rows "r1".."rN" at 30 + i seconds, with "me" at `meAt` when it is 0 or more.
std::vector<Score> Answer(int n, int meAt = -1) {
  std::vector<Score> rows;
  // The own row takes the place of the row at `meAt` instead of being added, so the count stays n.
  // Answer(15, 10) has "me" where "r11" would be, with a time of 30 + 10 = 40.
  for (int i = 0; i < n; ++i) rows.push_back(Row(i == meAt ? "me" : "r" + std::to_string(i + 1), 30.0f + i, i + 1));
  return rows;
}

std::string Names(const std::vector<Score>& rows) {
  std::string out;
  for (const Score& s : rows) out += (out.empty() ? "" : ",") + s.user.username;
  return out;
}

// Accepts both spellings: "me" is the player's row inside an answer, "local" the one PlaceRows may
// add. The different names let the test tell an added row from one that was already there.
bool Me(const Score& s) { return s.user.username == "me" || s.user.username == "local"; }

TEST(DailyDashLeaderboardRows, TheLocalRowAndTheViewsStart) {
  const struct {
    const char* what;
    std::vector<Score> answer;
    bool aroundMe;
    // A time of 0 means the player has none, and the added row then goes last instead of first.
    float myTime;
    size_t rows;
    // The index follows from the times 30, 31, 32, 33 and on: 32.5 goes before 33 at index 3,
    // while 32.0 equals the third row and goes before it at index 2.
    int localAt;  // -1: no local row
    // With the own row in an around-me answer the view starts three rows above it, but not below
    // 0: index 10 gives 7, index 1 gives 0. From the top it is 0. Around me without an own row in
    // the answer it is 996, even when the local row was added at index 3.
    int target;
  } cases[] = {
      {"around, me at 10", Answer(15, 10), true, 40, 15, -1, 7},
      {"around, me at 1", Answer(15, 1), true, 31, 15, -1, 0},
      {"top, me at 10", Answer(15, 10), false, 40, 15, -1, 0},
      {"top, 15 rows without me, between", Answer(15), false, 32.5f, 16, 3, 0},
      {"top, 15 rows without me, ties go before", Answer(15), false, 32.0f, 16, 2, 0},
      {"top, all faster", Answer(15), false, 99, 16, 15, 0},
      {"top, 16 rows without me", Answer(16), false, 32.5f, 16, -1, 0},
      {"around, 16 rows without me: to the end", Answer(16), true, 32.5f, 17, 3, 996},
      {"no time of mine: at the end", Answer(4), true, 0, 5, 4, 996},
      {"an empty answer", {}, true, 40, 0, -1, 996},
      {"from the top without me", Answer(4), false, 0, 5, 4, 0},
  };
  const Score local = Row("local", 0, 0);
  for (const auto& c : cases) {
    Score mine = local;
    mine.time = c.myTime;
    const auto page = DailyDashLeaderboardScroller::PlaceRows(c.answer, c.aroundMe, c.myTime, Me, mine);
    EXPECT_EQ(page.scores.size(), c.rows) << c.what << ": " << Names(page.scores);
    // Stays -1 when the answer brought its own "me" row, since only an added row is named "local".
    int localAt = -1;
    for (size_t i = 0; i < page.scores.size(); ++i)
      if (page.scores[i].user.username == "local") localAt = static_cast<int>(i);
    EXPECT_EQ(localAt, c.localAt) << c.what << ": " << Names(page.scores);
    EXPECT_EQ(page.target, c.target) << c.what;
  }
}

class DailyDashLeaderboardView : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    menutest::RegisterInterface();
    root = engine::CreateUIObject("Root");
  }
  void TearDown() override { engine::Engine::Reset(); }
  engine::Handle<engine::GameObject> root;
};

TEST_F(DailyDashLeaderboardView, ARowShowsItsPlaceTimeAndTheReplayButtonOnOthersOnly) {
  // One row serves all the cases, so each Init must also switch off what the one before it
  // switched on.
  DailyDashLeaderboardScore* row = DailyDashLeaderboardScore::Build(*engine::AsRect(*root));
  const struct {
    Score score;
    int index;
    const char* position;
    const char* time;
    // Exactly one of the three backgrounds is on in each case: the player's own replaces the light
    // and dark ones, which alternate with the index.
    bool player, light, dark, replay;
  } cases[] = {
      {Row("r1", 36.5671f, 1), 0, "1", "0:36.567", false, true, false, true},
      {Row("r2", 37.0f, 2), 1, "2", "0:37.000", false, false, true, true},
      {Row("me", 0, 0), 2, "", "N/A", true, false, false, false},
  };
  for (const auto& c : cases) {
    row->Init(c.index, "dailydash-dd-day-2024-03-05", nullptr, c.score);
    EXPECT_EQ(row->position->text(), c.position) << c.score.user.username;
    EXPECT_EQ(row->time->text(), c.time) << c.score.user.username;
    EXPECT_EQ(row->backgroundPlayer->activeSelf(), c.player) << c.score.user.username;
    EXPECT_EQ(row->backgroundLight->activeSelf(), c.light) << c.score.user.username;
    EXPECT_EQ(row->backgroundDark->activeSelf(), c.dark) << c.score.user.username;
    EXPECT_EQ(row->replayButton->activeSelf(), c.replay) << c.score.user.username;
    EXPECT_FALSE(row->vsButton->activeSelf());
  }
  Score team = Row("r3", 40, 3);
  team.user.teamName = "Frost";
  row->Init(3, "", nullptr, team);
  EXPECT_EQ(row->userName->text(), "r3 [Frost]");
}

TEST_F(DailyDashLeaderboardView, AnEmptyAnswerShowsNothingFoundAndAFullOneTheRows) {
  DailyDashLeaderboardScroller* list = DailyDashLeaderboardScroller::Build(*engine::AsRect(*root));
  // Show takes the mode and the player's time from these fields, so they are set before it. The 40
  // equals the time of the "me" row in the second answer.
  list->currAroundMe = true;
  list->currMyTime = 40;
  // No local row is added to an empty answer, so the list stays empty and the notice shows.
  list->Show({});
  EXPECT_TRUE(list->nothingFound->activeSelf());
  EXPECT_FALSE(list->loadingSpinner->activeSelf());
  EXPECT_TRUE(list->scores.empty());
  // The same list is filled again, so the notice of the first answer has to go. The target 7 is
  // that of the first case of the rows test.
  list->Show(Answer(15, 10));
  EXPECT_FALSE(list->nothingFound->activeSelf());
  EXPECT_EQ(list->scores.size(), 15u);
  EXPECT_EQ(list->scrollTarget, 7);
}

}  // namespace
