#pragma once
// What the event's end-of-race screen decides from times and ranks alone, apart from its widgets.
#include <cstdint>
#include <optional>
#include <string>

#include "userdata/RaceEvent.h"

struct EventEndRaceRules {
  enum class Outcome { Win, Lose, Draw };
  // The animator's trigger and the harness's word.
  static const char* Name(Outcome outcome);

  // "{percent}(#{rank})", or "-" for a missing rank or rank 0.
  static std::string RankText(const BoardRank& rank);
  // This run beat the opponent's time (or there is none to beat).
  static bool IsFaster(std::optional<float> latest, std::optional<float> opponent);
  // The session's best with this run, against the opponent: equal times give a draw.
  static Outcome Decide(std::optional<float> sessionBest, std::optional<float> latest, std::optional<float> opponent);
  // Two missing times count as equal.
  static bool SameTime(std::optional<float> a, std::optional<float> b);
  // This run is the new best: the stored best is this run, or it improved on an existing best.
  static bool IsNewBest(std::optional<float> best, std::optional<float> latest, std::optional<float> highscore);
  // A new race spends a session unless the event has unlimited sessions or keeps time on exit,
  // or the lost run's session still has time.
  static bool NeedsSession(const RaceEvent& event, bool hasTimedOut, bool didLose);

  // The leaderboard climb: from the last stored rank, or from the bottom (total + 1) without one;
  // only with more than two on the board and a better rank than the start.
  struct Climb {
    int64_t from = 0;
    int64_t total = 0;
    bool open = false;
  };
  static Climb LeaderboardClimb(int64_t lastRank, int64_t newRank, int64_t boardPlayers);
};
