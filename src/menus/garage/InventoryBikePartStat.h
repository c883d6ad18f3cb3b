#pragma once
// One stat of a part against the fitted part of its type: the fitted value and, when the part
// is better, the gain.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "garage/BikePart.h"
#include "garage/BikePartTypes.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class InventoryBikePartStat : public engine::Component {
 public:
  engine::Handle<engine::GameObject> background, backgroundNoDiff;
  engine::Text* valueLabel = nullptr;
  engine::Text* differenceLabel = nullptr;
  engine::Image* icon = nullptr;

  // Weight shows 410 minus the fitted weight; its gain is a heavier part, signed "-".
  void Setup(BikePartStat stat, const BikePart* current, const BikePart* equipped, bool showStats, bool showDifference);

  static InventoryBikePartStat* Make(engine::Transform& parent, BikePartStat stat, float y);
};

// A part's value of a stat (weight included).
int32_t PartStatValue(const BikePart& part, BikePartStat stat);
