/*
 * Gives physics tests ready-made starting positions and settings, and builds sampled grounds for
 * their contacts. The structs are plain data in which every member has a default, so a test need
 * override only the fields it cares about. Profile does not depend on them: it turns a height
 * function into a shared collision map.
 */
#pragma once
// Small rigs and grounds shared by the ski, band and scenario tests.
#include <memory>
#include <vector>

#include "physics/Collision.h"

namespace physics_test {

struct SkiRig {
  VerletPhysics::Vector2d leftEnd{-0.6, 0};
  VerletPhysics::Vector2d attachment{-0.2, 0};
  VerletPhysics::Vector2d bend{0.3, 0};
  VerletPhysics::Vector2d rightEnd{0.6, 0.15};
  VerletPhysics::Vector2d support{0, 0.3};
};

struct BandRig {
  VerletPhysics::Vector2d support{-0.7, 0.5};
  VerletPhysics::Vector2d centerPivot{-0.5, 0.6};
  std::vector<VerletPhysics::Vector2d> wheels{{0, 0}, {-0.45, 0}, {-0.9, 0}, {-1.35, 0}};
  double wheelRadius = 0.15;
};

struct PhysicsSettings {
  double frontSkiFriction = 0.01, frontSkiElasticity = 0.01, frontSkiBuoyancy = 0, frontSkiArea = 0, frontSkiSurfaceTensionFactor = 1,
         frontSkiFluidDragFactor = 1;
  double tracksFriction = 1, tracksElasticity = 0.01, tracksAngularDamp = 0.998, tracksRollingDamp = 0.998, tracksBuoyancy = 0,
         tracksMaxFrictionCap = 8.16, tracksGroundToWheelWeightRatio = 0.85, tracksArea = 0, tracksSurfaceTensionFactor = 1,
         tracksFluidDragFactor = 1;
};

// Heights from a function of x sampled every `spacing` units over [0, length].
template <class F>
std::shared_ptr<VerletPhysics::CollisionHeightMap> Profile(double length, double spacing, F height) {
  auto samples = std::make_shared<std::vector<float>>();
  // Length 10 with spacing 1 stores 11 heights, for x = 0 to 10. The spacing must be above zero,
  // or x would never pass the length.
  for (int i = 0; i * spacing <= length; ++i) samples->push_back(static_cast<float>(height(i * spacing)));
  return std::make_shared<VerletPhysics::CollisionHeightMap>(samples, VerletPhysics::Vector2d(spacing, 1));
}

}  // namespace physics_test
