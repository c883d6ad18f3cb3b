#pragma once
// The sled's sprung joints: a soft hinge, a directional strut and a two-way strut.
// Springs correct positions, damping corrects old positions; corrections share by weight.
#include "physics/Constraints.h"

namespace VerletPhysics {

class ConstraintAngularSuspension : public ConstraintBase, public ITransform2d {
 public:
  // pi/8 as stored in single precision.
  static constexpr double kDefaultLimit = 0.39269909262657166;

  double baseRestAngle = 0.0;
  double restAngle = 0.0;
  // Relative to the rest angle.
  double minAngle = -kDefaultLimit;
  double maxAngle = kDefaultLimit;
  double currentAngle = 0.0;
  // Dead band around the rest angle.
  double slackSpan = 0.0;
  double totalWeight = 0.0;
  double invTotalWeight = 0.0;
  double stiffness = 0.5;
  double maxStiffness = 1.0;
  double damping = 0.5;
  double weight0OverTotalWeight = 0.0;
  double weight1OverTotalWeight = 0.0;
  double previousAngle = 0.0;

  // particle0 is the hinge; the arms run to directionParticle and to particle1.
  ConstraintAngularSuspension(ParticlePtr directionParticle, ParticlePtr particle0, ParticlePtr particle1);

  const ParticlePtr& directionParticle() const { return direction_; }
  const ParticlePtr& particle0() const { return p0_; }
  const ParticlePtr& particle1() const { return p1_; }

  // Into [-pi, pi).
  static double NormalizeAngle(double angle);
  static Vector2d RotateVector(const Vector2d& vector, double angle);

  void Satisfy(double tpf) override;
  // Forgets the previous angle so the damping ignores the jump of a reset.
  void Restart() override;
  Vector2d translation() const override { return Midpoint(*p0_, *p1_); }
  double orientation() const override { return ClockwiseAngle(direction_->position, p0_->position); }

 private:
  double MeasureAngle() const;
  ParticlePtr direction_;
  ParticlePtr p0_;
  ParticlePtr p1_;
};

class ConstraintDirectionalSuspension : public ConstraintBase, public ITransform2d {
 public:
  double restLength = 0.0;
  double minLength = 0.0;
  double maxLength = 0.0;
  // Signed by the side of particle0 the second particle lies on along the direction.
  double currentLength = 0.0;
  double originalRestLength = 0.0;
  double stiffness = 0.5;
  double damping = 0.5;
  double p0WeightOverTotalWeight = 0.0;
  double p1WeightOverTotalWeight = 0.0;

  ConstraintDirectionalSuspension(ParticlePtr directionParticle0, ParticlePtr directionParticle1, ParticlePtr particle0,
                                  ParticlePtr particle1);

  const ParticlePtr& directionParticle0() const { return dir0_; }
  const ParticlePtr& directionParticle1() const { return dir1_; }
  const ParticlePtr& particle0() const { return p0_; }
  const ParticlePtr& particle1() const { return p1_; }

  void SetOriginalRestLength(double value) {
    restLength = value;
    originalRestLength = value;
  }
  // 0 gives the minimum, 0.5 the original and 1 the maximum rest length, in two halves.
  void LerpRestLength(double t);

  void Satisfy(double tpf) override;
  Vector2d translation() const override { return Midpoint(*p0_, *p1_); }
  double orientation() const override { return ClockwiseAngle(p0_->position, p1_->position); }

 private:
  ParticlePtr dir0_;
  ParticlePtr dir1_;
  ParticlePtr p0_;
  ParticlePtr p1_;
};

class ConstraintDirectionalSuspensionTwoWay : public ConstraintBase, public ITransform2d {
 public:
  double restLength = 0.0;
  double minLength = 0.0;
  double maxLength = 0.0;
  double currentLength = 0.0;
  double stiffness = 0.5;
  double dampingCompression = 0.5;
  double dampingRebound = 0.5;
  double p0WeightOverTotalWeight = 0.0;
  double p1WeightOverTotalWeight = 0.0;

  ConstraintDirectionalSuspensionTwoWay(ParticlePtr directionParticle, ParticlePtr particle0, ParticlePtr particle1);

  const ParticlePtr& directionParticle() const { return dir_; }
  const ParticlePtr& particle0() const { return p0_; }
  const ParticlePtr& particle1() const { return p1_; }

  void Satisfy(double tpf) override;
  Vector2d translation() const override { return Midpoint(*p0_, *p1_); }
  double orientation() const override { return ClockwiseAngle(dir_->position, p0_->position); }

 private:
  ParticlePtr dir_;
  ParticlePtr p0_;
  ParticlePtr p1_;
};

}  // namespace VerletPhysics
