/*
 * Answers a participant's questions about the track by passing them to a built level and its data.
 * The adapter holds a reference, so the level must outlive it. The line positions and the lap
 * count read levelData unchecked, so it must be set before they are asked.
 */
#include "race/participant/RaceTrack.h"

#include "level/builder/Level.h"

LevelRaceTrack::LevelRaceTrack(Level& level) : level_(level), sled_(level) {}

float LevelRaceTrack::startLinePosition() const { return level_.levelData->startLinePosition(); }
float LevelRaceTrack::finishLinePosition() const { return level_.levelData->finishLinePosition(); }
float LevelRaceTrack::GetNextLapLinePositionX(int completedLaps) const {
  return level_.GetNextLapLinePositionX(completedLaps);
}
float LevelRaceTrack::GetPreviousLapLinePositionX(int completedLaps) const {
  return level_.GetPreviousLapLinePositionX(completedLaps);
}
float LevelRaceTrack::GetCachedElevation(float x) const { return level_.GetCachedElevation(x); }
float LevelRaceTrack::FindGoodRespawnPosition(float x, float& safetyMargin) const {
  return level_.FindGoodRespawnPosition(x, safetyMargin);
}
engine::Vector2 LevelRaceTrack::GetNormal(float x) const {
  const level::Vec2 n = level_.GetNormal(x);
  return {n.x, n.y};
}
int LevelRaceTrack::targetSnowmobileTier() const {
  // Without level data or its meta the tier is 1, the same as the base class's default.
  return level_.levelData && level_.levelData->meta ? level_.levelData->meta->targetSnowmobileTier : 1;
}
int LevelRaceTrack::laps() const { return level_.levelData->trackData->laps; }
