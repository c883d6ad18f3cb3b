#pragma once
// The small interfaces that constraints, forces and transforms implement.
#include <memory>
#include <string>
#include <vector>

#include "physics/Particle.h"
#include "physics/Vector2d.h"

namespace VerletPhysics {

class IConstraint;
using ConstraintPtr = std::shared_ptr<IConstraint>;
class PassSchedule;

class IConstraint {
 public:
  IConstraint() = default;
  // A copy may be of another class (a subclass built from a base), so it is classified anew.
  IConstraint(const IConstraint&) {}
  IConstraint& operator=(const IConstraint&) { return *this; }
  virtual ~IConstraint() = default;
  // tpf: the whole update time for BeforePhysicsStep, one pass for Satisfy.
  virtual void BeforePhysicsStep(double tpf) = 0;
  virtual void Satisfy(double tpf) = 0;
  virtual bool isActive() const = 0;
  virtual void isActive(bool value) = 0;
  virtual void Restart() = 0;

 private:
  friend class PassSchedule;
  // The exact class as a pass schedule classified it; 0 until then.
  unsigned char passKind_ = 0;
};

// Marks ground collisions: a body satisfies them after all its other constraints.
class IConstraintPrecise : public IConstraint {};

class IForce {
 public:
  virtual ~IForce() = default;
  virtual void Apply() = 0;
  virtual const ParticlePtr& target() const = 0;
  virtual Vector2d direction() const = 0;
  virtual void Reset() = 0;
  virtual bool applyOnce() const = 0;
  virtual const std::string& name() const = 0;
  virtual void name(const std::string& value) = 0;
};

class ITransform2d {
 public:
  virtual ~ITransform2d() = default;
  virtual Vector2d translation() const = 0;
  virtual double orientation() const = 0;
};

using ForcePtr = std::shared_ptr<IForce>;

}  // namespace VerletPhysics
