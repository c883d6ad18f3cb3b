#pragma once
// The small interfaces that constraints, forces and transforms implement.
#include <memory>
#include <string>

#include "physics/Particle.h"
#include "physics/Vector2d.h"

namespace VerletPhysics {

class IConstraint {
 public:
  virtual ~IConstraint() = default;
  // tpf: the whole update time for BeforePhysicsStep, one pass for Satisfy.
  virtual void BeforePhysicsStep(double tpf) = 0;
  virtual void Satisfy(double tpf) = 0;
  virtual bool isActive() const = 0;
  virtual void isActive(bool value) = 0;
  virtual void Restart() = 0;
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

using ConstraintPtr = std::shared_ptr<IConstraint>;
using ForcePtr = std::shared_ptr<IForce>;

}  // namespace VerletPhysics
