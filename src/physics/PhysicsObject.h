#pragma once
// A body: particles, constraints and forces advanced by position Verlet integration.
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "physics/Interfaces.h"
#include "physics/PassSchedule.h"
#include "physics/Particle.h"
#include "physics/Vector2d.h"

namespace VerletPhysics {

class PhysicsObject : public ITransform2d {
 public:
  // Share of the previous pass's displacement each particle keeps.
  double damp = 0.0;
  // Newest first.
  std::vector<ParticlePtr> particles;
  // Precise constraints first, then the others, each group newest first; satisfied from the
  // last index down, so plain constraints run in the order added, then the precise ones.
  std::vector<ConstraintPtr> constraints;
  std::vector<ForcePtr> forces;
  // Index at which each force was registered; guards against double registration.
  std::unordered_map<const IForce*, int> forceIndices;
  std::string name;
  Vector2d velocity;
  double angularVelocity = 0.0;
  Vector2d gravity{0.0, -20.0};
  ParticlePtr originParticle;
  ParticlePtr orientationParticle;
  Vector2d oldTranslation;
  double oldOrientation = 0.0;
  bool isCenterOfMassDirty = true;

  PhysicsObject();
  explicit PhysicsObject(std::string bodyName);
  // State copy for recording and restoring: same particle classes and force kinds, no
  // constraints. Such a copy is never stepped.
  explicit PhysicsObject(const PhysicsObject& other);
  PhysicsObject& operator=(const PhysicsObject&) = delete;
  ~PhysicsObject() override = default;

  Vector2d translation() const final { return translation_; }
  double orientation() const final { return orientation_; }
  virtual double weight() const { return weight_; }
  virtual Vector2d centerOfMass();
  virtual void ApplyForces();
  virtual void UpdateTransform();
  virtual void AfterPhysicsStep(double tpf);
  virtual void Integrate(double tpf);

  // Requires the same layout as other (a body and a copy made from it).
  void Copy(const PhysicsObject& other);
  // Copy's state, flat: what Copy takes from a body, LoadBodyState takes from the record.
  void SaveBodyState(StateWriter& w) const;
  void LoadBodyState(StateReader& r);
  // What the body carries from one update to the next besides its particles (its transform and
  // velocities; a wheel adds its spin and contact memory). The world's initial state keeps it.
  virtual void SaveMotionState(StateWriter& w) const;
  virtual void LoadMotionState(StateReader& r);

  ParticlePtr AddParticle(ParticlePtr particle);
  ParticlePtr AddParticle(Vector2d position, double particleWeight);
  ParticlePtr AddParticle(double posX, double posY, double particleWeight);

  // The overload follows the declared type: a precise constraint goes to the front.
  template <class T>
  void AddConstraint(const std::shared_ptr<T>& constraint) {
    if constexpr (std::is_base_of_v<IConstraintPrecise, T>) {
      AddPreciseConstraint(constraint);
    } else {
      AddPlainConstraint(constraint);
    }
  }
  void AddPlainConstraint(ConstraintPtr constraint);
  void AddPreciseConstraint(std::shared_ptr<IConstraintPrecise> constraint);
  void RemoveConstraint(const IConstraint* constraint);
  void RemoveConstraint(const ConstraintPtr& constraint) { RemoveConstraint(constraint.get()); }

  template <class T>
  std::shared_ptr<T> FindConstraint() const {
    for (const ConstraintPtr& c : constraints) {
      if (auto found = std::dynamic_pointer_cast<T>(c)) return found;
    }
    return nullptr;
  }

  // Registering the same force twice throws std::invalid_argument.
  void AddForce(ForcePtr force);
  void RemoveForce(const IForce* force);
  void RemoveForce(const ForcePtr& force) { RemoveForce(force.get()); }

  // Same bits as satisfying constraints from the last index down (see PassSchedule).
  void SatisfyConstraints(double tpf) { schedule_.Satisfy(constraints, tpf); }
  void BeforePhysicsStep(double tpf) {
    for (size_t i = constraints.size(); i-- > 0;) constraints[i]->BeforePhysicsStep(tpf);
  }
  void SetAccelerationOnAllParticles(const Vector2d& acc);
  void AddAccelerationOnAllParticles(const Vector2d& acc);
  // Back to a clean transient state after particles were moved by hand.
  void Restart();
  void SetCoordinateFrameDefines(ParticlePtr origin, ParticlePtr orientationDefine);
  void MultiplyConstraintStiffness(double factor);
  void MultiplyConstraintDamping(double factor);
  // Stand-alone step outside a world, in slices of 0.001 s.
  void Update(double tpf);

 protected:
  virtual void weight(double value) { weight_ = value; }
  virtual void centerOfMass(const Vector2d& value) { centerOfMass_ = value; }
  void translation(const Vector2d& value) { translation_ = value; }
  void orientation(double value) { orientation_ = value; }
  void IntegrateParticles(double tpf);

  Vector2d translation_;
  double orientation_ = 0.0;
  double weight_ = 0.0;
  Vector2d centerOfMass_;

 private:
  PassSchedule schedule_;
};

using PhysicsObjectPtr = std::shared_ptr<PhysicsObject>;

}  // namespace VerletPhysics
