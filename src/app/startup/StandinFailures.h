#pragma once
// What start-up's stand-in loads share: each finds nothing to load and resolves on the next frame
// (a promise settled when it is handed out would never be heard of); a test may make any of them
// fail through the AppObjects record's StandinFailures.
#include <set>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"

namespace glimra::app::startup {

using Listener = engine::Handle<engine::Component>;

// Tests: the stand-ins named here (by their load's name) reject, on the
// next frame, with "<name> failed".
struct StandinFailures {
  std::set<std::string> failing;
};

// The installed record's, made on first use; a fresh AppObjects record has none failing.
StandinFailures& InstalledStandinFailures();

// The load called `name`: resolved the next frame, or rejected with "<name> failed" when it is
// one of the failing.
Tessolt::Promise<> StandinLoad(const Listener& listener, const std::string& name);

}  // namespace glimra::app::startup
