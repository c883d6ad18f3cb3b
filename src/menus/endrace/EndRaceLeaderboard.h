#pragma once
// The panel an event's end-of-race screen opens when a finished race improved the player's rank
// on the track's board: the list of ranks from the old place to the new one (the old rank plus a
// hundred cells), the player's row moving along it. The list's rows come from the board around
// the player's time; here the panel keeps the ranks it was opened with.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"

class EndRaceLeaderboard : public engine::Component {
 public:
  struct Rank {
    std::string name = "-", time = "-", timeDifference = "-";
  };

  std::string boardId;
  int64_t startingRank = 0;
  int64_t finishRankIndex = 0;
  int64_t totalCells = 0;
  // Every player on the board: the last rank is the board's size, and shows.
  int64_t totalPlayers = 0;
  bool hasEventEnded = false;
  bool isOpen = false;
  std::map<int64_t, Rank> playerRanks;

  // Starts closed.
  void Init();
  void Open(const std::string& board, int64_t playerRank, int64_t lastRank, int64_t players, bool eventEnded);
  void Close();

  // The panel open now, or null.
  static EndRaceLeaderboard* live();
  // "T print leaderboard": "leaderboard closed", or "leaderboard from S to F cells C" and one
  // "RANK<TAB>NAME<TAB>TIME<TAB>DIFF" line per filled rank.
  static std::vector<std::string> StatusLines();

 protected:
  void OnDestroy() override;
};
