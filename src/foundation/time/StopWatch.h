#pragma once
// The race clock's stopwatches: StopWatch runs on the fixed-step simulation clock, and
// StopWatchRealTime on the cached real-time reading that the game modes refresh every fixed step
// (FoundationServices::realTimeClock; until then the engine's real-time clock).

namespace ZarnothUtils {

class StopWatch {
 public:
  StopWatch() = default;
  float time() const;
  void Reset();
  // time() reads the given value at once and runs on from there.
  void Restore(float time);

  // Seconds of game time at the latest fixed step (FoundationServices::gameClock for tests).
  static float Clock();

 private:
  float referenceTime = 0.0f;
};

class StopWatchRealTime {
 public:
  StopWatchRealTime() = default;
  float time() const;
  void Reset();
  void Restore(float time);

  static float Clock();

 private:
  float referenceTime = 0.0f;
};

}  // namespace ZarnothUtils
