#pragma once
// The advert service, until the platform's comes: it shows no advert, so its promises resolve at
// once; it counts the completed levels it is told about (not saved) and its native-advert checks.
#include <string>

#include "foundation/promise/Promise.h"

class AdsManager {
 public:
  static bool hasInstance() { return true; }
  static inline bool autoRequest = true;
  // Start-up's pacing of interstitial adverts: none are shown yet.
  static void InitializeInterstitialAdTimer() {}

  static Tessolt::Promise<> LevelCompleted(const std::string& placementOrMode);
  static Tessolt::Promise<> RaceStarting(const std::string& gameMode);
  static int levelsCompleted() { return levelsCompleted_; }
  // Native adverts stay off: there is no in-track advert service to switch. Counts its calls.
  static void UpdateNativeAdsAvailability() { ++nativeAdsUpdates_; }
  static int nativeAdsUpdates() { return nativeAdsUpdates_; }
  // The mediation as consent starts and updates it: only its state is kept.
  static bool isInitialized() { return initialized_; }
  static void Initialize() { initialized_ = true; }
  static void UpdateMediationConsent(bool userConsent, bool doNotSell) {
    mediationUserConsent_ = userConsent;
    mediationDoNotSell_ = doNotSell;
  }
  static bool mediationUserConsent() { return mediationUserConsent_; }
  static bool mediationDoNotSell() { return mediationDoNotSell_; }
  // Tests.
  static void Reset() {
    autoRequest = true;
    levelsCompleted_ = 0;
    nativeAdsUpdates_ = 0;
    initialized_ = mediationUserConsent_ = mediationDoNotSell_ = false;
  }

 private:
  static inline int levelsCompleted_ = 0;
  static inline int nativeAdsUpdates_ = 0;
  static inline bool initialized_ = false;
  static inline bool mediationUserConsent_ = false;
  static inline bool mediationDoNotSell_ = false;
};
