#pragma once
// The sled choice before a race that does not use the equipped sled: ten sled images, one per
// tier ("Tier_1" .. "Tier_10"), the chosen one opaque and the others half faded, and "RaceButton".
// The rarity layout adds a list of images per rarity ("Rarity_0" .. "Rarity_3" pick one); its race
// button calls back with tier x 10 + rarity, the tiers-only layout's with the tier.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "garage/BikePartTypes.h"
#include "ui/framework/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class NormalizedButton;

class BikeSelectionPopup : public Popup<BikeSelectionPopup> {
 public:
  using RaceCallback = std::function<void(int32_t value)>;
  static constexpr int32_t kTiers = 10;
  static constexpr int32_t kRarities = 4;

  // The tiers-only layout.
  engine::GameObject* popupBikes = nullptr;
  std::vector<engine::Image*> bikesImages;
  std::vector<engine::Image*> bikeSelectionImages;
  NormalizedButton* raceButton = nullptr;
  engine::Text* raceText = nullptr;
  // The tiers-and-rarities layout: bikeLists[rarity] holds that rarity's images.
  engine::GameObject* popupBikesAndRarity = nullptr;
  std::array<engine::GameObject*, kRarities> bikeLists{};
  std::array<std::vector<engine::Image*>, kRarities> bikeListImages;
  std::vector<engine::Image*> bikeSelectionImagesRarity;
  std::array<engine::GameObject*, kRarities> raritiesSelected{};
  NormalizedButton* raceButtonRarity = nullptr;

  int32_t selectedBikeTier = 1;
  BikePartRarity selectedRarity = BikePartRarity::Common;
  bool showRarity = false;

  void Init(RaceCallback onClickRace, int32_t recommendedBike, BikePartRarity initialRarity, bool withRarity);
  void OnSelectRarity(BikePartRarity rarity);
  void OnSelectBike(int32_t tier);
  void OnClickRace();
  void OnClickBackButton() override;

  // The value the race button passes for the current choice.
  int32_t chosenValue() const;
  static void RegisterTemplate();

 private:
  std::vector<engine::Image*>& imagesInUse();
  std::vector<engine::Image*>& selectionInUse();
  RaceCallback onClickRace_;
  int32_t rarityListInUse_ = 0;
};
