// The team jam tab's rules: the member board, the rank trend, the first-entry rule, the ticket
// refill on show, the reward status and the texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/time/DateTime.h"
#include "menus/teams/TeamJamPopups.h"
#include "menus/teams/TeamJamTab.h"

namespace {

using Score = TeamJamTab::Score;
using Member = TeamJamTab::Member;
using ZarnothUtils::DateTime;

Member M(const std::string& id) {
  Member m;
  m.userId = id;
  m.username = id;
  return m;
}

Score S(const std::string& id, float time, std::int64_t points = 0) {
  Score s;
  s.user.userId = id;
  s.time = time;
  s.points = points;
  return s;
}

std::vector<std::string> Rows(const TeamJamTab::Board& board) {
  std::vector<std::string> out;
  for (const TeamJamMember& row : board.rows)
    out.push_back(row.member.userId + (row.score ? "@" + std::to_string(row.score->time).substr(0, 4) : ""));
  return out;
}

TEST(TeamJamTab, TheBoardListsMembersByTimeThenThoseWithoutAScore) {
  const std::vector<Member> members{M("bo"), M("ana"), M("cy")};
  // ana's two scores give one row (the faster); a stranger's score is skipped.
  const auto board =
      TeamJamTab::BuildBoard({S("ana", 61.2f, 700), S("zed", 10), S("bo", 58.9f, 900), S("ana", 70)}, members, "ana");
  EXPECT_EQ(Rows(board), (std::vector<std::string>{"bo@58.9", "ana@61.2", "cy"}));
  ASSERT_TRUE(board.mine.has_value());
  EXPECT_FLOAT_EQ(board.mine->time, 61.2f);
  EXPECT_EQ(board.mine->points, 700);

  // Nobody scored: every member in member order, and no own score.
  const auto empty = TeamJamTab::BuildBoard({}, members, "ana");
  EXPECT_EQ(Rows(empty), (std::vector<std::string>{"bo", "ana", "cy"}));
  EXPECT_FALSE(empty.mine.has_value());
  // Equal times keep the answer's order.
  EXPECT_EQ(Rows(TeamJamTab::BuildBoard({S("cy", 60), S("bo", 60)}, members, "")),
            (std::vector<std::string>{"cy@60.0", "bo@60.0", "ana"}));
}

TEST(TeamJamTab, TheTrendFollowsTheRankChange) {
  struct Case {
    std::int64_t last, now;
    std::optional<int> direction;
  };
  const Case cases[] = {{0, 7, 1}, {7, 9, -1}, {9, 3, 1}, {7, 0, 0}, {7, 7, std::nullopt}, {0, 0, std::nullopt}};
  for (const Case& c : cases)
    EXPECT_EQ(TeamJamTab::TrendAfter(c.last, c.now), c.direction) << c.last << " -> " << c.now;
}

TEST(TeamJamTab, OnlyAFreshFirstEntrySkipsTheDownload) {
  EXPECT_TRUE(TeamJamTab::ShowsWithoutDownload(false, true, 20));
  EXPECT_TRUE(TeamJamTab::ShowsWithoutDownload(false, true, 30));
  EXPECT_FALSE(TeamJamTab::ShowsWithoutDownload(false, true, 31));
  EXPECT_FALSE(TeamJamTab::ShowsWithoutDownload(true, true, 20));
  EXPECT_FALSE(TeamJamTab::ShowsWithoutDownload(false, false, 0));
}

TEST(TeamJamTab, AJamBegunAfterTheLastTicketUseRefills) {
  const DateTime start(2027, 1, 1, 10, 0, 0);
  EXPECT_TRUE(TeamJamTab::RefillsOnShow(DateTime(2026, 12, 31, 23, 0, 0), start));
  EXPECT_TRUE(TeamJamTab::RefillsOnShow(DateTime::MinValue(), start));
  EXPECT_FALSE(TeamJamTab::RefillsOnShow(DateTime(2027, 1, 1, 10, 30, 0), start));
}

TEST(TeamJamTab, ARewardIsClaimableOnlyAfterAPlayedUnclaimedJamWithAPrize) {
  EXPECT_TRUE(TeamJamTab::IsRewardClaimable(true, true, false, true));
  EXPECT_FALSE(TeamJamTab::IsRewardClaimable(false, true, false, true));
  EXPECT_FALSE(TeamJamTab::IsRewardClaimable(true, false, false, true));
  EXPECT_FALSE(TeamJamTab::IsRewardClaimable(true, true, true, true));
  EXPECT_FALSE(TeamJamTab::IsRewardClaimable(true, true, false, false));
}

TEST(TeamJamTab, RankAndBestTimeTexts) {
  EXPECT_EQ(TeamJamTab::RankText(7), "#7");
  EXPECT_EQ(TeamJamTab::RankText(0), "-");
  EXPECT_EQ(TeamJamTab::BestTimeText(std::nullopt), "--:--:--.---");
  EXPECT_EQ(TeamJamTab::BestTimeText(58.9f), "0:58.900");
}

}  // namespace

namespace {

using Board = TeamLeaderboardPopup;

std::vector<std::string> Order(const std::vector<Score>& scores) {
  std::vector<std::string> out;
  for (const Score& s : scores) out.push_back(s.user.userId + "@" + std::to_string(s.time).substr(0, 4));
  return out;
}

TEST(TeamLeaderboardPopup, TheLocalBestMergesIntoTheFirstOwnRowAndTiesGoByUserId) {
  // The device knows 60.0 s against the server's 61.5 s: listed with 60.0 s and sorted in.
  auto merged = Board::MergeOwnScore({S("bo", 59.5f), S("me", 61.5f), S("cy", 60.5f)}, "me", 60.0f);
  EXPECT_EQ(Order(merged.scores), (std::vector<std::string>{"bo@59.5", "me@60.0", "cy@60.5"}));
  EXPECT_FALSE(merged.tabBestTime.has_value());
  // The server already has 59.0 s: the tab takes it.
  merged = Board::MergeOwnScore({S("me", 59.0f), S("bo", 59.5f)}, "me", 60.0f);
  ASSERT_TRUE(merged.tabBestTime.has_value());
  EXPECT_FLOAT_EQ(*merged.tabBestTime, 59.0f);
  // Equal times in user id order, whatever the page's order.
  merged = Board::MergeOwnScore({S("zed", 60), S("amy", 60), S("kim", 60)}, "me", std::nullopt);
  EXPECT_EQ(Order(merged.scores), (std::vector<std::string>{"amy@60.0", "kim@60.0", "zed@60.0"}));
}

TEST(TeamLeaderboardPopup, FindMeLeavesTheOwnRowThird) {
  EXPECT_EQ(Board::FocusCell(-1), 0);
  EXPECT_EQ(Board::FocusCell(0), 0);
  EXPECT_EQ(Board::FocusCell(1), 0);
  EXPECT_EQ(Board::FocusCell(7), 6);
}

TEST(TeamLeaderboardPopup, ThreeFingersCollectUpToFiveRunsAndAPlainTapWatches) {
  std::vector<Score> selection;
  // A plain tap watches the tapped run alone.
  auto watched = Board::TapWatch(selection, S("a", 1), 1);
  ASSERT_TRUE(watched.has_value());
  EXPECT_EQ(watched->size(), 1u);
  EXPECT_TRUE(selection.empty());
  // Three fingers collect; a selected run tapped again is let go; the fifth starts watching.
  for (const char* id : {"a", "b", "c"}) EXPECT_FALSE(Board::TapWatch(selection, S(id, 1), 3).has_value());
  EXPECT_FALSE(Board::TapWatch(selection, S("b", 1), 3).has_value());
  EXPECT_EQ(Order(selection), (std::vector<std::string>{"a@1.00", "c@1.00"}));
  for (const char* id : {"d", "e"}) EXPECT_FALSE(Board::TapWatch(selection, S(id, 1), 3).has_value());
  watched = Board::TapWatch(selection, S("f", 1), 3);
  ASSERT_TRUE(watched.has_value());
  EXPECT_EQ(Order(*watched), (std::vector<std::string>{"a@1.00", "c@1.00", "d@1.00", "e@1.00", "f@1.00"}));
  EXPECT_TRUE(selection.empty());
}

}  // namespace
