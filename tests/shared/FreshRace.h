#pragma once
// A new run's race state for a test: a fresh RaceObjects record in place of the one before (the
// sled and mods read from the content folder again on first use, new rivals' orders, the
// developer switches off).
#include <memory>

#include "race/RaceObjects.h"

namespace glimra::testkit {

inline RaceState& FreshRace() {
  auto fresh = std::make_shared<RaceState>();
  RaceObjects objects;
  objects.state = fresh;
  RaceObjects::Install(std::move(objects));
  return *fresh;
}

}  // namespace glimra::testkit
