#pragma once
// What the player-data layer asks of the layers above it. Start-up installs it once (src/app);
// see engine/Services.h.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Services.h"
#include "userdata/sections/Equipment.h"

struct UserDataServices : engine::ServicesRecord<UserDataServices> {
    // The alert popup with an OK button and two localised term keys (the UI layer).
    // Optional; empty: the alert is only logged.
    std::function<void(const std::string& headerKey, const std::string& bodyKey)> showAlert;

    // The sled catalogue's work on equipment records (garage layer). Optional; empty: a new sled
    // has no parts, its values stay 0 and stored sleds are not repaired.
    std::function<ZarnNet::Glimra::UserData::Equipment::Bike(int32_t tier)> createBasicBike;
    std::function<void(ZarnNet::Glimra::UserData::Equipment::Bike&)> recalculateBikeStats;
    std::function<void(ZarnNet::Glimra::UserData::Equipment&)> repairFaultyBikeData;

    std::vector<std::string_view> MissingRequired() const { return {}; }
};
