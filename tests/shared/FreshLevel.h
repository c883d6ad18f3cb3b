#pragma once
// A new run's level state for a test: a fresh LevelObjects record in place of the one before (no
// attempts counted or read, no level asset loaded, every switch at the game's setting).
#include <memory>

#include "level/LevelObjects.h"

namespace glimra::testkit {

inline LevelState& FreshLevel() {
  auto fresh = std::make_shared<LevelState>();
  LevelObjects objects;
  objects.state = fresh;
  LevelObjects::Install(std::move(objects));
  return *fresh;
}

}  // namespace glimra::testkit
