#pragma once
// The participant's state between two steps, grouped by what reads it: its race input, its
// sled's crash, brake, ground and landing-boost state, its laps and clock, and its looks. Each
// record is plain data; the participant's steps fill them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Math.h"
#include "foundation/replay/ReplayEvents.h"

// What the participant took of the race's input in its last step.
struct PlayerInputState {
  // Nitro burns in this step: set by the physics front end, or by the replay driver of a ghost.
  bool isBurningNitro = false;
  // The nitro state the recording and the replay driver keep (time stamp and burning flag).
  NitroEvent nitroSnapshot;
};

// The sled's state as the fixed step left it.
struct PlayerPhysicsState {
  // Sled-frame velocity of the last snapshot.
  engine::Vector2 oldVelocity;
  // Crash and respawn; isRagdolling is also read as isCrashing.
  bool isRagdolling = false;
  float timeSinceCrash = 0, timeSinceRespawn = 0;
  bool canRespawnAfterCrash = true;
  // The no-oxygen routine runs.
  bool tooHighCrashRunning = false;
  // The rear brake amount of the settled physics.
  double rearBrakeAmount = 0;
  // The track's materials under the band and skis, for the enter and leave events.
  bool isBandOnRamp = false, isBandOnIce = false, isSkisOnWater = false, isSkisOnPowder = false;
  // A landing speed boost runs.
  bool isSpeedboosting = false;
  // The landing bonus of the previous step, the contacts and their impact speeds, and the time
  // until the next speed-boost text.
  float landingBonusAmount = 0;
  bool hasContactRear = false, hasContactFront = false;
  float impactSpeedRear = 0, impactSpeedFront = 0;
  float speedBoostCooldown = 0;
};

// Laps and the race time, measured on the race clock.
struct PlayerLaps {
  float raceTime = 0;
  // -1 before the start line is crossed.
  int32_t numCompletedLaps = -1;
  std::vector<float> lapTimes;
  bool hasCrossedFinishLine = false;
  // The distance of the snapshot before the current one (scene units from the start line).
  float distanceTraveledLastTick = 0;
};

// What the participant's looks keep beyond their components.
struct PlayerLooksState {
  // The animation controller's booleans that template parts set (the crash detection's
  // "IsCrashing"); the first graphics draw no animation from them.
  std::map<std::string, bool> animatorBools;
  // The contacts the sled's effects last saw, so a landing bursts once.
  bool effectsFrontContact = true, effectsRearContact = true;
};
