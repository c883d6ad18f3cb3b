#pragma once
// A new run's meta game for a test: a fresh ProgressionObjects record in place of the one before,
// every table empty, no mission manager yet (the next MissionManager::instance() makes one), the
// store on the shipped reward tables and the developer switches off.
#include <memory>

#include "progression/ProgressionObjects.h"

namespace glimra::testkit {

inline ProgressionTables& FreshProgression() {
  auto fresh = std::make_shared<ProgressionTables>();
  ProgressionObjects objects;
  objects.tables = fresh;
  ProgressionObjects::Install(std::move(objects));
  return *fresh;
}

}  // namespace glimra::testkit
