#pragma once
// The world: bodies sharing one gravity, advanced together by exactly 1/60 s per update in
// 17 passes of 1/1020 s, whatever time the caller passes in.
#include <vector>

#include "physics/PhysicsObject.h"

namespace VerletPhysics {

class PhysicsSystem {
 public:
  static constexpr int kPassesPerUpdate = 17;

  // When set, the next update integrates without satisfying constraints and clears it.
  bool noContraintSatisfactionThisFrame = false;
  bool isPaused = false;

  PhysicsSystem();
  virtual ~PhysicsSystem() = default;

  const std::vector<PhysicsObjectPtr>& physicsObjects() const { return physicsObjects_; }
  double maximumTimeStep() const { return maximumTimeStep_; }
  const Vector2d& gravity() const { return gravity_; }
  // Also copied into every registered body.
  void gravity(const Vector2d& value);
  const Vector2d& centerOfMass() const { return centerOfMass_; }
  double weight() const { return weight_; }

  void AddPhysicsObject(PhysicsObjectPtr obj);
  bool RemovePhysicsObject(const PhysicsObject* obj);
  bool RemovePhysicsObject(const PhysicsObjectPtr& obj) { return RemovePhysicsObject(obj.get()); }

  // tpf is not used: one update is always 17 passes of maximumTimeStep.
  virtual void UpdatePhysics(double tpf);

  // Every particle (of its own kind) and every body's motion state.
  void SaveInitialState();
  // Puts every body back in its saved state, the particles shifted by atPosition (the bodies'
  // transforms as they were saved), so nothing of the motion before carries over.
  void ResetToInitialState(const Vector2d& atPosition);
  void ClearVelocities();
  // Turns every particle (and so its velocity) counter-clockwise about a point.
  void SetRotation(const Vector2d& aroundPosition, double angleRadians);
  // One bare pass.
  void SatisfyConstraints();

 private:
  std::vector<PhysicsObjectPtr> physicsObjects_;
  // The order of a pass's operations, rebuilt when the bodies' structure changes.
  PassSchedule schedule_;
  double maximumTimeStep_ = 1.0 / 1020.0;
  Vector2d gravity_;
  Vector2d centerOfMass_;
  double weight_ = 1.0;
  std::vector<std::vector<ParticlePtr>> initialParticleState_;
  std::vector<std::vector<double>> initialMotionState_;
};

}  // namespace VerletPhysics
