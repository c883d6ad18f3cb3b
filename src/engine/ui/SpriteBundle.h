#pragma once
// A list of sprites shipped together (a template's data asset), looked up by name. A bundle too
// large to hold decoded may name a loader instead: a name not in the list yet is asked of it
// once, and what it makes (or that it made nothing) is kept.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

struct SpriteBundle {
  std::vector<SpriteRef> sprites;
  std::function<SpriteRef(std::string_view name)> load;

  // The first sprite of that name, or null.
  SpriteRef Find(std::string_view name) {
    for (const SpriteRef& s : sprites)
      if (s && s->name == name) return s;
    if (!load || asked_.count(name)) return nullptr;
    asked_.emplace(name);
    SpriteRef made = load(name);
    if (made) sprites.push_back(made);
    return made;
  }

 private:
  std::set<std::string, std::less<>> asked_;
};

}  // namespace engine
