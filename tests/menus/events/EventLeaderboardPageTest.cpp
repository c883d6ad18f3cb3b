// The event leaderboard list's page rules: tabs, the request, the local best merged in, the
// numbering from the tab's rank, the scroll target and the runs chosen for watching.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menus/events/EventLeaderboardPage.h"

namespace {

using P = EventLeaderboardPage;
using T = P::Tab;

// Only the id and the time in seconds are set. These are what the ordering and merging cases
// compare.
P::Score Row(const std::string& id, float time) {
  P::Score score;
  score.user.userId = id;
  score.time = time;
  return score;
}

// A rank of 0 stands for a player who is not ranked. That differs from a null rank pointer, which
// the tests below also pass.
BoardRank RankOf(int64_t rank) {
  BoardRank r;
  r.rank = rank;
  r.totalPlayers = 1000;
  return r;
}

// `count` other players a second apart from 60 s, with the player's row at `mine` (if any).
std::vector<P::Score> Page(int count, std::optional<int> mine, float myServerTime = 0) {
  // The player's row replaces the other player at that index and by default takes the time due
  // there, so the page stays sorted. With the player at 12 there is no "u12", and their time is 72
  // s.
  std::vector<P::Score> page;
  for (int i = 0; i < count; ++i) {
    const bool isMe = mine && *mine == i;
    page.push_back(Row(isMe ? "me" : "u" + std::to_string(i), isMe && myServerTime > 0 ? myServerTime : 60.0f + i));
  }
  return page;
}

// Reduces built rows to their ids, so a case can state the expected order as a short list.
std::vector<std::string> Ids(const P::Rows& rows) {
  std::vector<std::string> ids;
  for (const P::Score& s : rows.scores) ids.push_back(s.user.userId);
  return ids;
}

// A national event preselects the National tab only when the nation is known, and otherwise falls
// back to Global. A championship overrides everything and leaves Global alone.
TEST(EventLeaderboardPage, TabsFollowTheNationRegionAndKindOfEvent) {
  struct Case {
    bool nation, region, championship, nationalEvent;
    std::vector<T> active;
    T selected;
  };
  const Case cases[] = {
      {false, false, false, false, {T::Global}, T::Global},
      {true, false, false, false, {T::Global, T::National}, T::Global},
      {true, true, false, false, {T::Global, T::National, T::Regional}, T::Global},
      {true, true, false, true, {T::Global, T::National, T::Regional}, T::National},
      {true, false, false, true, {T::Global, T::National}, T::National},
      {false, false, false, true, {T::Global}, T::Global},  // national event, no nation
      {true, true, true, false, {T::Global}, T::Global},    // zone championship
      {true, true, true, true, {T::Global}, T::Global},
  };
  for (const Case& c : cases) {
    const P::Tabs tabs = P::ChooseTabs(c.nation, c.region, c.championship, c.nationalEvent);
    EXPECT_EQ(tabs.active, c.active) << c.nation << c.region << c.championship << c.nationalEvent;
    EXPECT_EQ(tabs.selected, c.selected) << c.nation << c.region << c.championship << c.nationalEvent;
  }
}

// Unlike ChooseTabs, the set ends with WorldCup in every case, even for a championship. A national
// event selects that tab whether or not the nation is known.
TEST(EventLeaderboardPage, TheBoardScreenKeepsTheNationsBoardLastAndSelectsItForANationalEvent) {
  struct Case {
    bool nation, region, championship, nationalEvent;
    std::vector<T> set;
    T selected;
  };
  const Case cases[] = {
      {false, false, false, false, {T::Global, T::WorldCup}, T::Global},
      {false, false, false, true, {T::Global, T::WorldCup}, T::WorldCup},  // no nation, national event
      {true, false, false, false, {T::Global, T::National, T::WorldCup}, T::Global},
      {true, true, false, false, {T::Global, T::National, T::Regional, T::WorldCup}, T::Global},
      {true, true, false, true, {T::Global, T::National, T::Regional, T::WorldCup}, T::WorldCup},
      {true, true, true, false, {T::Global, T::WorldCup}, T::Global},  // championship
  };
  for (const Case& c : cases) {
    const P::ScreenTabs tabs = P::ChooseScreenTabs(c.nation, c.region, c.championship, c.nationalEvent);
    EXPECT_EQ(tabs.set, c.set) << c.nation << c.region << c.championship << c.nationalEvent;
    EXPECT_EQ(tabs.selected, c.selected) << c.nation << c.region << c.championship << c.nationalEvent;
    // Being in the set does not make the tab visible. This separate flag does, and it follows the
    // kind of event alone.
    EXPECT_EQ(tabs.worldCupShown, c.nationalEvent) << c.nation << c.region << c.championship << c.nationalEvent;
  }
}

// The top is forced by a rank of 0, by a missing rank or by the WorldCup tab, even for a ranked
// player. Friends is the exception and is not forced even without a rank. The top and position
// buttons replace each other, and neither shows until the ranks are in.
TEST(EventLeaderboardPage, AnUnrankedOrWorldCupTabShowsTheTopAndTheButtonsFollowTheView) {
  // The table points at these two, so they have to outlive it.
  const BoardRank ranked = RankOf(7), unranked = RankOf(0);
  struct Case {
    T tab;
    const BoardRank* rank;
    bool downloaded, showTop;
    bool forcesTop;
    P::Buttons buttons;
  };
  const Case cases[] = {
      {T::Global, &ranked, true, false, false, {true, false, false}},
      {T::Global, &ranked, true, true, false, {false, true, false}},
      {T::Global, &ranked, false, false, false, {false, false, false}},  // ranks not in yet
      {T::Global, &unranked, true, true, true, {false, false, false}},
      {T::National, nullptr, true, true, true, {false, false, false}},
      {T::WorldCup, &ranked, true, true, true, {false, false, true}},
      {T::Friends, &unranked, true, false, false, {false, false, false}},
      {T::Friends, nullptr, true, false, false, {false, false, false}},
  };
  for (const Case& c : cases) {
    // A missing rank prints as "-", which keeps the label from reading through a null pointer.
    const std::string name = std::string(P::Name(c.tab)) + (c.rank ? std::to_string(c.rank->rank) : "-");
    EXPECT_EQ(P::ForcesTop(c.tab, c.rank), c.forcesTop) << name;
    const P::Buttons b = P::NavigationButtons(c.tab, c.rank, c.downloaded, c.showTop);
    EXPECT_EQ(b.showTop, c.buttons.showTop) << name;
    EXPECT_EQ(b.showYourPosition, c.buttons.showYourPosition) << name;
    EXPECT_EQ(b.worldCupInfo, c.buttons.worldCupInfo) << name;
  }
}

// The track index passed is 1, so track boards name the second track, ice_bend. A region is added
// after the nation, not in place of it. WorldCup drops the track altogether, and Friends asks for
// the same board as Global.
TEST(EventLeaderboardPage, ThePagesBoardIsNarrowedByTheTab) {
  RaceEvent event;
  event.boardId = "9001";
  event.tracks = {"forest_loop", "ice_bend"};
  const std::optional<std::string> se = "se", region = "1";
  struct Case {
    bool overall;
    T tab;
    std::string board;
  };
  const Case cases[] = {
      {false, T::Global, "event-9001|ice_bend"},
      {false, T::National, "event-9001|ice_bend|nat-se"},
      {false, T::Regional, "event-9001|ice_bend|nat-se|reg-1"},
      {true, T::Global, "event-9001|overall"},
      {true, T::National, "event-9001|overall|nat-se"},
      {false, T::WorldCup, "event-9001|national"},
      {false, T::Friends, "event-9001|ice_bend"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(P::Board(event, c.overall, 1, c.tab, se, region).ToString(), c.board) << P::Name(c.tab) << c.overall;
}

// The limit includes 100: rank 100 still gets the top hundred, while 101 gets 25 rows around the
// player. A missing rank also asks around the player, and choosing the top overrides any rank.
TEST(EventLeaderboardPage, TheTopHundredIsAskedUnlessThePlayerRanksBelowIt) {
  const BoardRank r80 = RankOf(80), r100 = RankOf(100), r101 = RankOf(101);
  struct Case {
    bool showTop;
    const BoardRank* rank;
    bool around;
    int32_t size;
  };
  const Case cases[] = {
      {false, &r80, false, 100},  {false, &r100, false, 100}, {false, &r101, true, 25},
      {false, nullptr, true, 25}, {true, &r101, false, 100},
  };
  for (const Case& c : cases) {
    const P::Request request = P::Ask(c.showTop, c.rank);
    EXPECT_EQ(request.aroundMyTime, c.around) << (c.rank ? c.rank->rank : -1) << c.showTop;
    EXPECT_EQ(request.pageSize, c.size) << (c.rank ? c.rank->rank : -1) << c.showTop;
  }
}

// One missing best voids the sum wherever it stands in the list, so 60.5 and 70.0 with a gap
// between them give noTime and not 130.5.
TEST(EventLeaderboardPage, TheOverallTimeIsTheSumOrNoneOnceATrackLacksABest) {
  EXPECT_FLOAT_EQ(P::OverallTime({60.5f, 70.25f}), 130.75f);
  EXPECT_EQ(P::OverallTime({60.5f, std::nullopt, 70.0f}), P::noTime);
  EXPECT_EQ(P::OverallTime({std::nullopt, 60.0f}), P::noTime);
}

// The first number is the tab's rank minus the player's index, but at least 1: 250 at index 12
// starts at 238. Rank 3 at index 10 would start at -7, so numbering starts at 1, the player's row
// becomes 11, and tabRank reports 11. The scroll target is four rows above the player, but not
// before row 0: index 12 gives 8, index 4 gives 0.
TEST(EventLeaderboardPage, AroundThePlayerRowsAreNumberedFromTheTabsRank) {
  const BoardRank r250 = RankOf(250), r3 = RankOf(3), r240 = RankOf(240);
  struct Case {
    const char* name;
    const BoardRank* rank;
    int mine;
    int64_t first;
    std::size_t scroll;
    std::optional<int64_t> tabRank;
  };
  const Case cases[] = {
      {"250 at 12", &r250, 12, 238, 8, std::nullopt},
      {"never below 1", &r3, 10, 1, 6, 11},  // the record moves to the row's rank
      {"near the top of the page", &r240, 4, 236, 0, std::nullopt},
      {"fifth row", &r240, 5, 235, 1, std::nullopt},
  };
  const P::Score me = Row("me", 0);
  for (const Case& c : cases) {
    // The local time equals the time already on the player's row, so merging moves nothing and
    // only the numbering is tested.
    const P::Rows rows = P::Build(Page(25, c.mine), me, 60.0f + c.mine, false, true, false, c.rank);
    ASSERT_EQ(rows.ranks.size(), 25u) << c.name;
    ASSERT_EQ(rows.me, std::size_t(c.mine)) << c.name;
    EXPECT_EQ(rows.ranks.front(), c.first) << c.name;
    EXPECT_EQ(rows.ranks.back(), c.first + 24) << c.name;
    EXPECT_EQ(rows.scrollRow, c.scroll) << c.name;
    // A value here means that the tab's stored rank has to change. No value means that it already
    // agrees with the row.
    EXPECT_EQ(rows.tabRank, c.tabRank) << c.name;
  }
}

// On a top page the row's place is the truth. Index 79 is rank 80 and matches the tab, so tabRank
// stays empty.
TEST(EventLeaderboardPage, TheTopPageIsNumberedFromOneAndMovesAStaleTabRank) {
  const BoardRank r80 = RankOf(80);
  const P::Score me = Row("me", 0);
  // 139 s is the page's own time at index 79, 60 + 79, so the player's row keeps its place. The
  // scroll target is 79 - 4 = 75.
  P::Rows rows = P::Build(Page(100, 79), me, 139.0f, false, false, false, &r80);
  EXPECT_EQ(rows.ranks.front(), 1);
  EXPECT_EQ(rows.ranks[79], 80);
  EXPECT_EQ(rows.tabRank, std::nullopt);
  EXPECT_EQ(rows.scrollRow, 75u);

  // The player now stands at index 75, which is rank 76, while the tab still says 80. The rank is
  // corrected to 76.
  rows = P::Build(Page(100, 75), me, 135.0f, true, false, false, &r80);
  EXPECT_EQ(rows.ranks[75], 76);
  EXPECT_EQ(rows.tabRank, 76);
  EXPECT_EQ(rows.scrollRow, 0u);  // the top is shown
}

// The faster of the board time and the local time wins, and the page is sorted again. In the first
// case 60.5 replaces 70, so the player passes the row at 61. A time outside the valid range can
// still appear on the row, but it is not reported as the player's best.
TEST(EventLeaderboardPage, TheLocalBestIsMergedIntoThePage) {
  struct Case {
    const char* name;
    std::vector<P::Score> page;
    float myTime;
    bool showTop, overall;
    std::vector<std::string> order;
    // No value means that the player is expected to have no row at all.
    std::optional<float> shownTime;  // the player's row
    std::optional<float> yourBest;
  };
  const Case cases[] = {
      {"a slower board row takes the local best and moves up",
       {Row("a", 60), Row("b", 61), Row("me", 70)},
       60.5f,
       false,
       false,
       {"a", "me", "b"},
       60.5f,
       60.5f},
      {"a faster board row wins over the local best",
       {Row("a", 60), Row("me", 61), Row("b", 62)},
       65,
       false,
       false,
       {"a", "me", "b"},
       61,
       61},
      {"the player is added around their time",
       {Row("a", 60), Row("b", 62)},
       61,
       false,
       false,
       {"a", "me", "b"},
       61,
       61},
      {"no row added to a top page", {Row("a", 60), Row("b", 62)}, 61, true, false, {"a", "b"}, std::nullopt, 61},
      {"no local time: N/A sorted last",
       {Row("a", 60), Row("b", 62)},
       P::noTime,
       false,
       false,
       {"a", "b", "me"},
       P::noTime,
       std::nullopt},
      {"950 s is no track time", {Row("a", 60)}, 950, false, false, {"a", "me"}, 950, std::nullopt},
      {"950 s is an overall time", {Row("a", 600), Row("b", 1200)}, 950, false, true, {"a", "me", "b"}, 950, 950},
  };
  const P::Score me = Row("me", 0);
  for (const Case& c : cases) {
    // The around flag is true in each case, even the one that shows the top, so showTop alone must
    // keep the player's row from being added there.
    const P::Rows rows = P::Build(c.page, me, c.myTime, c.showTop, true, c.overall, nullptr);
    EXPECT_EQ(Ids(rows), c.order) << c.name;
    EXPECT_EQ(rows.yourBestTime, c.yourBest) << c.name;
    // The row index is optional, so it is asserted before it is used to read the time.
    if (c.shownTime) {
      ASSERT_TRUE(rows.me) << c.name;
      EXPECT_EQ(rows.scores[*rows.me].time, *c.shownTime) << c.name;
    } else {
      EXPECT_FALSE(rows.me) << c.name;
    }
    // An added row needs a number too. The two lists are read by the same index and have to stay
    // equally long.
    EXPECT_EQ(rows.ranks.size(), rows.scores.size()) << c.name;
  }
}

// With rows on the page, a local best of 61 would add the player. An empty page stays empty
// instead and reports that nothing was found.
TEST(EventLeaderboardPage, AnEmptyPageFindsNothingAndAddsNoRow) {
  const P::Rows rows = P::Build({}, Row("me", 0), 61, false, true, false, nullptr);
  EXPECT_TRUE(rows.nothingFound);
  EXPECT_TRUE(rows.scores.empty());
}

// Global rows use the built numbering, so row 0 is 250 - 12 = 238. Friends rows count from their
// place in the list, so the same row is 1. An index beyond the 25 numbered rows falls back to
// index + 1, which makes row 30 number 31.
TEST(EventLeaderboardPage, RowsShowTheirRankOrTheirPlaceOnTheFriendsTab) {
  const BoardRank r250 = RankOf(250);
  const P::Rows rows = P::Build(Page(25, 12), Row("me", 0), 72, false, true, false, &r250);
  EXPECT_EQ(P::RowRank(rows, 0, T::Global), 238);
  EXPECT_EQ(P::RowRank(rows, 0, T::Friends), 1);
  EXPECT_EQ(P::RowRank(rows, 12, T::Friends), 13);
  EXPECT_EQ(P::RowRank(rows, 30, T::Global), 31);  // past the numbered rows

  // Places 1 to 3 with a valid time have no text, and the number returns from 4 on. Without a
  // valid time Global still prints the number, even for place 2, while Friends prints nothing.
  struct Case {
    int64_t rank;
    bool valid;
    T tab;
    std::string text;
  };
  const Case cases[] = {
      {1, true, T::Global, ""},   {3, true, T::Global, ""},  {4, true, T::Global, "4"},  {2, false, T::Global, "2"},
      {2, false, T::Friends, ""}, {2, true, T::Friends, ""}, {9, false, T::Friends, ""}, {9, true, T::Friends, "9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(P::PositionText(c.rank, c.valid, c.tab), c.text) << c.rank << c.valid << P::Name(c.tab);
  // The same 950 s is too long for one track but acceptable as a sum over several.
  EXPECT_FALSE(P::IsValidTime(950, false));
  EXPECT_TRUE(P::IsValidTime(950, true));
}

// Without a valid time a podium rank falls back to the plain background, or to the plain player
// one on the player's own row. Rank 0 is not a podium place either.
TEST(EventLeaderboardPage, PodiumBackgroundsNeedAValidTime) {
  using B = P::Background;
  struct Case {
    int64_t rank;
    bool valid, me;
    B background;
  };
  const Case cases[] = {
      {1, true, false, B::First},   {2, true, false, B::Second},     {3, true, false, B::Third},
      {4, true, false, B::Regular}, {1, true, true, B::PlayerFirst}, {3, true, true, B::PlayerThird},
      {4, true, true, B::Player},   {1, false, false, B::Regular},   {1, false, true, B::Player},
      {0, true, false, B::Regular},
  };
  for (const Case& c : cases)
    EXPECT_EQ(P::RowBackground(c.rank, c.valid, c.me), c.background) << c.rank << c.valid << c.me;
  // The pinned row takes no flag for whose row it is, and both results are player backgrounds.
  EXPECT_EQ(P::PinnedBackground(2, true), B::PlayerSecond);
  EXPECT_EQ(P::PinnedBackground(2, false), B::Player);
}

// Three or more fingers add a run to the choice or take it out again. Fewer fingers start a watch
// of the chosen runs plus the tapped one, in the order they were chosen, and clear the choice:
// with b chosen, a two-finger tap on c watches b and c.
TEST(EventLeaderboardPage, AThreeFingerTapChoosesUpToFiveRunsAndAPlainTapWatches) {
  struct Step {
    const char* id;
    int fingers;
    std::vector<std::string> watched;  // empty: no watch starts
    std::vector<std::string> selectedAfter;
  };
  const std::vector<Step> steps = {
      {"a", 1, {"a"}, {}},
      {"a", 3, {}, {"a"}},
      {"b", 4, {}, {"a", "b"}},
      {"a", 3, {}, {"b"}},  // chosen again: let go
      {"c", 2, {"b", "c"}, {}},
      {"a", 3, {}, {"a"}},
      {"b", 3, {}, {"a", "b"}},
      {"c", 3, {}, {"a", "b", "c"}},
      {"d", 3, {}, {"a", "b", "c", "d"}},
      {"e", 3, {"a", "b", "c", "d", "e"}, {}},  // the fifth starts the watch
      {"a", 1, {"a"}, {}},
  };
  // One object serves all the steps, so each step starts from the choice the previous one left.
  // Reordering the table changes what is expected.
  P::Watching watching;
  int i = 0;
  for (const Step& s : steps) {
    // The score is built anew at each step, so a second tap on a run has to be recognised by its
    // content and not by its address.
    const P::Score score = Row(s.id, 61);
    // No value means that the tap only changed the choice. The fifth chosen run returns a list
    // even though it was tapped with three fingers.
    const std::optional<std::vector<P::Score>> watch = watching.Tap(score, s.fingers);
    std::vector<std::string> watched, selected;
    if (watch)
      for (const P::Score& w : *watch) watched.push_back(w.user.userId);
    for (const P::Score& w : watching.selected()) selected.push_back(w.user.userId);
    EXPECT_EQ(watch.has_value(), !s.watched.empty()) << "step " << i;
    EXPECT_EQ(watched, s.watched) << "step " << i;
    EXPECT_EQ(selected, s.selectedAfter) << "step " << i;
    // New choices go to the end, so the tapped run is selected only when it is the last one. After
    // it is let go, or after a watch clears the choice, it is not.
    EXPECT_EQ(watching.IsSelected(score), !s.selectedAfter.empty() && s.selectedAfter.back() == s.id) << "step " << i;
    ++i;
  }
}

}  // namespace
