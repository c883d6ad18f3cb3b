#pragma once
// The battle pass season as the remote settings name and time it, and the wallet item ids of a
// season: its experience, its premium pass and the claim markers of its tiers. Everything here
// reads the settings when asked; nothing is cached.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/time/DateTime.h"

class BattlePassInfo {
 public:
  // The season name; empty: there is no season.
  static std::string versionName();
  // "yyyy-MM-dd HH:mm" exactly; the start is read as UTC, the two ends as the device's local
  // time converted to UTC. A text of another form starts never (the start) or has ended
  // already (the ends), so no season runs on it.
  static ZarnothUtils::DateTime startDate();
  static ZarnothUtils::DateTime endDate();
  static ZarnothUtils::DateTime gracePeriodEndDate();
  // Against the server clock.
  static ZarnothUtils::TimeSpan timeLeft();
  static ZarnothUtils::TimeSpan gracePeriodTimeLeft();
  // The minimum version has exactly three whole-number parts and this build is at least it.
  static bool hasSupportedGameVersion();
  // The version gate over given build numbers.
  static bool IsSupported(std::string_view minGameVersion, int32_t major, int32_t minor, int32_t patch);

  // A setting date, exactly "yyyy-MM-dd HH:mm"; none for any other text.
  static std::optional<ZarnothUtils::DateTime> ParseSettingDate(std::string_view text);
};

class BattlePassExperience {
 public:
  // "battle_pass_experience_" + the season name.
  static std::string experienceName();
  // Earned plus bought count of the experience item (spending ignored); 0 before the wallet
  // has loaded.
  static int64_t totalExperience();
};

class BattlePassPremium {
 public:
  static constexpr const char* premiumRewardKey = "rwd_battle_pass_premium";
  // The season name + "_premium".
  static std::string premiumID();
  static bool hasPremium();
  // Exactly the premium reward key.
  static bool IsBattlePassPremium(std::string_view rewardKey) { return rewardKey == premiumRewardKey; }
  // Claim markers of a tier's free and premium sides.
  static std::string GetFreeRewardName(int32_t tier);
  static std::string GetPremiumRewardName(int32_t tier);
};
