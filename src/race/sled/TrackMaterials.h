#pragma once
// Ground behaviour per track material (Packed, Powder, Ice, Ramp, Water) and its blend by the
// mix of materials under the ski or the band.
#include <array>

#include <nlohmann/json_fwd.hpp>

#include "level/TrackMaterial.h"
#include "race/sled/TrackMaterialSettings.h"

class TrackMaterials {
 public:
  static constexpr int kMaterialCount = 5;
  std::array<TrackMaterialSettings, kMaterialCount> physicsSettings;

  // blend = sum of entry i * (share i / 255); the name of blend is untouched.
  void GetMaterialBlend(const TrackMaterialProportions& proportions, TrackMaterialSettings& blend) const;

  // Reads the asset: "physicsSettings", five entries in material order, each with a name and
  // six finite numbers; anything else throws ZarnothUtils::FormatError naming what is wrong.
  static TrackMaterials FromJson(const nlohmann::ordered_json& object, const char* what);
};
