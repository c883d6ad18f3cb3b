#pragma once
// What the physics asks of the layers above it: the developer settings it reads. Start-up
// installs it once (src/app); see core/Services.h.
#include <functional>
#include <string_view>
#include <vector>

#include "core/Services.h"

struct PhysicsServices : engine::ServicesRecord<PhysicsServices> {
  // The developer switch that keeps the scrub rear wheel light whatever its load (the
  // developer settings). Optional; empty: on, its start value.
  std::function<bool()> slowerScrubs;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
