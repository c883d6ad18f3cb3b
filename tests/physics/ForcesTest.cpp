// Forces, torques and the controllers.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "physics/Controllers.h"
#include "physics/Forces.h"
#include "physics/PhysicsSystem.h"

using namespace VerletPhysics;

TEST(ForceTest, AddsForceOverWeightEachUpdate) {
  auto p = std::make_shared<Particle>(Vector2d(0, 0), 2);
  Force f(p, Vector2d(3, 4), false);
  f.magnitude(10);
  f.Apply();
  EXPECT_DOUBLE_EQ(p->acceleration.x, 3);
  EXPECT_DOUBLE_EQ(p->acceleration.y, 4);
  f.Apply();
  EXPECT_DOUBLE_EQ(p->acceleration.x, 6) << "a clean force re-applies its cached vector";
  EXPECT_DOUBLE_EQ(p->acceleration.y, 8);
  f.magnitude(-5);
  p->acceleration = Vector2d::zero;
  f.Apply();
  EXPECT_DOUBLE_EQ(p->acceleration.x, -1.5) << "a negative magnitude points against the direction";

  Force none(p);
  p->acceleration = Vector2d::zero;
  none.magnitude(10);
  none.Apply();
  EXPECT_EQ(p->acceleration, Vector2d(0, 0));
}

TEST(ForceTest, ApplyOnceActsInExactlyOneUpdate) {
  PhysicsSystem world;
  world.gravity(Vector2d(0, 0));
  auto body = std::make_shared<PhysicsObject>("b");
  auto p = body->AddParticle(0, 0, 1);
  auto kick = std::make_shared<Force>(p, Vector2d(1, 0), true);
  kick->magnitude(60);
  body->AddForce(kick);
  world.AddPhysicsObject(body);
  world.UpdatePhysics(1.0 / 60);
  const double stepAfterKick = p->position.x - p->oldPosition.x;
  EXPECT_GT(stepAfterKick, 0);
  EXPECT_EQ(kick->magnitude(), 0);
  EXPECT_EQ(kick->direction(), Vector2d(0, 0));
  world.UpdatePhysics(1.0 / 60);
  // No further push: only damping acts on the pass step.
  EXPECT_NEAR(p->position.x - p->oldPosition.x, stepAfterKick * std::pow(0.999999, 17), stepAfterKick * 1e-12);
}

TEST(TorqueTest, TurnsIntoAPerpendicularForceOfMagnitudeOverArm) {
  struct Case {
    Vector2d offset;  // target relative to the centre
    double magnitude;
    Vector2d want;
  };
  const Case cases[] = {
      {{0.5, 0}, 2, {0, 4}},  // counter-clockwise: up on the right
      {{-0.5, 0}, 2, {0, -4}},
      {{0, 2}, 1, {-0.5, 0}},
      {{0.5, 0}, -2, {0, -4}},
  };
  for (const Case& c : cases) {
    auto center = std::make_shared<Particle>(Vector2d(1, 1), 1);
    auto target = std::make_shared<Particle>(Vector2d(1, 1) + c.offset, 2);
    Torque t(target, center, "t");
    t.SetMagnitude(c.magnitude);
    t.Apply();
    EXPECT_NEAR(t.direction().x, c.want.x, 1e-15);
    EXPECT_NEAR(t.direction().y, c.want.y, 1e-15);
    EXPECT_NEAR(target->acceleration.x, c.want.x / 2, 1e-15);
    EXPECT_NEAR(target->acceleration.y, c.want.y / 2, 1e-15);
    EXPECT_EQ(center->acceleration, Vector2d(0, 0));
    // The moment about the centre is the magnitude.
    const Vector2d arm = target->position - center->position;
    EXPECT_NEAR(arm.x * t.direction().y - arm.y * t.direction().x, c.magnitude, 1e-14);
  }
}

TEST(ControllerTest, GradualTransitionAndInterpolator) {
  GradualTransition instant(0, 1);
  EXPECT_EQ(instant.Update(true, 1e-30), 1.0);

  GradualTransition slide(2, 1);
  const double expected[] = {0.75, 1.0, 1.0};
  for (double want : expected) EXPECT_DOUBLE_EQ(slide.Update(true, 0.5), want);
  EXPECT_DOUBLE_EQ(slide.Update(false, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(slide.GetInterpolant(false), 0.5);

  Interpolator reversed(10, 0);
  reversed.SetValue(12);
  EXPECT_EQ(reversed.value, 10);
  EXPECT_EQ(reversed.interpolant(), 0);
  reversed.SetValue(-1);
  EXPECT_EQ(reversed.value, 0);
  EXPECT_EQ(reversed.interpolant(), 1);
}

TEST(ControllerTest, PidIntegralIsWindowed) {
  PIDController pid(3);
  pid.doP = pid.doD = false;
  pid.setPoint = 1;
  double out = 0;
  for (int i = 0; i < 5; ++i) out = pid.GetOutput(0, 0.5);  // error 1, weighted 0.5
  EXPECT_DOUBLE_EQ(out, 1.5) << "only the last three slots";
  pid.Reset(0);
  EXPECT_DOUBLE_EQ(pid.GetOutput(1, 0.5), 0.0);

  PIDController full;
  full.setPoint = 2;
  EXPECT_DOUBLE_EQ(full.GetOutput(1, 0.1), 1 + 0.1 + 10);
  EXPECT_EQ(full.previousValue(), 1);
}
