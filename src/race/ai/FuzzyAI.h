#pragma once
// The rule-based computer rider with a landing predictor. On the ground it throttles and leans
// to hold its speed; with the ski up it keeps the nose from climbing too far; in the air it
// predicts where it lands (free particles stepped by position Verlet over the level's cached
// heights, at most 3 s ahead) and leans to meet the landing slope.
#include "core/Math.h"
#include "race/ai/PlayerAI.h"

class FuzzyAI : public PlayerAI {
 public:
  // Where a predicted particle meets the ground; physics units, time in seconds.
  struct WheelHit {
    bool didHit = false;
    float time = 0;
    engine::Vector2 oldPosition, position, hitPoint;
  };

  static constexpr double kInAirTime = 0.14;
  static constexpr double kPredictionTime = 3.0;
  static constexpr double kSkiRadius = 0.1;
  // The platform's global physics gravity, which a new physics world starts with (the sled's
  // own world then flies under its trick gravity, about -35).
  static constexpr double kPredictionGravity = -9.81;

  bool isGroundedForwardCounter = false;

  PhysicsInput HandleInput() override;

  // Steps a free particle from (position, previous) at `dt` under `gravity` until the ground
  // height at its x plus `radius` exceeds its y, for at most `kPredictionTime`. Allocates nothing.
  WheelHit PredictHit(VerletPhysics::Vector2d position, VerletPhysics::Vector2d previous, double radius, double dt,
                      double gravity) const;
  // The same, each height asked of the level through GroundHeight (PredictHit reads the level's
  // cached heights in place, to the same values).
  WheelHit PredictHitThroughLevel(VerletPhysics::Vector2d position, VerletPhysics::Vector2d previous, double radius,
                                  double dt, double gravity) const;
  // The particle's position after `steps` steps of `dt`.
  static VerletPhysics::Vector2d Step(VerletPhysics::Vector2d position, VerletPhysics::Vector2d previous, int steps,
                                      double dt, double gravity);

 private:
  void Airborne(const PlayerPhysics& physics, double pitch, PhysicsInput& input) const;
};
