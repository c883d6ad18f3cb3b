#pragma once
// Remotely configured settings on this machine: every key has a compiled-in default text; an
// optional "<data>/remote-config.json" (an object of key to value) plays the values a fetch
// would bring. A malformed file is a failed fetch: logged, the defaults stay and the settings
// are not up to date. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

class RemoteSettings {
 public:
  static constexpr const char* fileName = "remote-config.json";

  // Registers (or replaces) a key's default text.
  static void RegisterDefault(const std::string& key, std::string text);
  static const std::map<std::string, std::string>& defaultValues();

  // Reads the file in the data folder. True when it was read (a missing file is a fetch that
  // brought nothing new); false, logged, when it is not a JSON object.
  static bool Fetch();
  // A fetch has succeeded in this run.
  static bool isUpToDate();

  // The fetched text, else the default text; none for a key nobody registered.
  static std::optional<std::string> Text(const std::string& key);
  // Typed reads with the invariant number format; a text that does not convert gives the
  // conversion of the default (logged once per key and text).
  static int32_t GetInt(const std::string& key);
  static float GetFloat(const std::string& key);
  static bool GetBool(const std::string& key);
  static std::string GetString(const std::string& key);
  // Durations as "[-][d.]hh:mm:ss[.fffffff]", in seconds.
  static double GetTimeSpanSeconds(const std::string& key);

  // Drops the fetched values and the flag (tests).
  static void ResetFetched();
};

// The settings the player-data sections read, each with its compiled-in default. Building it
// registers every default.
struct GameABTests {
  struct Economy {
    bool isAlternativeBikeUpgradeCosts() const;  // "economy_alt_bike_upgrade_costs", false
  };
  struct Nitro {
    float tankCapacity() const;        // "nitro_tank_capacity", 100
    float secondsForFullTank() const;  // "nitro_seconds_for_full_tank", 5
    float speedMultiplier() const;     // "nitro_speed_multiplier", 1.25
  };
  struct Settings {
    int32_t newSessionAfterSeconds() const;  // "settings_new_session_after_seconds", 30
  };
  struct StartupGifts {
    int32_t soft = 100;
    int32_t hard = 10;
    int32_t nitro = 0;
    int32_t rewind = 5;
  };
  struct Wallet {
    // "wallet_startup_gift" ("{}") read over the defaults; unreadable JSON is logged.
    StartupGifts GetStartupGifts() const;
  };

  static const GameABTests& Get();

  int32_t careerUnlockNextTrackPlacementRequirement() const;  // 3
  int32_t adsMainMenuRewardedRefreshTimeHours() const;        // 18
  int32_t duelSeason() const;                                 // 1
  double dailyGoalsResetTimeSeconds() const;                  // a time of day, 00:00:00
  int32_t ddStartingAttempts() const;                         // 3
  int32_t ddAttemptsPerAdWatched() const;                     // 3
  int32_t ddAllowedAdsPerSession() const;                     // 3
  int32_t ddSessionsPerDay() const;                           // 3
  int32_t ddDefaultGroup() const;                             // 4
  int32_t ddCompleteTrackPlacement() const;                   // 1

  Economy economy;
  Nitro nitro;
  Settings settings;
  Wallet wallet;

 private:
  GameABTests();
};

}  // namespace platform
