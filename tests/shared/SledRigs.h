#pragma once
// Sled-sized physics worlds and the small rigs and grounds they are built from, shared by the
// physics tests and the step benchmark so that the world a benchmark times is the world whose
// trajectory a test pins.

#include <memory>
#include <vector>

#include "physics/CaterpillarBand.h"
#include "physics/Collision.h"
#include "physics/Constraints.h"
#include "physics/Forces.h"
#include "physics/ParticleSki.h"
#include "physics/PhysicsSystem.h"
#include "physics/Suspensions.h"

namespace testkit {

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
  double frontSkiFriction = 0.01, frontSkiElasticity = 0.01, frontSkiBuoyancy = 0, frontSkiArea = 0,
         frontSkiSurfaceTensionFactor = 1, frontSkiFluidDragFactor = 1;
  double tracksFriction = 1, tracksElasticity = 0.01, tracksAngularDamp = 0.998, tracksRollingDamp = 0.998,
         tracksBuoyancy = 0, tracksMaxFrictionCap = 8.16, tracksGroundToWheelWeightRatio = 0.85, tracksArea = 0,
         tracksSurfaceTensionFactor = 1, tracksFluidDragFactor = 1;
};

// Heights from a function of x sampled every `spacing` units over [0, length].
template <class F>
std::shared_ptr<VerletPhysics::CollisionHeightMap> Profile(double length, double spacing, F height) {
  auto samples = std::make_shared<std::vector<float>>();
  for (int i = 0; i * spacing <= length; ++i) samples->push_back(static_cast<float>(height(i * spacing)));
  return std::make_shared<VerletPhysics::CollisionHeightMap>(samples, VerletPhysics::Vector2d(spacing, 1));
}

// A free-standing sled of plain particles on a floor at y = 0: a braced frame ring with the
// three suspensions, a rider chain with muscles and fold limits, a rigid ski and a band. About
// 30 particles and 60 constraints in four bodies; its initial state is saved.
struct FloorSled {
  FloorSled();

  VerletPhysics::PhysicsSystem world;
  std::shared_ptr<VerletPhysics::PhysicsObject> frame, rider, ski, band;
  std::vector<VerletPhysics::ParticlePtr> f, r;  // the frame ring and the rider chain
  // Handles for a driver: the frame's hinge, the rider's first fold limit, a push on the
  // rider and a twist of the frame (both idle until set).
  std::shared_ptr<VerletPhysics::ConstraintAngularSuspension> hinge;
  std::shared_ptr<VerletPhysics::Constraint180> fold;
  std::shared_ptr<VerletPhysics::Force> push;
  std::shared_ptr<VerletPhysics::Torque> twist;
};

// A small sled standing on a ground: a frame (seat, footrest, front) with a roll cage, a ski on
// a fork and a band hung under the seat and footrest, each body with its ground contact.
struct GroundSled {
  explicit GroundSled(VerletPhysics::CollisionStructurePtr ground, VerletPhysics::Vector2d at = {10, 2});

  VerletPhysics::PhysicsSystem world;
  std::shared_ptr<VerletPhysics::ParticleSki> ski;
  std::shared_ptr<VerletPhysics::SimpleCaterpillarBand> band;
  std::shared_ptr<VerletPhysics::PhysicsObject> frame;
  std::shared_ptr<VerletPhysics::RollCage> cage;
  std::shared_ptr<VerletPhysics::ConstraintCollisionParticleSki> skiContact;
  std::shared_ptr<VerletPhysics::ConstraintCollisionCaterpillarBand> bandContact;
  struct FrameParts {
    VerletPhysics::ParticlePtr footrest, front;
  } parts;
  VerletPhysics::ParticlePtr seat;
};

}  // namespace testkit
