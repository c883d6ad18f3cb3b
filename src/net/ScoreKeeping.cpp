#include "net/ScoreKeeping.h"

#include <cmath>

#include "foundation/time/RaceTimeUtil.h"

namespace ZarnNet {

int CompareScoreTimes(float a, float b) {
  const bool validA = ZarnothUtils::RaceTimeUtil::IsValid(a);
  const bool validB = ZarnothUtils::RaceTimeUtil::IsValid(b);
  if (validA != validB) return validA ? -1 : 1;
  const bool nanA = std::isnan(a);
  const bool nanB = std::isnan(b);
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

bool KeepsNewRun(float newTime, float keptTime, bool overwriteFasterScore, bool overwriteSlowerScore) {
  const int order = CompareScoreTimes(newTime, keptTime);
  if (overwriteFasterScore && overwriteSlowerScore) return true;
  if (overwriteSlowerScore) return order < 0;
  if (overwriteFasterScore) return order > 0;
  return false;
}

bool PrefersUnsynced(float unsyncedTime, float cachedTime) { return CompareScoreTimes(cachedTime, unsyncedTime) >= 0; }

}  // namespace ZarnNet
