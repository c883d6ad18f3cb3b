// The duel leaderboard's merge of an answer with the player's row, its numbering and scroll
// target, and the tier tabs' ranges.
#include <gtest/gtest.h>

#include "menus/duels/VersusLeaderboardRules.h"

namespace {

using namespace VersusLeaderboardRules;

// Ranks first..last, trophies `top` down by 5 a row.
std::vector<Score> Rows(int first, int last, int32_t top) {
  // Rows(41, 50, 500) runs from 500 trophies at rank 41 down to 455 at rank 50, with u45 on 480.
  // The user ids carry the original rank, so a row can still be recognised after renumbering.
  std::vector<Score> rows;
  for (int r = first; r <= last; ++r) {
    ZarnNet::API::User user;
    user.userId = "u" + std::to_string(r);
    user.username = "player" + std::to_string(r);
    rows.emplace_back(r, top - 5 * (r - first), user);
  }
  return rows;
}

std::vector<int64_t> Ranks(const Page& page) {
  std::vector<int64_t> ranks;
  for (const Score& s : page.scores) ranks.push_back(s.rank);
  return ranks;
}

// Ranks 41 to 44 hold 500, 495, 490 and 485, all above the player's 480, so the player goes in at
// index 4 and takes rank 45. The row u45, equal at 480, moves to 46, and the last row ends at 51.
TEST(VersusLeaderboardRules, ThePlayerJoinsBeforeTheFirstRowNotAboveAndTheRowsAreRenumbered) {
  const Me me{.userId = "me", .username = "Ana", .trophies = 480, .placementToCome = false, .youText = "You"};
  const Page page = Merge(Rows(41, 50, 500), 480, me);
  ASSERT_EQ(page.scores.size(), 11u);
  EXPECT_EQ(Ranks(page), (std::vector<int64_t>{41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}));
  EXPECT_EQ(page.scores[4].user.userId, "me");
  EXPECT_EQ(page.scores[4].trophies, 480);
  EXPECT_EQ(page.scores[5].user.userId, "u45") << "the row of equal trophies goes below";
  EXPECT_EQ(page.scrollToRow, -1) << "the player was not in the answer";
}

// A player already in the answer is not added again, so the count stays 12. Found at index 9, the
// list starts three rows higher, at 6; at index 1 there are not three rows above, so it stays at
// the top with -1.
TEST(VersusLeaderboardRules, WhenThePlayersRowIsAddedAndWhereTheListStarts) {
  struct Case {
    const char* name;
    std::vector<Score> rows;
    int32_t chosenTrophies;
    Me me;
    size_t count;
    int scrollToRow;
    bool nothingFound;
  };
  std::vector<Score> withMeAt10 = Rows(1, 12, 600);
  withMeAt10[9].user.userId = "me";
  std::vector<Score> withMeAt2 = Rows(1, 12, 600);
  withMeAt2[1].user.userId = "me";
  const Me me{.userId = "me", .username = "Ana", .trophies = 480, .placementToCome = false, .youText = "You"};
  Me placing = me;
  placing.placementToCome = true;
  const Me guest{.userId = "", .username = "", .trophies = 480, .placementToCome = false, .youText = "You"};
  // No row is added when the chosen trophies are -1, when placement is still to come, or when the
  // answer is empty; the last reports that nothing was found.
  for (const Case& c :
       {Case{"found at 10", withMeAt10, 480, me, 12, 6, false}, Case{"found at 2", withMeAt2, 480, me, 12, -1, false},
        Case{"the tier's top", Rows(1, 10, 600), -1, me, 10, -1, false},
        Case{"placement to come", Rows(41, 50, 500), 480, placing, 10, -1, false},
        Case{"empty", {}, 480, me, 0, -1, true},
        Case{"no account: 0 trophies, at the end", Rows(41, 50, 500), 480, guest, 11, -1, false}}) {
    const Page page = Merge(c.rows, c.chosenTrophies, c.me);
    EXPECT_EQ(page.scores.size(), c.count) << c.name;
    EXPECT_EQ(page.scrollToRow, c.scrollToRow) << c.name;
    EXPECT_EQ(page.nothingFound, c.nothingFound) << c.name;
  }
  // An empty user id counts as 0 trophies whatever the trophies field says, here 480, so the guest
  // goes below the last row and is named by youText.
  const Page guestPage = Merge(Rows(41, 50, 500), 480, guest);
  EXPECT_EQ(guestPage.scores.back().user.username, "You");
  EXPECT_EQ(guestPage.scores.back().rank, 51);
}

// Each range ends on the next tier's floor, so neighbours share a number, as in "0-100" and
// "100-250". The last tier has no next floor and reads "250+".
TEST(VersusLeaderboardRules, TheTabsRangesRunFromEachFloorToTheNext) {
  std::vector<std::string> texts;
  for (auto [low, high] : TierRanges({0, 100, 250}, 3)) texts.push_back(RangeText(low, high));
  EXPECT_EQ(texts, (std::vector<std::string>{"0-100", "100-250", "250+"}));
  texts.clear();
  for (auto [low, high] : TierRanges({0, 100, 250, 450, 700, 1000, 1400, 1920}, 8))
    texts.push_back(RangeText(low, high));
  EXPECT_EQ(texts.front(), "0-100");
  EXPECT_EQ(texts[6], "1400-1920");
  EXPECT_EQ(texts.back(), "1920+");
  // Without any floors there are no ranges, even though eight tiers are asked for.
  EXPECT_TRUE(TierRanges({}, 8).empty());
}

}  // namespace
