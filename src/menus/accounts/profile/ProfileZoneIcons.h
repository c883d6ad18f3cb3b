#pragma once
// A career zone's picture: the first picture is zone 1's; zones outside the list take the
// nearest end of it.
#include <optional>
#include <vector>

#include "engine/ui/Graphic.h"

struct ProfileZoneIcons {
  // None: no list was set.
  std::optional<std::vector<engine::SpriteRef>> sprites;

  // None without a list or with an empty one.
  engine::SpriteRef GetSpriteForZone(int zone) const;
};
