#pragma once
// The battle pass season as the remote settings name and time it, and the wallet item ids of a
// season: its experience, its premium pass and the claim markers of its tiers. The settings are
// read when asked; only the loaded season (BattlePassCSVLoader) and the race types' experience
// amounts are held.
#include <cstdint>
#include <map>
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

  // Season name set, server time known, the season loaded and held by the data asset, and
  // start <= server time <= end.
  static bool isBattlePassActive();
  // The same preconditions, and end < server time < grace-period end.
  static bool isGracePeriodActive();
  // Season name set, server time known, the season loaded, and server time <= start.
  static bool isWaitingForNewSeason();
  // Active, a supported build, and the battle pass screen not yet opened this season.
  static bool ShallShowBattlepassPopup();

  // "Season " and the season's number: the name's trailing digits ("bp10" is "Season 10"), the
  // whole name when it ends in none.
  static std::string SeasonLabel(std::string_view seasonName);

  // The local notification about unclaimed rewards.
  static constexpr const char* notificationID = "season-pass-claim-rewards-notification";
  // True from start-up until the first season popup of the run has shown.
  static bool& battlepassPopupCheck();
};

class BattlePassExperience {
 public:
  enum class ExperienceType {
    CareerRace = 0,
    CareerRace2 = 1,
    CareerRace3 = 2,
    Versus = 3,
    Championship = 4,
    Jam = 5,
    FlashEvent = 6,
    PlayFriend = 7,
  };
  // The type's name as the season asset writes it ("CareerRace"); none for another text.
  static std::optional<ExperienceType> ExperienceTypeNamed(std::string_view name);
  static const char* ExperienceTypeName(ExperienceType type);

  // Experience one race of a type gives; filled by the season's load.
  static std::map<ExperienceType, int32_t>& experienceAmounts();

  static bool canGiveBattleExperience() { return BattlePassInfo::isBattlePassActive(); }
  // Earns `amount` experience items (analytics on) and saves the wallet, answering `amount`;
  // -1 and no change while no season is active.
  static int64_t GiveBattlePassExperience(int64_t amount, const std::string& source);
  // -1 when the season gives the type nothing; else its amount times the active boosts'
  // multiplier, rounded half to even.
  static int32_t GetBattlePassExperienceForRaceType(ExperienceType type);
  static void SetExperience(ExperienceType type, int32_t amount) { experienceAmounts()[type] = amount; }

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
  // Active and the premium pass not owned.
  static bool shouldSellPremium() { return BattlePassInfo::isBattlePassActive() && !hasPremium(); }
  // Exactly the premium reward key.
  static bool IsBattlePassPremium(std::string_view rewardKey) { return rewardKey == premiumRewardKey; }
  // Claim markers of a tier's free and premium sides.
  static std::string GetFreeRewardName(int32_t tier);
  static std::string GetPremiumRewardName(int32_t tier);
};
