/*
 * Both stopwatches store only a reference point and subtract it from their clock on each read, so
 * nothing needs ticking. One never reset reads the clock itself.
 */
#include "foundation/time/StopWatch.h"

#include "core/Time.h"
#include "foundation/FoundationServices.h"

namespace ZarnothUtils {

float StopWatch::Clock() {
  const auto& clock = FoundationServices::Get().gameClock;
  return clock ? clock() : engine::Time::fixedTime();
}
float StopWatch::time() const { return Clock() - referenceTime; }
void StopWatch::Reset() { referenceTime = Clock(); }
// With the clock at 50, restoring 10 sets the reference to 40; it may go negative.
void StopWatch::Restore(float time) { referenceTime = Clock() - time; }

float StopWatchRealTime::Clock() {
  const auto& clock = FoundationServices::Get().realTimeClock;
  return clock ? clock() : engine::Time::realtimeSinceStartup();
}
float StopWatchRealTime::time() const { return Clock() - referenceTime; }
void StopWatchRealTime::Reset() { referenceTime = Clock(); }
void StopWatchRealTime::Restore(float time) { referenceTime = Clock() - time; }

}  // namespace ZarnothUtils
