#pragma once
// The participant's view of its sled in scene units: the physics front end works in physics
// units, the scene, snapshots and race logic in scene units. Getters scale by verlet2Meters into
// single precision; setters scale by meters2Verlet back into double precision.
#include "core/Math.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/sled/PlayerPhysics.h"

// The mods' visual flags a snapshot carries.
struct SnowmobileModVisuals {
  bool skiModVisualActive = false, trackModVisualActive = false, frameModVisualActive = false;
};

class PhysicsScaleWrapper {
 public:
  static constexpr float verlet2Meters = 0.4333f;
  static constexpr float meters2Verlet = 2.30787f;
  static constexpr float approxRearWheelRadius = 0.3314745f;
  static constexpr float approxSnowmobileWidth = 3.135469f;

  static engine::Vector2 ToScene(const VerletPhysics::Vector2d& v) {
    return {static_cast<float>(v.x * verlet2Meters), static_cast<float>(v.y * verlet2Meters)};
  }
  static VerletPhysics::Vector2d ToPhysics(const engine::Vector2& v) {
    return {static_cast<double>(v.x) * meters2Verlet, static_cast<double>(v.y) * meters2Verlet};
  }

  class Particle {
   public:
    VerletPhysics::Particle* physical = nullptr;
    engine::Vector2 position() const { return ToScene(physical->position); }
    void position(const engine::Vector2& v) { physical->position = ToPhysics(v); }
    engine::Vector2 oldPosition() const { return ToScene(physical->oldPosition); }
    void oldPosition(const engine::Vector2& v) { physical->oldPosition = ToPhysics(v); }
    engine::Vector2 acceleration() const { return ToScene(physical->acceleration); }
    void acceleration(const engine::Vector2& v) { physical->acceleration = ToPhysics(v); }
    engine::Vector2 oldPositionLowFrequency() const { return ToScene(physical->oldPositionLowFrequency); }
    engine::Vector2 olderPositionLowFrequency() const { return ToScene(physical->olderPositionLowFrequency); }
  };
  class ConstraintStick {
   public:
    VerletPhysics::ConstraintStick* physical = nullptr;
    engine::Vector2 translation() const;
  };
  class PhysicsObject {
   public:
    VerletPhysics::PhysicsObject* physical = nullptr;
    engine::Vector2 translation() const { return ToScene(physical->translation()); }
    // Unscaled.
    double angularVelocity() const { return physical->angularVelocity; }
  };
  class Wheel : public PhysicsObject {
   public:
    Particle center;
    float radius() const { return static_cast<float>(wheel()->radius * verlet2Meters); }
    // Radians, unscaled.
    double angle() const { return wheel()->angle; }
    double oldAngle() const { return wheel()->oldAngle; }
    double oldAngleLowFrequency() const { return wheel()->oldAngleLowFrequency; }

   private:
    const VerletPhysics::Wheel* wheel() const { return static_cast<const VerletPhysics::Wheel*>(physical); }
  };
  class ParticleSki : public PhysicsObject {
   public:
    Particle center;
    // Radians.
    double angle() const { return physical->orientation(); }
    double oldAngle() const { return physical->oldOrientation; }
  };
  class CaterpillarBand : public PhysicsObject {
   public:
    Particle rearWheel, frontWheel;
  };
  class Frame : public PhysicsObject {
   public:
    Particle footrest, handlebar, front, rearDamperAnchor, frontAxle;
  };
  class Rider : public PhysicsObject {
   public:
    Particle rightHand, leftHand, rightElbow, leftElbow, shoulder, ass, rightKnee, leftKnee, rightFoot, leftFoot;
    ConstraintStick leftCalf, leftLowerArm, leftThigh, leftUpperArm, rightCalf, rightLowerArm, rightThigh,
        rightUpperArm, torso;
  };
  class Snowmobile {
   public:
    ::Snowmobile* physical = nullptr;
    ParticleSki frontSki;
    CaterpillarBand rearBand;
    Frame frame;
    Rider rider;
    engine::Vector2 crashPosition() const { return ToScene(physical->crashPosition); }
  };

  PlayerPhysics* physics = nullptr;
  Snowmobile snowmobile;

  // The front end's sled must be built.
  explicit PhysicsScaleWrapper(PlayerPhysics& physics);

  void Restart(const engine::Vector2& position);
  void Respawn(const engine::Vector2& position);
  void Respawn(const engine::Vector2& position, float angle);
  void ClearVelocity() { physics->ClearVelocity(); }

  // Fills the physics part of a snapshot, relative to the start line at xOffset; allocates nothing.
  void MakeSnapshot(float xOffset, PlayerSnapshot& snapshot, const SnowmobileModVisuals* mods) const;

  // Degrees turned from `previous` to `current` in one update, in -180..180, positive when the
  // angle decreases.
  static float RotationRate(float previous, float current);
};
