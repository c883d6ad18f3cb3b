/*
 * Holds what the riders share: Init stores the participant and level, the height helpers read the
 * ground, and CommonStart settles the steps on which a rider has no choice.
 */
#include "race/ai/PlayerAI.h"

#include <cmath>
#include <numbers>

#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"

void PlayerAI::Init(AIPlayer* participant, const Level* raceLevel) {
  player = participant;
  level = raceLevel;
  OnInit();
}

// Reads level without a null check, so a rider calls it after CommonStart has returned false.
float PlayerAI::CachedElevation(float x) const { return level->GetCachedElevation(x); }

double PlayerAI::GroundHeight(double x) const {
  // The cache works in scene units, so x is converted on the way in and the height on the way out.
  const float metres = static_cast<float>(x * SledTrack::verlet2Meters);
  return static_cast<double>(level->GetCachedElevation(metres)) * SledTrack::meters2Verlet;
}

bool PlayerAI::IsStartGateOpen() const { return !level || !level->startingLine || level->startingLine->isOpen(); }

bool PlayerAI::CommonStart(PhysicsInput& input) const {
  input = PhysicsInput{};
  const PlayerPhysics* physics = player ? player->aiPhysics() : nullptr;
  if (!physics || !physics->snowmobile || !level) return true;
  if (player->hasCrossedFinishLine() || physics->snowmobile->isCrashing) return true;
  if (!IsStartGateOpen()) {
    input.leanRight = true;
    return true;
  }
  return false;
}

double PlayerAI::Pitch(const Snowmobile& sled) {
  const VerletPhysics::Vector2d d = sled.frontSki->position() - sled.rearBand->position();
  return std::atan2(d.y, d.x) * (180.0 / std::numbers::pi);
}
