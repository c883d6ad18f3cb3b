/*
 * Plain decisions over optional times and ranks, where a lower time is better and times are
 * compared as exact floats. The functions keep no state, so calls may come in any order. A missing
 * time is a case of its own: with no opponent time a run counts as faster and as a win.
 */
#include "menus/events/EventEndRaceRules.h"

#include <fmt/format.h>

#include "foundation/time/RaceTimeUtil.h"

using ZarnothUtils::RaceTimeUtil;

const char* EventEndRaceRules::Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::Win:
      return "Win";
    case Outcome::Lose:
      return "Lose";
    case Outcome::Draw:
      break;
  }
  return "Draw";
}

std::string EventEndRaceRules::RankText(const BoardRank& rank) {
  if (rank.rank <= 0) return "-";
  return fmt::format("{}(#{})", rank.ToUIPercentString(), rank.rank);
}

bool EventEndRaceRules::IsFaster(std::optional<float> latest, std::optional<float> opponent) {
  return !opponent || (latest && *latest < *opponent);
}

EventEndRaceRules::Outcome EventEndRaceRules::Decide(std::optional<float> sessionBest, std::optional<float> latest,
                                                     std::optional<float> opponent) {
  // The session's best may not include this run yet, so the faster of the two counts. With a
  // session best of 31.0, a run of 30.5 and an opponent at 30.8, best becomes 30.5 and the outcome
  // is Win.
  std::optional<float> best = sessionBest ? sessionBest : latest;
  if (best && latest && *latest < *best) best = latest;
  if (!opponent || (best && *best < *opponent)) return Outcome::Win;
  if (best && *best > *opponent) return Outcome::Lose;
  // Reached on equal times, and also when the opponent has a time but the player has none.
  return Outcome::Draw;
}

bool EventEndRaceRules::SameTime(std::optional<float> a, std::optional<float> b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

bool EventEndRaceRules::IsNewBest(std::optional<float> best, std::optional<float> latest,
                                  std::optional<float> highscore) {
  const bool improved = RaceTimeUtil::IsNewTimeValidAndBetter(best, latest);
  // A first run has no earlier best to improve on, so it counts only through the stored highscore
  // matching it.
  return SameTime(highscore, latest) || (improved && best);
}

bool EventEndRaceRules::NeedsSession(const RaceEvent& event, bool hasTimedOut, bool didLose) {
  return !(event.unlimitedSessions || event.keepTimeOnExitRace || (!hasTimedOut && didLose));
}

EventEndRaceRules::Climb EventEndRaceRules::LeaderboardClimb(int64_t lastRank, int64_t newRank, int64_t boardPlayers) {
  Climb climb;
  // With 9 players and no last rank, total and from are both 10, so a new rank of 4 opens the
  // climb from 10.
  climb.total = boardPlayers + 1;
  climb.from = lastRank != 0 ? lastRank : climb.total;
  climb.open = climb.total > 2 && newRank < climb.from;
  return climb;
}
