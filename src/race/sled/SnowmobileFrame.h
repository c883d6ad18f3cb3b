#pragma once
// The sled's frame body: eight particles held by sticks, the front fork to the ski, the two
// track shocks to the band, and the ski and snow-guard joints.
#include <array>
#include <memory>

#include "physics/CaterpillarBand.h"
#include "physics/ParticleSki.h"
#include "physics/Suspensions.h"
#include "race/sled/SnowmobilePhysicsRig.h"

struct SnowmobilePhysicsSettings;

class SnowmobileFrame : public VerletPhysics::PhysicsObject {
 public:
  static constexpr std::array<double, 8> relativeWeights{2, 1, 1, 1, 1, 1, 1, 0.001};

  VerletPhysics::ParticlePtr handlebar, footrest, rearDamperAnchor, frontDamperHelper, front, rearDamperDirection,
      frontDamperDirection, snowguard;
  // Not the frame's own: the band's rear wheel centre and the ski's centre node.
  VerletPhysics::ParticlePtr rearAxle, frontAxle;
  // Degrees.
  float offsetAngle = 0.0f;
  std::shared_ptr<VerletPhysics::ConstraintDirectionalSuspensionTwoWay> frontForkSuspension;
  std::shared_ptr<VerletPhysics::ConstraintDirectionalSuspension> rearLeftSuspension, rearRightSuspension;
  std::shared_ptr<VerletPhysics::ConstraintAngularSuspension> skiJoint, snowguardJoint;
  double rearShockLeftOriginalLength = 0.0;
  double rearShockRightOriginalLength = 0.0;
  double frontForkSpringOriginalLength = 0.0;
  double initialDamp = 0.0;

  SnowmobileFrame(const VerletPhysics::Vector2d& position, const SnowmobilePhysicsRig::Frame& rig,
                  VerletPhysics::ParticleSki& frontSki, VerletPhysics::SimpleCaterpillarBand& band, double xScale,
                  double yScale, double weight);

  void SetPhysicsSettings(const SnowmobilePhysicsSettings& s);
  void Reset() { damp = initialDamp; }
};
