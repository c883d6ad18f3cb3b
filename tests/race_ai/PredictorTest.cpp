// FuzzyAI's landing predictor against the closed form of position Verlet: after n steps of dt
// from x0 with the previous position x0 - v dt, x_n = x0 + n v dt + g dt^2 n (n + 1) / 2.
#include <gtest/gtest.h>

#include <cmath>

#include "AITestUtil.h"
#include "race/ai/FuzzyAI.h"

namespace {

using VerletPhysics::Vector2d;

constexpr double kDt = 1.0 / 1020.0;
constexpr double kG = FuzzyAI::kPredictionGravity;

Vector2d ClosedForm(Vector2d x0, Vector2d stepVelocity, long n) {
  const double k = kG * kDt * kDt * static_cast<double>(n) * static_cast<double>(n + 1) / 2.0;
  return {x0.x + static_cast<double>(n) * stepVelocity.x, x0.y + static_cast<double>(n) * stepVelocity.y + k};
}

struct Flight {
  const char* name;
  double y0, vx, vy, groundDegrees, radius;
};

TEST(FuzzyPredictor, StepsMatchTheClosedFormAndTheHitIsTheFirstStepUnderTheCachedGround) {
  const Flight flights[] = {
      {"dropped at rest", 5, 0, 0, 0, 0.1},
      {"thrown up and forward", 2, 20, 6, 0, 0.1},
      {"diving fast", 12, 30, -25, 0, 0.1},
      {"over a rising slope", 6, 25, 2, 15, 0.1},
      {"over a falling slope, a wide band", 3, 25, 0, -20, 0.45},
  };
  for (const Flight& f : flights) {
    SCOPED_TRACE(f.name);
    // Ground through scene (10, 0); the heights the rider sees are these cached ones only.
    aitest::FixtureLevel level(2000, aitest::Slope(10, 0, f.groundDegrees));
    FuzzyAI ai;
    ai.Init(nullptr, level.level);
    const Vector2d x0(10 * SledTrack::meters2Verlet, f.y0 * SledTrack::meters2Verlet);
    const Vector2d v(f.vx * kDt, f.vy * kDt);
    const FuzzyAI::WheelHit hit = ai.PredictHit(x0, x0 - v, f.radius, kDt, kG);

    long expected = -1;
    for (long n = 1; n <= 3060 && expected < 0; ++n) {
      const Vector2d p = ClosedForm(x0, v, n);
      if (ai.GroundHeight(p.x) + f.radius > p.y) expected = n;
    }
    ASSERT_GT(expected, 0) << "the case lands within 3 s";
    ASSERT_TRUE(hit.didHit);
    EXPECT_FLOAT_EQ(hit.time, static_cast<float>(static_cast<double>(expected) * kDt));
    const Vector2d at = ClosedForm(x0, v, expected);
    EXPECT_NEAR(hit.position.x, at.x, 1e-4);
    EXPECT_NEAR(hit.position.y, at.y, 1e-4);
    EXPECT_EQ(hit.hitPoint.x, hit.position.x);
    EXPECT_FLOAT_EQ(hit.hitPoint.y, static_cast<float>(ai.GroundHeight(at.x)));
    const Vector2d before = ClosedForm(x0, v, expected - 1);
    EXPECT_NEAR(hit.oldPosition.y, before.y, 1e-4);

    // Stepping for a given count lands where the closed form says, to rounding.
    for (long n : {1L, 17L, 1020L, 3060L}) {
      const Vector2d stepped = FuzzyAI::Step(x0, x0 - v, static_cast<int>(n), kDt, kG);
      const Vector2d exact = ClosedForm(x0, v, n);
      EXPECT_NEAR(stepped.x, exact.x, 1e-9 * (1 + std::abs(exact.x))) << n;
      EXPECT_NEAR(stepped.y, exact.y, 1e-9 * (1 + std::abs(exact.y))) << n;
    }
  }
}

TEST(FuzzyPredictor, LooksAtMostThreeSecondsAhead) {
  // Dropped at rest over flat ground at 0 with radius 0: it falls |g| n (n + 1) dt^2 / 2.
  auto dropAfter = [](long n) { return -kG * kDt * kDt * static_cast<double>(n) * static_cast<double>(n + 1) / 2.0; };
  aitest::FixtureLevel level(100, [](float) { return 0.0f; });
  FuzzyAI ai;
  ai.Init(nullptr, level.level);
  struct Case {
    const char* name;
    double height;
    bool hits;
  };
  // Half way between the drops after 3059 and 3060 steps, and between 3060 and 3061.
  for (const Case& c : {Case{"lands on the last step", (dropAfter(3059) + dropAfter(3060)) / 2, true},
                        Case{"lands one step too late", (dropAfter(3060) + dropAfter(3061)) / 2, false}}) {
    const Vector2d x0(20, c.height);
    const FuzzyAI::WheelHit hit = ai.PredictHit(x0, x0, 0.0, kDt, kG);
    EXPECT_EQ(hit.didHit, c.hits) << c.name;
    if (c.hits) {
      EXPECT_FLOAT_EQ(hit.time, 3.0f);
    }
  }
}

TEST(FuzzyPredictor, ReadsTheCachedHeightsInPlaceToTheLevelsOwnValues) {
  // Bumps between the cells and a step between them; flights that start before the track's
  // first height, land past its last one, or fly out over either end without landing.
  aitest::FixtureLevel level(
      60, [](float x) { return 2.0f * std::sin(x * 1.7f) + 0.37f * std::sin(x * 13.1f) + (x > 31.05f ? 1.5f : 0.0f); });
  FuzzyAI ai;
  ai.Init(nullptr, level.level);
  const double m = SledTrack::meters2Verlet;
  struct Launch {
    double x, y, vx, vy, radius;
  };
  int hits = 0, misses = 0;
  for (const Launch& l : {Launch{-5, 4, 6, 3, 0.1}, Launch{0, 3, 0, 0, 0.1}, Launch{12.34, 6, 17, 9, 0.45},
                          Launch{29, 5, 2, 0, 0.1}, Launch{31.04, 3.6, 0.01, 0, 0.2}, Launch{55, 4, 30, 8, 0.1},
                          Launch{58, 40, 40, 2, 0.1}, Launch{-1, 50, -20, 1, 0.1}}) {
    for (int k = 0; k < 40; ++k) {
      const double dx = 0.0137 * k, vy = l.vy - 0.3 * k;
      const Vector2d x0((l.x + dx) * m, l.y * m);
      const Vector2d v(l.vx * kDt * m, vy * kDt * m);
      const FuzzyAI::WheelHit a = ai.PredictHit(x0, x0 - v, l.radius, kDt, kG);
      const FuzzyAI::WheelHit b = ai.PredictHitThroughLevel(x0, x0 - v, l.radius, kDt, kG);
      ASSERT_EQ(a.didHit, b.didHit) << l.x << " " << k;
      EXPECT_EQ(a.time, b.time);
      EXPECT_EQ(a.position.x, b.position.x);
      EXPECT_EQ(a.position.y, b.position.y);
      EXPECT_EQ(a.oldPosition.y, b.oldPosition.y);
      EXPECT_EQ(a.hitPoint.y, b.hitPoint.y);
      ++(a.didHit ? hits : misses);
    }
  }
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 10);
}

}  // namespace
