/*
 * Corrects pairs of particles by moving their positions directly, which also changes their
 * velocity because oldPosition is left alone. Sticks remove the whole length error at once,
 * springs remove a share set by stiffness and tpf, and dampers act on the relative displacement.
 * The pushing and pulling variants act only when the pair is too short or too long. Each Satisfy
 * measures current positions, so the order of constraints within a pass affects the result.
 */
#include "physics/Constraints.h"

#include <algorithm>
#include <limits>

namespace VerletPhysics {

// The distance at construction becomes the rest length, so place the particles first. With rest
// length 2, current length 3 and inverse weights 1 and 3, a correction moves the ends 0.25 and
// 0.75.
ConstraintStick::ConstraintStick(ParticlePtr p0, ParticlePtr p1) : particle0(std::move(p0)), particle1(std::move(p1)) {
  restLength = (particle1->position - particle0->position).length();
  invWeight0 = particle0->invWeight;
  invWeight1 = particle1->invWeight;
  invWeightTotal = invWeight0 + invWeight1;
}

// Only measures; neither particle is moved.
void ConstraintDummyStick::Satisfy(double) {
  if (!active_) return;
  currentLength = (particle1->position - particle0->position).length();
}

void ConstraintPushingStick::Satisfy(double) {
  if (!active_) return;
  const Vector2d d = particle1->position - particle0->position;
  // Comparing squares avoids the root while the stick is idle. currentLength is then not refreshed
  // and keeps the value from the last correction.
  if (d.lengthSquared() - restLength * restLength < 0.0) StickCorrection(d, d.length());
}

void ConstraintPullingStick::Satisfy(double) {
  if (!active_) return;
  const Vector2d d = particle1->position - particle0->position;
  if (d.lengthSquared() - restLength * restLength > 0.0) StickCorrection(d, d.length());
}

void ConstraintHoleshotDevice::Satisfy(double tpf) {
  if (!active_) return;
  ConstraintPullingStick::Satisfy(tpf);
  const Vector2d d = particle1->position - particle0->position;
  // Measured after the pull. Once releasable, the device switches itself off when the distance
  // falls below about 0.894 of the rest length, and stays off until it is activated again.
  if (d.lengthSquared() < 0.8 * restLength * restLength && releasable) active_ = false;
}

void ConstraintPushingSpring::Satisfy(double tpf) {
  if (!active_) return;
  const Vector2d d = particle1->position - particle0->position;
  if (d.lengthSquared() - restLength * restLength < 0.0) {
    const double len = d.length();
    // The squares can differ while the rounded root still equals the rest length; there is then
    // nothing to correct.
    if (len != restLength) {
      currentLength = len;
      SpringCorrection(d, len, tpf);
    }
  }
}

void ConstraintPullingSpring::Satisfy(double tpf) {
  if (!active_) return;
  const Vector2d d = particle1->position - particle0->position;
  if (d.lengthSquared() - restLength * restLength > 0.0) {
    const double len = d.length();
    if (len != restLength) {
      currentLength = len;
      SpringCorrection(d, len, tpf);
    }
  }
}

void ConstraintSpringDamped::PlainSpringCorrection(const Vector2d& d, double len, double tpf) {
  // The pair closes stiffness * tpf of its length error. Stiffness 36 and tpf 0.01 remove 0.18 of
  // an error of 0.5.
  const double k = stiffness * (len - restLength) / (len * invWeightTotal) * tpf;
  Move(d, k);
}

void ConstraintSpringDamped::DampingStep(double tpf) {
  // Separation and velocity are read afresh because the spring correction has just moved both
  // ends, and that movement counts as velocity here.
  const Vector2d d = particle1->position - particle0->position;
  const Vector2d v = (particle1->position - particle1->oldPosition) - (particle0->position - particle0->oldPosition);
  const Vector2d c = d * (damping * d.Dot(v) * tpf / d.lengthSquared());
  // Corrections shorter than 1e-8 are dropped.
  if (c.lengthSquared() < ZERO2) return;
  particle0->position += c * invWeight0;
  particle1->position -= c * invWeight1;
}

void ConstraintPushingSpringDamped::Satisfy(double tpf) {
  if (!active_) return;
  const Vector2d d = particle1->position - particle0->position;
  const double len = d.length();
  // Unlike the undamped pushing spring, this records the length on every active pass, even when no
  // force applies.
  currentLength = len;
  if (len - restLength < 0.0) {
    PlainSpringCorrection(d, len, tpf);
    DampingStep(tpf);
  }
}

void ConstraintPullingSpringDamped::Satisfy(double tpf) {
  if (!active_) return;
  const Vector2d d = particle1->position - particle0->position;
  const double len = d.length();
  currentLength = len;
  if (len - restLength > 0.0) {
    PlainSpringCorrection(d, len, tpf);
    DampingStep(tpf);
  }
}

void ConstraintAssymetricDamper::Satisfy(double tpf) {
  if (!active_) return;
  const Vector2d d = Separation();
  // The negated test also returns on NaN. Closer than 1e-4 the pair has no dependable direction.
  if (!(d.lengthSquared() > ZERO)) return;
  const Vector2d n = d.normalized();
  const double s = RelativeDisplacement().Dot(n);
  // A negative s means the ends are approaching. Zero selects lengthening, but the correction is
  // then zero too.
  const double coefficient = s < 0.0 ? shorteningDamping : lengtheningDamping;
  ApplyIfSignificant(n * (s * coefficient * tpf));
}

ConstraintStickDamper::ConstraintStickDamper(ParticlePtr first, ParticlePtr second, double damperStiffness)
    : DamperBase(std::move(first), std::move(second)), stiffness(damperStiffness) {
  restLength = Separation().length();
}

namespace {

// The stick-damper correction: the length error split equally, plus a damping term on the
// change of direction since the last pass.
double StickDamperFactor(const Particle& q1, const Particle& q2, double restLength, double stiffness, double tpf,
                         double invWeight, bool componentThreshold, Vector2d& d) {
  d = q2.position - q1.position;
  const double dd = d.lengthSquared();
  const double root = Sqrt(dd);
  // With rest length 2 and current length 2.5, f is 0.2. Half of it moves each end 0.25, whatever
  // the weights.
  const double f = 1.0 - restLength / root;
  double g = 0.0;
  // The two tests differ just above the limit: components of 0.8e-8 each count as too close one by
  // one, but not by squared length.
  const bool tooClose = componentThreshold ? (d.x * d.x < ConstraintStick::ZERO2 && d.y * d.y < ConstraintStick::ZERO2)
                                           : dd < ConstraintStick::ZERO2;
  if (!tooClose) {
    const Vector2d dOld = q2.oldPosition - q1.oldPosition;
    // Zero when the old separation had the rest length and the same direction; a quarter turn
    // gives 1.
    g = 1.0 - d.Dot(dOld) / (root * restLength);
  }
  return 0.5 * f + g * stiffness * tpf * invWeight;
}

}  // namespace

void ConstraintStickDamper::Satisfy(double tpf) {
  if (!active_) return;
  Particle& q1 = *particles[0];
  Particle& q2 = *particles[1];
  Vector2d d;
  // The factor is computed before either end moves, so both shift by equal and opposite amounts.
  const double k = StickDamperFactor(q1, q2, restLength, stiffness, tpf, q1.invWeight, true, d);
  q1.position += d * k;
  q2.position -= d * k;
}

ConstraintStickDamper2::ConstraintStickDamper2(ParticlePtr first, ParticlePtr second, double damperStiffness)
    : ConstraintStickDamper(first, second, damperStiffness) {
  own.particles[0] = std::move(first);
  own.particles[1] = std::move(second);
  own.stiffness = damperStiffness;
  // The base constructor has already measured this length. From here on the two sets of fields are
  // independent.
  own.restLength = restLength;
  own.invWeight = own.particles[0]->invWeight;
}

void ConstraintStickDamper2::SatisfyOwn(double tpf) {
  // Obeys its own flag, not the one isActive(bool) sets.
  if (!own.isActive) return;
  Particle& q1 = *own.particles[0];
  Particle& q2 = *own.particles[1];
  Vector2d d;
  const double k = StickDamperFactor(q1, q2, own.restLength, own.stiffness, tpf, own.invWeight, false, d);
  q1.position += d * k;
  q2.position -= d * k;
}

void ConstraintPosition::Satisfy(double) {
  if (!active_) return;
  particle->position = position;
}

void ConstraintVerticalWall::Satisfy(double) {
  if (!active_) return;
  Vector2d& p = particle->position;
  // Only x is limited, so sliding along the wall stays free. A right wall at 10 moves 10.3 back to
  // 10; a left wall there leaves it.
  if (isRightWall ? p.x > xPosition : p.x < xPosition) p.x = xPosition;
}

}  // namespace VerletPhysics
