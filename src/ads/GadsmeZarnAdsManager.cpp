/*
 * Drives the in-track advert service and records in the run's AdsState whether it is on. Enable
 * hands over the camera and consent, then initialises; Disable terminates only what an Enable
 * switched on. Exceptions from switching end here as logged errors, so callers learn the outcome
 * from the flags alone.
 */
#include "ads/GadsmeZarnAdsManager.h"

#include <exception>
#include <string>

#include "ads/AdsObjects.h"
#include "ads/consent/ConsentManager.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/render/Camera.h"
#include "foundation/remote/GameABTests.h"
#include "platform/intrack/InTrackAds.h"

namespace {
void HandCamera(platform::InTrackAds& service, const engine::Camera* camera) {
  service.SetMainCamera(camera ? camera->gameObject().name : std::string());
}
}  // namespace

// Not the opposite of hasBeenEnabled: when Init throws, inTrackEnabled ends false and
// inTrackDisabled keeps its earlier value.
bool GadsmeZarnAdsManager::hasBeenDisabled() { return Adverts().inTrackDisabled; }

bool GadsmeZarnAdsManager::hasBeenEnabled() { return Adverts().inTrackEnabled; }

bool GadsmeZarnAdsManager::isEnabledFromFirebaseConfig() { return GameABTests::nativeAds().gadsmeEnabled.Get(); }

void GadsmeZarnAdsManager::PassConsent() {
  auto& service = platform::InTrackAds::Get();
  service.SetGdprApplies(ConsentManager::doesGDPRApply());
  service.SetGdprConsent(ConsentManager::HasVendorConsent(ConsentManager::TCFVendor::Gadsme));
}

void GadsmeZarnAdsManager::Enable() {
  AdsState& run = Adverts();
  if (run.inTrackEnabled) return;
  try {
    auto& service = platform::InTrackAds::Get();
    HandCamera(service, engine::Camera::main());
    service.SetConsentDialogEnabled(false);
    PassConsent();
    service.SetClickInteractions(GameABTests::nativeAds().gadsmeInteractionsEnabled.Get());
    // The flags change only after Init returns, so a throw here or in a step above leaves the
    // service counted as not enabled.
    service.Init();
    run.inTrackDisabled = false;
    run.inTrackEnabled = true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Failed to initialize Gadsme: ") + e.what());
    run.inTrackEnabled = false;
  }
}

void GadsmeZarnAdsManager::Disable() {
  AdsState& run = Adverts();
  if (run.inTrackDisabled || !run.inTrackEnabled) return;
  try {
    platform::InTrackAds::Get().Terminate();
    run.inTrackDisabled = true;
    run.inTrackEnabled = false;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Failed to disable Gadsme: ") + e.what());
  }
}

void GadsmeZarnAdsManager::UpdateConsent() {
  // Before an enable there is nothing to refresh, since Enable passes the consent itself.
  if (Adverts().inTrackEnabled) PassConsent();
}

// Passes the name on whether or not the service is enabled, but a later Enable replaces it with
// the main camera's.
void GadsmeZarnAdsManager::SetMainCamera(const engine::Camera* camera) {
  HandCamera(platform::InTrackAds::Get(), camera);
  if (!camera) engine::Log::Error("Setting main camera for Gadsme to null");
}
