#pragma once
// What an opened mod chest gave, as the player data hands it to the screens: mod coins and cards
// per mod id, in the order they were drawn.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct UnboxedChest {
  int32_t modCoins = 0;
  std::vector<std::pair<std::string, int32_t>> mods;
};

}  // namespace platform
