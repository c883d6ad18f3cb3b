#pragma once
// Offers the store makes of its own: one sled decal, rider gear decal or colour for soft
// currency, with the reward key "generate_reward_<id>". Holds their prices (the colour tiers also
// value rewards), the two readers of generated keys and the generator of up to eight offers.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "progression/economy/CSVRewardManager.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

class BikePartDecal;
class ItemColor;
class RiderGearDecal;

class StoreRandomOfferManager {
 public:
  static constexpr const char* generateRewardKey = "generate_reward_";
  static constexpr int32_t maxDecalBikeTier = 7;
  // The branded rider gear sets' pieces, never offered on their own.
  static const std::set<std::string>& itemsBlockedFromRandomGeneration();

  static Price GetBikeDecalPrice(const BikePartDecal& decal);
  static Price GetRiderGearDecalPrice(const RiderGearDecal& decal);
  static Price GetColorPrice(const ItemColor& colour);
  // The soft price of a decal or colour; 999 hard currency (logged) for any other id.
  static Price GeneratePrice(const std::string& itemId);

  static std::optional<Reward> GenerateRewardFromString(const std::string& rewardKey);
  static std::shared_ptr<const CSVRewardManager::IRewardInfo> GenerateCsvRewardFromString(const std::string& rewardKey);
  // Up to eight offers of items the player does not own, drawn at random (at most 99 draws).
  static std::vector<StoreOffer> GenerateRandomOffers();
};
