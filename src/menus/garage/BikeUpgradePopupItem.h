#pragma once
// The upgrade panel's part card: the part's rarity and its stat rows against the part of the
// same type fitted on the sled.
#include <array>

#include "core/Component.h"
#include "garage/BikePart.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine
class InventoryBikePartStat;

class BikeUpgradePopupItem : public engine::Component {
 public:
  engine::Image* corner = nullptr;
  engine::Image* frame = nullptr;
  engine::Text* rarityLabel = nullptr;
  // Indexed by BikePartStat.
  std::array<InventoryBikePartStat*, 5> stats{};

  void Init(const ZarnNet::Glimra::UserData::Equipment::Bike& sled, const BikePart& part);
  // A stat row stays only when the part has that stat.
  void SetupStat(BikePartStat stat, const BikePart& part, const BikePart* fitted, bool showStats, bool showDifference);

  // A card "BikeUpgradePopupItem" under parent.
  static BikeUpgradePopupItem* Make(engine::Transform& parent);
};
