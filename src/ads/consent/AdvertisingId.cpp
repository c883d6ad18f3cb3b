/*
 * Reads the identifier through the telephony layer; a std::exception on the way becomes a warning
 * and an empty string, so the task that Get starts returns an empty id instead of throwing.
 */
#include "ads/consent/AdvertisingId.h"

#include "core/Log.h"
#include "foundation/promise/PromiseFactory.h"
#include "platform/telephony/Telephony.h"

std::string AdvertisingId::ReadNow() {
  try {
    return platform::Telephony::Current().advertisingId();
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("AdvertisingId: ") + e.what());
    return {};
  }
}

Tessolt::Promise<std::string> AdvertisingId::Get(engine::Handle<engine::Component> listener) {
  return Tessolt::PromiseFactory::StartNew<std::string>(listener, [] { return ReadNow(); });
}
