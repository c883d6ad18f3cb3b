// A whole small sled on a height profile: frame with a roll cage, ski and band.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "SledTestRigs.h"
#include "physics/CaterpillarBand.h"
#include "physics/ParticleSki.h"
#include "physics/PhysicsSystem.h"
#include "physics/Suspensions.h"

using namespace VerletPhysics;
using namespace physics_test;

namespace {

struct Sled {
  PhysicsSystem world;
  std::shared_ptr<ParticleSki> ski = std::make_shared<ParticleSki>("ski");
  std::shared_ptr<SimpleCaterpillarBand> band = std::make_shared<SimpleCaterpillarBand>("band");
  std::shared_ptr<PhysicsObject> frame = std::make_shared<PhysicsObject>("frame");
  std::shared_ptr<RollCage> cage = std::make_shared<RollCage>("cage");
  struct FrameParts {
    ParticlePtr footrest, front;
  } parts;

  explicit Sled(CollisionStructurePtr ground, Vector2d at = {10, 2}) {
    world.gravity(Vector2d(0, -35));
    const double s = 2.30787;
    ski->Init(at + Vector2d(1.2 * s, 0), SkiRig{}, 1.0, s, s);
    band->Init(at, BandRig{}, 2.0, s, s, s);
    parts.footrest = frame->AddParticle(at + Vector2d(-0.2 * s, 0.6 * s), 0.5);
    parts.front = frame->AddParticle(at + Vector2d(1.0 * s, 0.6 * s), 0.5);
    auto seat = frame->AddParticle(at + Vector2d(-1.2 * s, 0.7 * s), 0.5);
    frame->AddConstraint(std::make_shared<ConstraintStick>(parts.footrest, parts.front));
    frame->AddConstraint(std::make_shared<ConstraintStick>(seat, parts.footrest));
    frame->AddConstraint(std::make_shared<ConstraintStick>(seat, parts.front));
    // Ski hung under the front: a soft fork to its centre and sticks that hold its pitch.
    auto fork = std::make_shared<ConstraintDirectionalSuspension>(parts.front, ski->center, parts.front, ski->center);
    fork->minLength = fork->restLength * 0.5;
    fork->maxLength = fork->restLength * 1.5;
    frame->AddConstraint(fork);
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(parts.front, ski->leftEdge(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(parts.front, ski->bend(), 300, 10));
    // Band hung under the footrest and the seat.
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(parts.footrest, band->damperAttachmentRight(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(seat, band->damperAttachmentLeft(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintStick>(seat, band->attachment));
    frame->AddConstraint(std::make_shared<ConstraintStick>(parts.footrest, band->attachment));
    frame->AddConstraint(std::make_shared<ConstraintCollisionObject>(frame.get(), ground, 0.75, 1));
    RollCageRig cageRig;
    cage->Init(at, cageRig, parts, s, s);
    cage->AddConstraint(std::make_shared<ConstraintCollisionParticles>(cage.get(), cage->particles, ground));

    auto skiContact = std::make_shared<ConstraintCollisionParticleSki>(ski.get(), ground, 0.01, 0.01);
    ski->AddConstraint(skiContact);
    auto bandContact = std::make_shared<ConstraintCollisionCaterpillarBand>(band.get(), ground, 0.01, 1);
    bandContact->SetPhysicsSettings(PhysicsSettings{});
    band->AddConstraint(bandContact);

    world.AddPhysicsObject(ski);
    world.AddPhysicsObject(band);
    for (const WheelPtr& w : band->wheels) world.AddPhysicsObject(w);
    world.AddPhysicsObject(frame);
    world.AddPhysicsObject(cage);
  }
  struct RollCageRig {
    std::vector<Vector2d> joints{{-0.6, 1.4}, {0.0, 1.6}, {0.5, 1.3}};
  };

  std::vector<double> State() const {
    std::vector<double> out;
    for (const PhysicsObjectPtr& body : world.physicsObjects()) {
      for (const ParticlePtr& p : body->particles) out.insert(out.end(), {p->position.x, p->position.y, p->oldPosition.x, p->oldPosition.y});
      if (auto* w = dynamic_cast<Wheel*>(body.get())) out.insert(out.end(), {w->angle, w->oldAngle});
    }
    return out;
  }
  double Lowest() const {
    double y = INFINITY;
    for (const PhysicsObjectPtr& body : world.physicsObjects())
      for (const ParticlePtr& p : body->particles) y = std::min(y, p->position.y);
    return y;
  }
};

}  // namespace

TEST(ScenarioTest, AnUpdateAllocatesNothing) {
  auto ground = Profile(200, 0.461574, [](double x) { return 0.3 * std::sin(x * 0.4); });
  Sled sled(ground);
  for (int i = 0; i < 30; ++i) sled.world.UpdatePhysics(1.0 / 60);
  physics_test::allocationCount = 0;
  physics_test::allocationCountArmed = true;
  for (int i = 0; i < 120; ++i) {
    sled.band->SetThrottleAmount(-60);
    sled.world.UpdatePhysics(1.0 / 60);
  }
  physics_test::allocationCountArmed = false;
  EXPECT_EQ(physics_test::allocationCount, 0);
  EXPECT_TRUE(sled.band->wheels[0]->center->position.y < 5) << "the sled was on the ground while measured";
}

TEST(ScenarioTest, RepeatedRunsAreIdenticalToTheLastBit) {
  auto ground = Profile(200, 0.461574, [](double x) { return x < 30 ? 0.0 : x < 31 ? (x - 30) * 1.5 : 1.5 - 0.2 * (x - 31); });
  auto run = [&] {
    Sled sled(ground);
    for (int i = 0; i < 150; ++i) {
      sled.band->SetThrottleAmount(i < 100 ? -60 : 0);
      sled.world.UpdatePhysics(1.0 / 60);
    }
    return sled.State();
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
    auto ground = Profile(80, 0.461574, [step](double x) { return step ? 0.4 * std::clamp((x - 8.0) / 2.0, 0.0, 1.0) : 0.0; });
    Sled sled(ground, Vector2d(10, 1.5));
    for (int i = 0; i < 240; ++i) sled.world.UpdatePhysics(1.0 / 60);
    EXPECT_FALSE(sled.ski->isBroken()) << "step " << step;
    EXPECT_FALSE(sled.band->isBroken()) << "step " << step;
    EXPECT_GT(sled.Lowest(), -0.35) << "nothing falls through, step " << step;
    const Vector2d v = sled.frame->particles[0]->position - sled.frame->particles[0]->oldPosition;
    EXPECT_LT(v.length(), 5e-3) << "settled, step " << step;
  }
}
