#include "ads/GadsmeZarnAdsManager.h"

#include <exception>
#include <string>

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

bool GadsmeZarnAdsManager::isEnabledFromFirebaseConfig() { return GameABTests::nativeAds().gadsmeEnabled.Get(); }

void GadsmeZarnAdsManager::PassConsent() {
  auto& service = platform::InTrackAds::Get();
  service.SetGdprApplies(ConsentManager::doesGDPRApply());
  service.SetGdprConsent(ConsentManager::HasVendorConsent(ConsentManager::TCFVendor::Gadsme));
}

void GadsmeZarnAdsManager::Enable() {
  if (hasBeenEnabled_) return;
  try {
    auto& service = platform::InTrackAds::Get();
    HandCamera(service, engine::Camera::main());
    service.SetConsentDialogEnabled(false);
    PassConsent();
    service.SetClickInteractions(GameABTests::nativeAds().gadsmeInteractionsEnabled.Get());
    service.Init();
    hasBeenDisabled_ = false;
    hasBeenEnabled_ = true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Failed to initialize Gadsme: ") + e.what());
    hasBeenEnabled_ = false;
  }
}

void GadsmeZarnAdsManager::Disable() {
  if (hasBeenDisabled_ || !hasBeenEnabled_) return;
  try {
    platform::InTrackAds::Get().Terminate();
    hasBeenDisabled_ = true;
    hasBeenEnabled_ = false;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Failed to disable Gadsme: ") + e.what());
  }
}

void GadsmeZarnAdsManager::UpdateConsent() {
  if (hasBeenEnabled_) PassConsent();
}

void GadsmeZarnAdsManager::SetMainCamera(const engine::Camera* camera) {
  HandCamera(platform::InTrackAds::Get(), camera);
  if (!camera) engine::Log::Error("Setting main camera for Gadsme to null");
}

void GadsmeZarnAdsManager::Reset() { hasBeenDisabled_ = hasBeenEnabled_ = false; }
