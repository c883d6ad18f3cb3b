/*
 * Builds wheels as a hub with a ring of spoke particles, then integrates, drives and brakes them
 * and answers their ground contacts. Init goes through BuildRing, and the other methods rely on
 * the hub and spokes it leaves in the body. Throttle and brake amounts are requests for one
 * update, which ApplyForces uses and clears. The collision checks work either spoke by spoke or on
 * the wheel as a circle, and leave their contact in lastCollision for HasContact and contactAngle.
 */
#include "physics/ParticleWheels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "physics/PhysicsLog.h"
#include "physics/PhysicsServices.h"

namespace VerletPhysics {
namespace {

// The name functions and the two lists are touched only when withTorques is set, so they may be
// null otherwise. At least one spoke is needed, because stokes[0] sets the coordinate frame.
template <class RimConstraint>
void BuildRing(ParticleWheelBody& body, const Vector2d& position, double weight, double rimStiffness, bool withTorques,
               const std::function<std::string(int)>& throttleName, const std::function<std::string(int)>& brakeName,
               std::vector<std::shared_ptr<Torque>>* throttles, std::vector<std::shared_ptr<Torque>>* brakes) {
  const int n = body.numStokes;
  body.stokes.clear();
  body.center = body.AddParticle(position, body.centerWeight);
  body.originParticle = body.center;
  double rim = weight - body.centerWeight;
  // A total below the hub's own weight would make the spokes negative, so they share 0.1 instead:
  // total 0.3, hub 0.5 and 10 spokes give 0.01 each.
  if (rim < 0.0) rim = 0.1;
  auto addRim = [&](const ParticlePtr& a, const ParticlePtr& b) {
    if constexpr (std::is_same_v<RimConstraint, ConstraintStick>) {
      // A stick is made from its two ends alone, so rimStiffness has no effect on this kind of
      // ring.
      body.AddConstraint(std::make_shared<ConstraintStick>(a, b));
    } else {
      body.AddConstraint(std::make_shared<RimConstraint>(a, b, rimStiffness));
    }
  };
  for (int i = 0; i < n; ++i) {
    // Spokes run counter-clockwise from +x: with n = 4 they stand at 0, 90, 180 and 270 degrees.
    const double a = 2.0 * std::numbers::pi * i / n;
    ParticlePtr spoke =
        body.AddParticle(body.center->position + body.radius * Vector2d(std::cos(a), std::sin(a)), rim / n);
    body.stokes.push_back(spoke);
    if (i >= 1) addRim(body.stokes[static_cast<size_t>(i - 1)], spoke);
    if (i == n - 1) addRim(spoke, body.stokes[0]);
    body.AddConstraint(std::make_shared<ConstraintSpring>(body.center, spoke, body.stokeStiffness));
    if (withTorques) {
      auto throttle = std::make_shared<Torque>(spoke, body.center, throttleName(i));
      throttles->push_back(throttle);
      body.AddForce(throttle);
      auto brake = std::make_shared<Torque>(spoke, body.center, brakeName(i));
      brakes->push_back(brake);
      body.AddForce(brake);
    }
  }
  // The cross braces need a loop of their own, since a spoke may be joined to one created later.
  // With 10 spokes and a reinforcement of 3, spoke 8 is joined to spoke 1.
  for (int i = 0; i < n; ++i)
    addRim(body.stokes[static_cast<size_t>(i)], body.stokes[static_cast<size_t>((i + body.reinforcement) % n)]);
  body.SetCoordinateFrameDefines(body.center, body.stokes[0]);
}

// Compares the stored contact point with the hub's present position, so the answer can change as
// the hub moves, without a new collision check.
bool ContactWithin(const Particle& center, double radius, const IntersectionResult& last, float margin) {
  const float dx = static_cast<float>(last.intersectionPoint.x) - static_cast<float>(center.position.x);
  const float dy = static_cast<float>(last.intersectionPoint.y) - static_cast<float>(center.position.y);
  return static_cast<float>(radius) + margin > std::sqrt(dx * dx + dy * dy);
}

float AngleTo(const Particle& center, const IntersectionResult& last) {
  const Vector2d d = last.intersectionPoint - center.position;
  // Converts radians to degrees, from -180 to 180; a contact straight below the hub gives -90.
  return static_cast<float>(std::atan2(d.y, d.x)) * 57.29578f;
}

}  // namespace

void ParticleWheelBody::IntegrateRelativeToHub(double tpf) {
  // Both hub positions are taken before the loop, because the loop moves the hub too and later
  // particles would be compared with the moved one.
  const Vector2d c = center->position;
  const Vector2d co = center->oldPosition;
  const double dt2 = tpf * tpf;
  for (size_t i = particles.size(); i-- > 0;) {
    Particle& p = *particles[i];
    // Damps only the movement relative to the hub, so a wheel that slides without turning loses
    // nothing here. A spoke that moved 0.3 while the hub moved 0.1, at a resistance of 0.5, has
    // its old position advanced by 0.1 and keeps a movement of 0.2.
    p.oldPosition += ((p.position - p.oldPosition) - (c - co)) * rollingResistance;
    const Vector2d pos = p.position;
    p.position = pos + ((pos - p.oldPosition) * damp + dt2 * p.acceleration);
    p.oldPosition = pos;
  }
  isCenterOfMassDirty = true;
}

std::string ParticleWheel::ThrottleName(int i) const { return fmt::format("stoke_{}_throttle", i); }
std::string ParticleWheel::BrakeName(int i) const { return fmt::format("stoke_{}_brake", i); }
std::string ScrubRearParticleWheel::ThrottleName(int i) const { return fmt::format("Throttle_{}", i); }
std::string ScrubRearParticleWheel::BrakeName(int i) const { return fmt::format("Brake_{}", i); }

void ParticleWheel::Init(const Vector2d& position, bool driven, double weight, double wheelRadius) {
  // Must be set before BuildRing, which places the spokes at body.radius.
  radius = wheelRadius;
  brakingForces.clear();
  throttlingForces.clear();
  BuildRing<ConstraintStickDamper2>(
      *this, position, weight, rimDamp, driven, [this](int i) { return ThrottleName(i); },
      [this](int i) { return BrakeName(i); }, &throttlingForces, &brakingForces);
}

void ParticleWheel::SetThrottleParticle(ParticlePtr drive) {
  throttleParticle = std::move(drive);
  throttleSprings.clear();
  // One spring per spoke in the same order, as ApplyForces pairs stokes[i] with
  // throttleSprings[i]. Call this after Init, when the spokes exist.
  for (const ParticlePtr& spoke : stokes) {
    auto spring = std::make_shared<ConstraintSpring>(spoke, throttleParticle, 0.0);
    throttleSprings.push_back(spring);
    AddConstraint(spring);
  }
}

void ParticleWheel::SetThrottleAmount(double amount) {
  double magnitude;
  // With chain drive the amount is also kept for the springs in ApplyForces; otherwise it is
  // zeroed and the torques do all the work. An amount of 10 gives torques of about 4 and 5.3.
  if (chaindrive) {
    throttleAmount = amount;
    magnitude = amount * static_cast<double>(0.4f);
  } else {
    throttleAmount = 0.0;
    magnitude = amount * static_cast<double>(0.53f);
  }
  for (const auto& t : throttlingForces) t->SetMagnitude(magnitude);
}

void ParticleWheel::Reset() {
  throttleAmount = 0.0;
  brakeAmount = 0.0;
  angularVelocity = 0.0;
  velocity = Vector2d::zero;
}

void ParticleWheel::ApplyForces() {
  // Runs before the amounts are cleared below, while the torques still hold the magnitudes set for
  // this update.
  PhysicsObject::ApplyForces();
  if (!throttleSprings.empty()) {
    if (std::abs(throttleAmount) > 0.01) {
      const Vector2d h = center->position - throttleParticle->position;
      const double l0 = h.length();
      for (size_t i = 0; i < throttleSprings.size(); ++i) {
        const Vector2d s = stokes[i]->position - throttleParticle->position;
        // The sign tells on which side of the line from drive to hub the spoke lies, and the size
        // grows with its distance from that line. One side is pulled in and the other pushed out,
        // which turns the wheel. With h (2, 0) and s (2, 1), x is -2 and the rest length 1, so
        // that spoke is drawn towards the drive.
        const double x = s.x * h.y - s.y * h.x;
        ConstraintSpring& spring = *throttleSprings[i];
        spring.restLength = x < 0.0 ? l0 * 0.5 : l0 * 2.0;
        spring.isActive(true);
        spring.stiffness = x * x * throttleAmount / 380.0;
      }
    } else if (std::abs(brakeAmount) > 0.01) {
      for (size_t i = 0; i < throttleSprings.size(); ++i) {
        ConstraintSpring& spring = *throttleSprings[i];
        // Resting at its present length, the spring pulls only against further turning. Throttle
        // wins when both amounts are set.
        spring.restLength = (stokes[i]->position - throttleParticle->position).length();
        spring.stiffness = std::abs(brakeAmount) * 1.5;
        spring.isActive(true);
      }
    } else {
      for (const auto& spring : throttleSprings) spring->isActive(false);
    }
  }
  // Clears the torques as well as the amount, so the throttle has to be set again for each update.
  SetThrottleAmount(0.0);
  brakeAmount = 0.0;
}

void ScrubRearParticleWheel::SetHeavyWeight(bool heavy) {
  // The developer switch (PhysicsServices::slowerScrubs) keeps the wheel light.
  const auto& slowerScrubs = PhysicsServices::Get().slowerScrubs;
  // With no switch installed slower is true, and even a heavy request gives the light weights.
  const bool slower = slowerScrubs ? slowerScrubs() : true;
  const bool light = !heavy || slower;
  const double chosenWheel = light ? 0.1 : 1.0;
  const double chosenCenter = light ? 0.02 : 0.5;
  if (wheelWeight == chosenWheel) return;
  wheelWeight = chosenWheel;
  centerWeight = chosenCenter;
  // Before Init there are no spokes or centre, so only the fields change, and BuildRing reads
  // centerWeight later.
  for (const ParticlePtr& spoke : stokes) spoke->SetWeight(wheelWeight / numStokes);
  if (center) center->SetWeight(centerWeight);
}

void ScrubParticleWheel::Init(const Vector2d& position, double weight, double wheelRadius) {
  radius = wheelRadius;
  BuildRing<ConstraintStick>(*this, position, weight, 0.0, false, nullptr, nullptr, nullptr, nullptr);
  damp = 1.0;
}

void ScrubParticleWheel::Reset() {
  angularVelocity = 0.0;
  velocity = Vector2d::zero;
}

void ScrubParticleWheel::Integrate(double) {
  for (size_t i = particles.size(); i-- > 0;) {
    Particle& p = *particles[i];
    const Vector2d pos = p.position;
    // Repeats the last movement unchanged: from 4 to 5 leads on to 6. Acceleration, damp and tpf
    // play no part.
    p.position = 2.0 * pos - p.oldPosition;
    p.oldPosition = pos;
  }
  isCenterOfMassDirty = true;
}

bool ConstraintCollisionParticleWheel::HasContact(float margin) const {
  return ContactWithin(*wheelCenter, radius, lastCollision, margin);
}
float ConstraintCollisionParticleWheel::contactAngle() const { return AngleTo(*wheelCenter, lastCollision); }

bool ConstraintCollisionParticleWheel::CheckCollisionOnHeightMap() const {
  const auto* map = dynamic_cast<const CollisionHeightMap*>(collisionStructure.get());
  if (!physicsObject || !map) return false;
  // A local result keeps this query from disturbing the stored contact.
  IntersectionResult fresh;
  return map->IntersectSphere(wheelCenter->position, wheelCenter->oldPosition, radius, fresh, false);
}

const IntersectionResult* ConstraintCollisionParticleWheel::CheckCollisionsAndRespond(double tpf) {
  if (!collisionStructure) return nullptr;
  Particle& hub = *wheelCenter;
  bool hit = false;
  for (const ParticlePtr& p : physicsObject->particles) {
    if (p == wheelCenter) continue;
    // A spoke counts as in contact when the ground cuts the line from the hub to it. With several
    // hits, lastCollision keeps the last one.
    if (collisionStructure->IntersectSegment(hub.position, p->position, result)) {
      lastCollision.Set(result);
      RespondHard(*p, result, tpf);
      hit = true;
    }
  }
  if (hit) return &lastCollision;
  if (stickToGroundForce > 0.0) {
    const Vector2d from(hub.position.x + 1.0, hub.position.y);
    // The first probe asks for ground ahead and below, the second for ground just under the hub.
    // The second must come last, because its t is read from result.
    if (collisionStructure->IntersectSegment(from, Vector2d(hub.position.x + 3.0, hub.position.y - 4.0), result) &&
        collisionStructure->IntersectSegment(hub.position, hub.position + Vector2d(0.0, -1.05 * radius), result)) {
      const double height = 1.05 * radius * result.t;
      // Draws the hub down while its height is above 0.95 of the radius and lifts it below that.
      hub.position.y -= stickToGroundForce * tpf * (height - 0.95 * radius);
    }
  }
  return nullptr;
}

bool ConstraintCollisionWheel::HasContact(float margin) const {
  return ContactWithin(*wheel->center, wheel->radius, lastCollision, margin);
}
float ConstraintCollisionWheel::contactAngle() const { return AngleTo(*wheel->center, lastCollision); }

const IntersectionResult* ConstraintCollisionWheel::CheckCollisionsAndRespond(double tpf) {
  if (!wheel || !collisionStructure) return nullptr;
  Particle& c = *wheel->center;
  const double r = wheel->radius;
  if (collisionStructure->IntersectSphere(c.position, c.oldPosition, r, result)) {
    lastCollision.Set(result);
    Respond(tpf);
    return &lastCollision;
  }
  if (stickToGroundForce > 0.01) {
    const Vector2d from(c.position.x + 0.875 * r, c.position.y);
    if (collisionStructure->IntersectSegment(from, from + Vector2d(2.0, -4.0), result) &&
        collisionStructure->IntersectSphere(c.position, c.oldPosition, 1.1 * r, result)) {
      const double tr = result.t * r;
      c.position += (result.intersectionPoint - c.position) * stickToGroundForce * tpf * (tr - 0.9 * r) / tr;
    }
  }
  return nullptr;
}

void ConstraintCollisionWheel::Respond(double tpf) {
  Particle& c = *wheel->center;
  const double r = wheel->radius;
  const Vector2d n = result.normal;
  const Vector2d g = n.perpendicular();
  const Vector2d v = c.position - c.oldPosition;
  const double rim = (wheel->angle - wheel->oldAngle) * r;
  const double tv = g.Dot(v);
  double t = result.t;
  // A wheel pressed in further than 0.15 of its radius is moved out to that depth at once: r = 10
  // and t = 0.8 shift it by 0.5. The rest is left to the elastic push.
  if (t < 0.85) {
    c.position += n * ((0.85 - t) * r);
    t = 0.85;
  }
  // The push scales with tpf, and the grip formula divides that out again. No push means no grip,
  // since 2 to the power 0 less 1 is 0.
  const Vector2d push = n * ((1.0 - t) * r) * elasticity * tpf;
  c.position += push;
  // The harder the push, the more grip.
  const double k = std::clamp(
      (std::pow(2.0, 2.0 * push.length() / tpf) - 1.0) / 3.0 * (friction * materialFrictionFactor / 1.7), 0.0, 1.0);
  // tv + rim is the slip at the contact, and k the share of it removed. With tv 0.2, rim -0.1, r
  // 0.5 and k 1, dA is -0.2, which brings rim to -0.2 and the slip to 0.
  const double dA = k * -(tv + rim) / r;
  // oldAngle stays put, so this changes the spin as well as the angle.
  wheel->angle += dA;
  const double e = Sqrt(wheel->inertia * dA * dA / c.weight);
  const double h = dA > 0.0 ? -e : e;
  // This only logs; the hub is moved below in either case.
  if (std::abs(e) > std::abs(tv) + std::abs(rim)) {
    PhysicsLog::Error(fmt::format("FUCKUP, ENERGY ADDED: bigger: {} > {} + {}", h, tv, rim));
  }
  // -h has the sign of dA, and the second term takes off rolling resistance in proportion to the
  // grip.
  c.position += g * (-h - k * tv * rollingResistance);
}

}  // namespace VerletPhysics
