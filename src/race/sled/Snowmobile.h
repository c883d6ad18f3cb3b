#pragma once
// One sled with its rider as a Verlet world: front ski, rear band and its wheels, frame,
// rider and an optional roll cage (added in that order; state copies rely on it), the ground
// and end-gate collisions, two boost forces, two start pins and the contact timers. Lengths in
// physics units, x forward, y up.
#include <array>
#include <memory>
#include <optional>

#include "physics/Collision.h"
#include "physics/ConstraintCollisionObject.h"
#include "physics/Forces.h"
#include "physics/PhysicsSystem.h"
#include "race/sled/BikeRider.h"
#include "race/sled/SnowmobileFrame.h"

struct SnowmobilePhysicsSettings;

class Snowmobile : public VerletPhysics::PhysicsSystem {
 public:
  static constexpr double xScale = 0.03;
  static constexpr double yScale = 0.03;
  static constexpr double wheelScale = static_cast<double>(0.03f);
  static constexpr double jumpStanceForceLimit = 500;
  static constexpr double restingGravity = -35;

  std::shared_ptr<VerletPhysics::ParticleSki> frontSki;
  std::shared_ptr<VerletPhysics::SimpleCaterpillarBand> rearBand;
  std::shared_ptr<SnowmobileFrame> frame;
  std::shared_ptr<BikeRider> rider;
  std::shared_ptr<VerletPhysics::RollCage> rollCage;
  VerletPhysics::CollisionStructurePtr structure;
  std::array<std::shared_ptr<VerletPhysics::Force>, 2> boostForces;
  std::array<VerletPhysics::ParticlePtr, 2> boostDirectionParticles;
  bool isAirborne = false, isFrontSkiInAir = false, isRearBandInAir = false, isRearBandNearGround = false;
  bool m_isRollCageEnabled = false;
  std::shared_ptr<VerletPhysics::ConstraintCollisionObject> frameCollision;
  std::shared_ptr<VerletPhysics::ConstraintCollisionEndgate> endgateCollision;
  std::shared_ptr<VerletPhysics::ConstraintCollisionParticleSki> frontSkiCollision;
  std::shared_ptr<VerletPhysics::ConstraintCollisionCaterpillarBand> rearBandCollision;
  std::shared_ptr<VerletPhysics::ConstraintCollisionParticles> rollcageCollision;
  std::shared_ptr<VerletPhysics::ConstraintPosition> frontSkiStartPosition, rearBandStartPosition;
  double airborneForTime = 0, groundedForTime = 0, frontSkiInAirForTime = 0, rearBandInAirForTime = 0, lastJumpTime = 0;
  bool isCrashing = false;
  double timeSinceRiderCrash = 0;
  VerletPhysics::Vector2d crashPosition;
  VerletPhysics::Vector2d riderLean, previousRiderLean;
  VerletPhysics::Vector2d boostDirection, perpBoostDirection, boost0DistanceVec, boost1DistanceVec;
  double boostMagnitude = 0;
  double lean2DAirDragCoefficient = 0, lean2DDownForceCoefficient = 0, lean2DJumpForceCoefficient = 0,
         lean2DJumpPreloadTime = 0, lean2DJumpPreloadRange = 1.0;
  bool forcesEnabled = true;
  double suspensionPreload = 0;
  double landingBonusAmount = 0;
  bool isJumping = false;
  SnowmobilePhysicsRig physicsRig;
  VerletPhysics::Vector2d endgateTopLeft, endgateBottomRight;
  double bikeUpCorrection = 0;

  Snowmobile(const VerletPhysics::Vector2d& position, VerletPhysics::CollisionStructurePtr ground,
             const SnowmobilePhysicsRig& rig, bool addRollCage);

  void UpdatePhysics(double tpf) override;
  // The world's initial state and the sled's settled air times, contact flags and rear
  // suspension with it.
  void SaveInitialState();
  void Reset(const VerletPhysics::Vector2d& atPosition, std::optional<double> angle = std::nullopt);
  void Crash();
  // Moves the whole sled straight up until no ski node and no band wheel is inside the ground
  // (the collisions' push-out would turn the overlap into a launch); returns the lift.
  double LiftOutOfGround();
  void SetRiderLeanAmount(const VerletPhysics::Vector2d& lean) {
    previousRiderLean = riderLean;
    riderLean = lean;
  }
  void SetBoostMagnitude(double m) { boostMagnitude = std::max(boostMagnitude, m); }
  void SetPhysicsSettings(const SnowmobilePhysicsSettings& settings);
  void SetCollisionStructure(VerletPhysics::CollisionStructurePtr ground);
  void SetEndgateCollision(const VerletPhysics::Vector2d& topLeft, const VerletPhysics::Vector2d& bottomRight);
  void SetPositionFromRearWheel(const VerletPhysics::Vector2d& position);
  void SetFrontSkiStartConstraint(const VerletPhysics::Vector2d& position);
  void SetRearBandStartConstraint(const VerletPhysics::Vector2d& position);
  void RemoveStartConstraints();
  void SetStartConstraintsEnabledState(bool isEnabled);
  bool startConstraintsEnabled() const;
  // No jump under way: the time in the air and the last jump's length back to 0.
  void ClearAirTime();
  VerletPhysics::Vector2d GetBikeUp() const;
  bool IsParticleNearGround(const VerletPhysics::Particle& particle, double howNear) const;

  bool hasRollCage() const { return rollCage != nullptr; }
  bool isRollCageEnabled() const { return rollCage && m_isRollCageEnabled; }
  void isRollCageEnabled(bool value);
  bool isRollCageColliding() const {
    return isRollCageEnabled() && rollcageCollision && rollcageCollision->isInContact;
  }
  // Any body torn apart: the ski or the band broken off.
  bool isBroken() const { return frontSki->isBroken() || rearBand->isBroken(); }

 private:
  void ApplyBoost();
  void ApplyAirDrag(double tpf);
  void ApplyJumpAndDownForce(double tpf);
  mutable VerletPhysics::IntersectionResult probe_;
  // What a reset puts back besides the world: the last update's flags and timers are read by
  // the next one before it sets them, so a respawn would otherwise carry the run before it.
  struct SettledState {
    double frontSkiInAirForTime = 0, rearBandInAirForTime = 0, suspensionPreload = 0, rearRestLength = 0;
    bool isAirborne = false, isFrontSkiInAir = false, isRearBandInAir = false, isRearBandNearGround = false;
  };
  std::optional<SettledState> settled_;
};
