#pragma once
// What the player-data layer asks of the layers above it. Start-up installs it once (src/app);
// see engine/Services.h.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Services.h"

struct UserDataServices : engine::ServicesRecord<UserDataServices> {
    // The alert popup with an OK button and two localised term keys (the UI layer).
    // Optional; empty: the alert is only logged.
    std::function<void(const std::string& headerKey, const std::string& bodyKey)> showAlert;

    std::vector<std::string_view> MissingRequired() const { return {}; }
};
