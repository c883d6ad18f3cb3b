/*
 * Keeps the clock in whole ticks and converts to seconds only when asked. TimeAdvance moves on by
 * one frame and returns how many fixed steps are due. Between TimeBeginFixedStep and
 * TimeEndFixedStep, deltaTime and time answer from the fixed clock instead of the frame's.
 */
#include "core/Time.h"

#include <algorithm>
#include <cmath>

#include "core/detail/World.h"

namespace engine {
namespace {

struct Clock {
  int64_t frameCount = 0;
  int64_t unscaledTicks = 0;
  int64_t gameTicks = 0;
  int64_t unscaledDelta = 0;
  int64_t scaledDelta = 0;
  int64_t accumulator = 0;
  int64_t fixedSteps = 0;
  float timeScale = 1.0f;
  bool inFixed = false;
};

Clock& C() {
  static Clock c;
  return c;
}

constexpr double kTick = 1.0 / static_cast<double>(Time::kTicksPerSecond);

}  // namespace

float Time::deltaTime() { return C().inFixed ? fixedDeltaTime() : static_cast<float>(C().scaledDelta * kTick); }
float Time::unscaledDeltaTime() { return static_cast<float>(C().unscaledDelta * kTick); }
float Time::timeScale() { return C().timeScale; }
// Zero, negative, NaN and infinite scales all become 0, which halts game time while unscaled time
// runs on.
void Time::SetTimeScale(float scale) { C().timeScale = (scale > 0 && std::isfinite(scale)) ? scale : 0.0f; }

double Time::timeAsDouble() { return C().inFixed ? fixedTimeAsDouble() : static_cast<double>(C().gameTicks) * kTick; }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::unscaledTimeAsDouble() { return static_cast<double>(C().unscaledTicks) * kTick; }
float Time::unscaledTime() { return static_cast<float>(unscaledTimeAsDouble()); }
double Time::fixedTimeAsDouble() { return static_cast<double>(C().fixedSteps * kFixedStepTicks) * kTick; }
float Time::fixedTime() { return static_cast<float>(fixedTimeAsDouble()); }
double Time::realtimeSinceStartupAsDouble() { return unscaledTimeAsDouble(); }
float Time::realtimeSinceStartup() { return unscaledTime(); }
int64_t Time::frameCount() { return C().frameCount; }
int64_t Time::fixedStepCount() { return C().fixedSteps; }
bool Time::inFixedTimeStep() { return C().inFixed; }
// Unlike time(), stays on the frame's game time during a fixed step.
int64_t Time::timeTicks() { return C().gameTicks; }
int64_t Time::unscaledTimeTicks() { return C().unscaledTicks; }

int64_t Time::ToTicks(double seconds) {
  // NaN and negative infinity give 0. The large results stay well below INT64_MAX, leaving room to
  // add the current time to them.
  if (!std::isfinite(seconds)) return seconds > 0 ? INT64_MAX / 4 : 0;
  double t = std::round(seconds * static_cast<double>(kTicksPerSecond));
  return static_cast<int64_t>(std::clamp(t, -4.0e18, 4.0e18));
}

namespace detail {

int TimeAdvance(int64_t unscaledTicks) {
  Clock& c = C();
  c.frameCount++;
  c.unscaledDelta = unscaledTicks;
  c.unscaledTicks += unscaledTicks;
  int64_t scaled = static_cast<int64_t>(std::llround(static_cast<double>(unscaledTicks) * c.timeScale));
  // Applied after scaling and to game time only; unscaled time takes the full amount.
  scaled = std::min(scaled, Time::kMaximumDeltaTicks);  // bounds the catch-up of one frame
  c.scaledDelta = scaled;
  c.gameTicks += scaled;
  c.accumulator += scaled;
  // The remainder carries over: with a step of 100 ticks, 250 accumulated ticks give 2 steps and
  // leave 50.
  int64_t steps = c.accumulator / Time::kFixedStepTicks;
  c.accumulator -= steps * Time::kFixedStepTicks;
  return static_cast<int>(steps);
}

void TimeBeginFixedStep() {
  C().fixedSteps++;
  C().inFixed = true;
}

void TimeEndFixedStep() { C().inFixed = false; }

void TimeReset() { C() = Clock{}; }

}  // namespace detail
}  // namespace engine
