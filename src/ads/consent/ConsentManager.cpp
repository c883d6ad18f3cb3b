/*
 * Works out which data uses the player has allowed and passes the result to the services.
 * ResolveConsent drives it: locate the player, wait for the terms and an age, refresh the consent
 * platform, show its form if needed, then push through UpdateConsent. The questions about age,
 * GDPR and do-not-sell are answered afresh from stored preferences and the platform on each call,
 * so they need no refresh after a change. Consent().isBusy keeps two flows from overlapping.
 * Waiting is done in routines that resume frame by frame, and the promise versions start such
 * routines on the global host.
 */
#include "ads/consent/ConsentManager.h"

#include <optional>

#include "ads/consent/AdvertisingId.h"
#include "ads/consent/AgeRestriction.h"
#include "ads/consent/ConsentPopup.h"
#include "ads/consent/DeviceCountryCode.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/util/Log.h"
#include "net/endpoints/AccountEndpoints.h"
#include "platform/analytics/VendorServices.h"
#include "platform/consent/ConsentPlatform.h"
#include "userdata/SingularInterface.h"
#include "userdata/UserDataRun.h"

namespace {

using ZarnothUtils::AgeRestriction;

constexpr int kPurposeCount = 10;
constexpr float kLookupTimeoutSeconds = 5;
constexpr int32_t kAgeWithoutCountry = 18;

platform::ConsentPlatform& Platform() { return platform::ConsentPlatform::Current(); }

// Fills a short or missing purpose string with '0', meaning not granted, up to ten characters so
// that Has can index purposes 1 to 10. A string of three characters gains seven zeros; a longer
// one is left as it is.
std::string Padded(std::string text) {
  if (text.size() < kPurposeCount) text.append(kPurposeCount - text.size(), '0');
  return text;
}

// Purposes count from 1 and the string from 0, so purpose 10 is read at index 9. The text must
// already be padded, as there is no bounds check here.
bool Has(const std::string& text, int purpose) { return text[static_cast<size_t>(purpose - 1)] == '1'; }

void SetAndSave(const char* key, int value) {
  engine::Preferences::SetInt(key, value);
  engine::Preferences::Save();
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

ConsentPopup* OpenPopup() {
  // The list holds popups of every type, so the cast picks out the consent popup, and one that is
  // already destroyed but still listed is passed over.
  for (Popup<>* p : Popup<>::popupList())
    if (auto* popup = dynamic_cast<ConsentPopup*>(p); popup && !popup->isDestroyed()) return popup;
  return nullptr;
}

void CloseOpenPopup() {
  if (ConsentPopup* popup = OpenPopup()) popup->CloseImmediate();
}

// Locating the player: the SIM's or network's country, then an IP lookup when the country, or
// the region of a country with regional rules, is still unknown.
engine::Routine LocatePlayer() {
  // An empty SIM answer is ignored by the setter, so a country stored in an earlier run survives
  // and is read back on the next line.
  ConsentManager::setPrivacyProtectionCountry(DeviceCountryCode::countryCodeFromSIM());
  const std::string country = ConsentManager::privacyProtectionCountry();
  // A country without regional rules needs no lookup, nor does one with such rules once a region
  // is stored. With "us" stored, no region, and a "us-" key in the acts table, the lookup goes
  // ahead.
  if (!country.empty() && !(ConsentManager::privacyProtectionRegion().empty() &&
                            AgeRestriction::DoesCountryHaveSpecialRegionalRules(country)))
    co_return;
  // Both callbacks set this flag, so the wait below ends on failure as well as on an answer. A
  // failure leaves the stored country and region as they were.
  bool done = false;
  DeviceCountryCode::FetchLocationFromIP(
      [&done](const DeviceCountryCode::LocationResponse& answer) {
        const std::string code = DeviceCountryCode::TrimCountryCode(answer.country.iso_code);
        // Stored in lower case because canOptForDoNotSell compares with "us" and "ca" exactly.
        if (!code.empty()) ConsentManager::setPrivacyProtectionCountry(Lower(code));
        std::string region;
        for (const auto& subdivision : answer.subdivisions)
          if (std::string c = DeviceCountryCode::TrimCountryCode(subdivision.iso_code); !c.empty()) {
            // The first subdivision with a usable code wins; later ones are not looked at.
            region = Lower(c);
            break;
          }
        // Written even when no subdivision had a code, so that a region from an earlier place does
        // not stay behind.
        ConsentManager::setPrivacyProtectionRegion(region);
        done = true;
      },
      [&done](long, const std::string&) { done = true; }, kLookupTimeoutSeconds);
  auto answered = [&done] { return done; };
  co_await engine::WaitUntil{answered};
}

}  // namespace

bool ConsentManager::agreedToTos() { return engine::Preferences::GetInt(agreedToTosKey, 0) == 1; }

// -1 means no age has been given. The flow waits for it to change, and isUnderAgeOfConsent finds
// it below even a minimum of 0.
int32_t ConsentManager::playerAge() { return engine::Preferences::GetInt(playerAgeKey, -1); }

std::string ConsentManager::privacyProtectionCountry() { return engine::Preferences::GetString(countryKey); }

void ConsentManager::setPrivacyProtectionCountry(const std::string& country) {
  if (country.empty()) return;
  engine::Preferences::SetString(countryKey, country);
  engine::Preferences::Save();
}

std::string ConsentManager::privacyProtectionRegion() { return engine::Preferences::GetString(regionKey); }

void ConsentManager::setPrivacyProtectionRegion(const std::string& region) {
  engine::Preferences::SetString(regionKey, region);
  engine::Preferences::Save();
}

bool ConsentManager::hasResolvedConsent() { return agreedToTos() && playerAge() != -1 && Platform().canRequestAds(); }

bool ConsentManager::isUnderAgeOfConsent() {
  return playerAge() < AgeRestriction::GetMinimumAgeOfConsent(privacyProtectionCountry(), privacyProtectionRegion(),
                                                              kAgeWithoutCountry);
}

// Every status other than NotRequired counts as applying, so the stricter path is taken unless the
// platform has ruled it out.
bool ConsentManager::doesGDPRApply() { return Platform().consentStatus() != platform::ConsentStatus::NotRequired; }

// Turns the TCF purpose strings into one level, testing from the strictest result upwards.
// Consents of "0100001011" pass the loop but lack purpose 1, giving Limited; "1100001011" has
// purpose 1 but not 3 and 4, giving NonPersonalized; ten ones give All.
ConsentManager::ConsentLevel ConsentManager::GetGDPRConsentLevel() {
  if (isUnderAgeOfConsent()) return ConsentLevel::None;
  if (!doesGDPRApply()) return ConsentLevel::All;
  const std::string p = Padded(engine::Preferences::GetString(purposeConsentsKey));
  const std::string l = Padded(engine::Preferences::GetString(purposeInterestsKey));
  // These four purposes may rest on either consent or legitimate interest. Purposes 1, 3 and 4
  // below are accepted on consent alone.
  for (int purpose : {2, 7, 9, 10})
    if (!Has(p, purpose) && !Has(l, purpose)) return ConsentLevel::None;
  if (!Has(p, 1)) return ConsentLevel::Limited;
  if (!Has(p, 3) || !Has(p, 4)) return ConsentLevel::NonPersonalized;
  return ConsentLevel::All;
}

bool ConsentManager::hasGDPRConsent() {
  // Age is tested before GDPR, so a player under age gets no consent even where GDPR does not
  // apply.
  if (isUnderAgeOfConsent()) return false;
  if (!doesGDPRApply()) return true;
  return GetGDPRConsentLevel() == ConsentLevel::All;
}

bool ConsentManager::HasVendorConsent(TCFVendor vendor) {
  if (isUnderAgeOfConsent()) return false;
  if (!doesGDPRApply()) return true;
  // These two vendors are judged by the purposes as a whole and not by their place in the vendor
  // string.
  if (vendor == TCFVendor::Bidstack || vendor == TCFVendor::Facebook) return GetGDPRConsentLevel() == ConsentLevel::All;
  const std::string vendors = engine::Preferences::GetString(vendorConsentsKey);
  const auto id = static_cast<size_t>(vendor);
  // Vendor ids also count from 1: id 755 is read at index 754, so a string shorter than 755
  // characters means no consent.
  return !vendors.empty() && vendors.size() >= id && vendors[id - 1] == '1';
}

// An unknown place is given the choice: no country, or "us" without a region, returns true. "us"
// with "ca" is also true, while "us" with another region, or another country, is false.
bool ConsentManager::canOptForDoNotSell() {
  const std::string country = privacyProtectionCountry();
  if (country.empty()) return true;
  if (country != "us") return false;
  const std::string region = privacyProtectionRegion();
  return region.empty() || region == "ca";
}

// A stored choice counts only while it is offered. A stored 1 reads as false once the country
// becomes "de", though the preference itself is kept.
bool ConsentManager::isDoNotSellFlagSet() {
  return canOptForDoNotSell() && engine::Preferences::GetInt(doNotSellKey, 0) == 1;
}

void ConsentManager::setIsDoNotSellFlagSet(bool set) { SetAndSave(doNotSellKey, set ? 1 : 0); }

engine::Routine ConsentManager::ResolveConsent() {
  // A player who has already settled everything sees no popup; the current state is simply pushed
  // again.
  if (hasResolvedConsent()) {
    UpdateConsent();
    co_return;
  }
  if (Consent().isBusy) co_return;
  Consent().isBusy = true;
  // The place must be known before the popup opens, since it decides whether do-not-sell is
  // offered, and before the age is judged, since it decides the minimum.
  co_await LocatePlayer();
  if (!agreedToTos() || playerAge() == -1) {
    if (ConsentPopup* popup = OpenPopup() ? OpenPopup() : Popup<ConsentPopup>::OpenImmediate())
      popup->ShowTermsOfServiceScreen();
    else
      engine::Log::Error("ConsentManager: the consent popup could not be opened");
    // The popup sends no signal. Its Continue button stores both preferences, and this condition
    // sees them.
    auto accepted = [] { return agreedToTos() && playerAge() != -1; };
    co_await engine::WaitUntil{accepted};
  }
  std::optional<bool> refreshed;
  // This comes after the age is stored because the refresh tells the platform whether the player
  // is under age.
  CheckConsentServerAvailability(engine::Handle<engine::Component>(Tessolt::PromiseFactory::GlobalHost()))
      .Then([&refreshed](bool ok) { refreshed = ok; });
  auto answered = [&refreshed] { return refreshed.has_value(); };
  co_await engine::WaitUntil{answered};
  if (*refreshed && !hasResolvedConsent()) {
    // If the terms were accepted earlier, no popup is open yet. One is opened behind the
    // platform's form with its terms screen left hidden.
    if (!OpenPopup()) Popup<ConsentPopup>::OpenImmediate();
    bool dismissed = false;
    std::optional<platform::ConsentError> error;
    Platform().LoadAndShowConsentFormIfRequired([&](const std::optional<platform::ConsentError>& e) {
      error = e;
      dismissed = true;
    });
    // The platform is polled once a frame until the form's callback reports that it has ended,
    // with or without an error.
    while (!dismissed) {
      co_await engine::NextFrame{};
      Platform().Poll();
    }
    if (!error) {
      UpdateConsent();
      GameABTests::FetchRemoteConfigNow();
      CloseOpenPopup();
      Consent().isBusy = false;
      co_return;
    }
    ZarnothUtils::Log::Error("Error showing consent form: ({0}) : {1}", error->code, error->message);
  }
  // Reached when the refresh failed, no form was needed, or the form ended in an error.
  // UpdateConsent does nothing unless consent is resolved, so a failed run pushes nothing
  // unsettled.
  UpdateConsent();
  CloseOpenPopup();
  Consent().isBusy = false;
}

Tessolt::Promise<> ConsentManager::ResolveConsent(engine::Handle<engine::Component> listener) {
  Tessolt::Deferred<> done;
  engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
  if (!host) return done.Promise();
  struct Run {
    // The arguments are taken by value so that they are copied into the routine's frame and
    // outlive this call; the captures of a temporary lambda would not.
    static engine::Routine Flow(Tessolt::Deferred<> done, engine::Handle<engine::Component> listener) {
      co_await ResolveConsent();
      // With the listener gone the promise stays unsettled, so callbacks written for a destroyed
      // popup do not run.
      if (listener) done.Resolve();
    }
  };
  host->StartRoutine(Run::Flow(done, listener));
  return done.Promise();
}

void ConsentManager::UpdateConsent() {
  if (!hasResolvedConsent()) return;
  const bool gdprConsent = hasGDPRConsent();
  if (platform::Vendors::social().isInitialized())
    platform::Vendors::social().SetAdvertiserTrackingEnabled(HasVendorConsent(TCFVendor::Facebook));
  // A service that is not running yet is started here instead of being updated, so it does not
  // start before consent is resolved through this path.
  if (SingularInterface::run().isInitialized)
    SingularInterface::UpdateConsent(gdprConsent);
  else
    SingularInterface::Initialize();
  if (const auto& adverts = ConsentObjects::Get().adverts) adverts->ConsentPushed(isUnderAgeOfConsent());
  UpdateConsentEndpoints(gdprConsent, true);
}

void ConsentManager::UpdateConsentEndpoints(bool gdprConsent, bool trackingConsent) {
  auto send = [](bool appleTracking) {
    engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
    AdvertisingId::Get(host).Then([appleTracking](const std::string& id) {
      engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
      ZarnNet::API::UpdateConsent::SendRequest(host, [appleTracking, id](ZarnNet::API::UpdateConsentRequest& r) {
        r.hasConsent = false;
        r.isAppleAppTracking = appleTracking;
        r.isGdpr = !appleTracking;
        r.advertisingId = id;
      }).Fail([] {});
    });
  };
  // The stored states must be read before they are overwritten below. A stored 2 with consent now
  // false sends one report; the state then becomes 1, so the next push without consent sends none.
  if (!trackingConsent && engine::Preferences::GetInt(trackingStateKey, 0) == 2) send(true);
  if (!gdprConsent && engine::Preferences::GetInt(gdprStateKey, 0) == 2) send(false);
  engine::Preferences::SetInt(trackingStateKey, trackingConsent ? 2 : 1);
  // 0 stands for unresolved, 1 for resolved without GDPR consent and 2 for consent given.
  engine::Preferences::SetInt(gdprStateKey, !hasResolvedConsent() ? 0 : hasGDPRConsent() ? 2 : 1);
  engine::Preferences::Save();
}

Tessolt::Promise<bool> ConsentManager::CheckConsentServerAvailability(engine::Handle<engine::Component> listener) {
  Tessolt::Deferred<bool> answer;
  engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
  if (!host) return answer.Promise();
  struct Run {
    static engine::Routine Refresh(Tessolt::Deferred<bool> answer, engine::Handle<engine::Component> listener) {
      // Waiting a frame first means the promise is not settled inside this call, so the caller has
      // time to attach its Then.
      co_await engine::NextFrame{};
      // Empty until the platform answers; after that, true means it reported no error.
      std::optional<bool> ok;
      Platform().RequestConsentInfoUpdate(isUnderAgeOfConsent(),
                                          [&ok](const std::optional<platform::ConsentError>& e) { ok = !e; });
      while (!ok) {
        co_await engine::NextFrame{};
        Platform().Poll();
      }
      if (listener) answer.Resolve(*ok);
    }
  };
  host->StartRoutine(Run::Refresh(answer, listener));
  return answer.Promise();
}

void ConsentManager::ClearConsent() { Platform().Reset(); }

engine::Routine ConsentManager::ResolveATTrackingConsent() { co_await engine::NextFrame{}; }
