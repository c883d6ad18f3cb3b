#pragma once
// Least forms of the garage's sled icon and sled choice popup, until the garage screens come.
// `BikeIcon` shows a tier as text ("Tier 3", with the rarity's name when it is not Common).
// `BikeSelectionPopup` shows one tier, the recommended one at first, with buttons to step it
// ("PreviousTierButton", "NextTierButton", tiers 1 to the highest) and "RaceButton", which closes
// the popup and calls back with the tier shown. The rarity choice is not built: asked for, it is
// logged and the rarity stays as given.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "garage/BikePartTypes.h"
#include "ui/framework/Popup.h"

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

class BikeSelectionPopup : public Popup<BikeSelectionPopup> {
 public:
  using RaceCallback = std::function<void(int32_t tier)>;

  BikeIcon* icon = nullptr;
  int32_t shownTier = 1;
  BikePartRarity shownRarity = BikePartRarity::Common;

  void Init(RaceCallback onRace, int32_t recommendedTier, BikePartRarity initialRarity, bool showRarity);
  void OnClickPreviousTier() { ShowTier(shownTier - 1); }
  void OnClickNextTier() { ShowTier(shownTier + 1); }
  void OnClickRace();
  void OnClickBackButton() override { Close(); }

  static void RegisterTemplate();

 private:
  void ShowTier(int32_t tier);
  RaceCallback onRace_;
};
