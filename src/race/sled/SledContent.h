#pragma once
// The sled's designer data, read from the content folder's Player/ assets: the rig, the front
// end's settings (attribute map, weakest and strongest records), the track materials and the
// landing bonus curves.
#include <filesystem>

#include "race/sled/PlayerPhysics.h"
#include "race/sled/SnowmobilePhysicsRig.h"
#include "race/sled/SpeedBoostSettings.h"
#include "race/sled/TrackMaterials.h"

struct SledContent {
  SnowmobilePhysicsRig rig;
  PlayerPhysicsSettings playerPhysicsSettings;
  TrackMaterials trackMaterials;
  SpeedBoostSettings speedBoost;

  // playerDir holds "SnowmobilePhysicsRig.json", "PlayerPhysicsSettings.json",
  // "TrackMaterials.json" and "SpeedBoostSettings.json". A missing or unreadable file throws
  // ZarnothUtils::IOError, a malformed one ZarnothUtils::FormatError, each naming the file.
  static SledContent Load(const std::filesystem::path& playerDir);
};
