// The clock: fixed steps per frame as a table, hitches, an exact accumulator over long runs, the
// fixed clock inside FixedUpdate, two identical runs.
#include <cmath>
#include <cstdint>

#include "EngineTest.h"
#include "core/Routine.h"

using namespace engine;

namespace {

struct FixedCounter : Component {
  std::vector<int>* perFrame = nullptr;
  int thisFrame = 0;
  float seenDelta = 0;
  double seenTime = -1;
  double seenFixedTime = -2;
  void FixedUpdate() override {
    ++thisFrame;
    seenDelta = Time::deltaTime();
    seenTime = Time::timeAsDouble();
    seenFixedTime = Time::fixedTimeAsDouble();
  }
  void LateUpdate() override {
    perFrame->push_back(thisFrame);
    thisFrame = 0;
  }
};

struct StepCase {
  const char* name;
  double frameSeconds;
  float timeScale;
  std::vector<int> stepsPerFrame;  // the first frames
};

class FixedStepsPerFrame : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

}  // namespace

TEST_P(FixedStepsPerFrame, MatchesTheScaledTimeOfEachFrame) {
  const StepCase& c = GetParam();
  std::vector<int> seen;
  auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
  counter->perFrame = &seen;
  Engine::StepFrame();  // Start, and one plain frame
  seen.clear();
  Time::SetTimeScale(c.timeScale);
  for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) Engine::StepFrame(c.frameSeconds);
  EXPECT_EQ(seen, c.stepsPerFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, FixedStepsPerFrame,
    ::testing::Values(StepCase{"Sixtieth", 1.0 / 60, 1.0f, {1, 1, 1, 1}},
                      StepCase{"Thirtieth", 1.0 / 30, 1.0f, {2, 2, 2}},
                      StepCase{"HundredTwentieth", 1.0 / 120, 1.0f, {0, 1, 0, 1}},
                      StepCase{"TenthOfASecond", 0.1, 1.0f, {6, 6}}, StepCase{"QuarterSecond", 0.25, 1.0f, {15, 15}},
                      StepCase{"FiveSecondHitchIsCapped", 5.0, 1.0f, {20, 20}},
                      StepCase{"HalfSpeed", 1.0 / 60, 0.5f, {0, 1, 0, 1}},
                      StepCase{"DoubleSpeed", 1.0 / 60, 2.0f, {2, 2}}, StepCase{"Stopped", 1.0 / 60, 0.0f, {0, 0, 0}},
                      StepCase{"ZeroLengthFrame", 0.0, 1.0f, {0, 0}}, StepCase{"NegativeLengthFrame", -1.0, 1.0f, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, HitchAdvancesGameTimeByTheBoundOnly) {
  Engine::StepFrame(5.0);
  EXPECT_EQ(Time::fixedStepCount(), 20);
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(Time::unscaledTimeAsDouble(), 5.0) << "real time is not capped";
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
}

// Over many frames the clocks come from counts, so they are exact: no drift from summing floats.
struct DriftCase {
  const char* name;
  double frameSeconds;
  int frames;
  int64_t steps;
  double gameSeconds;
};

class AccumulatorIsExact : public EngineTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(AccumulatorIsExact, OverManyFrames) {
  const DriftCase& c = GetParam();
  for (int i = 0; i < c.frames; ++i) Engine::StepFrame(c.frameSeconds);
  EXPECT_EQ(Time::fixedStepCount(), c.steps);
  EXPECT_EQ(Time::timeAsDouble(), c.gameSeconds);
  EXPECT_EQ(Time::fixedTimeAsDouble(), static_cast<double>(c.steps) / 60.0);
  EXPECT_EQ(Time::frameCount(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Engine, AccumulatorIsExact,
                         ::testing::Values(DriftCase{"Sixtieth", 1.0 / 60, 36000, 36000, 600.0},
                                           DriftCase{"HundredTwentieth", 1.0 / 120, 7200, 3600, 60.0},
                                           DriftCase{"Thirtieth", 1.0 / 30, 1800, 3600, 60.0},
                                           DriftCase{"TenthOfASecond", 0.1, 600, 3600, 60.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, MixedFrameLengthsLoseNoTime) {
  // 1/30 + 1/120 = 2.5 steps per pair.
  for (int i = 0; i < 1000; ++i) {
    Engine::StepFrame(1.0 / 30);
    Engine::StepFrame(1.0 / 120);
  }
  EXPECT_EQ(Time::fixedStepCount(), 2500);
}

TEST_F(EngineTest, FixedUpdateSeesTheFixedClock) {
  std::vector<int> seen;
  auto* c = GameObject::Create("c")->AddComponent<FixedCounter>();
  c->perFrame = &seen;
  Engine::StepFrames(3);
  Engine::StepFrame(1.0 / 30);
  EXPECT_FLOAT_EQ(c->seenDelta, 1.0f / 60.0f);
  EXPECT_EQ(c->seenTime, c->seenFixedTime);
  EXPECT_EQ(c->seenFixedTime, 5.0 / 60.0) << "the time reached by the step being run";
  EXPECT_FALSE(Time::inFixedTimeStep());
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 30.0f);
}

namespace {

// A small scripted world: fixed-step motion, a routine with game and real waits, objects made
// and destroyed, time scale changes. Returns a trace of everything observable.
struct Mover : Component {
  double x = 0, v = 1;
  std::vector<std::string>* trace = nullptr;
  void FixedUpdate() override {
    v -= 9.81 * Time::fixedDeltaTime();
    x += v * Time::fixedDeltaTime();
    if (x < 0) {
      x = -x;
      v = -v * 0.8;
    }
  }
  void Awake() override {
    StartRoutine([](Mover* m) -> Routine {
      for (int i = 0;; ++i) {
        co_await WaitForSeconds{0.37f};
        m->trace->push_back("tick " + std::to_string(Time::frameCount()));
        if (i % 3 == 2) {
          auto extra = GameObject::Create("extra");
          co_await WaitForSecondsRealtime{0.2f};
          Destroy(extra);
        }
      }
    }(this));
  }
};

std::vector<std::string> ScriptedRun() {
  Engine::Reset();
  std::vector<std::string> trace;
  auto* m = GameObject::Create("m")->AddComponent<Mover>();
  m->trace = &trace;
  uint32_t seed = 12345;
  for (int frame = 0; frame < 900; ++frame) {
    seed = seed * 1664525u + 1013904223u;
    double seconds = (8 + static_cast<int>(seed >> 28)) / 480.0;  // 1/60 s to 23/480 s
    if (frame == 300) Time::SetTimeScale(0.25f);
    if (frame == 500) Time::SetTimeScale(1.5f);
    if (frame == 700) Engine::StepFrame(3.0);  // a hitch
    Engine::StepFrame(seconds);
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "frames %lld steps %lld time %lld real %lld x %.17g v %.17g",
                static_cast<long long>(Time::frameCount()), static_cast<long long>(Time::fixedStepCount()),
                static_cast<long long>(Time::timeTicks()), static_cast<long long>(Time::unscaledTimeTicks()), m->x,
                m->v);
  trace.push_back(buf);
  return trace;
}

}  // namespace

TEST_F(EngineTest, TwoIdenticalRunsGiveIdenticalClocksAndState) {
  auto first = ScriptedRun();
  auto second = ScriptedRun();
  ASSERT_GT(first.size(), 10u);
  EXPECT_EQ(first, second);
}
