#pragma once
// What the player-data layer asks of the layers above it. Start-up installs it once (src/app);
// see engine/Services.h.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Services.h"
#include "userdata/sections/Equipment.h"

struct UserDataServices : engine::ServicesRecord<UserDataServices> {
    // The alert popup with an OK button and two localised term keys (the UI layer).
    // Optional; empty: the alert is only logged.
    std::function<void(const std::string& headerKey, const std::string& bodyKey)> showAlert;

    // --- the mods section's calls into the mods catalogue (garage) ---
    // The cards a mod needs to reach the level; none when the upgrade table has no such row.
    // Optional; empty: no rows, so no mod is upgraded.
    std::function<std::optional<int32_t>(int32_t level)> modCardsForLevel;
    // Whether the catalogue knows the chest kind. Optional; empty: every stored chest is kept.
    std::function<bool(const std::string& chestId)> isKnownModChest;
    // Marks the onboarding chest received and saves the onboarding section. Optional; empty: nothing.
    std::function<void()> markOnboardingChestReceived;
    // Reports a received item (analytics with its events-log record). Optional; empty: the event
    // "received_item" goes to the analytics sink alone.
    std::function<void(const std::string& itemId, int32_t amount, const std::string& source)> reportReceivedItem;

    // The sled catalogue's work on equipment records (garage layer). Optional; empty: a new sled
    // has no parts, its values stay 0 and stored sleds are not repaired.
    std::function<ZarnNet::Glimra::UserData::Equipment::Bike(int32_t tier)> createBasicBike;
    std::function<void(ZarnNet::Glimra::UserData::Equipment::Bike&)> recalculateBikeStats;
    std::function<void(ZarnNet::Glimra::UserData::Equipment&)> repairFaultyBikeData;

    std::vector<std::string_view> MissingRequired() const { return {}; }
};
