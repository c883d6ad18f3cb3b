#pragma once
// The race participant as the missions read it. The race's Player implements it; the trick
// detector and the race modes hand it to the mission manager with every event that carries a
// participant. Positions are scene units; the snapshot's x values are measured from the start
// line, as the race records them.
#include <cstdint>

#include "core/Math.h"

// The contact state and end points of the participant's last physics step.
struct MissionSnapshot {
  bool hasFrontSkiContact = false;
  bool hasRearBandContact = false;
  float frontSkiX = 0;        // snowmobile.frontSki.position.x
  float rearWheelX = 0;       // snowmobile.rearBand.rearWheelPosition.x
  float rearFrontWheelX = 0;  // snowmobile.rearBand.frontWheelPosition.x
};

// The sled's air state (the participant's physics snowmobile). Timers below 0.01 mean touching.
struct MissionSled {
  bool isAirborne = false;
  bool isFrontSkiInAir = false;
  bool isRearBandInAir = false;
  double frontSkiInAirForTime = 0;
  double rearBandInAirForTime = 0;
};

class MissionPlayer {
 public:
  virtual ~MissionPlayer() = default;
  // The rider is a ragdoll after a crash.
  virtual bool isRagdolling() const = 0;
  // Seconds since the participant last started or respawned.
  virtual float timeSinceRespawn() const = 0;
  // The sled's angle in radians (the gyro's); upside down from |angle| >= pi/2.
  virtual float bikeAngle() const = 0;
  // Seconds of race time at the finish crossing.
  virtual float raceTime() const = 0;
  virtual engine::Vector3 rearBandPosition() const = 0;
  virtual engine::Vector3 bikePosition() const = 0;
  virtual engine::Vector3 riderPosition() const = 0;
  virtual MissionSnapshot missionSnapshot() const = 0;
  // False for a participant without sled physics (then missionSled is all false).
  virtual bool hasMissionSled() const = 0;
  virtual MissionSled missionSled() const = 0;
  // The gyro's lean: None 0, Right 1, Left 2 (the lean challenges). None without physics.
  virtual int32_t leaning() const { return 0; }
};

// A participant that reports nothing: standing, upright, never crashed (tests, headless tools).
class NoMissionPlayer : public MissionPlayer {
 public:
  bool isRagdolling() const override { return false; }
  float timeSinceRespawn() const override { return 1000; }
  float bikeAngle() const override { return 0; }
  float raceTime() const override { return 0; }
  engine::Vector3 rearBandPosition() const override { return {}; }
  engine::Vector3 bikePosition() const override { return {}; }
  engine::Vector3 riderPosition() const override { return {}; }
  MissionSnapshot missionSnapshot() const override { return {}; }
  bool hasMissionSled() const override { return false; }
  MissionSled missionSled() const override { return {}; }
  static const NoMissionPlayer& instance() {
    static const NoMissionPlayer none;
    return none;
  }
};
