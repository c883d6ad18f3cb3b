/*
 * Turns a leaderboard answer and the trophy floors into what the screens show, keeping no state
 * between calls. Merge looks for the player's row, adds one when the list is around a trophy count
 * and lacks it, then renumbers the ranks; the insertion comes first so that the new row is
 * numbered too. TierRanges gives the bounds that RangeText prints.
 */
#include "menus/duels/VersusLeaderboardRules.h"

#include <algorithm>

#include <fmt/format.h>

namespace VersusLeaderboardRules {

Page Merge(std::vector<Score> answer, int32_t chosenTrophies, const Me& me) {
  Page page;
  page.scores = std::move(answer);
  // An account-less player matches nobody's row: rows never carry an empty id for them.
  int found = 0;
  if (!me.userId.empty())
    for (size_t i = 0; i < page.scores.size(); ++i)
      if (page.scores[i].user.userId == me.userId) found = static_cast<int>(i) + 1;
  if (chosenTrophies >= 0 && found == 0 && !page.scores.empty() && !me.placementToCome) {
    Score mine;
    if (me.userId.empty()) {
      mine.user.userId = me.youText;
      mine.user.username = me.youText;
    } else {
      mine.trophies = me.trophies;
      mine.user.userId = me.userId;
      mine.user.username = me.username;
    }
    // The row goes above the first one with no more trophies: 500 among 700, 500, 300 lands above
    // the other 500.
    const auto at = std::find_if(page.scores.begin(), page.scores.end(),
                                 [&](const Score& row) { return row.trophies <= mine.trophies; });
    page.scores.insert(at, mine);
  }
  // Numbered from the first row of the smallest positive rank; without one the ranks stay.
  int anchor = -1;
  for (size_t i = 0; i < page.scores.size(); ++i) {
    const int64_t rank = page.scores[i].rank;
    if (rank > 0 && (anchor < 0 || rank < page.scores[static_cast<size_t>(anchor)].rank)) anchor = static_cast<int>(i);
  }
  // Ranks 0, 8, 9 have their anchor at index 1 and become 7, 8, 9.
  if (anchor >= 0) {
    const int64_t base = page.scores[static_cast<size_t>(anchor)].rank;
    for (size_t i = 0; i < page.scores.size(); ++i) page.scores[i].rank = base + (static_cast<int64_t>(i) - anchor);
  }
  // `found` counts from 1: a player in the tenth row gives 10 - 1 - 3 = 6.
  if (chosenTrophies != -1 && found > 3) page.scrollToRow = found - 1 - 3;
  page.nothingFound = page.scores.empty();
  return page;
}

std::vector<std::pair<int32_t, int32_t>> TierRanges(const std::vector<int32_t>& floors, int32_t maxRank) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  if (floors.empty() || maxRank < 1) return ranges;
  // An index past the usable floors takes the last one: floors 0, 100 with `maxRank` 3 give 0-100,
  // 100-100, 100-100.
  const auto floorAt = [&](int32_t index) {
    const int32_t last = std::min(maxRank, static_cast<int32_t>(floors.size())) - 1;
    return floors[static_cast<size_t>(std::clamp(index, 0, last))];
  };
  for (int32_t tier = 1; tier <= maxRank; ++tier)
    ranges.emplace_back(floorAt(tier - 1), tier == maxRank ? floorAt(tier - 1) : floorAt(tier));
  return ranges;
}

std::string RangeText(int32_t low, int32_t high) {
  return low == high ? fmt::format("{}+", low) : fmt::format("{}-{}", low, high);
}

}  // namespace VersusLeaderboardRules
