#pragma once
// Stand-in until the garage screens come.
// The garage's sled icon: a tier as text ("Tier 3", with the rarity's name when it is not Common).
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "garage/BikePartTypes.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class BikeIcon : public engine::Component {
 public:
  engine::Text* label = nullptr;
  int32_t tier = 0;
  BikePartRarity rarity = BikePartRarity::Common;

  void ApplyIcon(int32_t shownTier, BikePartRarity shownRarity);
  static std::string TextOf(int32_t tier, BikePartRarity rarity);
  // An icon under parent: a centred label filling it.
  static BikeIcon* Make(engine::Transform& parent, const std::string& name);
};
