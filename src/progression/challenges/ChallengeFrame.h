#pragma once
// What the track challenges read of the race each frame: the participant's state and the few
// track facts the kinds test against, gathered once before trick detection (ReadChallengeFrame).
// The kinds read nothing else of the participant or the level, so tests feed frames directly.
#include <cstdint>

#include "level/TrackMaterial.h"

class Level;
class MissionPlayer;

struct ChallengeFrame {
  float deltaTime = 0;  // the rendered frame's duration
  bool hasLevel = false;

  // The participant.
  bool isRagdolling = false;
  float timeSinceRespawn = 0;
  float bikeAngle = 0;  // radians
  int32_t leaning = 0;  // the gyro's lean: None 0, Right 1, Left 2
  bool isAirborne = false;
  double frontSkiInAirForTime = 0, rearBandInAirForTime = 0;
  bool hasFrontSkiContact = false, hasRearBandContact = false;
  float rearBandSceneX = 0;  // the rear band's rear wheel
  float bikeSceneX = 0;      // the sled

  // The track: the start line's x, one lap's length and the number of laps.
  float startLineX = 0;
  float lapLength = 0;
  int32_t laps = 1;
  // The material under each contact point (the ski; the middle of the band's two wheels) and
  // the ramp share of the mix there.
  TrackMaterial skiMaterial = TrackMaterial::Packed, bandMaterial = TrackMaterial::Packed;
  float skiRamp = 0, bandRamp = 0;
};

// The frame of a participant on a level.
ChallengeFrame ReadChallengeFrame(const MissionPlayer& player, const Level& level, float deltaTime);
// The participant's race time (what the finish-time kind measures).
float ChallengeRaceTime(const MissionPlayer& player);
