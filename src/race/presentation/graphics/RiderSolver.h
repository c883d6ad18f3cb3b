#pragma once
// The rider's pose solvers: an analytic two-bone chain (shoulder, elbow, hand or hip, knee,
// foot) reaching for a goal with its bend on the side a constraint direction gives, and an aim
// solver turning a bone's axis towards a goal by a position weight.
#include <array>

#include "core/Math.h"

namespace engine {
class Transform;
}

namespace ridersolver {

// The rotation turning direction `from` onto `to` along the shorter way (identity for zero
// vectors).
engine::Quaternion FromTo(engine::Vector3 from, engine::Vector3 to);

// Where the middle and end joints of a chain from `root` with the two lengths go to reach
// `goal`: the end lands on the goal when it is within reach, else the straight chain points at
// it (too far) or folds as far as it can (too near). The middle joint bends towards `bend`
// (only its part across the root-goal line counts; any side when it has none).
struct TwoBoneResult {
  engine::Vector3 mid, end;
  bool reached = false;
};
TwoBoneResult SolveTwoBone(engine::Vector3 root, float upperLength, float lowerLength, engine::Vector3 goal,
                           engine::Vector3 bend);

}  // namespace ridersolver

// One limb of the full-body solver; the bend constraint's directions are in the chain's parent
// space (the elbows bend downwards when the default local direction points down).
struct LimbChain {
  engine::Transform* upper = nullptr;
  engine::Transform* mid = nullptr;
  engine::Transform* end = nullptr;
  engine::Transform* goal = nullptr;
  engine::Vector3 bendDefaultLocalDirection{0, 0, 0};
  engine::Vector3 bendDefaultChildDirection{0, 0, 0};
  // Turns upper and mid so that end reaches the goal (the end keeps its rotation in the world
  // of the goal when one is set). Nothing without all four transforms.
  void Solve() const;
  // The same towards a goal place and turn read earlier (the goal may have moved since).
  void Solve(engine::Vector3 goalPosition, engine::Quaternion goalRotation) const;
};

class FullBodySolver {
 public:
  enum Limb { LeftArm, RightArm, LeftLeg, RightLeg };
  std::array<LimbChain, 4> chains;
  bool enabled = true;
  bool fixTransforms = false;
  void Solve() const;
};

// Turns `bone` so that its world axis `axis` (in the bone's local space) points towards the
// goal, by `weight` (0 none, 1 all the way).
class AimSolver {
 public:
  engine::Transform* bone = nullptr;
  engine::Transform* goal = nullptr;
  engine::Vector3 axis{1, 0, 0};
  float positionWeight = 1;
  bool enabled = true;
  void Solve() const;
};
