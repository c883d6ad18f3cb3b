#pragma once
// The frame clock. All clocks are integer ticks (60,000,000 per second, so 1/60 s is exactly
// 1,000,000 ticks); the float and double values are derived from the counts, never summed.
//
// Each frame adds its unscaled length to the unscaled clock; the scaled length (clamped to
// maximumDeltaTime, then multiplied by timeScale) goes to the game clock and to the fixed-step
// accumulator. The frame then runs as many fixed steps as whole fixedDeltaTime steps the
// accumulator holds. The clamp bounds the catch-up: at most 20 fixed steps per frame.
// Inside FixedUpdate, deltaTime() is fixedDeltaTime() and time() is fixedTime().
#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr int64_t kTicksPerSecond = 60'000'000;
  static constexpr int64_t kFixedStepTicks = kTicksPerSecond / 60;
  static constexpr int64_t kMaximumDeltaTicks = kTicksPerSecond / 3;

  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  // Negative or not-a-number values are taken as 0.
  static void SetTimeScale(float scale);
  static float fixedDeltaTime() { return 1.0f / 60.0f; }
  static float maximumDeltaTime() { return 1.0f / 3.0f; }

  static float time();  // game time at the start of this frame (fixedTime in FixedUpdate)
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float fixedTime();  // fixedStepCount * fixedDeltaTime
  static double fixedTimeAsDouble();
  static float realtimeSinceStartup();  // the unscaled clock (the fake clock when headless)
  static double realtimeSinceStartupAsDouble();

  static int64_t frameCount();      // 1 during the first frame
  static int64_t fixedStepCount();  // fixed steps run so far
  static bool inFixedTimeStep();

  static int64_t timeTicks();
  static int64_t unscaledTimeTicks();
  static int64_t ToTicks(double seconds);  // rounded to the nearest tick
};

}  // namespace engine
