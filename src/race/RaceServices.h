#pragma once
// What the race layer asks of the layers above it. Start-up installs it once (src/app); see
// engine/Services.h.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Services.h"

struct RaceServices : engine::ServicesRecord<RaceServices> {
    // Fills a replay header's equipment in after a read: a missing record, an invalid sled or
    // rider (the garage layer). Optional; empty: what was stored is kept.
    std::function<void(std::optional<nlohmann::ordered_json>&)> repairEquipment;

    // A new random sled of a tier with common engine and track, as its equipment record (the
    // garage layer's random sled). Optional; empty: a catalogue record gives no sled.
    std::function<std::optional<nlohmann::ordered_json>(int tier)> createRandomBike;

    std::vector<std::string_view> MissingRequired() const { return {}; }
};
