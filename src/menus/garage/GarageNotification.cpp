/*
 * Picks the next affordable part upgrade for the store section and switches the dot for mod
 * upgrades. The two answers are independent: parts never light the dot here. UpdateDot records
 * first, so the record is kept up to date even when no dot object is attached.
 */
#include "menus/garage/GarageNotification.h"

#include "core/GameObject.h"
#include "garage/BikePartTypes.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/GarageMenu.h"
#include "ui/framework/Menu.h"
#include "userdata/MyUserData.h"
#include "userdata/Reward.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/StoreInfo.h"

std::optional<std::string> GarageNotification::currentAffordableBikePart() {
  auto& equipment = PlayerData().equipment;
  if (!equipment.isLoaded) return std::nullopt;
  const auto& sled = equipment.data.currentBike();
  for (BikePartType type : {BikePartType::Engine, BikePartType::Track}) {
    const BikePart* part = BikeTools::GetPart(sled, type);
    // Stopping at the top rarity here keeps the +1 below within the rarity range. A skipped engine
    // still lets the track be tried.
    if (!part || part->rarity >= BikePartRarityTools::maxRarity || part->tier > kHighestMarkedTier) continue;
    const auto nextRarity = static_cast<BikePartRarity>(static_cast<int32_t>(part->rarity) + 1);
    const BikePart* next = BikeUpgrades().GetBikePart(type, part->tier, nextRarity);
    if (!next || PlayerData().wallet().OwnsItem(next->id)) continue;
    const BikeUpgradeCost cost = UpgradeCosts().GetCost(part->tier, type, nextRarity, true);
    // Only the soft cost counts, with hard set to 0. If both parts are affordable, the engine is
    // returned.
    if (PlayerData().wallet().CanAfford(Price(cost.soft, 0))) return next->id;
  }
  return std::nullopt;
}

void GarageNotification::RecordAffordableBikePart() {
  const auto part = currentAffordableBikePart();
  auto& store = PlayerData().storeInfo;
  // When nothing is affordable the old id stays, so the same part becoming affordable again does
  // not count as new.
  if (!part || !store.isLoaded || store.data.currentAffordableBikePart == *part) return;
  store.data.currentAffordableBikePart = *part;
  store.data.didViewAffordableBikePart = false;
  store.Save();
}

bool GarageNotification::DotWanted() {
  return ModItems().CanUpgradeAnyMod() && !dynamic_cast<const GarageMenu*>(Menu<>::current());
}

void GarageNotification::UpdateDot() {
  RecordAffordableBikePart();
  if (dot) dot->SetActive(DotWanted());
}

bool GarageNotification::dotShown() const { return dot && dot->activeSelf(); }
