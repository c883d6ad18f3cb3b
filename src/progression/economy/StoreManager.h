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
};
