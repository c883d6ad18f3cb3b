#pragma once
// Which privacy act holds in a country (and, where it matters, a region) and each act's minimum
// age of consent. Both tables are remote settings with compiled-in defaults, read on every call
// so that a remote change applies at once.
#include <cstdint>
#include <string>

namespace ZarnothUtils {

class AgeRestriction {
 public:
  // The entry "country-region" when a region is given and listed, else the country's, else
  // "None".
  static std::string GetPrivacyProtectionActByCountry(const std::string& country, const std::string& region);
  // The act's minimum age; 0 for an act not in the table.
  static int32_t GetMinimumAgeOfConsent(const std::string& act);
  // The fallback without a country, else the minimum age of the country's act.
  static int32_t GetMinimumAgeOfConsent(const std::string& country, const std::string& region, int32_t fallbackAge);
  static bool DoesCountryHaveRegulation(const std::string& country);
  // Some key of the acts-by-country table is the country followed by "-".
  static bool DoesCountryHaveSpecialRegionalRules(const std::string& country);
};

}  // namespace ZarnothUtils
