#pragma once
// The adverts' run state in one object: whether the advert service set the mediation up, the
// developer switches, the native-advert checks, the game audio held for adverts, the in-track
// switch and the delivery-time table. The AdsObjects record holds it; start-up (src/app) installs
// the program's and hands the consent side the adverts' listener (`AdsConsentListener`). The
// managers' static functions reach the installed one; a test makes a fresh record
// (tests/shared/FreshAds.h).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ads/consent/ConsentObjects.h"
#include "core/Services.h"

struct AdsState {
  // AdsManager: the mediation set up (once a run, once consent is resolved).
  bool isInitialized = false;
  // Developer switches: no adverts at all, adverts whatever the ad-free rules say, the main
  // menu's rewarded debug text.
  bool debugNoAds = false;
  bool debugShowAdsNoMatterWhat = false;
  bool debugShowRewardedMainMenuDebugText = false;
  // The native-advert checks asked for in this run (start-up, the timers, each remote fetch).
  int64_t nativeAdsChecks = 0;
  // Adverts showing that hold the game audio; it resumes as the last one ends.
  int audioHolds = 0;
  // GadsmeZarnAdsManager: the in-track service switched on or off.
  bool inTrackEnabled = false;
  bool inTrackDisabled = false;
  // AdDeliveryTimeReductionManager: the table's percentage and minutes (0 until read).
  int32_t reductionPercentage = 0;
  int32_t reductionNearestMinutes = 0;
};

struct AdsObjects : engine::ServicesRecord<AdsObjects> {
  // Empty: Adverts() makes one on first use (a tool, a benchmark).
  std::shared_ptr<AdsState> state;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
AdsState& Adverts();

// The adverts' side of the consent push: the advert service set up, or handed the new consent
// once it is, unless the player is under the age of consent; the in-track service handed it.
class AdsConsentListener final : public ConsentListener {
 public:
  void ConsentPushed(bool underAgeOfConsent) override;
};
