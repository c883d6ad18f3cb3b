#pragma once
// A new run's engine state for a test: a fresh EngineObjects record in place of the one before
// (the fixed step runs the rigid-body world, calm worlds take the calm step).
#include <memory>

#include "engine/EngineObjects.h"

namespace glimra::testkit {

inline engine::EngineState& FreshEngine() {
  auto fresh = std::make_shared<engine::EngineState>();
  engine::EngineObjects objects;
  objects.state = fresh;
  engine::EngineObjects::Install(std::move(objects));
  return *fresh;
}

}  // namespace glimra::testkit
