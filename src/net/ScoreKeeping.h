#pragma once
// Which of two runs of a board the device keeps: a valid time before an invalid one, then the
// smaller time; the overwrite flags say whether a better, worse or equal new run replaces it.

namespace ZarnNet {

// Below 0 when `a` is the better time, 0 when equal, above 0 when worse. A NaN counts as smaller
// than every number and equal to another NaN (both are invalid, so only their order matters).
int CompareScoreTimes(float a, float b);

// Whether a new run replaces the kept one of its board.
bool KeepsNewRun(float newTime, float keptTime, bool overwriteFasterScore, bool overwriteSlowerScore);

// Whether the unsynced run is the one to show when the device holds a cached one too: the cached
// one wins only when it is better, so an equal time keeps the unsynced run.
bool PrefersUnsynced(float unsyncedTime, float cachedTime);

}  // namespace ZarnNet
