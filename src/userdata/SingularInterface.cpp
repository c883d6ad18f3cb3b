#include "userdata/SingularInterface.h"

#include "core/Preferences.h"
#include "platform/PlatformServices.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"
#include "userdata/UserDataServices.h"

using platform::Vendors;

namespace {

bool InEditor() {
  const auto& inEditor = platform::PlatformServices::Get().inEditor;
  return inEditor && inEditor();
}

}  // namespace

AttributionRunState& SingularInterface::run() { return UserDataRun().attribution; }

void SingularInterface::Initialize() {
  if (run().isInitialized) return;
  run().isInitialized = true;
  if (InEditor()) return;
  Vendors::attribution().Start();
  if (Analytics::run().fcmToken) SetFCMDeviceToken(*Analytics::run().fcmToken);
  if (run().apnsToken) RegisterDeviceTokenForUninstall(*run().apnsToken);
  const auto& allowed = UserDataServices::Get().canShowDirectedAds;
  UpdateConsent(allowed ? allowed() : false);
}

void SingularInterface::InitializeOnceConsentIsResolved() {
  if (run().isInitialized) return;
  const auto& resolved = UserDataServices::Get().hasResolvedConsent;
  if (resolved && resolved()) Initialize();
}

void SingularInterface::SetFCMDeviceToken(const std::string& token) {
  if (!run().isInitialized || InEditor()) return;
  Vendors::attribution().SetFCMDeviceToken(token);
}

void SingularInterface::RegisterDeviceTokenForUninstall(const std::string& token) {
  if (!run().isIos) return;
  run().apnsToken = token;
  if (run().isInitialized && !InEditor()) Vendors::attribution().RegisterDeviceTokenForUninstall(token);
}

void SingularInterface::UpdateConsent(bool directedAdsAllowed) {
  if (!run().isInitialized || InEditor()) return;
  auto& service = Vendors::attribution();
  if (service.isAllTrackingStopped()) service.ResumeAllTracking();
  const int hadConsentOnce = engine::Preferences::GetInt(didHaveConsentOnceKey, 0);
  if (hadConsentOnce == 0 && directedAdsAllowed) {
    engine::Preferences::SetInt(didHaveConsentOnceKey, 1);
    engine::Preferences::Save();
  }
  const auto& gdpr = UserDataServices::Get().doesGDPRApply;
  if (!(gdpr ? gdpr() : true)) {
    service.TrackingOptIn();
    service.LimitDataSharing(false);
    return;
  }
  if (directedAdsAllowed) {
    service.TrackingOptIn();
    return;
  }
  // iOS keeps sharing open for a player who never consented on this device.
  service.LimitDataSharing(run().isIos ? hadConsentOnce == 1 : true);
}

void SingularInterface::Event(const std::string& name) {
  if (InEditor()) return;
  Vendors::attribution().Event(name);
}

void SingularInterface::InAppPurchase(const StoreProduct& product, bool isRestored) {
  if (InEditor()) return;
  Vendors::attribution().InAppPurchase(
      {product.productId, product.isoCurrencyCode, product.localizedPrice, product.transactionId, isRestored});
}

void SingularInterface::AdRevenue(const AdImpression& impression) {
  if (InEditor()) return;
  Vendors::attribution().ReportAdRevenue({"AppLovin", "USD", impression.revenue, impression.adUnitIdentifier,
                                          impression.networkName, impression.placement});
}

void SingularInterface::SetCustomUserId(const std::string& userId) {
  if (userId == customUserId()) return;
  engine::Preferences::SetString(customUserIdKey, userId);
  engine::Preferences::Save();
  if (!InEditor()) Vendors::attribution().SetCustomUserId(userId);
}

std::string SingularInterface::customUserId() { return engine::Preferences::GetString(customUserIdKey, ""); }
