#pragma once
// A rigid wheel reduced to one centre particle plus a rotation angle with inertia, and a
// horizontal floor for particles and wheels.
#include <memory>
#include <string>
#include <vector>

#include "physics/Constraints.h"
#include "physics/PhysicsObject.h"

namespace VerletPhysics {

class Wheel : public PhysicsObject {
 public:
  static constexpr double timeToFullStop = 4.0;

  double radius = 0.0;
  // The origin particle; not in the wheel's own particle array, so it moves only as a
  // particle of another body (the band's).
  ParticlePtr center;
  double angle = 0.0;
  double oldAngle = 0.0;
  double inertia = 0.0;
  double invInertia = 0.0;
  bool permaBrake = false;
  double reactiveTorqueFactor = 0.2;
  double oldAngleLowFrequency = 0.0;
  // Contact memory owned by the band's ground collision.
  Vector2d oldCollisionPosition;
  double previousSinkDepth = 0.0;
  // Ground passes in a row the wheel has stood still under throttle.
  int standingPasses = 0;
  std::shared_ptr<ConstraintStick> driveStick;
  double angAcc = 0.0;
  double torque = 0.0;
  double brake = 0.0;
  double angDamp = 0.9998;
  double rollDamp = 0.9998;
  double previousFrameAngle = 0.0;
  double fullStoppingForTime = 0.0;
  double prevBrakeTorque = 0.0;
  bool verboseLog = false;

  explicit Wheel(std::string wheelName);
  // State copy: a fresh centre copied from the other's; the angle is not copied.
  explicit Wheel(const Wheel& other);

  void Init(const Vector2d& position, double wheelWeight, double wheelRadius, double inertiaFactor, double angularDamp,
            double rollingDamp);
  void SetWeight(double wheelWeight, double inertiaFactor);

  double weight() const override { return center ? center->weight : 0.0; }
  Vector2d centerOfMass() override { return center ? center->position : Vector2d::zero; }
  Vector2d position() const { return center->position; }

  void SetTorque(double amount);
  void SetBrake(double amount);
  bool isThrottling() const { return isThrottling_; }
  bool isBraking() const { return isBraking_; }
  void Reset();
  void Copy(const Wheel& other);
  // Copy's state, flat.
  void SaveWheelState(StateWriter& w) const;
  void LoadWheelState(StateReader& r);
  void Log(const std::string& text) const;

  void SaveMotionState(StateWriter& w) const override;
  void LoadMotionState(StateReader& r) override;
  void ApplyForces() override;
  void UpdateTransform() override;
  void AfterPhysicsStep(double tpf) override;
  void Integrate(double tpf) override;

 protected:
  using PhysicsObject::weight;

 private:
  void ApplyBrake();
  void ApplyTorque();
  bool isThrottling_ = false;
  bool isBraking_ = false;
};

using WheelPtr = std::shared_ptr<Wheel>;

class ConstraintFloor : public ConstraintBase {
 public:
  std::vector<WheelPtr> wheels;
  std::string name;

  explicit ConstraintFloor(double yPos) : y_(yPos) {}

  void SetParticles(const std::vector<ParticlePtr>& ps) { particles_ = ps; }
  void Add(WheelPtr wheel) { wheels.push_back(std::move(wheel)); }
  const std::vector<ParticlePtr>& particles() const { return particles_; }
  double y() const { return y_; }
  void Satisfy(double tpf) override;

 protected:
  void particles(std::vector<ParticlePtr> value) { particles_ = std::move(value); }
  void y(double value) { y_ = value; }

 private:
  std::vector<ParticlePtr> particles_;
  double y_;
};

}  // namespace VerletPhysics
