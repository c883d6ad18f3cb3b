#pragma once
// A process that has not started, for a test: a fresh AppObjects record in place of the one before
// (no entry point, the chain not started, no stand-in load failing).
#include <memory>

#include "app/AppObjects.h"

namespace glimra::testkit {

inline app::StartupState& FreshStartup() {
  auto fresh = std::make_shared<app::StartupState>();
  app::AppObjects objects;
  objects.startup = fresh;
  app::AppObjects::Install(std::move(objects));
  return *fresh;
}

}  // namespace glimra::testkit
