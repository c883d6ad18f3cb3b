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
  // Tests.
  static void Reset() {
    autoRequest = true;
    levelsCompleted_ = 0;
    nativeAdsUpdates_ = 0;
  }

 private:
  static inline int levelsCompleted_ = 0;
  static inline int nativeAdsUpdates_ = 0;
};
