#include "level/builder/LevelCommons.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"

void RaceCameraBase::FrameStartGate() {
  if (!level || !level->levelData) return;
  const float x = level->levelData->startLinePosition() + 7.0f;
  const float ground = level->levelData->trackData->GetCachedElevation(x);
  // Beside the track, a little above the sleds, looking slightly down across the lanes.
  transform().SetPosition({x, ground + kFramingHeight, kFramingZ});
  transform().SetRotation(engine::Quaternion::Euler(kFramingPitch, 0.0f, 0.0f));
}
