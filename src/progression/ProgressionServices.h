#pragma once
// What the meta game's rules ask of the layers above them (the screens' popups, the career until
// it lands here). Start-up installs it once (src/app); see core/Services.h. Every entry has an
// inert default, said beside it.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/Services.h"

struct ProgressionServices : engine::ServicesRecord<ProgressionServices> {
  // The highest career zone the player has unlocked, counted from 1. Optional; empty: 1.
  std::function<int32_t()> highestUnlockedZone;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
