/*
 * Solves sprung joints by moving particles directly: each Satisfy measures its joint, shifts the
 * particles by a share of the error, then shifts their old positions to take out part of the
 * motion, since speed here is position minus oldPosition. The constructors read the rest pose from
 * the particles, which must therefore be placed and weighted first. The two struts share one
 * clamped correction and differ in the axis they act along, while the hinge works on angles and
 * turns both arms about a fixed point. An inactive joint changes nothing.
 */
#include "physics/Suspensions.h"

#include <cmath>
#include <numbers>

namespace VerletPhysics {
namespace {

constexpr double kPi = std::numbers::pi;

double Sign(double v) { return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0; }

// The soft move toward the rest length, clamped hard to [minLength, maxLength].
double StrutCorrection(double len, double rest, double stiffness, double minLength, double maxLength) {
  // The result is the amount the length must lose, negative to lengthen. With len 1, rest 2,
  // stiffness 0.5 and minLength 1.8, soft is -0.5 and would leave 1.5; low is -0.3, so -0.8 is
  // returned and the strut ends at 1.8.
  const double soft = (len - rest) * stiffness;
  const double low = len - soft - minLength;
  const double high = len - soft - maxLength;
  return soft + (low < 0.0 ? low : 0.0) + (high > 0.0 ? high : 0.0);
}

}  // namespace

ConstraintAngularSuspension::ConstraintAngularSuspension(ParticlePtr directionParticle, ParticlePtr particle0,
                                                         ParticlePtr particle1)
    : direction_(std::move(directionParticle)), p0_(std::move(particle0)), p1_(std::move(particle1)) {
  const double theta = MeasureAngle();
  baseRestAngle = theta;
  restAngle = theta;
  currentAngle = theta;
  previousAngle = theta;
}

// Whole turns are added or removed, so 3.5 becomes about -2.783 and pi itself becomes -pi.
double ConstraintAngularSuspension::NormalizeAngle(double angle) {
  while (angle < -kPi) angle += 2.0 * kPi;
  while (angle >= kPi) angle -= 2.0 * kPi;
  return angle;
}

Vector2d ConstraintAngularSuspension::RotateVector(const Vector2d& v, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Angle from the direction arm to the particle1 arm, counterclockwise positive; normalized because
// the difference of two atan2 results can span almost two turns.
double ConstraintAngularSuspension::MeasureAngle() const {
  const Vector2d u = direction_->position - p0_->position;
  const Vector2d v = p1_->position - p0_->position;
  return NormalizeAngle(std::atan2(v.y, v.x) - std::atan2(u.y, u.x));
}

void ConstraintAngularSuspension::Restart() {
  const double theta = MeasureAngle();
  currentAngle = theta;
  previousAngle = theta;
}

void ConstraintAngularSuspension::Satisfy(double) {
  if (!active_) return;
  Particle& dir = *direction_;
  Particle& hinge = *p0_;
  Particle& arm = *p1_;
  const Vector2d u = dir.position - hinge.position;
  const Vector2d v = arm.position - hinge.position;
  // Both angles are updated before the slack test, so a pass that ends in the dead band still
  // leaves a fresh reference for the next pass's damping.
  previousAngle = currentAngle;
  const double theta = NormalizeAngle(std::atan2(v.y, v.x) - std::atan2(u.y, u.x));
  currentAngle = theta;

  const double delta = NormalizeAngle(theta - restAngle);
  // slackSpan is the full width of the band: 0.2 ignores errors below 0.1 on either side.
  if (std::abs(delta) < slackSpan * 0.5) return;
  const double softened = theta - delta * stiffness;
  // The limits are tested on the angle the soft spring alone would leave, so excess is only what
  // the spring cannot handle.
  const double a = NormalizeAngle(softened - (restAngle + minAngle));
  const double b = NormalizeAngle(softened - (restAngle + maxAngle));
  const double excess = b > 0.0 ? b : (a < 0.0 ? -a : 0.0);

  const double uLen = u.length();
  const double vLen = v.length();
  // Each arm counts as weight times length, and turns by the other's share. Products of 3 for dir
  // and 1 for arm give shares 0.75 and 0.25, so arm takes three quarters of the turn.
  totalWeight = dir.weight * uLen + arm.weight * vLen;
  invTotalWeight = 1.0 / totalWeight;
  weight0OverTotalWeight = dir.weight * uLen * invTotalWeight;
  weight1OverTotalWeight = arm.weight * vLen * invTotalWeight;

  // Excess raises the stiffness and delta supplies the sign. For rest 0, delta 0.9, stiffness 0.5
  // and a limit near 0.3927, excess is 0.0573 and c about 0.5016, leaving roughly 0.398.
  const double c = delta * (stiffness + maxStiffness * excess);
  arm.position = hinge.position + RotateVector(v, NormalizeAngle(-c * weight0OverTotalWeight));
  dir.position = hinge.position + RotateVector(u, NormalizeAngle(c * weight1OverTotalWeight));

  // Uses the angles measured before this pass's correction. Turning the old arms the way the joint
  // moved shrinks the speed that the next integration sees.
  const double omega = NormalizeAngle(currentAngle - previousAngle);
  const Vector2d uo = dir.oldPosition - hinge.oldPosition;
  const Vector2d vo = arm.oldPosition - hinge.oldPosition;
  arm.oldPosition = hinge.oldPosition + RotateVector(vo, omega * damping * weight0OverTotalWeight);
  dir.oldPosition = hinge.oldPosition + RotateVector(uo, -omega * damping * weight1OverTotalWeight);
}

ConstraintDirectionalSuspension::ConstraintDirectionalSuspension(ParticlePtr directionParticle0,
                                                                 ParticlePtr directionParticle1, ParticlePtr particle0,
                                                                 ParticlePtr particle1)
    : dir0_(std::move(directionParticle0)),
      dir1_(std::move(directionParticle1)),
      p0_(std::move(particle0)),
      p1_(std::move(particle1)) {
  restLength = (p1_->position - p0_->position).length();
  minLength = 0.0;
  maxLength = restLength * 2.0;
  originalRestLength = restLength;
  // The shares are computed once here and Satisfy only reads them. Each end moves by the other's
  // share, so weights 3 and 1 move particle0 by a quarter of the correction.
  const double total = p0_->weight + p1_->weight;
  p0WeightOverTotalWeight = p0_->weight / total;
  p1WeightOverTotalWeight = p1_->weight / total;
}

// With lengths 1, 2 and 4, t = 0.25 gives 1.5 and t = 0.75 gives 3. Values outside 0 to 1 are not
// clamped and extrapolate.
void ConstraintDirectionalSuspension::LerpRestLength(double t) {
  if (t < 0.5) {
    restLength = (1.0 - 2.0 * t) * minLength + 2.0 * t * originalRestLength;
  } else {
    const double a = t - 0.5;
    restLength = (1.0 - 2.0 * a) * originalRestLength + 2.0 * a * maxLength;
  }
}

void ConstraintDirectionalSuspension::Satisfy(double) {
  if (!active_) return;
  Particle& a = *p0_;
  Particle& b = *p1_;
  const Vector2d n = (dir1_->position - dir0_->position).normalized();
  Vector2d v = b.position - a.position;
  // A strut swung past across its direction stops there. Taken for a negative length instead,
  // it was flung out by twice its length in one pass and tore the sled apart; only a strut
  // shorter than its minimum can have been pushed through its anchor.
  const double across = v.Dot(n);
  if (across < 0.0 && !(v.length() < minLength)) {
    // The two moves add up to across, which removes just the part of the strut that points against
    // the direction and keeps its sideways part.
    a.position += n * (across * p1WeightOverTotalWeight);
    b.position -= n * (across * p0WeightOverTotalWeight);
    v = b.position - a.position;
  }
  // Negative when a too short strut points backwards, so the correction pushes it back through its
  // anchor. Zero when it is exactly perpendicular, which makes along zero and leaves the pass
  // without effect. With minLength 0 the sign stays 1.
  const double s = v.length() < minLength ? Sign(v.Dot(n)) : 1.0;
  const Vector2d along = v.normalized() * s;
  const double len = v.length() * s;
  currentLength = len;
  const double total = StrutCorrection(len, restLength, stiffness, minLength, maxLength);
  a.position += along * total * p1WeightOverTotalWeight;
  b.position -= along * total * p0WeightOverTotalWeight;

  // Measured after the correction, so damping also acts on the length change the spring just made.
  const double now = (b.position - a.position).length();
  const double before = (b.oldPosition - a.oldPosition).length();
  const double k = (now - before) * damping;
  a.oldPosition -= along * k * p1WeightOverTotalWeight;
  b.oldPosition += along * k * p0WeightOverTotalWeight;
}

ConstraintDirectionalSuspensionTwoWay::ConstraintDirectionalSuspensionTwoWay(ParticlePtr directionParticle,
                                                                             ParticlePtr particle0,
                                                                             ParticlePtr particle1)
    : dir_(std::move(directionParticle)), p0_(std::move(particle0)), p1_(std::move(particle1)) {
  restLength = (p1_->position - p0_->position).length();
  minLength = 0.0;
  maxLength = restLength * 2.0;
  const double total = p0_->weight + p1_->weight;
  p0WeightOverTotalWeight = p0_->weight / total;
  p1WeightOverTotalWeight = p1_->weight / total;
}

void ConstraintDirectionalSuspensionTwoWay::Satisfy(double) {
  if (!active_) return;
  Particle& a = *p0_;
  Particle& b = *p1_;
  // The axis comes from dir_ to particle0, not from the strut itself, so len is a signed
  // projection and the correction leaves any sideways offset alone.
  const Vector2d axis = (a.position - dir_->position).normalized();
  const double len = (b.position - a.position).Dot(axis);
  currentLength = len;
  const double total = StrutCorrection(len, restLength, stiffness, minLength, maxLength);
  a.position += axis * total * p1WeightOverTotalWeight;
  b.position -= axis * total * p0WeightOverTotalWeight;

  const double now = (b.position - a.position).length();
  const double before = (b.oldPosition - a.oldPosition).length();
  const double change = now - before;
  // A lengthening strut uses the rebound rate, a shortening one the compression rate.
  const double k = change * (change > 0.0 ? dampingRebound : dampingCompression);
  a.oldPosition -= axis * k * p1WeightOverTotalWeight;
  b.oldPosition += axis * k * p0WeightOverTotalWeight;
}

}  // namespace VerletPhysics
