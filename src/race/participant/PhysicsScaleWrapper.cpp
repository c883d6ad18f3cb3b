/*
 * Gives the scene a scaled view of the physics sled and copies its state into snapshots. The
 * constructor links the nested view objects to the live physics parts by plain pointers, so later
 * reads see current values without copying. Positions passed to Restart and Respawn are converted
 * the other way. MakeSnapshot also keeps the previous frame and rider angles in the physics front
 * end, which ties it to one call per physics update.
 */
#include "race/participant/PhysicsScaleWrapper.h"

#include <algorithm>
#include <cmath>

#include "core/Time.h"

namespace {

// Borrows the particle without sharing ownership, so the view is valid only while the sled keeps
// that particle alive.
PhysicsScaleWrapper::Particle View(const VerletPhysics::ParticlePtr& p) { return {p.get()}; }

}  // namespace

engine::Vector2 PhysicsScaleWrapper::ConstraintStick::translation() const { return ToScene(physical->translation()); }

// Follows the sled's part pointers without null checks, so all of them must exist by now. If the
// front end were given a new sled or new parts, these views would still point at the old ones and
// a new wrapper would be needed.
PhysicsScaleWrapper::PhysicsScaleWrapper(PlayerPhysics& front) : physics(&front) {
  ::Snowmobile& s = *front.snowmobile;
  snowmobile.physical = &s;
  snowmobile.frontSki.physical = s.frontSki.get();
  snowmobile.frontSki.center = View(s.frontSki->center);
  snowmobile.rearBand.physical = s.rearBand.get();
  snowmobile.rearBand.rearWheel = View(s.rearBand->centerParticle());
  snowmobile.rearBand.frontWheel = View(s.rearBand->frontWheel());
  Frame& f = snowmobile.frame;
  f.physical = s.frame.get();
  f.footrest = View(s.frame->footrest);
  f.handlebar = View(s.frame->handlebar);
  f.front = View(s.frame->front);
  f.rearDamperAnchor = View(s.frame->rearDamperAnchor);
  f.frontAxle = View(s.frame->frontAxle);
  Rider& r = snowmobile.rider;
  const BikeRider& b = *s.rider;
  r.physical = s.rider.get();
  r.rightHand = View(b.rightHand);
  r.leftHand = View(b.leftHand);
  r.rightElbow = View(b.rightElbow);
  r.leftElbow = View(b.leftElbow);
  r.shoulder = View(b.shoulder);
  r.ass = View(b.ass);
  r.rightKnee = View(b.rightKnee);
  r.leftKnee = View(b.leftKnee);
  r.rightFoot = View(b.rightFoot);
  r.leftFoot = View(b.leftFoot);
  r.leftCalf.physical = b.leftCalf.get();
  r.leftLowerArm.physical = b.leftLowerArm.get();
  r.leftThigh.physical = b.leftThigh.get();
  r.leftUpperArm.physical = b.leftUpperArm.get();
  r.rightCalf.physical = b.rightCalf.get();
  r.rightLowerArm.physical = b.rightLowerArm.get();
  r.rightThigh.physical = b.rightThigh.get();
  r.rightUpperArm.physical = b.rightUpperArm.get();
  r.torso.physical = b.torso.get();
}

void PhysicsScaleWrapper::Restart(const engine::Vector2& position) {
  const auto p = ToPhysics(position);
  physics->Restart(p.x, p.y);
}

void PhysicsScaleWrapper::Respawn(const engine::Vector2& position) {
  const auto p = ToPhysics(position);
  physics->Respawn(p.x, p.y);
}

// Only the position is scaled, so a scene x of 10 becomes 23.0787. The angle is the same in both
// unit systems and is just widened to double.
void PhysicsScaleWrapper::Respawn(const engine::Vector2& position, float angle) {
  const auto p = ToPhysics(position);
  physics->Respawn(p.x, p.y, static_cast<double>(angle));
}

// Wraps the difference into 0..360 and then takes the shorter way round. From 350 to 10 the
// difference is 340, which becomes -20; from 10 to 350 it is -340, which wraps to 20. A half turn
// gives 180 in either direction. The clamp catches float rounding at the ends of the range.
float PhysicsScaleWrapper::RotationRate(float previous, float current) {
  float c = previous - current;
  c = std::clamp(c - std::floor(c / 360.0f) * 360.0f, 0.0f, 360.0f);
  return c > 180.0f ? c - 360.0f : c;
}

void PhysicsScaleWrapper::MakeSnapshot(float xOffset, PlayerSnapshot& snapshot,
                                       const SnowmobileModVisuals* mods) const {
  const ::Snowmobile& s = *snowmobile.physical;
  const float step = engine::Time::fixedDeltaTime();
  const engine::Vector2 offset{xOffset, 0};
  // Scales first and then shifts, since the offset is in scene units: a physics x of 100 with an
  // xOffset of 10 gives 33.33.
  auto at = [&](const VerletPhysics::Vector2d& p) { return ToScene(p) - offset; };
  auto velocity = [&](const VerletPhysics::Particle& p) {
    // Displacement since the low-frequency position, divided by the fixed step. Moving 0.1 physics
    // units in a step of 0.02 gives about 2.17 scene units per second. The start-line offset would
    // cancel out in the difference, so it is not applied.
    return ToScene(p.position - p.oldPositionLowFrequency) / step;
  };

  snapshot.dontInterpolate = physics->dontInterpolateThisFrame;
  // The engine, brakes and gyro may be absent; their flags then read as false.
  snapshot.input.throttle = physics->engine && physics->engine->throttling;
  snapshot.input.brakes = physics->brakes && physics->brakes->isBraking;
  snapshot.input.leanLeft = physics->gyro && physics->gyro->leaning == Gyro::Leaning::Left;
  snapshot.input.leanRight = physics->gyro && physics->gyro->leaning == Gyro::Leaning::Right;
  snapshot.centerOfMass = at(s.centerOfMass());

  const float frameAngle = physics->frameAngle(), riderAngle = physics->riderAngle();
  auto& frame = snapshot.snowmobile.frame;
  frame.position = at(s.frame->translation());
  // The velocity is sampled at the footrest particle, while the position above is that of the
  // frame as a whole.
  frame.velocity = velocity(*s.frame->footrest);
  frame.angle = frameAngle;
  // This is the turn since the last snapshot in degrees, not divided by the step as the linear
  // velocities are.
  frame.angularVelocity = RotationRate(physics->prevFrameAngle, frameAngle);
  frame.snowguardAngle = physics->snowguardAngle();

  auto& ski = snapshot.snowmobile.frontSki;
  ski.position = at(s.frontSki->center->position);
  ski.velocity = velocity(*s.frontSki->center);
  ski.angle = physics->frontSkiAngle();
  ski.angularVelocity = static_cast<float>(s.frontSki->angularVelocity);

  auto& band = snapshot.snowmobile.rearBand;
  const VerletPhysics::Particle& rear = *s.rearBand->centerParticle();
  const VerletPhysics::Particle& front = *s.rearBand->frontWheel();
  band.rearWheelPosition = at(rear.position);
  band.frontWheelPosition = at(front.position);
  band.rearWheelVelocity = velocity(rear);
  band.frontWheelVelocity = velocity(front);
  band.angle = physics->rearBandAngle();
  band.angularVelocity = static_cast<float>(s.rearBand->PhysicsObject::angularVelocity);
  band.rotationSpeed = static_cast<float>(s.rearBand->bandSpeed());

  snapshot.hasFrontSkiContact = s.frontSkiCollision && s.frontSkiCollision->collided;
  snapshot.hasRearBandContact = s.rearBandCollision && s.rearBandCollision->isInContact;
  snapshot.airborneForTime = static_cast<float>(s.airborneForTime);
  snapshot.groundedForTime = static_cast<float>(s.groundedForTime);
  snapshot.landingBonusAmount = static_cast<float>(s.landingBonusAmount);

  snapshot.rider.position = at(s.rider->ass->position);
  snapshot.rider.angle = riderAngle;
  // Taken from the shoulder, although the rider's position comes from another particle, so the two
  // do not describe the same point.
  snapshot.rider.velocity = velocity(*s.rider->shoulder);
  snapshot.rider.angularVelocity = RotationRate(physics->prevRiderAngle, riderAngle);

  // Without mods the three flags are written as false, so a reused snapshot does not keep old
  // ones.
  snapshot.skiModVisualActive = mods && mods->skiModVisualActive;
  snapshot.trackModVisualActive = mods && mods->trackModVisualActive;
  snapshot.frameModVisualActive = mods && mods->frameModVisualActive;

  // Must come after both RotationRate calls, which need the old angles. The method is const but
  // changes the front end here, so a second call in the same update would report zero rotation for
  // frame and rider.
  physics->prevFrameAngle = frameAngle;
  physics->prevRiderAngle = riderAngle;
}
