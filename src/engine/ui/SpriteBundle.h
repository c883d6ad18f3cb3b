#pragma once
// A list of sprites shipped together (a template's data asset), looked up by name.
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

struct SpriteBundle {
  std::vector<SpriteRef> sprites;

  // The first sprite of that name, or null.
  SpriteRef Find(std::string_view name) const {
    for (const SpriteRef& s : sprites)
      if (s && s->name == name) return s;
    return nullptr;
  }
};

}  // namespace engine
