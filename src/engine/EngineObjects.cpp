/*
 * Makes the run state on first use and hands out the installed one afterwards.
 */
#include "engine/EngineObjects.h"

namespace engine {

EngineState& EngineRun() {
  if (const auto& installed = EngineObjects::Get().state) return *installed;
  EngineObjects::Edit([](EngineObjects& r) { r.state = std::make_shared<EngineState>(); });
  return *EngineObjects::Get().state;
}

}  // namespace engine
