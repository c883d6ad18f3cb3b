#pragma once
// What the garage layer asks of the layers above it. Start-up installs it once (src/app); see
// engine/Services.h. The wallet, the equipment record, the settings and the remote settings live
// above the catalogues; until they are wired every entry has an inert default.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Services.h"

struct GarageServices : engine::ServicesRecord<GarageServices> {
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

    std::vector<std::string_view> MissingRequired() const { return {}; }
};
