#pragma once
// What the garage layer asks of the layers above it. Start-up installs it once (src/app); see
// core/Services.h. The wallet, the settings, the remote settings, the player's mods section,
// career zone and onboarding flag live above the catalogues; the saved equipment is answered
// through EquipmentTools::FillGarageServices. Until they are wired every entry has an inert
// default.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "foundation/time/DateTime.h"
#include "garage/mods/ModChestInstance.h"
#include "garage/mods/ModItem.h"

struct GarageServices : engine::ServicesRecord<GarageServices> {
  // --- the player's mods section ---
  // A mod's level (0: not owned). Optional; empty: every mod is at level 0.
  std::function<int32_t(const std::string& modId)> modLevel;
  // Cards of a mod earned so far. Optional; empty: 0.
  std::function<int32_t(const std::string& modId)> modCardCount;
  // Adds cards (the section raises a level-0 mod to 1 when the cards reach level 1, and saves).
  // Optional; empty: the cards are dropped.
  std::function<void(const std::string& modId, int32_t amount, const std::string& source)> earnModCards;
  // Raises the level by one when the cards allow it; does not save. Optional; empty: refused.
  std::function<bool(const std::string& modId)> upgradeMod;
  // The four chest slots; nullptr while the section has not loaded. Optional; empty: not loaded.
  std::function<ModChestSlots*()> modChestSlots;
  // The time from which a rewarded advert may open a chest again. Optional; empty: zero.
  std::function<ZarnothUtils::DateTime()> timeAtLastViewAdToUnlockChest;
  // Saves the mods section. Optional; empty: nothing is written.
  std::function<void()> saveMods;
  // The developer reset of the mods section and of the onboarding section's mods record;
  // saves nothing. Optional; empty: nothing is cleared.
  std::function<void()> debugClearModProgress;

  // --- other player data ---
  // The player's last unlocked career zone. Optional; empty: zone 1.
  std::function<int32_t()> lastUnlockedZone;
  // Whether the onboarding chest was received. Optional; empty: true (chests follow the tables).
  std::function<bool()> haveReceivedOnboardingChest;
  // Marks the onboarding chest received and saves the onboarding section. Optional; empty: nothing.
  std::function<void()> markOnboardingChestReceived;
  // Credits mod coins (the wallet). Optional; empty: the coins are dropped.
  std::function<void(int32_t amount, const std::string& source, const std::string& raceId)> earnModCoins;
  // The saved equipment's mods. Optional; empty: no mods fitted.
  std::function<EquippedMods()> equippedMods;
  // Writes the mods into the saved equipment and saves it. Optional; empty: nothing is written.
  std::function<void(const EquippedMods&)> saveEquippedMods;

  // --- the layers above ---
  // The server time, none while unknown. Optional; empty: the foundation's server clock.
  std::function<std::optional<ZarnothUtils::DateTime>()> serverTime;
  // The mod's stat text on the current sled (race's mods framework). Optional; empty: "".
  std::function<std::string(const std::string& modId, int32_t level)> sledPowerBoostString;
  // Refreshes the mod visuals of the sled in the menu scene. Optional; empty: no menu scene.
  std::function<void(const EquippedMods&)> updateAllSledModVisuals;

  // --- the garage catalogues ---
  // Whether the player's wallet owns the item (count at least 1) (wallet).
  // Optional; empty: nothing is owned.
  std::function<bool(const std::string& itemId)> ownsItem;
  // Earns `count` of the item with the source, analytics report on, no race id (wallet).
  // Optional; empty: the grant is logged as a warning and dropped.
  std::function<void(const std::string& itemId, int count, const std::string& source)> earnItems;
  // Grants a reward holding one item (wallet's EarnReward). Optional; empty: as earnItems.
  std::function<void(const std::string& itemId, const std::string& source)> earnReward;
  // Saves the wallet (wallet). Optional; empty: nothing is saved.
  std::function<void()> saveWallet;
  // Starts a wallet synchronisation without callbacks (wallet). Optional; empty: none.
  std::function<void()> synchronizeWallet;

  // Whether the soft and hard currencies never moved: earned, bought and spent all 0 (wallet).
  // Optional; empty: they moved, so the start-up gift is not given.
  std::function<bool()> currenciesNeverMoved;
  // Earns a currency ("soft", "hard", "rewind" or "nitro") with the source, no race id (wallet).
  // Optional; empty: the amount is logged as a warning and dropped.
  std::function<void(const std::string& currency, int64_t amount, const std::string& source)> earnCurrency;
  // Every store item key the wallet holds at least one of (wallet). Optional; empty: none.
  std::function<std::vector<std::string>()> ownedItemKeys;

  // Whether the saved equipment's current sled holds a decal override for the part id
  // (equipment section). Optional; empty: no overrides.
  std::function<bool(const std::string& partId)> currentBikeHasDecalOverride;
  // The part id fitted in a slot (part type as its number) of the saved equipment's sled of the
  // tier (equipment section). Optional; empty: nothing is fitted.
  std::function<std::string(int tier, int partType)> equippedPartId;
  // Whether the item is in the saved equipment's looked-at list (equipment section).
  // Optional; empty: nothing was looked at.
  std::function<bool(const std::string& itemId)> isLookedAt;
  // Adds the item to the looked-at list (equipment section). Optional; empty: nothing.
  std::function<void(const std::string& itemId)> addLookedAt;
  // Saves the equipment section. Optional; empty: nothing.
  std::function<void()> saveEquipment;

  // The remote switch "economy_alt_bike_upgrade_costs" (remote settings).
  // Optional; empty: off (the baseline cost table).
  std::function<bool()> alternativeBikeUpgradeCosts;
  // The remote settings are up to date, every save section and the settings section are
  // loaded (start-up and player data). Optional; empty: never, so the cost table never switches.
  std::function<bool()> costSwitchReady;
  // Saves the settings section after a cost-table switch (player data). Optional; empty: nothing.
  std::function<void()> saveSettings;

  // --- the pro pass (the store section's subscription, the purchase layer's) ---
  // The player holds a pro pass whose paid period runs at the server time. Holders own the
  // purchasable colours and garage trails and see nothing as new. Optional; empty: no pass.
  std::function<bool()> proPassActive;
  // The held pass's factor on sled and part upgrade prices. Optional; empty: 1 (no discount).
  std::function<float()> proPassUpgradePriceMultiplier;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
