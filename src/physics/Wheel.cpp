/*
 * Simulates a wheel as a centre particle plus a spin stored like particle motion, where angle
 * minus oldAngle is the turn made in one step. Torque and brake are inputs for a single step:
 * ApplyForces turns them into a reaction on the drive stick, Integrate advances the angle, and
 * AfterPhysicsStep clears them. State is copied or streamed in two layouts, one with the wheel's
 * build values and one for motion only. The floor constraint bounces particles and wheels by
 * exchanging current and old heights.
 */
#include "physics/Wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "physics/PhysicsLog.h"

namespace VerletPhysics {
namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}

Wheel::Wheel(std::string wheelName) : PhysicsObject(std::move(wheelName)) {}

Wheel::Wheel(const Wheel& other) : PhysicsObject(other.name) {
  // Copy writes through center, so it has to exist first; a particle of its own keeps the new
  // wheel from moving the other one.
  center = std::make_shared<Particle>(*other.center);
  originParticle = center;
  Copy(other);
}

void Wheel::Init(const Vector2d& position, double wheelWeight, double wheelRadius, double inertiaFactor,
                 double angularDamp, double rollingDamp) {
  radius = wheelRadius;
  angDamp = angularDamp;
  rollDamp = rollingDamp;
  center = std::make_shared<Particle>(position, wheelWeight);
  center->name = name;
  originParticle = center;
  // Comes last because it needs both the radius and the centre particle set above.
  SetWeight(wheelWeight, inertiaFactor);
}

// Radius 0.5, weight 4 and factor 1 give an inertia of 1. Inertia is derived only here, so
// changing radius alone leaves the old value in use.
void Wheel::SetWeight(double wheelWeight, double inertiaFactor) {
  weight(wheelWeight);
  center->SetWeight(wheelWeight);
  inertia = radius * radius * wheelWeight * inertiaFactor;
  invInertia = 1.0 / inertia;
}

void Wheel::SetTorque(double amount) {
  torque = amount;
  // Either sign counts as throttle, but the amount is stored even when it is too small to set the
  // flag.
  isThrottling_ = std::abs(amount) > 0.001;
}

void Wheel::SetBrake(double amount) {
  brake = amount;
  isBraking_ = std::abs(amount) > 0.001;
}

void Wheel::Reset() {
  fullStoppingForTime = 0.0;
  permaBrake = false;
  isThrottling_ = false;
  standingPasses = 0;
  angle = 0.0;
  oldAngle = 0.0;
  torque = 0.0;
  brake = 0.0;
  angAcc = 0.0;
  angularVelocity = 0.0;
  velocity = Vector2d::zero;
}

// Fills the existing centre particle instead of replacing it, so other holders of that pointer
// keep following this wheel. The drive stick, angle and oldAngle keep their own values.
void Wheel::Copy(const Wheel& other) {
  PhysicsObject::Copy(other);
  radius = other.radius;
  angDamp = other.angDamp;
  rollDamp = other.rollDamp;
  center->weight = other.center->weight;
  center->invWeight = other.center->invWeight;
  center->position = other.center->position;
  center->oldPosition = other.center->oldPosition;
  center->acceleration = other.center->acceleration;
  originParticle = center;
  inertia = other.inertia;
  invInertia = other.invInertia;
  permaBrake = other.permaBrake;
  isThrottling_ = other.isThrottling_;
  isBraking_ = other.isBraking_;
  reactiveTorqueFactor = other.reactiveTorqueFactor;
  oldAngleLowFrequency = other.oldAngleLowFrequency;
  oldCollisionPosition = other.oldCollisionPosition;
  previousSinkDepth = other.previousSinkDepth;
  standingPasses = other.standingPasses;
  angAcc = other.angAcc;
  torque = other.torque;
  brake = other.brake;
  previousFrameAngle = other.previousFrameAngle;
  fullStoppingForTime = other.fullStoppingForTime;
  prevBrakeTorque = other.prevBrakeTorque;
}

// Values are written without names, so LoadWheelState must read the same fields in the same order
// and type; a field added to one side alone shifts every later read.
void Wheel::SaveWheelState(StateWriter& w) const {
  SaveBodyState(w);
  w.Put(radius);
  w.Put(angDamp);
  w.Put(rollDamp);
  w.Put(center->weight);
  w.Put(center->invWeight);
  w.Put(center->position);
  w.Put(center->oldPosition);
  w.Put(center->acceleration);
  w.Put(inertia);
  w.Put(invInertia);
  w.Put(permaBrake);
  w.Put(isThrottling_);
  w.Put(isBraking_);
  w.Put(reactiveTorqueFactor);
  w.Put(oldAngleLowFrequency);
  w.Put(oldCollisionPosition);
  w.Put(previousSinkDepth);
  w.Put(standingPasses);
  w.Put(angAcc);
  w.Put(torque);
  w.Put(brake);
  w.Put(previousFrameAngle);
  w.Put(fullStoppingForTime);
  w.Put(prevBrakeTorque);
}

// Writes through center, so the wheel must already have one from Init or the copy constructor.
void Wheel::LoadWheelState(StateReader& r) {
  LoadBodyState(r);
  radius = r.Get();
  angDamp = r.Get();
  rollDamp = r.Get();
  center->weight = r.Get();
  center->invWeight = r.Get();
  center->position = r.GetVector();
  center->oldPosition = r.GetVector();
  center->acceleration = r.GetVector();
  originParticle = center;
  inertia = r.Get();
  invInertia = r.Get();
  permaBrake = r.GetBool();
  isThrottling_ = r.GetBool();
  isBraking_ = r.GetBool();
  reactiveTorqueFactor = r.Get();
  oldAngleLowFrequency = r.Get();
  oldCollisionPosition = r.GetVector();
  previousSinkDepth = r.Get();
  standingPasses = r.GetInt();
  angAcc = r.Get();
  torque = r.Get();
  brake = r.Get();
  previousFrameAngle = r.Get();
  fullStoppingForTime = r.Get();
  prevBrakeTorque = r.Get();
}

// Unlike the wheel state this includes angle and oldAngle and leaves out sizes, inertia and the
// centre. The field order differs too, so the two streams cannot be exchanged.
void Wheel::SaveMotionState(StateWriter& w) const {
  PhysicsObject::SaveMotionState(w);
  w.Put(angle);
  w.Put(oldAngle);
  w.Put(previousFrameAngle);
  w.Put(oldAngleLowFrequency);
  w.Put(angAcc);
  w.Put(torque);
  w.Put(brake);
  w.Put(prevBrakeTorque);
  w.Put(fullStoppingForTime);
  w.Put(permaBrake);
  w.Put(isThrottling_);
  w.Put(isBraking_);
  w.Put(oldCollisionPosition);
  w.Put(previousSinkDepth);
  w.Put(standingPasses);
}

void Wheel::LoadMotionState(StateReader& r) {
  PhysicsObject::LoadMotionState(r);
  angle = r.Get();
  oldAngle = r.Get();
  previousFrameAngle = r.Get();
  oldAngleLowFrequency = r.Get();
  angAcc = r.Get();
  torque = r.Get();
  brake = r.Get();
  prevBrakeTorque = r.Get();
  fullStoppingForTime = r.Get();
  permaBrake = r.GetBool();
  isThrottling_ = r.GetBool();
  isBraking_ = r.GetBool();
  oldCollisionPosition = r.GetVector();
  previousSinkDepth = r.Get();
  standingPasses = r.GetInt();
}

void Wheel::Log(const std::string& text) const {
  if (verboseLog) PhysicsLog::Info(fmt::format("{}: {}", PhysicsLog::FrameCount(), text));
}

void Wheel::ApplyForces() {
  // Braking goes first because it subtracts from torque, which ApplyTorque then passes to the
  // stick and clears.
  ApplyBrake();
  ApplyTorque();
  PhysicsObject::ApplyForces();
}

void Wheel::ApplyBrake() {
  if (!driveStick) return;
  const Particle& p0 = *driveStick->particle0;
  const Particle& p1 = *driveStick->particle1;
  const Vector2d n = Vector2d(p1.position.y - p0.position.y, -(p1.position.x - p0.position.x)).normalized();
  const double s0 = (p0.position - p0.oldPosition).Dot(n);
  const double s1 = (p1.position - p1.oldPosition).Dot(n);
  // Wheel spin minus the stick's own rotation, both per step. If only p1 moves, by -0.02 along n
  // on a stick of length 2, the stick turned 0.01; a wheel step of 0.03 then leaves 0.02 to brake.
  const double rel = (angle - oldAngle) - (s0 - s1) / driveStick->currentLength;
  double e = brake * inertia * rel;
  // A large brake torque that flips sign between passes is overshooting, so spin and torque are
  // both cut to a tenth: 80 after -60 becomes 8, and a spin of 0.4 becomes 0.04. The reduced value
  // is the one remembered.
  if ((e > 50.0 && prevBrakeTorque < -50.0) || (e < -50.0 && prevBrakeTorque > 50.0)) {
    oldAngle = angle - (angle - oldAngle) * 0.1;
    e *= 0.1;
  }
  prevBrakeTorque = e;
  torque -= e;
}

void Wheel::ApplyTorque() {
  if (!driveStick) return;
  if (torque != 0.0) Log(fmt::format("Applying torque: {}", torque));
  Particle& p0 = *driveStick->particle0;
  Particle& p1 = *driveStick->particle1;
  const Vector2d r = p1.position - p0.position;
  // Equal and opposite forces turn the stick without pushing it along. Torque 10, factor 0.2 and
  // length 2 give forces of size 1, a moment of 2 against the wheel's own turning sense.
  const Vector2d f = Vector2d(r.y, -r.x) * (reactiveTorqueFactor * torque) / r.lengthSquared();
  p1.ApplyForce(f);
  p0.ApplyForce(-f);
  torque = 0.0;
}

void Wheel::Integrate(double tpf) {
  PhysicsObject::Integrate(tpf);
  double step = tpf * tpf * torque * invInertia + (angle - oldAngle) * angDamp;
  const double b = tpf * tpf * invInertia * brake;
  // The brake can stop the spin but not reverse it: with b = 0.01 a step of 0.03 becomes 0.02,
  // with b = 0.05 it becomes 0.
  if (b > std::abs(step)) {
    step = 0.0;
  } else {
    step -= b * (step > 0.0 ? 1.0 : step < 0.0 ? -1.0 : 0.0);
  }
  oldAngle = angle;
  angle += step;
  if (brake > 0.0 && std::abs(step) < 0.01) {
    // A braked, almost still wheel is pulled back to its last frame's angle with growing strength,
    // k being 0.25 after a quarter of timeToFullStop. Any faster step or a released brake restarts
    // the count.
    fullStoppingForTime = std::min(fullStoppingForTime + tpf, timeToFullStop);
    const double k = fullStoppingForTime / timeToFullStop;
    angle += (previousFrameAngle - angle) * k;
    oldAngle += k * (previousFrameAngle - angle);
  } else {
    fullStoppingForTime = 0.0;
  }
  // All three angles shift together so their differences survive: 6.30 and 6.25 become about 0.017
  // and -0.033, still 0.05 apart.
  if (angle > kTwoPi) {
    angle -= kTwoPi;
    oldAngle -= kTwoPi;
    previousFrameAngle -= kTwoPi;
  } else if (angle < -kTwoPi) {
    angle += kTwoPi;
    oldAngle += kTwoPi;
    previousFrameAngle += kTwoPi;
  }
}

void Wheel::UpdateTransform() {
  PhysicsObject::UpdateTransform();
  orientation(angle);
  oldOrientation = previousFrameAngle;
}

void Wheel::AfterPhysicsStep(double tpf) {
  PhysicsObject::AfterPhysicsStep(tpf);
  torque = 0.0;
  // Throttle and brake must be set again for each step, unless permaBrake holds the brake amount.
  if (!permaBrake) brake = 0.0;
  isThrottling_ = false;
  isBraking_ = false;
  previousFrameAngle = angle;
}

void ConstraintFloor::Satisfy(double) {
  if (!active_) return;
  for (size_t i = particles_.size(); i-- > 0;) {
    Particle& p = *particles_[i];
    if (p.position.y < y_) {
      const double penetrating = p.position.y;
      // Swapping heights turns the fall into a rise. With the floor at 0, old height 0.2 and new
      // height -0.1, the particle ends at 0.21 with old height -0.1. Horizontal motion is
      // untouched.
      p.position.y = p.oldPosition.y + 0.01;
      p.oldPosition.y = penetrating;
    }
  }
  for (const WheelPtr& wheel : wheels) {
    Particle& c = *wheel->center;
    if (c.position.y - wheel->radius < y_) {
      // Read before the swap, which flips the sign of the vertical step; a fall of 0.3 turns the
      // wheel by -0.03.
      wheel->angle += (c.position.y - c.oldPosition.y) * 0.1;
      std::swap(c.position.y, c.oldPosition.y);
    }
  }
}

}  // namespace VerletPhysics
