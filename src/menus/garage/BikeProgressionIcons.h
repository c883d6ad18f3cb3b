#pragma once
// Part pictures tinted by rarity, and the strip of four of them (one per rarity) with separators
// that point from the current rarity to the next.
#include <array>
#include <cstdint>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Graphic.h"
#include "garage/BikePartTypes.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class Transform;
}  // namespace engine

// The rarity's colour (the rarity colour scheme's text colour).
engine::Color GarageRarityColor(BikePartRarity rarity);

class BikePartIcon : public engine::Component {
 public:
  engine::Image* image = nullptr;
  engine::Image* part = nullptr;
  engine::CanvasGroup* group = nullptr;
  // Indexed by BikePartType.
  std::array<engine::SpriteRef, 7> parts{};

  void ApplyIcon(BikePartRarity rarity, BikePartType type);
  // The interface atlas's picture of a part type ("garage_part_engine").
  static std::string PartSpriteName(BikePartType type);
  // An icon filling parent, its part pictures from the interface atlas.
  static BikePartIcon* Make(engine::Transform& parent, const std::string& name);
};

class BikeProgressionIcons : public engine::Component {
 public:
  BikePartIcon* common = nullptr;
  BikePartIcon* rare = nullptr;
  BikePartIcon* epic = nullptr;
  BikePartIcon* legendary = nullptr;
  std::array<engine::Handle<engine::GameObject>, 3> pointSeparators{};
  std::array<engine::Animator*, 3> arrowAnimators{};
  std::array<engine::Handle<engine::GameObject>, 3> arrowSeparators{};
  float currentPartColor = 1.0f;
  float nextPartColor = 0.6f;
  float pastPartColor = 0.35f;
  float scaleCurrentAndNext = 1.15f;
  bool isDelivering = false;
  bool isInit = false;

  void SetIcons(BikePartRarity rarity, bool delivering, BikePartType type);
  float GetColorForPart(int32_t currentRarity, int32_t compareRarity) const;
  float GetScaleForPart(int32_t currentRarity, int32_t compareRarity) const;

  static BikeProgressionIcons* Make(engine::Transform& parent);

 protected:
  void Update() override;
};
