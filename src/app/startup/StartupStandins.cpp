/*
 * Gives two start-up loads a promise that settles without loading anything, rejected when the
 * load's name is in a shared static set.
 */
#include "app/startup/StartupStandins.h"

#include "core/Application.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"

namespace glimra::app::startup {

namespace {

Tessolt::Promise<> NextFrame(const Listener& listener, const std::string& name) {
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [name](Tessolt::Deferred<> done) {
    if (StandinFailures::failing.count(name))
      done.Reject(Tessolt::Value(name + " failed"));
    else
      done.Resolve();
  });
}

}  // namespace

Tessolt::Promise<> VersusRanking::LoadRankings(const Listener& l) { return NextFrame(l, "VersusRanking.LoadRankings"); }
Tessolt::Promise<> DailyDashManager::LoadDefaultRewards(const Listener& l) {
  return NextFrame(l, "DailyDashManager.LoadDefaultRewards");
}

// The set is static, so names left in it would go on failing later loads.
void ResetStandins() { StandinFailures::failing.clear(); }

}  // namespace glimra::app::startup
