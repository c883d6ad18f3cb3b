#pragma once
// The Achievements save section's record: counters and lists the mission system's achievement
// goals keep.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Achievements : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "Achievements";

  struct ChampionshipScore {
    bool firstChampionship = false;
    bool top25 = false;
    bool top10 = false;
    bool top3 = false;
    bool top1 = false;
  };

  std::vector<std::string> completedAchievements;
  std::vector<std::string> claimedAchievements;
  int32_t backflips = 0;
  int32_t frontflips = 0;
  int32_t whips = 0;
  int32_t raceTotalWins = 0;
  int32_t raceDailyWins = 0;
  ZarnothUtils::DateTime raceDailyDate;
  int32_t differentJamsTotal = 0;
  int32_t racesCompleted = 0;
  float totalAirtime = 0;
  float totalUpsideDownTime = 0;
  int32_t crashes = 0;
  float currentTimeWheelied = 0;
  float currentTimeNosied = 0;
  int32_t completedDailyGoalsStreak = 0;
  int32_t highestDailyGoalsStreak = 0;
  ZarnothUtils::DateTime lastCompletedDailyGoals;
  int32_t monthWinStreak = 0;
  int32_t highestMonthWinStreak = 0;
  ZarnothUtils::DateTime startDate;
  int32_t weekWinStreak = 0;
  int32_t highestWeekWinStreak = 0;
  ZarnothUtils::DateTime weekDateStart;
  ZarnothUtils::DateTime lastFinishRaceDate;
  std::map<std::string, ChampionshipScore> championshipWins;
  std::map<std::string, float> careerProgress;
  // Event id to group id.
  std::map<std::string, std::string> eventIds;  // event id as text

  ChampionshipScore& GetChampionship(const std::string& zoneKey) { return championshipWins[zoneKey]; }
  // True when the event is recorded with this group; otherwise records it and answers false.
  bool CheckIfEventIdExist(int64_t eventId, const std::string& groupId);
  // Removes the pair when recorded, then saves the section.
  void RemoveEventFromEventIds(int64_t eventId, const std::string& groupId);
};
USERDATA_DECLARE_RECORD_JSON(Achievements::ChampionshipScore)
USERDATA_DECLARE_RECORD_JSON(Achievements)

}  // namespace ZarnNet::Glimra::UserData
