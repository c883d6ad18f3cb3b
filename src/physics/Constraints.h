#pragma once
// Two-particle distance constraints, velocity dampers and simple position limits.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "physics/Interfaces.h"

namespace VerletPhysics {

// Shared plumbing: the active flag and the do-nothing per-update hooks.
class ConstraintBase : public IConstraint {
 public:
  void BeforePhysicsStep(double) override {}
  void Restart() override {}
  bool isActive() const override { return active_; }
  void isActive(bool value) override { active_ = value; }

 protected:
  bool active_ = true;
};

inline Vector2d Midpoint(const Particle& a, const Particle& b) { return (a.position + b.position) * 0.5; }
// Clockwise angle of the direction from a to b.
inline double ClockwiseAngle(const Vector2d& from, const Vector2d& to) {
  const Vector2d d = to - from;
  return -std::atan2(d.y, d.x);
}

class ConstraintStick : public ConstraintBase, public ITransform2d {
 public:
  static constexpr double ZERO = 1e-8;
  static constexpr double ZERO2 = 1e-16;

  ParticlePtr particle0;
  ParticlePtr particle1;
  // Length measured at the last satisfaction; -1 until then.
  double currentLength = -1.0;
  double restLength = 0.0;
  std::string name;
  // Cached at construction: later weight changes do not reach the stick.
  double invWeight0 = 0.0;
  double invWeight1 = 0.0;
  double invWeightTotal = 0.0;

  ConstraintStick(ParticlePtr p0, ParticlePtr p1);

  void Satisfy(double) override {
    if (!active_) return;
    const Vector2d d = particle1->position - particle0->position;
    StickCorrection(d, d.length());
  }
  Vector2d translation() const override { return Midpoint(*particle0, *particle1); }
  double orientation() const override { return ClockwiseAngle(particle0->position, particle1->position); }

 protected:
  // Moves both ends along d by k, each in proportion to its inverse weight.
  void Move(const Vector2d& d, double k) {
    particle0->position += d * (k * invWeight0);
    particle1->position -= d * (k * invWeight1);
  }
  void StickCorrection(const Vector2d& d, double len) {
    currentLength = len;
    const double k = (len - restLength) / (len * invWeightTotal);
    Move(d, k);
  }
};

class ConstraintDummyStick : public ConstraintStick {
 public:
  using ConstraintStick::ConstraintStick;
  void Satisfy(double tpf) override;
};

class ConstraintPushingStick : public ConstraintStick {
 public:
  using ConstraintStick::ConstraintStick;
  void Satisfy(double tpf) override;
};

class ConstraintPullingStick : public ConstraintStick {
 public:
  using ConstraintStick::ConstraintStick;
  void Satisfy(double tpf) override;
};

class ConstraintHoleshotDevice : public ConstraintPullingStick {
 public:
  using ConstraintPullingStick::ConstraintPullingStick;
  bool releasable = false;
  void Satisfy(double tpf) override;
};

class ConstraintSpring : public ConstraintStick {
 public:
  double stiffness = 36.0;
  ConstraintSpring(ParticlePtr p0, ParticlePtr p1, double springStiffness)
      : ConstraintStick(std::move(p0), std::move(p1)), stiffness(springStiffness) {}
  ConstraintSpring(ParticlePtr p0, ParticlePtr p1) : ConstraintSpring(std::move(p0), std::move(p1), 36.0) {}
  void Satisfy(double tpf) override {
    if (!active_) return;
    const Vector2d d = particle1->position - particle0->position;
    const double len = d.length();
    currentLength = len;
    if (len != restLength) SpringCorrection(d, len, tpf);
  }

 protected:
  // The spring correction with its denominator floored at the smallest positive double.
  void SpringCorrection(const Vector2d& d, double len, double tpf) {
    const double k = stiffness * (len - restLength) /
                     std::max(len * invWeightTotal, std::numeric_limits<double>::denorm_min()) * tpf;
    Move(d, k);
  }
};

class ConstraintPushingSpring : public ConstraintSpring {
 public:
  using ConstraintSpring::ConstraintSpring;
  void Satisfy(double tpf) override;
};

class ConstraintPullingSpring : public ConstraintSpring {
 public:
  using ConstraintSpring::ConstraintSpring;
  void Satisfy(double tpf) override;
};

class ConstraintSpringDamped : public ConstraintSpring {
 public:
  double damping = 0.0;
  ConstraintSpringDamped(ParticlePtr p0, ParticlePtr p1, double springStiffness, double springDamping)
      : ConstraintSpring(std::move(p0), std::move(p1), springStiffness), damping(springDamping) {}
  void Satisfy(double tpf) override {
    if (!active_) return;
    const Vector2d d = particle1->position - particle0->position;
    const double len = d.length();
    currentLength = len;
    if (len == restLength) return;
    SpringCorrection(d, len, tpf);
    DampingStep(tpf);
  }

 protected:
  // Takes out part of the relative velocity along the spring by moving positions.
  void DampingStep(double tpf);
  // The spring correction with the plain denominator.
  void PlainSpringCorrection(const Vector2d& d, double len, double tpf);
};

class ConstraintPushingSpringDamped : public ConstraintSpringDamped {
 public:
  using ConstraintSpringDamped::ConstraintSpringDamped;
  void Satisfy(double tpf) override;
};

class ConstraintPullingSpringDamped : public ConstraintSpringDamped {
 public:
  using ConstraintSpringDamped::ConstraintSpringDamped;
  void Satisfy(double tpf) override;
};

// Base of the three dampers: two particles read with their live inverse weights.
class DamperBase : public ConstraintBase, public ITransform2d {
 public:
  static constexpr double ZERO = 1e-8;
  static constexpr double ZERO2 = 1e-16;
  ParticlePtr particles[2];
  std::string name;

  DamperBase(ParticlePtr first, ParticlePtr second) : particles{std::move(first), std::move(second)} {}
  Vector2d translation() const override { return Midpoint(*particles[0], *particles[1]); }
  double orientation() const override { return ClockwiseAngle(particles[0]->position, particles[1]->position); }

 protected:
  Vector2d Separation() const { return particles[1]->position - particles[0]->position; }
  Vector2d RelativeDisplacement() const {
    return (particles[1]->position - particles[1]->oldPosition) - (particles[0]->position - particles[0]->oldPosition);
  }
  void ApplyIfSignificant(const Vector2d& c) {
    if (c.lengthSquared() < ZERO2) return;
    particles[0]->position += c * particles[0]->invWeight;
    particles[1]->position -= c * particles[1]->invWeight;
  }
};

class ConstraintDamper : public DamperBase {
 public:
  double stiffness;
  ConstraintDamper(ParticlePtr first, ParticlePtr second, double damperStiffness)
      : DamperBase(std::move(first), std::move(second)), stiffness(damperStiffness) {}
  void Satisfy(double tpf) override {
    if (!active_) return;
    const Vector2d d = Separation();
    const double dd = d.lengthSquared();
    if (!(dd > ZERO)) return;
    const Vector2d v = RelativeDisplacement();
    ApplyIfSignificant(d * (v.Dot(d) * stiffness * tpf / dd));
  }
};

class ConstraintAssymetricDamper : public DamperBase {
 public:
  double shorteningDamping;
  double lengtheningDamping;
  ConstraintAssymetricDamper(ParticlePtr first, ParticlePtr second, double shortening, double lengthening)
      : DamperBase(std::move(first), std::move(second)),
        shorteningDamping(shortening),
        lengtheningDamping(lengthening) {}
  void Satisfy(double tpf) override;
};

class ConstraintStickDamper : public DamperBase {
 public:
  double stiffness;
  double restLength;
  ConstraintStickDamper(ParticlePtr first, ParticlePtr second, double damperStiffness);
  void Satisfy(double tpf) override;
};

// Keeps a second set of fields and a satisfaction variant of its own that only callers
// holding this exact type reach; a body's pass sees a plain ConstraintStickDamper.
class ConstraintStickDamper2 : public ConstraintStickDamper {
 public:
  struct OwnState {
    bool isActive = true;
    ParticlePtr particles[2];
    std::string name;
    double stiffness = 0.0;
    double restLength = 0.0;
    // The first particle's inverse weight at construction.
    double invWeight = 0.0;
  };
  OwnState own;

  ConstraintStickDamper2(ParticlePtr first, ParticlePtr second, double damperStiffness);
  void SatisfyOwn(double tpf);
  Vector2d OwnTranslation() const { return Midpoint(*own.particles[0], *own.particles[1]); }
  double OwnOrientation() const { return ClockwiseAngle(own.particles[0]->position, own.particles[1]->position); }
};

// Pins a particle's position; the old position is left, so the pin also sets velocity.
class ConstraintPosition : public ConstraintBase {
 public:
  Vector2d position;
  ParticlePtr particle;
  ConstraintPosition(const Vector2d& pos, ParticlePtr p) : position(pos), particle(std::move(p)) {}
  void Satisfy(double tpf) override;
};

class ConstraintVerticalWall : public ConstraintBase {
 public:
  double xPosition;
  ParticlePtr particle;
  bool isRightWall;
  ConstraintVerticalWall(double x, ParticlePtr p, bool rightWall)
      : xPosition(x), particle(std::move(p)), isRightWall(rightWall) {}
  void Satisfy(double tpf) override;
};

// Keeps the middle particle on the right-hand side of part1 -> part2 (a knee or elbow).
class Constraint180 : public ConstraintBase, public ITransform2d {
 public:
  std::string name;
  ParticlePtr part1;
  ParticlePtr middle;
  ParticlePtr part2;
  Constraint180(ParticlePtr first, ParticlePtr mid, ParticlePtr second)
      : part1(std::move(first)), middle(std::move(mid)), part2(std::move(second)) {
    active_ = false;
  }
  void Satisfy(double) override {
    if (!active_) return;
    const Vector2d a = part2->position - part1->position;
    const Vector2d n(a.y, -a.x);
    const double side = (middle->position - part1->position).Dot(n);
    // Nearly always on its side: only a joint on the wrong one pays for the division (which
    // gives t < 0 for nothing else: +-0, NaN and anything positive over a length stay >= 0).
    if (!(side < 0.0)) return;
    const double t = side / n.lengthSquared();
    if (t < 0.0) middle->position -= n * t;
  }
  Vector2d translation() const override { return middle->position; }
  double orientation() const override { return ClockwiseAngle(part1->position, part2->position); }
};

}  // namespace VerletPhysics
