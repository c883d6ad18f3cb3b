/*
 * Hands start-up's reward load to StandinLoad under the call's own name.
 */
#include "app/startup/DailyDashManager.h"

namespace glimra::app::startup {

Tessolt::Promise<> DailyDashManager::LoadDefaultRewards(const Listener& l) {
  return StandinLoad(l, "DailyDashManager.LoadDefaultRewards");
}

}  // namespace glimra::app::startup
