#pragma once
// Where the nitro pickups of each track lie: "Debug/NitroTrackPlacementList", read from the
// content folder's Race/NitroTrackPlacementList.json and keyed by the level meta's name. The
// pickup itself is the template "Debug/NitroPickup": a trigger on the track that refills part of
// the tank.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"

struct NitroPackage {
  engine::Vector2 nitroPickupPosition;  // from the start line, world units
  float refill = 1;                     // share of a full tank
};

struct NitroPlacement {
  std::string trackName;
  std::vector<NitroPackage> nitroPackages;
};

class NitroTrackPlacementList {
 public:
  std::vector<NitroPlacement> nitroPlacementList;

  // The first placement of that track name (exact match), or null.
  const NitroPlacement* GetNitroPlacementInTrack(std::string_view trackName) const;

  // A missing or unreadable file throws ZarnothUtils::IOError, a malformed one
  // ZarnothUtils::FormatError, each naming the file.
  static NitroTrackPlacementList Load(const std::filesystem::path& file);

  // Registers "Debug/NitroTrackPlacementList" (from contentDir/Race/NitroTrackPlacementList.json,
  // read on first use; a file that cannot be read logs the reason and gives no list) and the
  // pickup template "Debug/NitroPickup".
  static void RegisterResources(const std::filesystem::path& contentDir);
};
