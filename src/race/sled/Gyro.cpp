/*
 * Turns the brake state into the rear band's brake, and the stick lean into two forces that pitch
 * the sled. SetStance stores the wanted lean; Tick then has Lean move the target angle and the
 * rider's pose, runs a PID-like controller on the gap between target and sled, and writes the
 * result into two Force objects that the frame holds too. Lean works with the bike angle and turn
 * left by the Tick before, so the order inside Tick matters. Copy, SaveState and LoadState carry
 * the moving state but not the tuning, which comes from SetPhysicsSettings.
 */
#include "race/sled/Gyro.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "race/sled/EngineTorqueFunction.h"
#include "race/sled/Snowmobile.h"
#include "race/sled/SnowmobilePhysicsSettings.h"

using VerletPhysics::Force;
using VerletPhysics::Vector2d;

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kThreeDegrees = 0.05235987755982988;
}  // namespace

double Brakes::Amount() const {
  // Throttle beats brake: with both held the amount is 0.
  if (!isBraking || isThrottling) return 0;
  double amount = rearBrakeAmount;
  if (snowmobile && snowmobile->isAirborne) amount = std::min(amount, maxAirborneBrakingAmount);
  return amount;
}

void Brakes::Tick(double) {
  // Set on every call, also when the amount is 0, so that letting go of the brake releases the
  // band.
  if (snowmobile) snowmobile->rearBand->SetBrake(Amount());
}

Gyro::Gyro(Snowmobile* sled, EngineTorqueFunction* torque, Brakes* brake, bool noobGyro)
    : snowmobile(sled),
      frame(sled ? sled->frame.get() : nullptr),
      engine(torque),
      brakes(brake),
      useNoobGyro(noobGyro) {
  rearForce = std::make_shared<Force>();
  frontForce = std::make_shared<Force>();
  rearForce->name("gyro_rearForce");
  frontForce->name("gyro_frontForce");
  if (frame) {
    rearForce->target(frame->rearDamperDirection);
    frontForce->target(frame->front);
    // The frame shares these two objects, so the directions and magnitudes that Tick sets later
    // reach it without adding the forces again.
    frame->AddForce(rearForce);
    frame->AddForce(frontForce);
  }
}

// The copy has no sled, engine or brakes and its forces are on no frame, so Tick on it returns at
// once; it serves as a store to Copy back from.
Gyro::Gyro(const Gyro& other) : rearForce(std::make_shared<Force>()), frontForce(std::make_shared<Force>()) {
  Copy(other);
}

void Gyro::Copy(const Gyro& o) {
  angle = o.angle;
  bikeAngle = o.bikeAngle;
  rearForce->Copy(*o.rearForce);
  frontForce->Copy(*o.frontForce);
  useNoobGyro = o.useNoobGyro;
  prevBikeAngle = o.prevBikeAngle;
  prevDiff = o.prevDiff;
  prevEngineSpeed = o.prevEngineSpeed;
  diffs = o.diffs;
  currentStep = o.currentStep;
  isReversing = o.isReversing;
  riderLeanAmount = o.riderLeanAmount;
  previousRiderLeanAmount = o.previousRiderLeanAmount;
  bikeAngleChange = o.bikeAngleChange;
  throttling = o.throttling;
  braking = o.braking;
  currentLean = o.currentLean;
  targetLean = o.targetLean;
}

// The values are written without names, so LoadState has to read them in exactly this order; a
// field added here needs its twin there at the same place.
void Gyro::SaveState(VerletPhysics::StateWriter& w) const {
  w.Put(angle);
  w.Put(bikeAngle);
  rearForce->SaveState(w);
  frontForce->SaveState(w);
  w.Put(useNoobGyro);
  w.Put(prevBikeAngle);
  w.Put(prevDiff);
  w.Put(prevEngineSpeed);
  for (double d : diffs) w.Put(d);
  w.Put(currentStep);
  w.Put(isReversing);
  w.Put(riderLeanAmount);
  w.Put(previousRiderLeanAmount);
  w.Put(bikeAngleChange);
  w.Put(throttling);
  w.Put(braking);
  w.Put(static_cast<double>(currentLean.x));
  w.Put(static_cast<double>(currentLean.y));
  w.Put(static_cast<double>(targetLean.x));
  w.Put(static_cast<double>(targetLean.y));
}

void Gyro::LoadState(VerletPhysics::StateReader& r) {
  angle = r.Get();
  bikeAngle = r.Get();
  rearForce->LoadState(r);
  frontForce->LoadState(r);
  useNoobGyro = r.GetBool();
  prevBikeAngle = r.Get();
  prevDiff = r.Get();
  prevEngineSpeed = r.Get();
  for (double& d : diffs) d = r.Get();
  currentStep = r.GetInt();
  isReversing = r.GetBool();
  riderLeanAmount = r.GetVector();
  previousRiderLeanAmount = r.GetVector();
  bikeAngleChange = r.Get();
  throttling = r.GetBool();
  braking = r.GetBool();
  currentLean.x = static_cast<float>(r.Get());
  currentLean.y = static_cast<float>(r.Get());
  targetLean.x = static_cast<float>(r.Get());
  targetLean.y = static_cast<float>(r.Get());
}

void Gyro::SetPhysicsSettings(const SnowmobilePhysicsSettings& s) {
  lean2DThrottleGroundedTiltStrength = s.lean2DThrottleGroundedTiltStrength;
  lean2DThrottleAirborneTiltStrength = s.lean2DThrottleAirborneTiltStrength;
  lean2DGroundedTiltStrength = s.lean2DGroundedTiltStrength;
  lean2DAirborneTiltStrength = s.lean2DAirborneTiltStrength;
  lean2DGroundedMaxTiltForce = s.lean2DGroundedMaxTiltForce;
  lean2DAirborneMaxTiltForce = s.lean2DAirborneMaxTiltForce;
  lean2DForceDistribution = s.lean2DForceDistribution;
  lean2DMomentLeanForce = s.lean2DMomentLeanForce;
  lean2DLeanDrag = s.lean2DLeanDrag;
  lean2DStickSensitivity = s.lean2DStickSensitivity;
  lean2DRiderSmoothing = s.lean2DRiderSmoothing;
}

void Gyro::SetStance(const engine::Vector2& lean) {
  const float sens = static_cast<float>(lean2DStickSensitivity);
  // Flips the axis and maps it to 0..1 with 0.5 as the centre: at sensitivity 1, a stick at -1
  // gives 1 and a stick at 1 gives 0. Sensitivity 2 reaches the end at half stick, and the clamp
  // holds it there.
  auto axis = [sens](float v) { return std::clamp(1.0f - (v * sens + 1.0f) * 0.5f, 0.0f, 1.0f); };
  targetLean = {axis(lean.x), axis(lean.y)};
  const float smoothing = static_cast<float>(lean2DRiderSmoothing);
  if (smoothing != 0.0f) {
    // The smoothing is the time in seconds for one whole unit of lean: 0.15 gives 6.67 per second,
    // so centre to one end (0.5) takes 0.075 s.
    leanMaxDelta = 1.0f / smoothing;
  } else {
    currentLean = targetLean;
    leanMaxDelta = 1.0f;
  }
}

double Gyro::Wrap(double d) {
  // The limit is past pi on purpose of keeping the sign near half a turn: 1.1 pi stays, 1.5 pi
  // becomes -0.5 pi. Takes off one turn at most, so the input must be a difference of angles
  // already near -pi..pi.
  if (d < -1.2 * kPi) return d + 2 * kPi;
  if (d > 1.2 * kPi) return d - 2 * kPi;
  return d;
}

double Gyro::BikeAngleOf(const Vector2d& u) {
  // Rounding can leave u.y slightly outside -1..1, where acos gives NaN; the clamp prevents that.
  const double a = std::acos(std::clamp(u.y, -1.0, 1.0));
  return u.x < 0 ? -a : a;
}

void Gyro::UpdateBikeAngle() {
  if (snowmobile) bikeAngle = BikeAngleOf(snowmobile->GetBikeUp());
}

void Gyro::Lean(double tpf) {
  const bool air = snowmobile->isAirborne;
  const double w = engine ? engine->currentTracksAngularVelocity() : 0.0;
  const double throttleTilt = air ? lean2DThrottleAirborneTiltStrength : lean2DThrottleGroundedTiltStrength;
  const double stickTilt = air ? lean2DAirborneTiltStrength : lean2DGroundedTiltStrength;
  const float s = 2.0f * targetLean.x - 1.0f;
  // Squared with the sign kept, so small leans act gently: half a lean gives a quarter of the
  // tilt.
  const float signedSquare = s * s * (s > 0 ? 1.0f : s < 0 ? -1.0f : 0.0f);
  const double push = (w - prevEngineSpeed) * throttleTilt - stickTilt * static_cast<double>(signedSquare);
  prevEngineSpeed = w;

  const double d = Wrap(angle - bikeAngle);
  // When the push goes against the gap that is left, the target starts again from the sled's own
  // angle, so the new input acts at once instead of first working off the old gap.
  if ((d < 0 && push > 0) || (d > 0 && push < 0)) {
    angle = bikeAngle + 0.5 * push;
  } else {
    angle += 0.5 * push;
  }
  const double a = bikeAngleChange;
  if (air) {
    // Turning fast the same way as the push, the target loses a share of d, the gap measured
    // before this push. At a = -0.1 that share is 0.7 * 0.152 = 0.107.
    if (push <= 0 && a < -kThreeDegrees) {
      angle += (-0.7 * d) * (kThreeDegrees - a);
    } else if (push >= 0 && a > kThreeDegrees) {
      angle += (0.7 * d) * (kThreeDegrees - a);
    }
  }
  isReversing = (push > 0 && a < 0) || (push < 0 && a > 0);
  // Extra push for stopping a turn, growing with its speed: at a = 0.05 it adds 0.05 / pi * 120 =
  // 1.9 times the push.
  if (isReversing) angle += push * std::abs(a) / kPi * 120;

  // Towards the target along the straight line, by at most leanMaxDelta per second.
  const float dx = targetLean.x - currentLean.x, dy = targetLean.y - currentLean.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  const float maxStep = leanMaxDelta * static_cast<float>(tpf);
  if (dist <= maxStep || dist == 0.0f) {
    currentLean = targetLean;
  } else {
    currentLean = {currentLean.x + dx / dist * maxStep, currentLean.y + dy / dist * maxStep};
  }
  snowmobile->rider->LerpPose(currentLean.y, currentLean.x);
}

void Gyro::Tick(double tpf) {
  if (!snowmobile || snowmobile->isCrashing) return;
  const Vector2d u = snowmobile->GetBikeUp();
  Lean(tpf);
  // Whole turns go first, then at most one more to land in -pi..pi: 7 becomes 0.717, and 4 becomes
  // -2.283.
  angle -= std::trunc(angle / (2 * kPi)) * 2 * kPi;
  if (angle > kPi) angle -= 2 * kPi;
  if (angle < -kPi) angle += 2 * kPi;

  const bool air = snowmobile->isAirborne;
  const double b = BikeAngleOf(u);
  bikeAngle = b;
  // Turn since the last Tick, in radians per step. Wrap hides the jump at half a turn: from 3.1 to
  // -3.1 is 0.083, not -6.2.
  const double c = Wrap(b - prevBikeAngle);
  bikeAngleChange = c;
  // In the air the target turns along with the sled, so the controller does not fight a flip under
  // way.
  if (air) angle += c;
  const double d = Wrap(angle - b);
  prevBikeAngle = b;
  // Lets the target drift back to the sled: at 1/60 s it gives up 1/30 of the gap per step.
  angle -= 2 * d * tpf;
  diffs[static_cast<size_t>(currentStep)] = d * tpf;
  currentStep = (currentStep + 1) % steps;
  double sum = 0;
  for (double v : diffs) sum += v;
  // Rate of change, plus the gap, plus its mean over the last 30 steps when the step is constant.
  // Divides by tpf, so tpf must not be 0.
  double P = (d - prevDiff) / tpf + d + sum / (steps * tpf);
  prevDiff = d;
  const double limit = air ? lean2DAirborneMaxTiltForce : lean2DGroundedMaxTiltForce;
  P = std::clamp(P, -limit, limit);
  const double gain = (air && isReversing) ? 100 : 60;
  double f = gain * P + (previousRiderLeanAmount.x - riderLeanAmount.x) * lean2DMomentLeanForce -
             bikeAngleChange * lean2DLeanDrag * lean2DLeanDragMultiplierViaModCarbonFiberChassis;
  // A positive f lifts the rear and presses the front, which lowers the nose and raises the angle.
  // The sign goes into the directions, so the magnitudes stay positive.
  if (f > 0) {
    rearForce->direction(u);
    frontForce->direction(-u);
  } else {
    rearForce->direction(-u);
    frontForce->direction(u);
    f = -f;
  }
  // The two shares add up to 2f: at 0.5 each end gets f, at 0.7 the front gets 1.4f and the rear
  // 0.6f.
  rearForce->magnitude(2 * f * (1 - lean2DForceDistribution));
  frontForce->magnitude(2 * f * lean2DForceDistribution);
}

void Gyro::Reset() {
  const double b = snowmobile ? BikeAngleOf(snowmobile->GetBikeUp()) : 0.0;
  // With the target on the sled's angle and an empty history, the first gap does not start from an
  // old error.
  prevBikeAngle = angle = bikeAngle = b;
  prevDiff = 0;
  diffs.fill(0);
  currentStep = 0;
  isReversing = false;
  rearForce->magnitude(0);
  frontForce->magnitude(0);
  leaning = Leaning::None;
  currentLean = targetLean;
  leanMaxDelta = 1;
  // Taken from the running tracks, so the next Lean sees no false jump in engine speed.
  prevEngineSpeed = engine ? engine->currentTracksAngularVelocity() : 0.0;
}
