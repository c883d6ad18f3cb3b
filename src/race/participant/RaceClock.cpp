/*
 * Keeps one cached real-time reading for the stopwatches and sets the race clock's counters. Each
 * counter is a plain float beside its stopwatch, so Reset and Restore set both.
 */
#include "race/participant/RaceClock.h"

#include <algorithm>

#include "core/Time.h"

namespace {
float cachedRealTime = 0;
}

float Chronos::timeSinceStartup() { return cachedRealTime; }
void Chronos::UpdateTime() { cachedRealTime = engine::Time::realtimeSinceStartup(); }

void RaceClock::Reset() {
  maxTime = std::numeric_limits<float>::infinity();
  unstoppableWatch.Reset();
  freezableWatch.Reset();
  unstoppableTime = 0;
  pausableTime = 0;
}

// Leaves maxTime alone, while Reset lifts the cap.
void RaceClock::Restore(float pausable, float unstoppable) {
  freezableWatch.Restore(pausable);
  unstoppableWatch.Restore(unstoppable);
  pausableTime = pausable;
  unstoppableTime = unstoppable;
}

void RaceClock::IncreasePausableTime(float deltaTime) {
  // With maxTime 60, 59.99 plus 0.02 gives 60.
  pausableTime = std::min(std::max(0.0f, pausableTime + deltaTime), maxTime);
}
