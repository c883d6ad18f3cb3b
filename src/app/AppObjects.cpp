/*
 * Hands out the installed start-up state, making and installing a fresh one when the AppObjects
 * record holds none.
 */
#include "app/AppObjects.h"

#include "app/startup/StandinFailures.h"

namespace glimra::app {

StartupState& Startup() {
  if (const auto& installed = AppObjects::Get().startup) return *installed;
  AppObjects::Edit([](AppObjects& r) { r.startup = std::make_shared<StartupState>(); });
  return *AppObjects::Get().startup;
}

}  // namespace glimra::app
