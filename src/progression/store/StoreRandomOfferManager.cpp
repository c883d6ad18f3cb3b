/*
 * Draws random ids from the bike decal, rider gear and colour catalogues and turns them into
 * priced offers that can each be bought once. The reward is not looked up in a table: the offer's
 * key is a fixed prefix plus the item id, and the two key readers cut the prefix off again to get
 * the item back. Writer and readers must therefore keep sharing the one prefix constant. Apart
 * from the fixed block list nothing is kept between calls, and ownership is read from the wallet
 * while drawing.
 */
#include "progression/store/StoreRandomOfferManager.h"

#include <cmath>

#include "core/Log.h"
#include "foundation/util/Collections.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

std::string WithoutPrefix(std::string key) {
  const std::string prefix = StoreRandomOfferManager::generateRewardKey;
  // Each search starts again at the front, so repeated prefixes go too, as does one formed by the
  // text closing up after an erase. A key without the prefix comes back unchanged.
  for (size_t at = key.find(prefix); at != std::string::npos; at = key.find(prefix)) key.erase(at, prefix.size());
  return key;
}

Price Soft(int32_t amount) {
  Price p;
  p.soft = amount;
  return p;
}

}  // namespace

const std::set<std::string>& StoreRandomOfferManager::itemsBlockedFromRandomGeneration() {
  static const std::set<std::string> blocked = [] {
    std::set<std::string> ids;
    for (const char* brand : {"hellracer1", "aurvik", "frostpeak", "zephyra", "velmora", "cyber"})
      for (const char* piece : {"helmet", "goggles", "gloves", "jersey", "pants", "boots"})
        ids.insert(std::string(brand) + "_" + piece + "_decal");
    // This set is listed without goggles, so "unbranded1_goggles_decal" is not blocked. With the 6
    // x 6 ids above, the list holds 41.
    for (const char* piece : {"helmet", "gloves", "jersey", "pants", "boots"})
      ids.insert(std::string("unbranded1_") + piece + "_decal");
    return ids;
  }();
  return blocked;
}

Price StoreRandomOfferManager::GetBikeDecalPrice(const BikePartDecal& decal) {
  switch (decal.type) {
    case BikePartType::Bar:
      return Soft(1275);
    case BikePartType::Seat:
      return Soft(1200);
    case BikePartType::Skis:
      return Soft(1125);
    case BikePartType::Track:
      return Soft(1125);
    case BikePartType::Hood:
      return Soft(1425);
    default:
      return Soft(0);
  }
}

Price StoreRandomOfferManager::GetRiderGearDecalPrice(const RiderGearDecal& decal) {
  switch (decal.type) {
    case RiderGearType::Helmet:
    case RiderGearType::Jersey:
    case RiderGearType::Pants:
      return Soft(3000);
    case RiderGearType::Goggles:
    case RiderGearType::Gloves:
    case RiderGearType::Boots:
      return Soft(1950);
    default:
      return Soft(0);
  }
}

// Tiers outside 1 to 4, zero included, take the top price of 4000.
Price StoreRandomOfferManager::GetColorPrice(const ItemColor& colour) {
  switch (colour.tier) {
    case 1:
      return Soft(1000);
    case 2:
      return Soft(1500);
    case 3:
      return Soft(2300);
    case 4:
      return Soft(3000);
    default:
      return Soft(4000);
  }
}

Price StoreRandomOfferManager::GeneratePrice(const std::string& itemId) {
  // The catalogues are asked in turn and the first that knows the id sets the price, so the order
  // matters only for an id found in more than one.
  if (const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(itemId)) return GetBikeDecalPrice(*decal);
  if (const RiderGearDecal* gear = RiderGears().GetRiderGearDecal(itemId)) return GetRiderGearDecalPrice(*gear);
  if (const ItemColor* colour = ItemColors().GetItemColor(itemId)) return GetColorPrice(*colour);
  engine::Log::Error("Failed to generate price for: " + itemId);
  Price p;
  p.hard = 999;
  return p;
}

std::optional<Reward> StoreRandomOfferManager::GenerateRewardFromString(const std::string& rewardKey) {
  if (rewardKey.empty()) return std::nullopt;
  const std::string id = WithoutPrefix(rewardKey);
  // A key made of nothing but the prefix names no item and gives no reward, just like an empty
  // key.
  if (id.empty()) return std::nullopt;
  Reward reward;
  reward.AddItem(id, 1);
  return reward;
}

std::shared_ptr<const CSVRewardManager::IRewardInfo> StoreRandomOfferManager::GenerateCsvRewardFromString(
    const std::string& rewardKey) {
  if (rewardKey.empty()) return nullptr;
  auto entry = std::make_shared<CSVRewardManager::CSVReward>("Generated_reward");
  entry->AddItem(WithoutPrefix(rewardKey), 1);
  return entry;
}

std::vector<StoreOffer> StoreRandomOfferManager::GenerateRandomOffers() {
  std::vector<std::string> candidates;
  for (const auto& d : BikeUpgrades().allPartDecalsList) candidates.push_back(d->id);
  for (const auto& g : RiderGears().allRiderGearDecalsList)
    if (!g->isPartOfSet) candidates.push_back(g->id);
  for (const auto& c : ItemColors().allColorsList) candidates.push_back(c->id);
  const auto& blocked = itemsBlockedFromRandomGeneration();
  // Blocked ids leave the list before the draw, so they use up none of the 99 tries.
  std::erase_if(candidates, [&](const std::string& id) { return blocked.count(id) != 0; });

  std::vector<StoreOffer> offers;
  if (candidates.empty()) return offers;
  const Wallet& wallet = PlayerData().wallet();
  // A rejected draw still counts as a try. This bounds the loop for a player who owns nearly
  // everything, who may then get fewer than eight offers.
  for (int draw = 0; draw < 99 && offers.size() < 8; ++draw) {
    const std::string id = ZarnothUtils::ListExt::RandomEntry(candidates);
    if (wallet.OwnsItem(id) || id.find("default") != std::string::npos) continue;
    // The tier limit applies to bike decals alone: tier 7 passes, tier 8 is skipped, and gear or
    // colours give a null decal here and go on.
    if (const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal(id); decal && decal->tier > maxDecalBikeTier)
      continue;
    const int32_t i = static_cast<int32_t>(offers.size());
    StoreOffer o;
    o.offerType = OfferType::Regular;
    o.offerTemplate = "1";
    o.price = GeneratePrice(id);
    o.purchaseLimit = 1;
    o.week1 = "all";
    o.day = "all";
    o.rewardKey = std::string(generateRewardKey) + id;
    o.timeOfDay = ZarnothUtils::TimeSpan::FromHours(15);
    o.duration = ZarnothUtils::TimeSpan::FromHours(24);
    o.repeatable = false;
    o.specialBehaviour = OfferSpecialBehaviour::None;
    o.section = "SpecialOffer";
    o.sectionPriority = 999 + i;
    // The first two accepted items become the discounted ones and run 8 hours instead of 24.
    // Fractions are dropped: a bar decal at 1275 gives 892.5 and sells for 892. The price is
    // rebuilt from empty, so only its soft and hard amounts carry over.
    if (i < 2) {
      o.percentageOff = 30;
      const int32_t soft = static_cast<int32_t>(std::trunc(o.price.soft * 0.7));
      const int32_t hard = static_cast<int32_t>(std::trunc(o.price.hard * 0.7));
      o.price = Price();
      o.price.soft = soft;
      o.price.hard = hard;
      o.duration = ZarnothUtils::TimeSpan::FromHours(8);
    }
    offers.push_back(std::move(o));
  }
  return offers;
}
