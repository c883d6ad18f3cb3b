/*
 * Keeps the adverts' one shared run state, made on demand, and turns each consent push into set-up
 * or update calls on the advert services.
 */
#include "ads/AdsObjects.h"

#include "ads/AdsManager.h"
#include "ads/GadsmeZarnAdsManager.h"

AdsState& Adverts() {
  if (const auto& installed = AdsObjects::Get().state) return *installed;
  AdsObjects::Edit([](AdsObjects& r) { r.state = std::make_shared<AdsState>(); });
  return *AdsObjects::Get().state;
}

void AdsConsentListener::ConsentPushed(bool underAgeOfConsent) {
  if (!underAgeOfConsent) {
    if (Adverts().isInitialized)
      AdsManager::instance()->UpdateMediationConsent();
    else
      AdsManager::instance()->Initialize();
  }
  // Runs for under-age players too.
  GadsmeZarnAdsManager::UpdateConsent();
}
