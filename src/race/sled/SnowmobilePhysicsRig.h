#pragma once
// The sled's rig description: points relative to the sled, in rig units, from which the
// physics bodies are built. "Left" is the rear and "right" the front of the sled.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Math.h"
#include "physics/Vector2d.h"

struct SnowmobilePhysicsRig {
  // Editor display of a group.
  struct Display {
    bool show = true;
    engine::Color color{1, 1, 1, 1};
  };
  struct Frame : Display {
    VerletPhysics::Vector2d rearDamperAnchor;
    VerletPhysics::Vector2d rearDamperDirection;
    VerletPhysics::Vector2d frontDamperDirection;
    VerletPhysics::Vector2d footrest;
    VerletPhysics::Vector2d handleBar;
    VerletPhysics::Vector2d front;
    VerletPhysics::Vector2d frontDamperHelper;
    VerletPhysics::Vector2d snowguard;
  };
  struct Ski : Display {
    VerletPhysics::Vector2d leftEnd;
    VerletPhysics::Vector2d attachment;
    VerletPhysics::Vector2d bend;
    VerletPhysics::Vector2d rightEnd;
    VerletPhysics::Vector2d support;
  };
  struct CaterpillarBand : Display {
    VerletPhysics::Vector2d support;
    VerletPhysics::Vector2d centerPivot;
    // Front-most first.
    std::vector<VerletPhysics::Vector2d> wheels;
    double wheelRadius = 0.0;
  };
  struct RiderPose : Display {
    VerletPhysics::Vector2d elbow;
    VerletPhysics::Vector2d shoulder;
    VerletPhysics::Vector2d ass;
    VerletPhysics::Vector2d knee;
    VerletPhysics::Vector2d foot;
  };
  // A pose in single precision, as the blend returns it.
  struct RiderPosePoints {
    engine::Vector2 elbow, shoulder, ass, knee, foot;
  };
  struct RollCage : Display {
    // Chain order.
    std::vector<VerletPhysics::Vector2d> joints;
  };
  struct TracksLine : Display {
    // Names of the scene objects that outline the track for the presentation.
    std::vector<std::string> joints;
  };

  Frame frame;
  Ski ski;
  CaterpillarBand band;
  RiderPose riderStandingLeft;
  RiderPose riderStandingRight;
  RiderPose riderSeatedRight;
  RiderPose riderSeatedLeft;
  RollCage rollCage;
  TracksLine tracksLine;

  // lean.x 1 gives the left poses, lean.y 1 the standing ones; blended point by point.
  RiderPosePoints LerpedRiderPose(const VerletPhysics::Vector2d& lean) const;

  // Reads a rig asset; throws ZarnothUtils::FormatError naming `what` and the bad member.
  static SnowmobilePhysicsRig FromJson(const nlohmann::ordered_json& object, const char* what);
};
