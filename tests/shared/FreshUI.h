#pragma once
// A new run's screen toolkit state for a test: a fresh UIObjects record in place of the one
// before (the loading screen's next standard layout is the cold start again).
#include <memory>

#include "ui/UIObjects.h"

namespace glimra::testkit {

inline UIState& FreshUI() {
  auto fresh = std::make_shared<UIState>();
  UIObjects objects;
  objects.state = fresh;
  UIObjects::Install(std::move(objects));
  return *fresh;
}

}  // namespace glimra::testkit
