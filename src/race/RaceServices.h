#pragma once
// What the race layer asks of the layers above it. Start-up installs it once (src/app); see
// engine/Services.h.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Services.h"

namespace ZarnNet::API {
struct User;
}

struct RaceServices : engine::ServicesRecord<RaceServices> {
    // Fills a replay header's equipment in after a read: a missing record, an invalid sled or
    // rider (the garage layer). Optional; empty: what was stored is kept.
    std::function<void(std::optional<nlohmann::ordered_json>&)> repairEquipment;
    // Replaces a bot run's equipment with the bot's recoloured copy holding only the equipped
    // items (the bot number seeds the colour, so a bot looks the same every time). Optional;
    // empty: the run's equipment is kept.
    std::function<void(const ZarnNet::API::User& bot, std::optional<nlohmann::ordered_json>& equipment)> botEquipment;

    // A new random sled of a tier with common engine and track, as its equipment record (the
    // garage layer's random sled). Optional; empty: a catalogue record gives no sled.
    std::function<std::optional<nlohmann::ordered_json>(int tier)> createRandomBike;

    std::vector<std::string_view> MissingRequired() const { return {}; }
};
