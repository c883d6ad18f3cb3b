/*
 * Fills a bot's parallel per-run lists from a set of replays, so that one index means the same run
 * in each list.
 */
#include "race/modes/versus/BundledBotChallenge.h"

#include <algorithm>
#include <optional>

void BundledBotChallenge::SetReplays(std::vector<ReplayRef> levelReplays) {
  std::stable_sort(levelReplays.begin(), levelReplays.end(),
                   [](const ReplayRef& a, const ReplayRef& b) { return Replay::ComparisonAsc(a.get(), b.get()) < 0; });
  replays = std::move(levelReplays);
  finishTimes.assign(replays.size(), std::nullopt);
  distances.assign(replays.size(), 0);
  secondsUsed.assign(replays.size(), 0);
  blobKeys.assign(replays.size(), std::string());
  for (size_t i = 0; i < replays.size(); ++i) {
    const Replay* run = replays[i].get();
    // A null replay keeps its slot, with no finish time and zero distance and length, so later
    // indexes still match.
    if (!run) continue;
    if (run->didFinish()) finishTimes[i] = static_cast<double>(run->finishTime());
    distances[i] = run->distanceTraveled();
    secondsUsed[i] = run->recordingLength();
  }
}
