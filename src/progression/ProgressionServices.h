#pragma once
// What the meta game's rules ask of the layers above them (the screens' popups, the career until
// it lands here). Start-up installs it once (src/app); see core/Services.h. Every entry has an
// inert default, said beside it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"

struct ProgressionServices : engine::ServicesRecord<ProgressionServices> {
  // The highest career zone the player has unlocked, counted from 1. Optional; empty: 1.
  std::function<int32_t()> highestUnlockedZone;
  // Adds days free from adverts (a bought ad-free pack). Optional; empty: nothing.
  std::function<void(float days)> addFreeFromAdsDays;
  // A seam, empty in the game: told the product id once a money purchase's grant is written and
  // before the store hears it was applied (the store harness's crash check).
  std::function<void(const std::string& productId)> purchaseWritten;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
