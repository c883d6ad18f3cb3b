#pragma once
// The rider as a body of the sled's world: ten particles held by limb sticks, joint limits,
// springs to the handlebar and footrest, pushing springs that keep it off the frame, a seat
// damper and six muscles whose rest lengths blend four poses.
#include <array>
#include <memory>
#include <vector>

#include "physics/Constraints.h"
#include "race/sled/SnowmobilePhysicsRig.h"

class SnowmobileFrame;

class BikeRider : public VerletPhysics::PhysicsObject {
 public:
  static constexpr int numberOfMuscles = 6;
  static constexpr int standLeanLeftKeyframeIndex = 0;
  static constexpr int standLeanRightKeyframeIndex = 1;
  static constexpr int sitLeanRightKeyframeIndex = 2;
  static constexpr int sitLeanLeftKeyframeIndex = 3;
  static constexpr double relativeAssWeight = 10;
  static constexpr double relativeShoulderWeight = 21;
  static constexpr double relativeAssAndShoulderWeight = 31;
  static constexpr std::array<double, 10> relativeWeights{0.5, 0.5, 1.5, 1.5, 21, 10, 3, 3, 1, 1};

  VerletPhysics::ParticlePtr rightHand, leftHand, rightElbow, leftElbow, shoulder, ass, rightKnee, leftKnee, rightFoot,
      leftFoot;
  std::array<std::array<double, numberOfMuscles>, 4> riderPoseKeyframes{};
  std::array<std::shared_ptr<VerletPhysics::ConstraintSpringDamped>, numberOfMuscles> muscles;
  std::shared_ptr<VerletPhysics::ConstraintDamper> assDamper;
  std::vector<VerletPhysics::ConstraintPtr> deactivateOnCrash;
  std::vector<std::shared_ptr<VerletPhysics::ConstraintSpring>> footRestHolders, handHolders;
  std::shared_ptr<VerletPhysics::ConstraintStick> leftCalf, leftLowerArm, leftThigh, leftUpperArm, rightCalf,
      rightLowerArm, rightThigh, rightUpperArm, torso;
  double initialDamp = 0.0;

  BikeRider(const VerletPhysics::Vector2d& position, double weight, const SnowmobilePhysicsRig& rig,
            const SnowmobileFrame& frame, double xScale, double yScale);

  // Clamped to the four poses; no extrapolation.
  void LerpPose(double sitAmount, double leanLeftAmount);
  void SetRelativeAssWeight(double relativeAss);
  void SetAssDamper(double damping) { assDamper->stiffness = damping; }
  void Reset();
};
