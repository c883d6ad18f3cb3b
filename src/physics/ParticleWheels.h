#pragma once
// Wheels built from particles (a hub and a ring of spokes) and the two wheel-to-ground
// contacts.
#include <memory>
#include <string>
#include <vector>

#include "physics/ConstraintCollisionObject.h"
#include "physics/Constraints.h"
#include "physics/Forces.h"
#include "physics/Wheel.h"

namespace VerletPhysics {

// What the three particle wheels share: a hub and a ring of spokes.
class ParticleWheelBody : public PhysicsObject {
 public:
  // Spokes in ring order.
  std::vector<ParticlePtr> stokes;
  int numStokes;
  int reinforcement = 2;
  double centerWeight;
  double radius = 0.0;
  double stokeStiffness = 560.0;
  ParticlePtr center;
  // Share of each particle's velocity relative to the hub removed at each pass.
  double rollingResistance = 0.0;

  Vector2d centerOfMass() override { return center->position; }
  const Vector2d& position() const { return center->position; }

 protected:
  ParticleWheelBody(std::string wheelName, int spokes, double hubWeight)
      : PhysicsObject(std::move(wheelName)), numStokes(spokes), centerWeight(hubWeight) {}
  void IntegrateRelativeToHub(double tpf);
};

class ParticleWheel : public ParticleWheelBody {
 public:
  double rimDamp = 1.0;
  std::vector<std::shared_ptr<Torque>> brakingForces;
  std::vector<std::shared_ptr<Torque>> throttlingForces;
  ParticlePtr throttleParticle;
  std::vector<std::shared_ptr<ConstraintSpring>> throttleSprings;
  double throttleAmount = 0.0;
  double brakeAmount = 0.0;
  bool chaindrive = false;

  explicit ParticleWheel(std::string wheelName) : ParticleWheel(std::move(wheelName), 0.5) {}

  void Init(const Vector2d& position, bool driven, double weight, double wheelRadius);
  void Init(const Vector2d& position, bool driven, double weight) { Init(position, driven, weight, radius); }
  // One spring from each spoke to the drive particle, unused until throttle or brake.
  void SetThrottleParticle(ParticlePtr drive);
  void SetThrottleAmount(double amount);
  void SetBrake(double amount) { brakeAmount = amount * 0.001; }
  void Reset();

  void ApplyForces() override;
  void Integrate(double tpf) override { IntegrateRelativeToHub(tpf); }

 protected:
  ParticleWheel(std::string wheelName, double hubWeight) : ParticleWheelBody(std::move(wheelName), 14, hubWeight) {
    damp = 0.999999;
  }
  virtual std::string ThrottleName(int i) const;
  virtual std::string BrakeName(int i) const;
};

class ScrubRearParticleWheel : public ParticleWheel {
 public:
  // The rim's total weight.
  double wheelWeight = 0.0;

  explicit ScrubRearParticleWheel(std::string wheelName) : ParticleWheel(std::move(wheelName), 0.02) {}

  void Init(const Vector2d& position, bool driven, double weight, double wheelRadius) {
    ParticleWheel::Init(position, driven, weight, wheelRadius);
    wheelWeight = weight;
  }
  void Init(const Vector2d& position, bool driven, double weight) { Init(position, driven, weight, radius); }
  void SetHeavyWeight(bool heavy);

 protected:
  std::string ThrottleName(int i) const override;
  std::string BrakeName(int i) const override;
};

// Six plain sticks, no drive; moves only by its last displacement (no gravity, no forces).
class ScrubParticleWheel : public ParticleWheelBody {
 public:
  explicit ScrubParticleWheel(std::string wheelName)
      : ParticleWheelBody(std::move(wheelName), 6, static_cast<double>(0.02f)) {
    damp = 0.999999;
  }
  void Init(const Vector2d& position, double weight, double wheelRadius);
  void Init(const Vector2d& position, double weight) { Init(position, weight, radius); }
  void Reset();
  void Integrate(double tpf) override;
};

// Keeps a particle wheel's spokes above the ground.
class ConstraintCollisionParticleWheel : public ConstraintCollisionObject {
 public:
  double stickToGroundForce = 0.0;
  ParticlePtr wheelCenter;
  double radius = 0.0;

  ConstraintCollisionParticleWheel(ParticleWheelBody* bikeWheel, CollisionStructurePtr structure, double bounce,
                                   double grip)
      : ConstraintCollisionObject(bikeWheel, std::move(structure), bounce, grip),
        wheelCenter(bikeWheel->center),
        radius(bikeWheel->radius) {}

  void SetStickToGroundForce(double value) { stickToGroundForce = value; }
  const IntersectionResult& GetLastCollision() const { return lastCollision; }
  bool HasContact(float margin) const;
  float contactAngle() const;
  bool CheckCollisionOnHeightMap() const;
  const IntersectionResult* CheckCollisionsAndRespond(double tpf) override;
};

// Lets a wheel roll on the ground: friction turns its angle, with an optional pull down.
class ConstraintCollisionWheel : public ConstraintCollisionObject {
 public:
  double rollingResistance;
  // Kept for callers; it has no effect.
  double sinkage = 0.0;
  double stickToGroundForce = 0.0;
  IntersectionResult result;
  Wheel* wheel;

  ConstraintCollisionWheel(Wheel* rolling, CollisionStructurePtr structure, double bounce, double grip,
                           double resistance)
      : ConstraintCollisionObject(rolling, std::move(structure), bounce, grip),
        rollingResistance(resistance),
        wheel(rolling) {}

  void SetStickToGroundForce(double value) { stickToGroundForce = value; }
  bool IsStickToGround() const { return stickToGroundForce > 0.01; }
  const IntersectionResult& GetLastCollision() const { return lastCollision; }
  bool HasContact(float margin) const;
  float contactAngle() const;
  const IntersectionResult* CheckCollisionsAndRespond(double tpf) override;

 private:
  void Respond(double tpf);
};

}  // namespace VerletPhysics
