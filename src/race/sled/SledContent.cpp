#include "race/sled/SledContent.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/util/Errors.h"

namespace {

nlohmann::ordered_json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ZarnothUtils::IOError("Cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return nlohmann::ordered_json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    throw ZarnothUtils::FormatError(path.string() + ": " + e.what());
  }
}

}  // namespace

SledContent SledContent::Load(const std::filesystem::path& dir) {
  SledContent c;
  const std::string rig = (dir / "SnowmobilePhysicsRig.json").string();
  const std::string settings = (dir / "PlayerPhysicsSettings.json").string();
  const std::string materials = (dir / "TrackMaterials.json").string();
  const std::string boost = (dir / "SpeedBoostSettings.json").string();
  c.rig = SnowmobilePhysicsRig::FromJson(ReadJson(rig), rig.c_str());
  c.playerPhysicsSettings = PlayerPhysicsSettings::FromJson(ReadJson(settings), settings.c_str());
  c.trackMaterials = TrackMaterials::FromJson(ReadJson(materials), materials.c_str());
  c.speedBoost = SpeedBoostSettings::FromJson(ReadJson(boost), boost.c_str());
  return c;
}
