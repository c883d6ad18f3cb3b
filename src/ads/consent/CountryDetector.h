#pragma once
// The player's country for the nation choice and the account screens, kept upper-case in the
// profile section: the SIM or network first, else the one known, else at most one IP lookup a
// day.
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"

class CountryDetector {
 public:
  static constexpr float kLookupTimeoutSeconds = 10;

  // Resolves with the upper-case code, or with none.
  static Tessolt::Promise<std::optional<std::string>> FindCountryCode(engine::Handle<engine::Component> listener);
  // The 32 codes, compared exactly.
  static bool IsEuropeanUnionCountry(const std::string& code);
};
