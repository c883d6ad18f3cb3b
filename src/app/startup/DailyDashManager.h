#pragma once
// Stand-in until the daily dash screens come.
// Start-up's load of the daily dash's default rewards: nothing to load, resolved the next frame.
#include "app/startup/StandinFailures.h"
#include "foundation/promise/Promise.h"

namespace glimra::app::startup {

struct DailyDashManager {
  static Tessolt::Promise<> LoadDefaultRewards(const Listener& listener);
};

}  // namespace glimra::app::startup
