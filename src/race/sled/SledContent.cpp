/*
 * Reads the sled's four JSON files from one folder, each parsed and then checked by its own type's
 * reader; the first failure throws, so a caller gets a complete record or none.
 */
#include "race/sled/SledContent.h"

#include <nlohmann/json.hpp>

#include "foundation/json/ContentJson.h"

SledContent SledContent::Load(const std::filesystem::path& dir) {
  SledContent c;
  // The path strings are kept as locals because the readers take them as plain pointers for their
  // error texts.
  const std::string rig = (dir / "SnowmobilePhysicsRig.json").string();
  const std::string settings = (dir / "PlayerPhysicsSettings.json").string();
  const std::string materials = (dir / "TrackMaterials.json").string();
  const std::string boost = (dir / "SpeedBoostSettings.json").string();
  c.rig = SnowmobilePhysicsRig::FromJson(ZarnothUtils::ReadContentOrderedJson(rig), rig.c_str());
  c.playerPhysicsSettings =
      PlayerPhysicsSettings::FromJson(ZarnothUtils::ReadContentOrderedJson(settings), settings.c_str());
  c.trackMaterials = TrackMaterials::FromJson(ZarnothUtils::ReadContentOrderedJson(materials), materials.c_str());
  c.speedBoost = SpeedBoostSettings::FromJson(ZarnothUtils::ReadContentOrderedJson(boost), boost.c_str());
  return c;
}
