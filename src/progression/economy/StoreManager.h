#pragma once
// The store's questions about item ids: which catalogue an id belongs to and how the player
// sees it named. They read the garage catalogues and keep no state.
#include <string>
#include <vector>

#include "garage/GarageStoreManager.h"
#include "progression/store/StoreCatalogue.h"

// The catalogue, its offers and who may see them are the inherited half (StoreCatalogue.h).
class StoreManager : public StoreCatalogue {
 public:
  using ItemType = GarageItemType;

  // The id trimmed and lower-cased; the first catalogue that holds it decides.
  static ItemType GetItemType(const std::string& itemId);
  // Part, sled decal, rider gear, sled, colour, trail and profile frame ids, in that order.
  static std::vector<std::string> GetAllItemKeys();
  // One of the ids is a sled decal or a rider gear decal.
  static bool RewardContainsDecals(const std::vector<std::string>& itemIds);
  static std::string GetItemNameLocalized(const std::string& itemId);
  static std::string GetItemNameAndPrefixLocalized(const std::string& itemId);

  // --- what offers are worth (every sum in hard currency, decimal arithmetic) ---
  // Dollars per unit: one soft is 0.125 hard, one nitro 0.1, one rewind 10, one dollar 25.
  static const ZarnothUtils::Decimal SoftToDollarConversionRate, HardToDollarConversionRate,
      NitroToDollarConversionRate, RewindToDollarConversionRate;
  static ZarnothUtils::Decimal SoftToHard(const ZarnothUtils::Decimal& soft);
  static ZarnothUtils::Decimal NitroToHard(const ZarnothUtils::Decimal& nitro);
  static ZarnothUtils::Decimal RewindToHard(const ZarnothUtils::Decimal& rewinds);
  static ZarnothUtils::Decimal HardToDollar(const ZarnothUtils::Decimal& hard);
  static ZarnothUtils::Decimal DollarToHard(const ZarnothUtils::Decimal& dollars);
  static ZarnothUtils::Decimal PriceToHard(const Price& price);
  // Through the store price of "medal.0" (50 hard); 0 while the store does not know it.
  static ZarnothUtils::Decimal HardCurrencyToLocalCurrency(const ZarnothUtils::Decimal& hard);
  static ZarnothUtils::Decimal LocalCurrencyToHardCurrency(const ZarnothUtils::Decimal& local);
  static ZarnothUtils::Decimal IapToHard(const std::string& itemId);
  // What the reward would cost bought piece by piece; owned items left out when asked.
  static Price GetPriceValueForReward(const Reward* reward, bool leaveOutOwned);
  static ZarnothUtils::Decimal GetHcValueForReward(const Reward* reward, bool leaveOutOwned);
  // The fraction off (0.3 is 30 percent); 0 for a full value of 0.
  static ZarnothUtils::Decimal GetPercentageOff(const StoreOffer& offer, const ZarnothUtils::Decimal& fullValue);
  // The text with its reward tags ("<money>", "<moneyhard>", "<moneysoft>", "<battlepassboost>",
  // "<boosttime>") filled.
  static std::string LocalizeReward(const std::string& text, const Reward& reward);
  static std::string LocalizeRewardNoIcon(const std::string& text, const Reward& reward);
  static std::string RewardToMoneyString(const Reward& reward);
  static std::string RewardToMoneyStringHardCurrency(const Reward& reward);
  static std::string RewardToMoneyStringSoftCurrency(const Reward& reward);
  static std::string RewardToMoneyStringNoIconAdjusted(const Reward& reward);
  static std::string GetStoreTitle(const StoreOffer& offer);
  // A developer readout: each currency and item with its hard value, then the total.
  static std::string GetDebugHcValueStringForReward(const Reward& reward);
};
