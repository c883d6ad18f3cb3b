#include "foundation/time/StopWatch.h"

#include "engine/Time.h"

namespace ZarnothUtils {

namespace {
std::function<float()>& FixedClock() {
    static std::function<float()> clock;
    return clock;
}
std::function<float()>& RealClock() {
    static std::function<float()> clock;
    return clock;
}
}  // namespace

float StopWatch::Clock() { return FixedClock() ? FixedClock()() : engine::Time::fixedTime(); }
void StopWatch::SetClock(std::function<float()> clock) { FixedClock() = std::move(clock); }
float StopWatch::time() const { return Clock() - referenceTime; }
void StopWatch::Reset() { referenceTime = Clock(); }
void StopWatch::Restore(float time) { referenceTime = Clock() - time; }

float StopWatchRealTime::Clock() { return RealClock() ? RealClock()() : engine::Time::realtimeSinceStartup(); }
void StopWatchRealTime::SetClock(std::function<float()> clock) { RealClock() = std::move(clock); }
float StopWatchRealTime::time() const { return Clock() - referenceTime; }
void StopWatchRealTime::Reset() { referenceTime = Clock(); }
void StopWatchRealTime::Restore(float time) { referenceTime = Clock() - time; }

}  // namespace ZarnothUtils
