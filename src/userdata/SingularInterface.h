#pragma once
// The bridge to the install-attribution service (platform Vendors::attribution()). Started once
// per run, after privacy consent is resolved; never inside the development environment, where
// only the stored user id is kept up to date. The consent answers it needs come through
// UserDataServices (hasResolvedConsent, canShowDirectedAds, doesGDPRApply).

#include <optional>
#include <string>

#include "platform/analytics/VendorServices.h"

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

  static inline bool isInitialized = false;
  static inline std::optional<std::string> apnsToken;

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

  // Whether this build runs on iOS (the uninstall token and the consent rule differ there).
  static inline bool isIos = false;

  // Back to the start-of-run state (tests).
  static void ResetLifeCycle();
};
