#include "progression/challenges/ChallengeFrame.h"

#include "level/builder/Level.h"
#include "progression/missions/MissionPlayer.h"

ChallengeFrame ReadChallengeFrame(const MissionPlayer& player, const Level& level, float deltaTime) {
  ChallengeFrame f;
  f.deltaTime = deltaTime;
  f.isRagdolling = player.isRagdolling();
  f.timeSinceRespawn = player.timeSinceRespawn();
  f.bikeAngle = player.bikeAngle();
  f.leaning = player.leaning();
  const MissionSled sled = player.missionSled();
  f.isAirborne = sled.isAirborne;
  f.frontSkiInAirForTime = sled.frontSkiInAirForTime;
  f.rearBandInAirForTime = sled.rearBandInAirForTime;
  const MissionSnapshot s = player.missionSnapshot();
  f.hasFrontSkiContact = s.hasFrontSkiContact;
  f.hasRearBandContact = s.hasRearBandContact;
  f.rearBandSceneX = player.rearBandPosition().x;
  f.bikeSceneX = player.bikePosition().x;
  const TrackData* track = level.levelData ? level.levelData->trackData.get() : nullptr;
  if (!track) return f;
  f.hasLevel = true;
  f.startLineX = level.levelData->startLinePosition();
  f.lapLength = track->lapLength();
  f.laps = track->laps;
  // The snapshot's x values are measured from the start line.
  const float skiX = f.startLineX + s.frontSkiX;
  const float bandX = f.startLineX + (s.rearWheelX + s.rearFrontWheelX) * 0.5f;
  f.skiMaterial = track->GetMaterial(skiX);
  f.bandMaterial = track->GetMaterial(bandX);
  f.skiRamp = level.GetTrackMaterialProportions(skiX).ramp01();
  f.bandRamp = level.GetTrackMaterialProportions(bandX).ramp01();
  return f;
}

float ChallengeRaceTime(const MissionPlayer& player) { return player.raceTime(); }
