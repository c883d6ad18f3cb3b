#pragma once
// A picture of a sled tier at a rarity: one sprite array per rarity, indexed by tier - 1.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "garage/BikePartTypes.h"

namespace engine {
class Transform;
}  // namespace engine

class BikeIcon : public engine::Component {
 public:
  engine::Image* image = nullptr;
  std::vector<engine::SpriteRef> commonSprites, rareSprites, epicSprites, legendarySprites;
  engine::SpriteRef defaultSprite;
  int32_t tier = 0;
  BikePartRarity rarity = BikePartRarity::Common;

  // Expects a tier of at least 1; beyond the array (or an unknown rarity) the default picture.
  void ApplyIcon(int32_t shownTier, BikePartRarity shownRarity);
  // The interface atlas's picture name of a tier at a rarity ("garage_sled_3_rare").
  static std::string SpriteName(int32_t tier, BikePartRarity rarity);
  // An icon filling parent, its arrays from the interface atlas.
  static BikeIcon* Make(engine::Transform& parent, const std::string& name);
};
