#pragma once
// What the garage catalogues say about a reward's items: the soft currency paid instead of an
// item the player already holds, and the title a store offer or level reward shows.
#include <cstdint>
#include <string>

#include "userdata/Reward.h"

class GarageRewards {
 public:
  // By the item's catalogue: rider gear by brand tier 1-4 90, 95, 100, 100; a sled decal by
  // brand tier 0-4 50, 50, 60, 70, 80; a colour of tier 1-4 100; any other tier 10. Other
  // item types and ids no catalogue holds: 0.
  static int32_t GetSoftCurrencyForDuplicate(const std::string& itemId);

  // The items walked in order (ids trimmed); `numPossibleItems` 1 names a single item. No
  // title from the items falls back to the translation of `nameLocKey`; a sled part's rarity
  // placeholders are filled in.
  static std::string GetStoreTitle(const Reward& reward, const std::string& nameLocKey, int32_t numPossibleItems);
};
