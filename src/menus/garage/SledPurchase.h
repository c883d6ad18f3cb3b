#pragma once
// Buying and equipping a whole sled, shared by the sled list and the sled garage's purchase
// widget: the tier's prices with the pro-pass discount, the rule that only the tier above an
// owned one can be bought, and the rule that no sled is equipped during a race (other than the
// level editor's publish mode).
#include <cstdint>
#include <string>

#include "userdata/Reward.h"

class CurrencyButton;

struct SledPrices {
  int32_t tier = 0;
  Price soft, hard;        // what the player pays
  Price oldSoft, oldHard;  // the undiscounted prices
  bool discount = false;   // shown only for a pass multiplier other than 1
  float multiplier = 1;
  bool previousOwned = false;  // the tier below is owned: the tier can be bought
  int32_t previousTier = 0;

  // "none" or the discount label ("-50%").
  std::string discountText() const;
};

SledPrices SledPricesFor(int32_t tier);
// The prices on the two price buttons, with the old prices and labels when discounted.
void ShowSledPrices(const SledPrices& prices, CurrencyButton* softButton, CurrencyButton* hardButton);

enum class SledBuyResult { NotBuyable, CantAfford, Bought };
// Pays for the tier's sled ("garage") and grants its starting parts; the wallet is saved. The
// caller shows the refusal its screen wants and equips.
SledBuyResult BuySled(int32_t tier, const Price& price);

// A race mode runs that is not the level editor's publish mode.
bool SledEquipBlockedByRace();
// Makes the tier the equipped sled and saves the section; false (nothing changed) when the tier
// is not owned or a race blocks it (the "CantEquip" popup is shown then).
bool EquipSled(int32_t tier);
