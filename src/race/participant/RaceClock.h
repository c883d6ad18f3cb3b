#pragma once
// The race clock: the race time (`pausableTime`, the sum of the fixed steps taken while the race
// ran unpaused, capped at maxTime and never negative), the real time since the last reset, and
// the engine's fixed-step time since then. Chronos caches the real-time reading once per fixed
// step so every real-time stopwatch reads one value during the step.
#include <limits>

#include "foundation/time/StopWatch.h"

class Chronos {
 public:
  // The engine's real time since start-up, as of the last UpdateTime.
  static float timeSinceStartup();
  // Caches the engine's real time; start-up makes the cached reading the real-time
  // stopwatches' clock (FoundationServices::realTimeClock).
  static void UpdateTime();
};

class RaceClock {
 public:
  ZarnothUtils::StopWatchRealTime unstoppableWatch;
  float unstoppableTime = 0;
  float maxTime = std::numeric_limits<float>::infinity();
  ZarnothUtils::StopWatch freezableWatch;
  float pausableTime = 0;

  RaceClock() { Reset(); }
  void Reset();
  void Restore(float pausable, float unstoppable);
  void IncreasePausableTime(float deltaTime);
  void SetMaxTime(float seconds) { maxTime = seconds; }
  void UpdateUnstoppableTime() { unstoppableTime = unstoppableWatch.time(); }
  float freezableTime() const { return freezableWatch.time(); }
};
