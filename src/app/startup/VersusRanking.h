#pragma once
// Stand-in until the duels come.
// Start-up's load of the duel ranks: nothing to load, resolved the next frame.
#include "app/startup/StandinFailures.h"
#include "foundation/promise/Promise.h"

namespace glimra::app::startup {

struct VersusRanking {
  static Tessolt::Promise<> LoadRankings(const Listener& listener);
};

}  // namespace glimra::app::startup
