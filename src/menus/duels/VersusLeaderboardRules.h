#pragma once
// The duel leaderboards' rules apart from their screens: an answer's rows merged with the
// player's own row, numbered consecutively, and where the list scrolls to; the tier tabs' trophy
// ranges from the backend's floors.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/endpoints/TeamRecords.h"

namespace VersusLeaderboardRules {

using Score = ZarnNet::API::Keltrin::Versus::Score;

// The one asking: empty `userId` without an account.
struct Me {
  std::string userId;
  std::string username;
  int32_t trophies = 0;
  bool placementToCome = false;
  // "General/You" as translated: name and id of the row made without an account.
  std::string youText;
};

struct Page {
  std::vector<Score> scores;
  // The row the list starts at (three above the player's), or -1 for the top.
  int scrollToRow = -1;
  bool nothingFound = false;
};

// `chosenTrophies` -1 lists the tier's top, and never gets the player's row.
Page Merge(std::vector<Score> answer, int32_t chosenTrophies, const Me& me);

// Each tier's lower and upper trophy bound, tier 1 first; the last tier's upper bound is its own.
std::vector<std::pair<int32_t, int32_t>> TierRanges(const std::vector<int32_t>& floors, int32_t maxRank);
// "{0}+" for equal bounds, else "{0}-{1}".
std::string RangeText(int32_t low, int32_t high);

}  // namespace VersusLeaderboardRules
