#pragma once
// The duel race's clock rules, apart from the mode so they can be checked alone: the last run's
// countdown once the window has closed, the settle request's allowance, the bot's runs played
// back to back from "GO", when a bot duel may settle, and the race id both sides compute alike.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VersusRules {

// Seconds before the next poll, by poll index: at once, the first after "GO", the later ones.
inline constexpr std::array<float, 3> pollSeconds{0, 4, 3};
// The race's first poll waits a full interval after "GO"; a settle answer without the
// opponent's last run sets index 0, so the next poll goes at once.
inline constexpr int32_t firstPollIndex = 1;
// A poll (or a bot run's download) is due once more than its index's seconds have passed since
// the last one; each one answered moves to the next index, the last repeating.
inline bool PollDue(float sinceLastPoll, int32_t pollIndex) {
  return sinceLastPoll > pollSeconds[static_cast<size_t>(pollIndex)];
}
inline int32_t NextPollIndex(int32_t pollIndex) {
  return pollIndex + 1 < static_cast<int32_t>(pollSeconds.size()) ? pollIndex + 1 : pollIndex;
}
inline constexpr float finishChallengeRetrySeconds = 2;
inline constexpr float uploadReplayRetrySeconds = 2;
// "GO" within this many seconds of the start operation restarts the challenge clock.
inline constexpr float restartClockWithinSeconds = 16;
inline constexpr float lastRunExtraSeconds = 3;
inline constexpr float minLastRunSeconds = 5.99f;

// The last run's countdown when the window closes: the best time + 3 s, less the run so far
// while the player is still racing; without a best time the default allowance; never below
// 5.99 s.
float LastRunSeconds(std::optional<float> bestTime, std::optional<float> raceTimeSoFar, float defaultSeconds);
// Whole seconds of a countdown, rounded up.
int32_t InitialSeconds(float countdown);
// What the human settle request allows for the last run: the countdown's start + 5.
inline int32_t SecondsToFinishLastRace(int32_t initialTimeUntilRaceEnds) { return initialTimeUntilRaceEnds + 5; }

// The bot run on the ghost after `elapsed` seconds of challenge time, the runs raced back to
// back from "GO" (each shown once it has ended): -1 before the first; never past the last run
// downloaded nor the bot's `numReplays` - 1.
int32_t BotRunIndexAt(const std::vector<float>& recordingLengths, int32_t numReplays, float elapsed);
// A bot duel may settle once its last run is on the ghost, or once the challenge time passes the
// longer of the player's time used and the window by the default allowance.
bool BotMaySettle(int32_t botReplayIndex, int32_t runs, float elapsed, float secondsUsed, float challengeSeconds,
                  float defaultSecondsToFinishLastRace);

// a + "_" + b when a sorts first in an ordinal comparison, else b + "_" + a.
std::string MergeStringsInOrder(const std::string& a, const std::string& b);
// "versus_" + the SHA-256 text of the ordered pair (the opponent's challenge id, else the bot id
// in decimal, with the player's id or "UNKNOWN"); "versus_onboarding" with neither.
std::string RaceId(const std::string& opponentChallengeId, std::optional<int64_t> botId,
                   const std::string& challengeId);

}  // namespace VersusRules
