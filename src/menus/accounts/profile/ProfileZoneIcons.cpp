#include "menus/accounts/profile/ProfileZoneIcons.h"

#include <algorithm>
#include <cstdint>

engine::SpriteRef ProfileZoneIcons::GetSpriteForZone(int zone) const {
  if (!sprites || sprites->empty()) return nullptr;
  const int64_t last = static_cast<int64_t>(sprites->size()) - 1;
  // Widened first: zone - 1 of the lowest int would wrap.
  const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(zone) - 1, 0, last);
  return (*sprites)[static_cast<size_t>(index)];
}
