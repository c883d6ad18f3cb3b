/*
 * Stateless arithmetic over times and ids passed in, so the functions can be called in any order.
 * BotMaySettle expects its index counted the way BotRunIndexAt counts it, from -1.
 */
#include "race/modes/versus/VersusRules.h"

#include <algorithm>
#include <cmath>

#include "userdata/Analytics.h"

namespace VersusRules {

float LastRunSeconds(std::optional<float> bestTime, std::optional<float> raceTimeSoFar, float defaultSeconds) {
  float seconds = defaultSeconds;
  // With a best of 40 s and 10 s raced, 33 s remain; at 42 s raced the sum gives 1, which the
  // floor lifts to 5.99.
  if (bestTime && *bestTime > 0) seconds = *bestTime + lastRunExtraSeconds - raceTimeSoFar.value_or(0);
  return std::max(seconds, minLastRunSeconds);
}

int32_t InitialSeconds(float countdown) { return static_cast<int32_t>(std::ceil(countdown)); }

int32_t BotRunIndexAt(const std::vector<float>& recordingLengths, int32_t numReplays, float elapsed) {
  const int32_t runs = static_cast<int32_t>(recordingLengths.size());
  int32_t index = -1;
  float ended = 0;
  while (index < runs - 1 && index < numReplays - 1) {
    ended += recordingLengths[static_cast<size_t>(index + 1)];
    // A run ending exactly now is not yet counted: lengths 30 and 40 give index 0 at 70 s, and 1
    // just after.
    if (elapsed <= ended) break;
    ++index;
  }
  return index;
}

bool BotMaySettle(int32_t botReplayIndex, int32_t runs, float elapsed, float secondsUsed, float challengeSeconds,
                  float defaultSecondsToFinishLastRace) {
  // With no runs, -1 equals runs - 1, so the duel may settle at once.
  if (botReplayIndex == runs - 1) return true;
  return elapsed > std::max(secondsUsed, challengeSeconds) + defaultSecondsToFinishLastRace;
}

std::string MergeStringsInOrder(const std::string& a, const std::string& b) {
  // Swapped arguments give the same text, which keeps the hash equal for both players.
  return a < b ? a + "_" + b : b + "_" + a;
}

std::string RaceId(const std::string& opponentChallengeId, std::optional<int64_t> botId,
                   const std::string& challengeId) {
  const std::string mine = challengeId.empty() ? "UNKNOWN" : challengeId;
  std::string other;
  if (!opponentChallengeId.empty())
    other = opponentChallengeId;
  else if (botId)
    other = std::to_string(*botId);
  else
    return "versus_onboarding";
  return "versus_" + Analytics::ToSHA256Hash(MergeStringsInOrder(other, mine));
}

}  // namespace VersusRules
