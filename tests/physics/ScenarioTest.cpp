// A whole small sled on a height profile: frame with a roll cage, ski and band.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "shared/HeapCount.h"
#include "physics/Wheel.h"
#include "shared/SledRigs.h"

using namespace VerletPhysics;
using testkit::Profile;

namespace {

using Sled = testkit::GroundSled;

std::vector<double> State(const Sled& sled) {
  std::vector<double> out;
  for (const PhysicsObjectPtr& body : sled.world.physicsObjects()) {
    for (const ParticlePtr& p : body->particles)
      out.insert(out.end(), {p->position.x, p->position.y, p->oldPosition.x, p->oldPosition.y});
    if (auto* w = dynamic_cast<Wheel*>(body.get())) out.insert(out.end(), {w->angle, w->oldAngle});
  }
  return out;
}

double Lowest(const Sled& sled) {
  double y = INFINITY;
  for (const PhysicsObjectPtr& body : sled.world.physicsObjects())
    for (const ParticlePtr& p : body->particles) y = std::min(y, p->position.y);
  return y;
}

}  // namespace

TEST(ScenarioTest, AnUpdateAllocatesNothing) {
  auto ground = Profile(200, 0.461574, [](double x) { return 0.3 * std::sin(x * 0.4); });
  Sled sled(ground);
  for (int i = 0; i < 30; ++i) sled.world.UpdatePhysics(1.0 / 60);
  const long long before = testkit::HeapAllocations();
  for (int i = 0; i < 120; ++i) {
    sled.band->SetThrottleAmount(-60);
    sled.world.UpdatePhysics(1.0 / 60);
  }
  EXPECT_EQ(testkit::HeapAllocations() - before, 0);
  EXPECT_TRUE(sled.band->wheels[0]->center->position.y < 5) << "the sled was on the ground while measured";
}

TEST(ScenarioTest, RepeatedRunsAreIdenticalToTheLastBit) {
  auto ground = Profile(200, 0.461574, [](double x) {
    return x < 30 ? 0.0 : x < 31 ? (x - 30) * 1.5 : 1.5 - 0.2 * (x - 31);
  });
  auto run = [&] {
    Sled sled(ground);
    for (int i = 0; i < 150; ++i) {
      sled.band->SetThrottleAmount(i < 100 ? -60 : 0);
      sled.world.UpdatePhysics(1.0 / 60);
    }
    return State(sled);
  };
  const std::vector<double> a = run();
  const std::vector<double> b = run();
  ASSERT_EQ(a.size(), b.size());
  for (double v : a) ASSERT_TRUE(std::isfinite(v));
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0);
}

TEST(ScenarioTest, SledWithRollCageSettlesOnFlatGroundAndOverAStep) {
  for (bool step : {false, true}) {
    // The step rises 0.4 over about two units, as a track sampled from a curve does.
    auto ground =
        Profile(80, 0.461574, [step](double x) { return step ? 0.4 * std::clamp((x - 8.0) / 2.0, 0.0, 1.0) : 0.0; });
    Sled sled(ground, Vector2d(10, 1.5));
    for (int i = 0; i < 240; ++i) sled.world.UpdatePhysics(1.0 / 60);
    EXPECT_FALSE(sled.ski->isBroken()) << "step " << step;
    EXPECT_FALSE(sled.band->isBroken()) << "step " << step;
    EXPECT_GT(Lowest(sled), -0.35) << "nothing falls through, step " << step;
    const Vector2d v = sled.frame->particles[0]->position - sled.frame->particles[0]->oldPosition;
    EXPECT_LT(v.length(), 5e-3) << "settled, step " << step;
  }
}
