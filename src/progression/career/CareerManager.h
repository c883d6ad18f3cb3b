#pragma once
// The career's rule book (the World Tour): how many zones and tracks there are, which country a
// zone stands for, which zone and track a level id belongs to, how a career race is started
// behind the loading screen and what a finished race pays by placement. It keeps no player
// state: progress lives in the career and zone save sections, zone ownership in the wallet
// ("Zone_<n>"). The reward tables are filled by CareerCSVManager, the level-id lists by
// CareerTrackDataManager.
//
// Numbering: zones 1..6; a track has a 0-based index (progress records, menus) and a 1-based
// number (level-id lookups, reward tables, challenge rewards, opponents power); placements are
// 0-based, -1 in a progress record meaning never placed.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "userdata/Reward.h"
#include "userdata/sections/Equipment.h"

class LevelMeta;

// What the race layer needs to load a career race behind the loading screen (the
// ProgressionServices entry loadCareerGame).
struct CareerGameLoad {
  std::shared_ptr<LevelMeta> levelMeta;
  ZarnNet::Glimra::UserData::Equipment equipment;
  int32_t zoneNumber = 1;
  bool isOnboarding = false;
  std::vector<std::string> opponentKeys;
};

class CareerManager {
 public:
  using Listener = engine::Handle<engine::Component>;
  using Equipment = ZarnNet::Glimra::UserData::Equipment;

  static constexpr int32_t currentMaxZoneNumber = 6;
  static constexpr int32_t maxTracksPerZone = 30;
  static constexpr int32_t trackRewardSlots = 32;
  // Zone n stands for entry n - 1; the seventh belongs to no zone.
  static constexpr std::array<std::string_view, 7> ZoneCountryIds = {"NO", "SE", "CA", "US", "FI", "CH", "JP"};
  static constexpr const char* careerModeText = "<b>WORLD</b>\n<#ECA34B>TOUR</color>";
  static constexpr const char* startFailedTitle = "Failed to start track";

  // The localisation term of a country id ("SE" -> "General/Country/Sweden"); empty when unknown.
  static std::string_view ZoneCountryNameTerm(std::string_view countryId);
  // The zone's country id; "SE" for a zone outside 1..7.
  static std::string_view ZoneCountryId(int32_t zone);
  // The translated country name of the zone ("SE" outside 1..7).
  static std::string GetZoneName(int32_t zone);

  // Developer switches, off in the shipped game: every zone owned and every track shown
  // unlocked; the daily goals unlocked.
  static bool debugUnlockAllTracks();
  static bool debugUnlockDailyGoals();
  static void SetDebugUnlockAllTracks(bool on);
  static void SetDebugUnlockDailyGoals(bool on);

  // One zone's race rewards by track number (entry 0 unused; none beyond the zone's tracks).
  struct ZoneRewards {
    std::array<std::optional<Reward>, trackRewardSlots> trackRewards;
  };
  using ZoneRewardTable = std::array<std::optional<ZoneRewards>, currentMaxZoneNumber + 1>;
  // Indexed by zone number, entry 0 empty; replaced whole by each table load. Held by the meta
  // game's tables (ProgressionObjects.h).
  struct Tables {
    ZoneRewardTable zoneRewardsFirstTime{};
    ZoneRewardTable zoneRewardsRepeated{};
  };
  static ZoneRewardTable& zoneRewardsFirstTime();
  static ZoneRewardTable& zoneRewardsRepeated();

  // 1 without a loaded wallet; else the last zone owned counting up from 1 (1 when zone 1 is not).
  static int32_t highestUnlockedZoneNumber();
  // The entries of the zone's local level-id list; without a list the default count.
  static int32_t GetZoneNumTracks(int32_t zone);
  // 9 for zone 1, 14 for zone 2, 24 for the others.
  static int32_t GetDefaultNumTracks(int32_t zone);
  // The first zone (1..6) whose list holds the id; -1 when none.
  static int32_t GetZoneNumberFromLevelId(const std::string& levelId);
  // The id's 1-based position in the first list that holds it; -1 when none.
  static int32_t GetTrackNumberFromLevelId(const std::string& levelId);

  // A career race behind the loading screen: resolves once the race has loaded; a failure
  // brings the menus, their background and the top bar back, shows "Failed to start track" and
  // rejects with the failure's text. The track number only labels the loading screen.
  static Tessolt::Promise<> StartRace(const Listener& listener, const std::string& levelId, int32_t zoneNumber,
                                      int32_t trackNumber, const Equipment& equipment,
                                      std::function<void()> onLoadingScreenFadeInComplete, bool isOnboarding,
                                      std::vector<std::string> opponentKeys, bool fadeMusicToZero);
  static Tessolt::Promise<> StartRace(const Listener& listener, std::shared_ptr<LevelMeta> levelMeta,
                                      int32_t zoneNumber, int32_t trackNumber, const Equipment& equipment,
                                      std::function<void()> onLoadingScreenFadeInComplete, bool isOnboarding,
                                      std::vector<std::string> opponentKeys, bool fadeMusicToZero);

  // The table entry: all zero outside the tables or for a zone without an entry; none for a
  // track inside the table that was never filled.
  static std::optional<Reward> GetReward(int32_t zone, int32_t trackNumber, bool isRepeatedReward);
  // The table reward split into first, second and third place's shares (60/30/10 of the
  // currencies; small soft and xp at least 1 when the table has some; items only in the first).
  static std::array<Reward, 3> GetBigMediumSmallRewards(int32_t zone, int32_t trackNumber, bool isRepeatedReward);
  // What a finished career race pays (placements 0-based, previous best -1 when never placed),
  // a mod chest included when the rules give one. Grants and saves nothing.
  static Reward GetReward(int32_t zoneNumber, int32_t trackNumber, int32_t previousBestPlacement,
                          int32_t currentPlacement);
  // The track challenge's reward from the challenge reward table; empty when none.
  static Reward GetChallengeReward(int32_t zone, int32_t track, int32_t challenge);
};
