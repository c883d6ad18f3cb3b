// The wheel body and the floor.
#include <cmath>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "physics/PhysicsSystem.h"
#include "physics/Wheel.h"

using namespace VerletPhysics;

namespace {
constexpr double kPass = 1.0 / 1020.0;

// Weight 2 and radius 0.5 give an inertia of 0.5, on which the numbers below rely. Tests that need
// a step to survive a pass unchanged use an angDamp of 1.
std::shared_ptr<Wheel> MakeWheel(double angDamp = 0.9998) {
  auto w = std::make_shared<Wheel>("w");
  w->Init(Vector2d(0, 0), 2, 0.5, 1, angDamp, 0.9998);
  return w;
}
}  // namespace

TEST(WheelTest, InitSetsInertiaAndCentre) {
  auto w = MakeWheel();
  EXPECT_EQ(w->center->name, "w");
  // The centre is reached through its own members and is not listed among the particles.
  EXPECT_EQ(w->originParticle, w->center);
  EXPECT_TRUE(w->particles.empty());
  EXPECT_DOUBLE_EQ(w->inertia, 0.5 * 0.5 * 2);
  EXPECT_EQ(w->weight(), 2);
  EXPECT_EQ(w->center->invWeight, 0.5);
}

TEST(WheelTest, AngularIntegrationTable) {
  struct Case {
    const char* what;
    double step;  // angle - oldAngle before the pass
    double torque;
    double brake;
    double wantStep;  // angle change in the pass
  };
  const double invI = 1 / 0.5;
  // The torque row adds 100 * 2 / 1020^2 = 0.000192. A brake of 1000 can take 0.00192 from a step,
  // leaving 0.09806 of the damped 0.09998. A brake of 1e6 could take 1.92 from a step of 0.001,
  // but it stops at zero and never turns the wheel backwards.
  const Case cases[] = {
      {"free wheel keeps angDamp of its step", 0.1, 0, 0, 0.1 * 0.9998},
      {"torque adds tpf^2 torque / inertia", 0, 100, 0, kPass * kPass * 100 * invI},
      {"brake beyond the step stops it", 0.001, 0, 1e6, 0},
      {"weak brake takes its share", 0.1, 0, 1000, 0.1 * 0.9998 - kPass * kPass * invI * 1000},
      {"brake on a backward spin", -0.1, 0, 1000, -0.1 * 0.9998 + kPass * kPass * invI * 1000},
  };
  for (const Case& c : cases) {
    auto w = MakeWheel();
    w->angle = 1;
    w->oldAngle = 1 - c.step;
    // Equal to the starting angle, so a brake that stops the wheel has no earlier angle to draw it
    // back to.
    w->previousFrameAngle = 1;
    w->torque = c.torque;
    w->brake = c.brake;
    w->Integrate(kPass);
    EXPECT_NEAR(w->angle - 1, c.wantStep, 1e-15) << c.what;
  }
}

TEST(WheelTest, HeldBrakeDrawsBackToTheUpdateStartAngle) {
  struct Case {
    double heldBefore;
    double share;
  };
  // The pass is added to the held time before the share is worked out, so 2 - kPass counts as 2
  // and halves the angle from 0.2 to 0.1. At 4 the share is full and the angle returns to 0.
  for (const Case& c : {Case{2.0 - kPass, 0.5}, Case{4.0, 1.0}}) {
    auto w = MakeWheel();
    w->fullStoppingForTime = c.heldBefore;
    w->previousFrameAngle = 0;
    w->angle = w->oldAngle = 0.2;
    w->brake = 1;
    w->Integrate(kPass);
    EXPECT_NEAR(w->angle, 0.2 * (1 - c.share), 1e-12);
  }
}

TEST(WheelTest, AngleWrapsWithItsReferences) {
  auto w = MakeWheel(1.0);
  w->angle = 2 * std::numbers::pi + 0.1;
  w->oldAngle = w->angle - 0.05;
  w->previousFrameAngle = w->angle - 0.3;
  // The step of 0.05 takes the angle to 2 pi + 0.15, and one full turn is then removed from all
  // three angles. If the references stayed behind, the next difference would show a false spin of
  // a whole turn. A reference may go negative, as -0.2 does here.
  w->Integrate(kPass);
  EXPECT_NEAR(w->angle, 0.15, 1e-12);
  EXPECT_NEAR(w->angle - w->oldAngle, 0.05, 1e-12);
  EXPECT_NEAR(w->previousFrameAngle, -0.2, 1e-12);
}

TEST(WheelTest, InputFlagsAndDriveStickReaction) {
  auto w = MakeWheel();
  // A tiny torque is stored as given, yet does not count as throttling.
  w->SetTorque(0.0005);
  EXPECT_FALSE(w->isThrottling());
  EXPECT_EQ(w->torque, 0.0005);
  w->SetBrake(0.01);
  EXPECT_TRUE(w->isBraking());

  w->SetTorque(10);
  w->ApplyForces();
  EXPECT_EQ(w->torque, 10) << "without a drive stick the wheel keeps its torque";

  // The ends are 2 apart and weigh 1 each, so acceleration equals force: 0.2 * 10 / 2 = 1, up at a
  // and down at b. The forces cancel, leaving a couple of -2 against the wheel's positive torque.
  auto a = std::make_shared<Particle>(Vector2d(0, 0), 1);
  auto b = std::make_shared<Particle>(Vector2d(2, 0), 1);
  w->driveStick = std::make_shared<ConstraintStick>(a, b);
  w->driveStick->Satisfy(kPass);
  w->SetBrake(0);
  w->SetTorque(10);
  w->ApplyForces();
  EXPECT_EQ(w->torque, 0);
  // Reaction couple on the stick: 0.2 * 10 / |r| at each end, opposite.
  EXPECT_NEAR(b->acceleration.y, -0.2 * 10 * 2 / 4, 1e-15);
  EXPECT_NEAR(a->acceleration.y, 0.2 * 10 * 2 / 4, 1e-15);
}

TEST(WheelTest, StateCopyKeepsTheCurrentRotation) {
  auto w = MakeWheel();
  w->angle = 1.5;
  w->oldAngle = 1.4;
  w->center->position = Vector2d(3, 3);
  w->torque = 7;
  auto snapshot = std::make_shared<Wheel>(*w);
  EXPECT_EQ(snapshot->center->position, Vector2d(3, 3));
  EXPECT_NE(snapshot->center, w->center);
  EXPECT_EQ(snapshot->angle, 0) << "the angle is not copied";
  // Copy must bring back the centre but leave this newer angle alone.
  w->angle = 9;
  // The snapshot needs a centre of its own, or this move would change the saved position too.
  w->center->position = Vector2d(0, 0);
  w->Copy(*snapshot);
  EXPECT_EQ(w->angle, 9);
  EXPECT_EQ(w->center->position, Vector2d(3, 3));
  EXPECT_EQ(w->torque, 7);
}

TEST(WheelTest, UpdateReportsSpinAndClearsInputs) {
  PhysicsSystem world;
  auto w = MakeWheel(1.0);
  w->angle = w->oldAngle = w->previousFrameAngle = 0;
  w->oldAngle = -0.01;
  world.AddPhysicsObject(w);
  w->SetBrake(0.0);
  w->permaBrake = true;
  // Written directly and after SetBrake, which would replace it. The value is small enough not to
  // disturb the spin being measured.
  w->brake = 1e-9;
  world.UpdatePhysics(1.0 / 60);
  // The angle began the update at 0, so the change over 1/60 is the angle itself.
  EXPECT_NEAR(w->angularVelocity, w->angle * 60, 1e-9);
  EXPECT_EQ(w->brake, 1e-9) << "perma brake survives the update";
  EXPECT_EQ(w->previousFrameAngle, w->angle);
}

TEST(FloorTest, ReflectsParticlesAndWheels) {
  auto p = std::make_shared<Particle>(Vector2d(0, -0.04), 1);
  p->oldPosition = Vector2d(0, 0.01);  // falling at 0.05 per pass
  ConstraintFloor floor(0);
  floor.SetParticles({p});
  auto w = MakeWheel();
  w->center->position = Vector2d(0, 0.4);
  w->center->oldPosition = Vector2d(0, 0.45);
  floor.Add(w);
  floor.Satisfy(kPass);
  // The particle was 0.04 below the floor and ends 0.02 above it, with its old position at -0.04,
  // so it now moves up by 0.06 per pass.
  EXPECT_DOUBLE_EQ(p->position.y, 0.02);
  EXPECT_DOUBLE_EQ(p->position.y - p->oldPosition.y, 0.06);
  // With radius 0.5 the wheel touches the floor at a centre height of 0.5. Its position and old
  // position trade places, which turns a fall of 0.05 into an equal rise.
  EXPECT_EQ(w->center->position.y, 0.45);
  EXPECT_EQ(w->center->oldPosition.y, 0.4);
  EXPECT_NEAR(w->angle, -0.005, 1e-15);
}
