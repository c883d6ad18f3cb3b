/*
 * Hands out the shared consent state, making it on first use if none is installed.
 */
#include "ads/consent/ConsentObjects.h"

ConsentState& Consent() {
  if (const auto& installed = ConsentObjects::Get().state) return *installed;
  ConsentObjects::Edit([](ConsentObjects& r) { r.state = std::make_shared<ConsentState>(); });
  return *ConsentObjects::Get().state;
}
