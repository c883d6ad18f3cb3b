// Particle wheels and the two wheel-to-ground contacts.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "physics/ParticleWheels.h"
#include "physics/PhysicsSystem.h"
#include "shared/SledRigs.h"

using namespace VerletPhysics;
using testkit::Profile;

namespace {
constexpr double kPass = 1.0 / 1020.0;
}

TEST(CollisionWheelTest, DeepContactIsLiftedToFifteenPercentThenPushed) {
  auto wheel = std::make_shared<Wheel>("w");
  wheel->Init(Vector2d(5, 0.8), 1, 1, 1, 0.9998, 0.9998);
  ConstraintCollisionWheel contact(wheel.get(), Profile(10, 1, [](double) { return 0.0; }), 0.75, 0, 0);
  ASSERT_NE(contact.CheckCollisionsAndRespond(kPass), nullptr);
  EXPECT_NEAR(wheel->center->position.y, 0.8 + 0.05 + 0.15 * 0.75 * kPass, 1e-15);
  EXPECT_EQ(wheel->angle, 0) << "no friction, no spin";
}

TEST(CollisionWheelTest, FrictionSpinsTheWheelTowardGroundSpeed) {
  auto wheel = std::make_shared<Wheel>("w");
  wheel->Init(Vector2d(5, 0.9), 1, 1, 1, 0.9998, 0.9998);
  wheel->center->oldPosition = Vector2d(4.99, 0.9);  // sliding right, not turning
  ConstraintCollisionWheel contact(wheel.get(), Profile(10, 1, [](double) { return 0.0; }), 0.75, 1, 0);
  ASSERT_NE(contact.CheckCollisionsAndRespond(kPass), nullptr);
  EXPECT_LT(wheel->angle, 0) << "rolling right turns clockwise";
  EXPECT_LT(wheel->center->position.x, 5) << "the spin is paid for by the centre's motion";
}

TEST(CollisionWheelTest, StickToGroundThresholds) {
  struct Case {
    double force;
    bool wheelPulls;
    bool particleWheelPulls;
  };
  for (const Case& c : {Case{0.01, false, true}, Case{0.02, true, true}, Case{0, false, false}}) {
    auto map = Profile(10, 1, [](double) { return 0.0; });
    auto wheel = std::make_shared<Wheel>("w");
    wheel->Init(Vector2d(5, 1.05), 1, 1, 1, 0.9998, 0.9998);
    ConstraintCollisionWheel contact(wheel.get(), map, 0.75, 1, 0);
    contact.SetStickToGroundForce(c.force);
    EXPECT_EQ(contact.IsStickToGround(), c.wheelPulls);
    EXPECT_EQ(contact.CheckCollisionsAndRespond(kPass), nullptr) << "a pull reports no contact";
    EXPECT_EQ(wheel->center->position.y < 1.05, c.wheelPulls) << c.force;

    ParticleWheel pw("pw");
    pw.Init(Vector2d(5, 1.02), false, 1, 1);
    ConstraintCollisionParticleWheel pContact(&pw, map, 0.75, 1);
    pContact.SetStickToGroundForce(c.force);
    EXPECT_EQ(pContact.CheckCollisionsAndRespond(kPass), nullptr);
    EXPECT_EQ(pw.center->position.y < 1.02, c.particleWheelPulls) << c.force;
  }
}

TEST(ParticleWheelTest, RingLayoutAndWeights) {
  struct Case {
    double weight;
    double spoke;
  };
  for (const Case& c : {Case{2, 1.5 / 14}, Case{0.3, 0.1 / 14}}) {
    ParticleWheel w("pw");
    w.Init(Vector2d(1, 2), true, c.weight, 0.5);
    EXPECT_EQ(w.center->weight, 0.5);
    ASSERT_EQ(w.stokes.size(), 14u);
    for (const ParticlePtr& s : w.stokes) EXPECT_DOUBLE_EQ(s->weight, c.spoke);
    int sticks = 0, springs = 0;
    for (const ConstraintPtr& k : w.constraints) {
      if (dynamic_cast<ConstraintStickDamper2*>(k.get())) ++sticks;
      if (dynamic_cast<ConstraintSpring*>(k.get())) ++springs;
    }
    EXPECT_EQ(sticks, 28) << "14 rim links and 14 cross-braces";
    EXPECT_EQ(springs, 14);
    EXPECT_EQ(w.forces.size(), 28u);
    EXPECT_EQ(w.throttlingForces[3]->name(), "stoke_3_throttle");
    EXPECT_NEAR(w.stokes[0]->position.x, 1.5, 1e-15);
  }
  ScrubParticleWheel scrub("s");
  scrub.Init(Vector2d(0, 0), 1, 0.3);
  EXPECT_EQ(scrub.stokes.size(), 6u);
  EXPECT_EQ(scrub.constraints.size(), 18u);
  ScrubRearParticleWheel rear("r");
  rear.Init(Vector2d(0, 0), true, 1, 0.3);
  EXPECT_EQ(rear.throttlingForces[2]->name(), "Throttle_2");
  EXPECT_EQ(rear.wheelWeight, 1);
}

TEST(ParticleWheelTest, ThrottleAndBrakeInputs) {
  ParticleWheel w("pw");
  w.Init(Vector2d(0, 0), true, 2, 0.5);
  w.SetThrottleAmount(10);
  EXPECT_EQ(w.throttleAmount, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(w.throttlingForces[0]->magnitude), 5.2999997f);
  w.chaindrive = true;
  w.SetThrottleAmount(10);
  EXPECT_EQ(w.throttleAmount, 10);

  auto drive = std::make_shared<Particle>(Vector2d(-2, 0), 1);
  w.SetThrottleParticle(drive);
  ASSERT_EQ(w.throttleSprings.size(), 14u);
  w.SetThrottleAmount(0);
  w.SetBrake(500);
  w.ApplyForces();
  for (const auto& s : w.throttleSprings) {
    EXPECT_TRUE(s->isActive());
    EXPECT_DOUBLE_EQ(s->stiffness, 0.75);
  }
  EXPECT_EQ(w.brakeAmount, 0) << "inputs last one update";
  w.ApplyForces();
  for (const auto& s : w.throttleSprings) EXPECT_FALSE(s->isActive());
}

TEST(ParticleWheelTest, ScrubWheelDoesNotFallAndRearWheelStaysLight) {
  PhysicsSystem world;
  world.gravity(Vector2d(0, -35));
  auto scrub = std::make_shared<ScrubParticleWheel>("s");
  scrub->Init(Vector2d(0, 5), 1, 0.3);
  world.AddPhysicsObject(scrub);
  for (int i = 0; i < 10; ++i) world.UpdatePhysics(1.0 / 60);
  EXPECT_NEAR(scrub->center->position.y, 5, 1e-12);

  ScrubRearParticleWheel rear("r");
  rear.Init(Vector2d(0, 0), true, 1, 0.3);
  rear.SetHeavyWeight(true);
  EXPECT_EQ(rear.wheelWeight, 0.1) << "the developer switch keeps it light";
  EXPECT_DOUBLE_EQ(rear.stokes[0]->weight, 0.1 / 14);
  ScrubRearParticleWheel::slowerScrubsSetting = [] { return false; };
  rear.SetHeavyWeight(true);
  ScrubRearParticleWheel::slowerScrubsSetting = nullptr;
  EXPECT_EQ(rear.wheelWeight, 1);
  EXPECT_EQ(rear.center->weight, 0.5);
}
