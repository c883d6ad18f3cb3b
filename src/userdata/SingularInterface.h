#pragma once
// The bridge to the install-attribution service (platform Vendors::attribution()). Started once
// per run, after privacy consent is resolved; never inside the development environment, where
// only the stored user id is kept up to date. The consent answers it needs come through
// UserDataServices (hasResolvedConsent, canShowDirectedAds, doesGDPRApply).

#include <optional>
#include <string>

#include "platform/analytics/VendorServices.h"

struct AttributionRunState;

class SingularInterface {
 public:
  static constexpr const char* customUserIdKey = "SingularCustomUserId";
  static constexpr const char* didHaveConsentOnceKey = "SingularDidHaveConsentOnce";

  // A store purchase as the purchase layer reports it.
  struct StoreProduct {
    std::string productId;
    std::string isoCurrencyCode;
    double localizedPrice = 0;
    std::string transactionId;
  };
  // One paid advert impression.
  struct AdImpression {
    std::string adUnitIdentifier;
    std::string networkName;
    std::string placement;
    double revenue = 0;
  };

  // This run's bridge: started or not, the uninstall token, the platform (the UserDataObjects
  // record's).
  static AttributionRunState& run();

  static void Initialize();
  // Initialize, once privacy consent is resolved (UserDataServices.hasResolvedConsent); the
  // screens that start the bridge call it every frame.
  static void InitializeOnceConsentIsResolved();
  static void SetFCMDeviceToken(const std::string& token);
  static void RegisterDeviceTokenForUninstall(const std::string& token);
  static void UpdateConsent(bool directedAdsAllowed);
  static void Event(const std::string& name);
  static void InAppPurchase(const StoreProduct& product, bool isRestored);
  static void AdRevenue(const AdImpression& impression);
  static void SetCustomUserId(const std::string& userId);
  static std::string customUserId();
};
