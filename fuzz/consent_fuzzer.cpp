// Reads arbitrary bytes as "<data>/consent-platform.json" (the consent platform's script): a
// refresh and the form either fail with a reason or give a status, never a crash. The first byte
// tags the request as an under-age player's.
#include <cstdint>
#include <optional>

#include "core/Application.h"
#include "platform/consent/ConsentPlatform.h"

#include "FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    engine::Application::SetPersistentDataPath(fuzzfolder::Path());
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  fuzzfolder::Write(platform::LocalConsentPlatform::fileName, data + 1, size - 1);
  platform::LocalConsentPlatform consent;
  consent.Reset();
  const auto ignore = [](const std::optional<platform::ConsentError>&) {};
  consent.RequestConsentInfoUpdate((data[0] & 1) != 0, ignore);
  consent.Poll();
  consent.LoadAndShowConsentFormIfRequired(ignore);
  consent.Poll();
  (void)platform::ToString(consent.consentStatus());
  (void)consent.canRequestAds();
  return 0;
}
