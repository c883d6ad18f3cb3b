/*
 * Turns a leaderboard's tab, rank record and downloaded page into plain values that a screen can
 * draw, with no widget or network calls of its own. The tab choice settles which board Board
 * names, Ask sizes the request for it, and Build merges the player's local best into the returned
 * page and numbers the rows. RowRank, PositionText and RowBackground then describe one row at a
 * time from Build's result. These functions keep no state between calls; just Watching does,
 * holding the chosen runs from tap to tap.
 */
#include "menus/events/EventLeaderboardPage.h"

#include <algorithm>
#include <cmath>

#include "foundation/time/RaceTimeUtil.h"

using ZarnothUtils::RaceTimeUtil;

const char* EventLeaderboardPage::Name(Tab tab) {
  switch (tab) {
    case Tab::Global:
      return "Global";
    case Tab::National:
      return "National";
    case Tab::Regional:
      return "Regional";
    case Tab::WorldCup:
      return "WorldCup";
    case Tab::Friends:
      return "Friends";
  }
  return "Global";
}

EventLeaderboardPage::Tabs EventLeaderboardPage::ChooseTabs(bool hasNation, bool hasRegion, bool isChampionship,
                                                            bool isNationalEvent) {
  Tabs tabs;
  tabs.active.push_back(Tab::Global);
  if (hasNation && !isChampionship) {
    tabs.active.push_back(Tab::National);
    if (hasRegion) tabs.active.push_back(Tab::Regional);
  }
  // More than one tab means National was added, so a national event without a nation, or one that
  // is a championship, falls back to Global.
  tabs.selected = isNationalEvent && tabs.active.size() > 1 ? Tab::National : tabs.active.front();
  return tabs;
}

EventLeaderboardPage::ScreenTabs EventLeaderboardPage::ChooseScreenTabs(bool hasNation, bool hasRegion,
                                                                        bool isChampionship, bool isNationalEvent) {
  ScreenTabs tabs;
  tabs.set.push_back(Tab::Global);
  if (hasNation && !isChampionship) {
    tabs.set.push_back(Tab::National);
    if (hasRegion) tabs.set.push_back(Tab::Regional);
  }
  // Its position varies with the tabs before it: with a nation but no region it sits at 2, though
  // its enum value is 3. Index by position in the set, not by the enum.
  tabs.set.push_back(Tab::WorldCup);
  tabs.worldCupShown = isNationalEvent;
  tabs.selected = isNationalEvent ? Tab::WorldCup : Tab::Global;
  return tabs;
}

bool EventLeaderboardPage::ForcesTop(Tab tab, const Rank* tabRank) {
  if (tab == Tab::Friends) return false;
  return tab == Tab::WorldCup || tabRank == nullptr || tabRank->rank <= 0;
}

EventLeaderboardPage::Buttons EventLeaderboardPage::NavigationButtons(Tab tab, const Rank* tabRank,
                                                                      bool didDownloadRanks, bool showTopPlayers) {
  Buttons buttons;
  // Without a rank record every button stays hidden, even the info button of the WorldCup tab.
  if (tabRank == nullptr) return buttons;
  const bool ranked = didDownloadRanks && tab != Tab::WorldCup && tabRank->rank > 0;
  buttons.showTop = ranked && !showTopPlayers;
  buttons.showYourPosition = ranked && showTopPlayers;
  buttons.worldCupInfo = tab == Tab::WorldCup;
  return buttons;
}

ZarnNet::Glimra::BoardId EventLeaderboardPage::Board(const RaceEvent& event, bool isOverall, int32_t trackIndex,
                                                     Tab tab, const std::optional<std::string>& nation,
                                                     const std::optional<std::string>& region) {
  // Returns first, so the overall flag, track, nation and region have no effect on this tab.
  if (tab == Tab::WorldCup) return event.GetNationalBoardId();
  ZarnNet::Glimra::BoardId board = isOverall ? event.GetOverallBoardId() : event.GetTrackBoardId(trackIndex);
  if (tab == Tab::National || tab == Tab::Regional) board = board.WithNation(nation);
  if (tab == Tab::Regional) board = board.WithRegion(region);
  return board;
}

EventLeaderboardPage::Request EventLeaderboardPage::Ask(bool showTopPlayers, const Rank* tabRank) {
  Request request;
  // Rank 100 still asks for the top 100 rows, while rank 101 asks for 25 around the player. A
  // missing record asks around the time, but a record with rank 0 or less gets the top page.
  request.aroundMyTime = !showTopPlayers && (tabRank == nullptr || tabRank->rank > topRanks);
  request.pageSize = request.aroundMyTime ? aroundPageSize : topPageSize;
  return request;
}

float EventLeaderboardPage::OverallTime(const std::vector<std::optional<float>>& trackBests) {
  float sum = 0;
  for (const std::optional<float>& best : trackBests) {
    // One missing best voids the whole sum, since a partial total would rank as a very fast run.
    // An empty list gives 0, not noTime.
    if (!best) return noTime;
    sum += *best;
  }
  return sum;
}

bool EventLeaderboardPage::IsValidTime(float time, bool isOverall) {
  return isOverall ? RaceTimeUtil::IsValidOverall(time) : RaceTimeUtil::IsValid(time);
}

EventLeaderboardPage::Rows EventLeaderboardPage::Build(std::vector<Score> page, const Score& me, float myTime,
                                                       bool showTopPlayers, bool aroundMyTime, bool isOverall,
                                                       const Rank* tabRank) {
  Rows rows;
  if (page.empty()) {
    // Returns before the merge, so the player's local best adds no row to an empty page.
    rows.nothingFound = true;
    return rows;
  }
  const std::string& myId = me.user.userId;
  bool hasMe = false;
  for (Score& score : page) {
    if (score.user.userId != myId) continue;
    // The lower time wins both ways, so the row and myTime agree before sorting and before
    // yourBestTime is set.
    hasMe = true;
    // The local best may be newer than the board's copy of it.
    if (score.time > myTime)
      score.time = myTime;
    else
      myTime = score.time;
  }
  rows.scores = std::move(page);
  // Added at the end and placed by the sort below; being stable, it leaves the player after rows
  // with an equal time.
  if (!hasMe && !showTopPlayers) {
    Score mine = me;
    mine.time = myTime;
    rows.scores.push_back(std::move(mine));
  }
  if (IsValidTime(myTime, isOverall)) rows.yourBestTime = myTime;
  // A NaN sorts last rather than breaking the order.
  std::stable_sort(rows.scores.begin(), rows.scores.end(), [](const Score& a, const Score& b) {
    if (std::isnan(a.time)) return false;
    if (std::isnan(b.time)) return true;
    return a.time < b.time;
  });
  for (std::size_t i = 0; i < rows.scores.size(); ++i) {
    if (rows.scores[i].user.userId == myId) {
      rows.me = i;
      break;
    }
  }
  int64_t first = 1;
  // Numbers count back from the player's rank: rank 140 at index 12 starts the page at 128. Rank 5
  // at index 12 would give -7, so it is held at 1 and the player's row becomes 13.
  if (aroundMyTime && rows.me) first = std::max<int64_t>(1, (tabRank ? tabRank->rank : 0) - int64_t(*rows.me));
  rows.ranks.resize(rows.scores.size());
  for (std::size_t i = 0; i < rows.ranks.size(); ++i) rows.ranks[i] = first + int64_t(i);
  // The merge can move the player: a record of rank 8 whose row now sorts to index 4 of a top page
  // reports 5.
  if (rows.me && tabRank && tabRank->rank != rows.ranks[*rows.me]) rows.tabRank = rows.ranks[*rows.me];
  // The player's row is the fifth one shown.
  if (!showTopPlayers && rows.me && *rows.me >= 5) rows.scrollRow = *rows.me - 4;
  return rows;
}

int64_t EventLeaderboardPage::RowRank(const Rows& rows, std::size_t index, Tab tab) {
  // The bounds check also covers Rows that Build left empty.
  if (tab == Tab::Friends || index >= rows.ranks.size()) return int64_t(index) + 1;
  return rows.ranks[index];
}

std::string EventLeaderboardPage::PositionText(int64_t rank, bool validTime, Tab tab) {
  if (validTime && rank >= 1 && rank <= 3) return {};
  if (!validTime && tab == Tab::Friends) return {};
  return std::to_string(rank);
}

EventLeaderboardPage::Background EventLeaderboardPage::RowBackground(int64_t rank, bool validTime, bool isMe) {
  const bool podium = validTime && rank >= 1 && rank <= 3;
  // Past this return rank is 1 to 3, which keeps the rank - 1 index inside both arrays.
  if (!podium) return isMe ? Background::Player : Background::Regular;
  static constexpr Background others[] = {Background::First, Background::Second, Background::Third};
  static constexpr Background mine[] = {Background::PlayerFirst, Background::PlayerSecond, Background::PlayerThird};
  return (isMe ? mine : others)[rank - 1];
}

namespace {
// The time is part of the match, so two runs by one player with different times count as separate
// choices.
bool SameScore(const EventLeaderboardPage::Score& a, const EventLeaderboardPage::Score& b) {
  return a.user.userId == b.user.userId && a.time == b.time;
}
}  // namespace

bool EventLeaderboardPage::Watching::IsSelected(const Score& score) const {
  return std::any_of(selected_.begin(), selected_.end(), [&](const Score& s) { return SameScore(s, score); });
}

std::optional<std::vector<EventLeaderboardPage::Score>> EventLeaderboardPage::Watching::Tap(const Score& score,
                                                                                            int fingers) {
  const bool chosen = IsSelected(score);
  if (fingers >= 3 && chosen) {
    std::erase_if(selected_, [&](const Score& s) { return SameScore(s, score); });
    return std::nullopt;
  }
  // A chosen run tapped with one or two fingers is not added twice, but still starts the watch
  // with the others.
  if (selected_.size() < maxWatched && !chosen) selected_.push_back(score);
  if (fingers <= 2 || selected_.size() == maxWatched) {
    std::vector<Score> watch = std::move(selected_);
    // A moved-from vector has no guaranteed content, so it is cleared to start the next choice
    // empty.
    selected_.clear();
    return watch;
  }
  return std::nullopt;
}
