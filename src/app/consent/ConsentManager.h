#pragma once
// Privacy consent as start-up reads it, until the consent flow comes: the stored acceptance of
// the terms of service ("AgreedToTOS", 1 when accepted) and the age the player gave ("PlayerAge",
// -1 when none). The flow shows nothing yet, so resolving consent ends at once and leaves both as
// stored; there is no consent platform to refuse adverts.
#include <cstdint>

#include "core/Routine.h"

class ConsentManager {
 public:
  static constexpr const char* agreedToTosKey = "AgreedToTOS";
  static constexpr const char* playerAgeKey = "PlayerAge";

  static bool agreedToTos();
  static int32_t playerAge();
  static bool hasResolvedConsent() { return agreedToTos() && playerAge() != -1; }

  // The consent routine, run nested in start-up.
  static engine::Routine ResolveConsent();
  // Pushes the consent state to the advert, social and attribution services (none yet).
  static void UpdateConsent() {}
};
