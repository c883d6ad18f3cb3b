#pragma once
// The sled's rig description: points relative to the sled, in rig units, from which the
// physics bodies are built.
#include <vector>

#include "physics/Vector2d.h"

struct SnowmobilePhysicsRig {
  struct Ski {
    VerletPhysics::Vector2d leftEnd;
    VerletPhysics::Vector2d attachment;
    VerletPhysics::Vector2d bend;
    VerletPhysics::Vector2d rightEnd;
    VerletPhysics::Vector2d support;
  };
  struct CaterpillarBand {
    VerletPhysics::Vector2d support;
    VerletPhysics::Vector2d centerPivot;
    // Front-most first.
    std::vector<VerletPhysics::Vector2d> wheels;
    double wheelRadius = 0.0;
  };
  struct RollCage {
    std::vector<VerletPhysics::Vector2d> joints;
  };

  Ski ski;
  CaterpillarBand band;
  RollCage rollCage;
};
