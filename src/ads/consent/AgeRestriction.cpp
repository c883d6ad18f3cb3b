/*
 * Finds the privacy act for a country or region and the minimum age of consent under it, from two
 * remotely configured maps joined by the act's name.
 */
#include "ads/consent/AgeRestriction.h"

#include "foundation/remote/GameABTests.h"

namespace ZarnothUtils {

std::string AgeRestriction::GetPrivacyProtectionActByCountry(const std::string& country, const std::string& region) {
  const auto acts = GameABTests::Ads::ageRegulationActsByCountry().Get();
  // The regional key wins: country "US" with region "CA" tries "US-CA" first and then "US".
  if (!region.empty())
    if (auto it = acts.find(country + "-" + region); it != acts.end()) return it->second;
  if (auto it = acts.find(country); it != acts.end()) return it->second;
  return "None";
}

int32_t AgeRestriction::GetMinimumAgeOfConsent(const std::string& act) {
  const auto ages = GameABTests::Ads::ageRegulationActs().Get();
  auto it = ages.find(act);
  return it == ages.end() ? 0 : it->second;
}

int32_t AgeRestriction::GetMinimumAgeOfConsent(const std::string& country, const std::string& region,
                                               int32_t fallbackAge) {
  // The fallback age serves only an empty country; a country without an act gets the age listed
  // under "None", or 0 when that is not listed.
  if (country.empty()) return fallbackAge;
  return GetMinimumAgeOfConsent(GetPrivacyProtectionActByCountry(country, region));
}

bool AgeRestriction::DoesCountryHaveRegulation(const std::string& country) {
  return GetPrivacyProtectionActByCountry(country, "") != "None";
}

bool AgeRestriction::DoesCountryHaveSpecialRegionalRules(const std::string& country) {
  // The dash keeps the plain country key from counting as a regional one.
  const std::string prefix = country + "-";
  for (const auto& [key, act] : GameABTests::Ads::ageRegulationActsByCountry().Get())
    if (key.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

}  // namespace ZarnothUtils
