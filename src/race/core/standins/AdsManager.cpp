/*
 * Both calls return a promise resolved before it is handed out, so callers never wait; neither
 * reads its argument.
 */
#include "race/core/standins/AdsManager.h"

namespace {
Tessolt::Promise<> Settled() {
  Tessolt::Deferred<> done;
  done.Resolve();
  return done.Promise();
}
}  // namespace

Tessolt::Promise<> AdsManager::LevelCompleted(const std::string&) {
  ++levelsCompleted_;
  return Settled();
}

Tessolt::Promise<> AdsManager::RaceStarting(const std::string&) { return Settled(); }
