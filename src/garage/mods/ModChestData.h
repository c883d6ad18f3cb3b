#pragma once
// A chest kind of the mods catalogue (read from "Mods Upgrade Cost.csv") and the random draw of a
// chest's content. Every draw comes from the shared generator (SharedRandom), in a fixed order,
// so a seeded run opens the same chests again.

#include <array>
#include <cstdint>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/time/DateTime.h"
#include "garage/mods/ModTypes.h"

class ModItem;

// What opening a chest gave: mod coins and cards per mod, in the order the mods were drawn.
struct ModChestContent {
  int32_t modCoins = 0;
  std::vector<std::pair<std::string, int32_t>> mods;

  // Developer text with rich-text colour tags per rarity.
  std::string ToNiceString() const;
};

class ModChestData {
 public:
  std::string ID;
  ZarnothUtils::TimeSpan unlockTime;
  int32_t goldCostToUnlock = 0;
  std::map<int32_t, float> dropRatePerZone;
  std::map<ModRarity, int32_t> contentList;
  std::map<int32_t, int32_t> extraCardsPerZone;
  // The weights of Common, Rare and Legendary, in that order; none until a roll line sets them.
  std::optional<std::array<float, 3>> cardUpgradeChanses;
  int32_t minCoins = 0;
  int32_t maxCoins = 0;

  bool isOnboardingChest() const;

  void AddContent(ModRarity rarity, int32_t amount);
  void SetCardUpgradeChances(float common, float rare, float legendary);
  void AddExtraCardsForZone(int32_t zone, int32_t extras);
  void SetDropRateForZone(int32_t zone, float rate);

  // The zone's own entry, else the greatest listed zone below it, else 0.
  float GetDropChance(int32_t zone) const;
  int32_t GetNumExtraCardsFromZone(int32_t zone) const;

  // One card's rarity from the weights (Common when there are none or the walk runs out).
  ModRarity RollForSingleCardUpgrade() const;
  // Cards per rarity: rare and legendary as listed, each common card and each of the zone's
  // extra cards rolled.
  std::map<ModRarity, int32_t> RollForCardUpgrades(int32_t lastUnlockedZone) const;
  // The whole content for a player whose last unlocked career zone is `lastUnlockedZone`,
  // drawn from `catalogue` (mods in table order).
  ModChestContent RollContent(const std::vector<std::shared_ptr<ModItem>>& catalogue, int32_t lastUnlockedZone) const;
  // The same from the catalogue and the player's zone (GarageServices).
  ModChestContent RollContent() const;

  static int32_t CountPossibleRewardsOfRarity(const std::vector<std::shared_ptr<ModItem>>& list, ModRarity rarity);
};
