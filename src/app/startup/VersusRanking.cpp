/*
 * Hands the duel ranks' load to StandinLoad under a fixed name.
 */
#include "app/startup/VersusRanking.h"

namespace glimra::app::startup {

Tessolt::Promise<> VersusRanking::LoadRankings(const Listener& l) {
  return StandinLoad(l, "VersusRanking.LoadRankings");
}

}  // namespace glimra::app::startup
