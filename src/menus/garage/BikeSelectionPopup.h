#pragma once
// Stand-in until the garage screens come.
// The garage's sled choice popup: one tier shown, the recommended one at first, with buttons to
// step it ("PreviousTierButton", "NextTierButton", tiers 1 to the highest) and "RaceButton",
// which closes the popup and calls back with the tier shown. The rarity choice is not built:
// asked for, it is logged and the rarity stays as given.
#include <cstdint>
#include <functional>

#include "garage/BikePartTypes.h"
#include "menus/garage/BikeIcon.h"
#include "ui/framework/Popup.h"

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
