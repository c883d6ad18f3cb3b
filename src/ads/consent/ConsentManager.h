#pragma once
// What the player has agreed to, and the one place that hands it to every service that collects
// data or shows adverts. Four sources: the terms of service and the age asked in ConsentPopup
// (stored preferences "AgreedToTOS", "PlayerAge"); the privacy country and region (SIM, network,
// or an IP lookup); the consent platform, whose choices are the IAB TCF strings in the
// preferences; and the do-not-sell choice where the country calls for it.
//
// Every write of a stored key saves the preferences at once. Everything runs on the main thread.
// The run's flow state lives in the ConsentObjects record (ConsentObjects.h), as does the
// adverts' listener the push tells.
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "ads/consent/ConsentObjects.h"
#include "core/Routine.h"
#include "foundation/promise/Promise.h"

class ConsentManager {
 public:
  static constexpr const char* agreedToTosKey = "AgreedToTOS";
  static constexpr const char* playerAgeKey = "PlayerAge";
  static constexpr const char* countryKey = "PrivacyProtectionCountry";
  static constexpr const char* regionKey = "PrivacyProtectionRegion";
  static constexpr const char* doNotSellKey = "IsDoNotSellFlagSet";
  static constexpr const char* gdprStateKey = "GDPRConsentState";
  static constexpr const char* trackingStateKey = "ATTrackingConsentState";
  static constexpr const char* purposeConsentsKey = "IABTCF_PurposeConsents";
  static constexpr const char* purposeInterestsKey = "IABTCF_PurposeLegitimateInterests";
  static constexpr const char* vendorConsentsKey = "IABTCF_VendorConsents";

  enum class ConsentLevel : int32_t { None = 0, Limited = 1, NonPersonalized = 2, All = 3 };
  // IAB TCF vendor ids.
  enum class TCFVendor : int32_t { Bidstack = 462, Facebook = 89, Google = 755, Gadsme = 888, ByteDance = 986 };

  static bool agreedToTos();
  static int32_t playerAge();
  static std::string privacyProtectionCountry();
  // An empty country is ignored.
  static void setPrivacyProtectionCountry(const std::string& country);
  static std::string privacyProtectionRegion();
  // Any value is stored, empty included.
  static void setPrivacyProtectionRegion(const std::string& region);

  // Terms accepted, an age given, and the consent platform lets adverts be requested.
  static bool hasResolvedConsent();
  // Below the privacy country's minimum age (18 without a country); no age counts as under age.
  static bool isUnderAgeOfConsent();
  static bool doesGDPRApply();
  static ConsentLevel GetGDPRConsentLevel();
  static bool hasGDPRConsent();
  static bool HasVendorConsent(TCFVendor vendor);
  static bool canShowDirectedAds() { return hasResolvedConsent() && hasGDPRConsent(); }
  static bool canInitializeMediation() { return hasResolvedConsent() && !isUnderAgeOfConsent(); }
  static bool canOptForDoNotSell();
  static bool isDoNotSellFlagSet();
  static void setIsDoNotSellFlagSet(bool set);
  static bool doesATTrackingConsentApply() { return false; }
  static bool hasATTrackingConsent() { return true; }
  static bool isBusy() { return Consent().isBusy; }

  // The consent flow, run nested by the caller (start-up).
  static engine::Routine ResolveConsent();
  // The flow on the global host object; resolves when it ends, if the listener still exists.
  static Tessolt::Promise<> ResolveConsent(engine::Handle<engine::Component> listener);
  // Pushes the consent state to every service, the adverts through their listener; only when
  // consent is resolved.
  static void UpdateConsent();
  // Reports a withdrawal to the backend and stores the pushed states.
  static void UpdateConsentEndpoints(bool gdprConsent, bool trackingConsent);
  // Asks the consent platform to refresh; true when the refresh succeeded.
  static Tessolt::Promise<bool> CheckConsentServerAvailability(engine::Handle<engine::Component> listener);
  // The consent platform forgets its stored consent, so that its form shows again.
  static void ClearConsent();
  // App-tracking consent does not apply here: one frame and done.
  static engine::Routine ResolveATTrackingConsent();
};
