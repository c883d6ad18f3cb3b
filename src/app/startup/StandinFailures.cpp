/*
 * Settles start-up's placeholder loads, failing those whose names are in a set held by the
 * AppObjects record.
 */
#include "app/startup/StandinFailures.h"

#include "app/AppObjects.h"
#include "foundation/promise/PromiseFactory.h"

namespace glimra::app::startup {

StandinFailures& InstalledStandinFailures() {
  if (const auto& installed = AppObjects::Get().standinFailures) return *installed;
  AppObjects::Edit([](AppObjects& r) { r.standinFailures = std::make_shared<StandinFailures>(); });
  // Asked for again, since the reference taken above was to the pointer while it was still null.
  return *AppObjects::Get().standinFailures;
}

Tessolt::Promise<> StandinLoad(const Listener& listener, const std::string& name) {
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [name](Tessolt::Deferred<> done) {
    if (InstalledStandinFailures().failing.count(name))
      done.Reject(Tessolt::Value(name + " failed"));
    else
      done.Resolve();
  });
}

}  // namespace glimra::app::startup
