#pragma once
// The shipped sled data and small worlds for the sled tests.
#include <memory>
#include <string>

#include "race/sled/SledContent.h"
#include "race/sled/Snowmobile.h"

namespace sledtest {

inline const SledContent& Content() {
  static const SledContent content = SledContent::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player");
  return content;
}

inline std::shared_ptr<VerletPhysics::CollisionHeightMap> Flat(double length = 400) {
  auto samples = std::make_shared<std::vector<float>>(static_cast<size_t>(length / 0.461574) + 2, 0.0f);
  return std::make_shared<VerletPhysics::CollisionHeightMap>(samples, VerletPhysics::Vector2d(0.461574, 1));
}

// A sled of the shipped rig with the weakest settings, settled on flat ground at x 20.
inline std::unique_ptr<Snowmobile> SettledSled(bool rollCage = false) {
  auto sled = std::make_unique<Snowmobile>(VerletPhysics::Vector2d(20, 0), Flat(), Content().rig, rollCage);
  sled->SetPhysicsSettings(Content().playerPhysicsSettings.minSnowmobilePhysicsSettings);
  sled->forcesEnabled = false;
  for (int i = 0; i < 240; ++i) sled->UpdatePhysics(1.0 / 60);
  sled->forcesEnabled = true;
  return sled;
}

}  // namespace sledtest
