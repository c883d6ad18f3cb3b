/*
 * Pushes particles back out of the ground or a box after they have crossed its surface. A
 * particle's velocity is implied by position minus oldPosition, so each response here works by
 * rewriting one or both. BeforePhysicsStep has to run before the passes of an update, because
 * RespondHard reads the friction product it prepares. The pass then returns the last contact it
 * handled, or null, and that result sets the contact flag the next BeforePhysicsStep consumes.
 */
#include "physics/ConstraintCollisionObject.h"

#include <algorithm>
#include <cmath>

#include "physics/Constraints.h"

namespace VerletPhysics {

// A contact in one update zeroes the timer at the start of the next, and time adds up only from
// the update after that. Changes to either friction factor take effect here, not in the middle of
// an update.
void ConstraintCollisionObject::BeforePhysicsStep(double tpf) {
  if (isInContact) {
    timeSinceContact = 0.0;
    isInContact = false;
  } else {
    timeSinceContact += tpf;
  }
  precalculatedFriction = friction * materialFrictionFactor;
}

// Runs the casts once per structure instead of once per pass. A null structure leaves both typed
// pointers null.
void ConstraintCollisionObject::Recognise() {
  knownStructure_ = collisionStructure;
  knownPointer_ = collisionStructure.get();
  heightMap_ = dynamic_cast<const CollisionHeightMap*>(knownPointer_);
  box_ = dynamic_cast<const Quad*>(knownPointer_);
}

const IntersectionResult* ConstraintCollisionObject::CheckParticles(const std::vector<ParticlePtr>& ps,
                                                                    IntersectionResult& scratch, double tpf) {
  if (!collisionStructure) return nullptr;
  const CollisionHeightMap* map = heightMap();
  bool hit = false;
  for (size_t i = ps.size(); i-- > 0;) {
    Particle& p = *ps[i];
    if (map ? map->IntersectSegment(p.oldPosition, p.position, scratch)
            : collisionStructure->IntersectSegment(p.oldPosition, p.position, scratch)) {
      // Copied before responding, because RespondHard reuses scratch for its own probe and may
      // overwrite this hit.
      lastCollision.Set(scratch);
      RespondHard(p, scratch, tpf);
      hit = true;
    }
  }
  return hit ? &lastCollision : nullptr;
}

const IntersectionResult* ConstraintCollisionObject::CheckCollisionsAndRespond(double tpf) {
  return CheckParticles(physicsObject->particles, result, tpf);
}

// Splits the displacement into normal and tangential parts, reverses the first by elasticity and
// shortens the second by friction. Setting oldPosition last, relative to the new position, makes
// the next implied displacement exactly vr + vt.
void ConstraintCollisionObject::RespondHard(Particle& particle, IntersectionResult& hit, double tpf) {
  const Vector2d n = hit.normal;
  const double w = particle.weight;
  const Vector2d v = particle.position - particle.oldPosition;
  const Vector2d vn = n * v.Dot(n);
  Vector2d vt = v - vn;
  double mu = precalculatedFriction;
  const double vtSquared = vt.lengthSquared();
  // Slow sliding grips half as much again. With tpf 0.01 the limit is a tangential displacement of
  // about 0.022.
  if (vtSquared < 5.0 * tpf * tpf) mu = 1.5 * mu;
  const Vector2d vr = -elasticity * vn;
  // On flat ground the gravity term is -9.82 * -0.3 = 2.946 per unit of weight, so a particle
  // resting there still has friction. Under a ceiling the term turns negative, and a budget of
  // zero or less skips friction.
  const double budget = mu * (vn.length() * w + w * fakeGravity.Dot(n) * -0.3) * tpf;
  if (budget > 0.0) {
    const double speed = Sqrt(vtSquared);
    // A speed of 0.5 with a budget of 0.2 keeps 0.3 in the same direction; a budget at or above
    // the speed stops the slide.
    vt = speed > budget ? (vt * (speed - budget)) / speed : Vector2d::zero;
  }
  // Still below the line that was hit: lift it just clear; otherwise bounce from where it was.
  const ICollisionStructure* primitive = hit.collisionPrimitive;
  // The probe writes into hit, which is why the normal was copied first. With hit.t at 0.4 the
  // particle is lifted 0.601 along n.
  if (primitive && primitive->IntersectSegment(particle.position + n, particle.position, hit)) {
    particle.position = particle.position + n * (1.001 - hit.t);
  } else {
    particle.position = particle.oldPosition + vr;
  }
  particle.oldPosition = particle.position - vr - vt;
}

bool ConstraintCollisionParticles::RemoveParticle(const Particle* particle) {
  auto it = std::find_if(particles.begin(), particles.end(), [&](const ParticlePtr& p) { return p.get() == particle; });
  if (it == particles.end()) return false;
  particles.erase(it);
  UpdateParticles();
  return true;
}

const IntersectionResult* ConstraintCollisionParticles::CheckCollisionsAndRespond(double tpf) {
  // This result is the derived class's own field, which hides the base field of the same name.
  return CheckParticles(particlesArray, result, tpf);
}

const IntersectionResult* ConstraintCollisionEndgate::CheckCollisionsAndRespond(double) {
  collided = false;
  if (!collisionStructure) return nullptr;
  bool hit = false;
  // The gate is far from the sled most of the race: a box is first tested broadly.
  const Quad* gate = box();
  for (const CollisionPoint& point : collisionPoints) {
    Particle& p = *point.particle;
    if (p.oldPosition == p.position) continue;
    if (gate && gate->IsFarFrom(p.position, point.radius)) continue;
    if (!collisionStructure->IntersectSphere(p.position, p.oldPosition, point.radius, result)) continue;
    collided = true;
    hit = true;
    lastCollision.Set(result);
    // oldPosition stays put, so the push also changes the particle's implied velocity.
    p.position = p.position + result.normal * result.t;
  }
  return hit ? &lastCollision : nullptr;
}

bool ConstraintCollisionEndgate::OutOfReach(double dt, int passes) {
  if (!active_ || !physicsObject || collisionPoints.empty() || !collisionStructure) return false;
  const Quad* gate = box();
  if (!gate) return false;
  // Any NaN or infinity and nothing is out of reach.
  double speed = 0.0, push = 0.0, sum = 0.0;
  double left = collisionPoints.front().particle->position.x, right = left;
  double bottom = collisionPoints.front().particle->position.y, top = bottom;
  for (const CollisionPoint& point : collisionPoints) {
    const Particle& p = *point.particle;
    const Vector2d v = p.position - p.oldPosition;
    const double s = std::abs(v.x) + std::abs(v.y);
    const double a = std::abs(p.acceleration.x) + std::abs(p.acceleration.y);
    // The sum of absolute components is never below the true length, so it bounds the motion
    // without a root. The running sum exists to carry NaN, which std::max(speed, s) would silently
    // drop.
    sum += s + a + p.position.x + p.position.y;
    speed = std::max(speed, s);
    push = std::max(push, a);
    left = std::min(left, p.position.x);
    right = std::max(right, p.position.x);
    bottom = std::min(bottom, p.position.y);
    top = std::max(top, p.position.y);
  }
  if (!std::isfinite(sum)) return false;
  const double n = passes;
  // Acceleration adds dt * dt * push to the displacement on each pass, giving 1 + 2 + ... + n
  // shares. Five passes at speed 0.2, dt 0.01 and push 1000 give 1.0 + 1.5 = 2.5.
  const double motion = n * speed + n * (n + 1.0) * 0.5 * dt * dt * push;
  const double reach = 4.0 * motion + 2.0 * ((right - left) + (top - bottom)) + 50.0;
  // IsFarFrom keeps twice the radius clear: the reach widens each point's radius by half.
  for (const CollisionPoint& point : collisionPoints) {
    if (!gate->IsFarFrom(point.particle->position, point.radius + reach * 0.5)) return false;
  }
  return true;
}

// Each joint is tied to both frame particles and to the joint before it, so four joints make
// eleven sticks. Sticks take their rest length from current positions, so footrest and front must
// already be in place.
void RollCage::Build(const Vector2d& position, const std::vector<Vector2d>& joints, const ParticlePtr& footrest,
                     const ParticlePtr& front, double xScale, double yScale) {
  ParticlePtr previous;
  for (const Vector2d& joint : joints) {
    ParticlePtr p = AddParticle(Vector2d(position.x + joint.x * xScale, position.y + joint.y * yScale));
    AddConstraint(std::make_shared<ConstraintStick>(p, footrest));
    AddConstraint(std::make_shared<ConstraintStick>(p, front));
    if (previous) AddConstraint(std::make_shared<ConstraintStick>(previous, p));
    previous = p;
  }
}

}  // namespace VerletPhysics
