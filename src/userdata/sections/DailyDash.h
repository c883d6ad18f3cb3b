#pragma once
// The DailyDash save section's record: per monthly season its days, per day the attempts and
// adverts, best result and reward claim. The daily dash screens move and save it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

// The daily dash's clock: the local server time, sampled once per frame.
struct DailyDashClock {
  static ZarnothUtils::DateTime now();
  // The date's calendar day is today or later by that clock.
  static bool IsDateActive(const ZarnothUtils::DateTime& date);
  // Tests and tools: a fixed clock instead of the sampled one; none drops it.
  static void SetFixedNow(std::optional<ZarnothUtils::DateTime> fixed);
};

struct DailyDash : public IUserData {
  static constexpr std::string_view kTypeName = "DailyDash";
  static constexpr int32_t expireSeasonAfterMonths = 6;

  struct Day {
    ZarnothUtils::DateTime date;
    int32_t group = 0;
    float bestTime = 0;
    int32_t bestPlacement = 0;  // 1..3; 0 (never reset) and 4 mean none
    int32_t attemptsUsed = 0;
    int32_t attemptsGained = 0;
    int32_t attemptsThirdPlace = 0;
    int32_t attemptsSecondPlace = 0;
    int32_t attemptsFirstPlace = 0;
    int32_t adsWatched = 0;
    int32_t adsWatchedThisSession = 0;
    int32_t sessionsUsed = 0;
    ZarnothUtils::DateTime lastAdWatchedTime;
    ZarnothUtils::DateTime lastAttemptTime;
    bool hasClaimedReward = false;

    int32_t remainingAttempts() const { return attemptsGained - attemptsUsed > 0 ? attemptsGained - attemptsUsed : 0; }
    bool isCompleted() const;
    void Reset();
    void ApplyFreeFromAdsIfNeeded();
    void IncrementWatchedAds();
    void ConsumeAttempt();
  };

  struct Season {
    ZarnothUtils::DateTime date;
    int32_t claimedRewards = 0;
    std::vector<Day> days;  // day 1 first

    // A new season: one default day per calendar day of the date's month.
    static Season Create(const ZarnothUtils::DateTime& date);
    int32_t completedTracks() const;
    // The (index + 1)-th completed day, or none.
    Day* GetRewardUnlockedDay(int32_t index);
    // The day of that date by its position; none outside the list.
    Day* GetDay(const ZarnothUtils::DateTime& date);
    // Appends the days a shorter list lacks (dated, defaults); true when it did.
    bool FillMissingDays();
  };

  ZarnothUtils::DateTime currentDate;
  std::map<std::string, Season> seasonProgresses;

  // "dd-season-YYYY-MM".
  static std::string SeasonKey(const ZarnothUtils::DateTime& date);
  Season* GetSeasonProgress(const ZarnothUtils::DateTime& date);
  // The day after the ad-free rule; none when its season is absent or has no such day.
  Day* GetDayProgress(const ZarnothUtils::DateTime& date);
  Season& CreateSeasonProgress(const ZarnothUtils::DateTime& date);
  Season& CreateAndMoveToSeason(const ZarnothUtils::DateTime& date);
  void PurgeSeasons();

  void OnLoad() override;
};
USERDATA_DECLARE_RECORD_JSON(DailyDash::Day)
USERDATA_DECLARE_RECORD_JSON(DailyDash::Season)
USERDATA_DECLARE_RECORD_JSON(DailyDash)

}  // namespace ZarnNet::Glimra::UserData
