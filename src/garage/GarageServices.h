#pragma once
// What the garage layer asks of the layers above it. Start-up installs it once (src/app); see
// engine/Services.h.
//
// The mods catalogue reads the player's mods section, equipment, wallet, career zone and
// onboarding flag through the entries below, so it works (inertly) before they are wired.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Services.h"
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

    std::vector<std::string_view> MissingRequired() const { return {}; }
};
