/*
 * Answers consent questions from values kept in the preferences, and settles the consent steps at
 * once without asking anything. Nothing is cached, so a stored change shows in the next query, and
 * the setters save right after storing.
 */
#include "app/consent/ConsentManager.h"

#include "core/Preferences.h"

bool ConsentManager::agreedToTos() { return engine::Preferences::GetInt(agreedToTosKey, 0) == 1; }

int32_t ConsentManager::playerAge() { return engine::Preferences::GetInt(playerAgeKey, -1); }

std::string ConsentManager::privacyProtectionCountry() { return engine::Preferences::GetString(countryKey); }

void ConsentManager::setPrivacyProtectionCountry(const std::string& country) {
  // An empty country is ignored, so a stored one cannot be erased this way; the region setter
  // below does accept an empty text.
  if (country.empty()) return;
  engine::Preferences::SetString(countryKey, country);
  engine::Preferences::Save();
}

std::string ConsentManager::privacyProtectionRegion() { return engine::Preferences::GetString(regionKey); }

void ConsentManager::setPrivacyProtectionRegion(const std::string& region) {
  engine::Preferences::SetString(regionKey, region);
  engine::Preferences::Save();
}

bool ConsentManager::hasResolvedConsent() { return agreedToTos() && playerAge() != -1; }
// An age not yet given is -1 and so counts as under age; 17 does too, 18 does not.
bool ConsentManager::isUnderAgeOfConsent() { return playerAge() < 18; }
bool ConsentManager::doesGDPRApply() { return false; }
ConsentManager::ConsentLevel ConsentManager::GetGDPRConsentLevel() {
  return isUnderAgeOfConsent() ? ConsentLevel::None : ConsentLevel::All;
}
bool ConsentManager::hasGDPRConsent() { return !isUnderAgeOfConsent(); }
bool ConsentManager::HasVendorConsent(TCFVendor) { return hasGDPRConsent(); }
bool ConsentManager::canOptForDoNotSell() { return privacyProtectionCountry().empty(); }
// The stored flag counts only while no country is stored; storing one makes this false without
// clearing the flag.
bool ConsentManager::isDoNotSellFlagSet() {
  return canOptForDoNotSell() && engine::Preferences::GetInt(doNotSellKey, 0) == 1;
}
void ConsentManager::setIsDoNotSellFlagSet(bool set) {
  engine::Preferences::SetInt(doNotSellKey, set ? 1 : 0);
  engine::Preferences::Save();
}

engine::Routine ConsentManager::ResolveConsent() { co_return; }
Tessolt::Promise<> ConsentManager::ResolveConsent(engine::Handle<engine::Component>) {
  Tessolt::Deferred<> done;
  // Resolved before it is returned, so a caller that chains on it is not held up.
  done.Resolve();
  return done.Promise();
}
void ConsentManager::UpdateConsent() {}
void ConsentManager::UpdateConsentEndpoints(bool, bool) {}
Tessolt::Promise<bool> ConsentManager::CheckConsentServerAvailability(engine::Handle<engine::Component>) {
  Tessolt::Deferred<bool> done;
  done.Resolve(true);
  return done.Promise();
}
void ConsentManager::ClearConsent() {}
engine::Routine ConsentManager::ResolveATTrackingConsent() { co_return; }
