#pragma once
// What the garage layer asks of the layers above it. Start-up installs it once (src/app); see
// engine/Services.h.
#include <string_view>
#include <vector>

#include "engine/Services.h"

struct GarageServices : engine::ServicesRecord<GarageServices> {
    std::vector<std::string_view> MissingRequired() const { return {}; }
};
