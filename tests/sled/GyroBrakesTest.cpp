// Lean control and brakes: stance mapping, rider smoothing, the angle clamp, the crash freeze,
// reset and copies, and the brake amounts.
#include <gtest/gtest.h>

#include <numbers>

#include "race/sled/EngineTorqueFunction.h"
#include "race/sled/Gyro.h"
#include "SledTestUtil.h"

namespace {

struct Rig {
  std::unique_ptr<Snowmobile> sled = sledtest::SettledSled();
  EngineTorqueFunction engine{sled->rearBand.get(), 71, 80, 270, 350, 46};
  Brakes brakes{sled.get(), 40000};
  Gyro gyro{sled.get(), &engine, &brakes, false};
};

}  // namespace

TEST(SledGyro, StanceMapsTheStickOntoTheRiderPose) {
  Rig r;
  r.gyro.lean2DRiderSmoothing = 0;
  struct Case {
    float x, y, sensitivity, wantX, wantY;
  };
  for (const Case& c : {Case{1, 1, 1, 0, 0}, Case{-1, -1, 1, 1, 1}, Case{0, 0, 1, 0.5f, 0.5f},
                        Case{0.5f, 0, 2, 0, 0.5f}, Case{-0.5f, 0.5f, 1, 0.75f, 0.25f}}) {
    r.gyro.lean2DStickSensitivity = c.sensitivity;
    r.gyro.SetStance({c.x, c.y});
    EXPECT_FLOAT_EQ(r.gyro.targetLean.x, c.wantX) << c.x << " " << c.y;
    EXPECT_FLOAT_EQ(r.gyro.targetLean.y, c.wantY);
    EXPECT_EQ(r.gyro.currentLean.x, r.gyro.targetLean.x) << "no smoothing: at once";
  }
}

TEST(SledGyro, SmoothingMovesTheRiderAtItsRate) {
  Rig r;
  r.gyro.lean2DRiderSmoothing = 0.2;
  r.gyro.SetStance({0, 0});
  r.gyro.currentLean = {0.5f, 0.5f};
  r.gyro.SetStance({-1, 0});  // fully back: x 1
  // 5 ranges a second: a twelfth of the range per update, half the range in 0.1 s.
  for (int i = 0; i < 3; ++i) r.gyro.Tick(1.0 / 60);
  EXPECT_NEAR(r.gyro.currentLean.x, 0.75f, 1e-6);
  EXPECT_FLOAT_EQ(r.gyro.currentLean.y, 0.5f);
  for (int i = 0; i < 3; ++i) r.gyro.Tick(1.0 / 60);
  EXPECT_NEAR(r.gyro.currentLean.x, 1.0f, 1e-6);
  r.gyro.Tick(1.0 / 60);
  EXPECT_EQ(r.gyro.currentLean.x, 1.0f) << "lands exactly on the target";
}

TEST(SledGyro, TargetAngleIsClampedIntoOneTurn) {
  Rig r;
  for (const auto& [in, out] :
       {std::pair{7.0, 7.0 - 2 * std::numbers::pi}, std::pair{3.5, 3.5 - 2 * std::numbers::pi}}) {
    r.gyro.Reset();
    r.gyro.lean2DGroundedTiltStrength = 0;
    r.gyro.lean2DThrottleGroundedTiltStrength = 0;
    r.gyro.angle = in;
    r.gyro.prevBikeAngle = r.gyro.bikeAngle = Gyro::BikeAngleOf(r.sled->GetBikeUp());
    // The lean step first restarts or moves the target; with no push it stays.
    const double before = r.gyro.angle;
    r.gyro.Tick(1.0 / 60);
    const double d = Gyro::Wrap(out - r.gyro.bikeAngle);
    EXPECT_NEAR(r.gyro.angle, out - 2 * d * (1.0 / 60), 1e-9) << before;
  }
}

TEST(SledGyro, CrashFreezesTheGyroAndResetClearsIt) {
  Rig r;
  r.gyro.Tick(1.0 / 60);
  r.gyro.Tick(1.0 / 60);
  r.sled->Crash();
  const double angle = r.gyro.angle;
  const auto ring = r.gyro.diffs;
  const double rear = r.gyro.rearForce->magnitude();
  r.gyro.Tick(1.0 / 60);
  EXPECT_EQ(r.gyro.angle, angle);
  EXPECT_EQ(r.gyro.diffs, ring);
  EXPECT_EQ(r.gyro.rearForce->magnitude(), rear);

  r.gyro.Reset();
  EXPECT_EQ(r.gyro.rearForce->magnitude(), 0);
  EXPECT_EQ(r.gyro.frontForce->magnitude(), 0);
  for (double d : r.gyro.diffs) EXPECT_EQ(d, 0);
  EXPECT_EQ(r.gyro.currentStep, 0);
  EXPECT_EQ(r.gyro.leaning, Gyro::Leaning::None);
}

TEST(SledGyro, CopyTakesTheDynamicStateOnly) {
  Rig r;
  r.gyro.SetLeaning(Gyro::Leaning::Left);
  r.gyro.lean2DMomentLeanForce = 77;
  for (int i = 0; i < 5; ++i) r.gyro.Tick(1.0 / 60);
  Gyro copy(r.gyro);
  EXPECT_EQ(copy.diffs, r.gyro.diffs);
  EXPECT_EQ(copy.angle, r.gyro.angle);
  EXPECT_EQ(copy.rearForce->magnitude(), r.gyro.rearForce->magnitude());
  EXPECT_NE(copy.rearForce, r.gyro.rearForce) << "forces of its own";
  EXPECT_EQ(copy.leaning, Gyro::Leaning::None) << "the lean flag is not copied";
  EXPECT_NE(copy.lean2DMomentLeanForce, 77) << "settings are not copied";
  r.gyro.Tick(1.0 / 60);
  r.gyro.Copy(copy);
  EXPECT_EQ(r.gyro.diffs, copy.diffs);
  EXPECT_EQ(r.gyro.lean2DMomentLeanForce, 77);
}

TEST(SledBrakes, BrakeAmountByInputAndContact) {
  Rig r;
  struct Case {
    bool braking, throttling, airborne;
    double amount;
  };
  for (const Case& c : {Case{true, false, false, 40000}, Case{true, false, true, 5000}, Case{true, true, false, 0},
                        Case{false, false, false, 0}, Case{true, true, true, 0}}) {
    r.brakes.isBraking = c.braking;
    r.brakes.isThrottling = c.throttling;
    r.sled->isAirborne = c.airborne;
    EXPECT_EQ(r.brakes.Amount(), c.amount) << c.braking << c.throttling << c.airborne;
    r.brakes.Tick(1.0 / 60);
    EXPECT_EQ(r.sled->rearBand->wheels.front()->brake, c.amount);
  }
  r.brakes.Reset();
  EXPECT_FALSE(r.brakes.isBraking);
  // The ski is never braked.
  EXPECT_EQ(r.sled->frontSki->brakeAmount, 0);
}
