#pragma once
// A new run's menu state for a test: a fresh MenuObjects record in place of the one before (no
// remembered track, no popup open, the stand-ins' records empty, the backend's skill-school
// levels, developer keys off).
#include <memory>

#include "menus/MenuObjects.h"

namespace glimra::testkit {

inline MenuState& FreshMenus() {
  auto fresh = std::make_shared<MenuState>();
  MenuObjects objects;
  objects.state = fresh;
  MenuObjects::Install(std::move(objects));
  return *fresh;
}

}  // namespace glimra::testkit
