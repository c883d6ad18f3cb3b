#pragma once
// The upgrade panel's rarity strip: a fill up to the fitted rarity, a marker on it and one icon
// per rarity, the ones above the fitted rarity drawn as not yet upgraded.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "garage/BikePartTypes.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class GarageSledUpgradeProgressWidget : public engine::Component {
 public:
  struct UpgradeTier {
    engine::RectTransform* position = nullptr;
    engine::Image* icon = nullptr;
    float fillAmount = 0;
  };
  struct BikePartIcon {
    BikePartType partType = BikePartType::Bar;
    engine::SpriteRef sprite;
  };
  engine::Image* imageFill = nullptr;
  engine::Image* currentTier = nullptr;
  engine::Image* currentTierIcon = nullptr;
  engine::Color progressColor = engine::Color::white();
  engine::Color completedColor = engine::Color::white();
  // One per rarity, Common first.
  std::array<UpgradeTier, 4> upgradeTiers{};
  std::vector<BikePartIcon> partIcons;
  engine::SpriteRef unupgradedIcon;
  // Taken from the first tier's icon when the widget is made.
  engine::Color unupgradedColor = engine::Color::white();

  // sledTier is not used.
  void SetUpgradeTier(int32_t sledTier, BikePartRarity rarity, BikePartType partType);
  // The fill of a tier entry at or above which the completed colour is used.
  static constexpr float kCompletedFill = 0.9f;

  // The strip under parent (fills 0, 1/3, 2/3, 1; the garage sprites' part pictures).
  static GarageSledUpgradeProgressWidget* Make(engine::Transform& parent);

 protected:
  void Awake() override;
};
