/*
 * Defines the JSON form of the achievements record and keeps a map from event id to the group last
 * seen with it.
 */
#include "userdata/sections/Achievements.h"

#include "foundation/time/DateTimeJson.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using ChampionshipScore = Achievements::ChampionshipScore;
USERDATA_RECORD_JSON(ChampionshipScore, firstChampionship, top25, top10, top3, top1)
USERDATA_RECORD_JSON(Achievements, completedAchievements, claimedAchievements, backflips, frontflips, whips,
                     raceTotalWins, raceDailyWins, raceDailyDate, differentJamsTotal, racesCompleted, totalAirtime,
                     totalUpsideDownTime, crashes, currentTimeWheelied, currentTimeNosied, completedDailyGoalsStreak,
                     highestDailyGoalsStreak, lastCompletedDailyGoals, monthWinStreak, highestMonthWinStreak, startDate,
                     weekWinStreak, highestWeekWinStreak, weekDateStart, lastFinishRaceDate, championshipWins,
                     careerProgress, eventIds)

bool Achievements::CheckIfEventIdExist(int64_t eventId, const std::string& groupId) {
  // This records as well as checks. For event 7, group "a" gives false and is stored, "a" again
  // gives true, and "b" gives false and replaces "a". Nothing is saved here.
  auto [it, inserted] = eventIds.try_emplace(std::to_string(eventId), groupId);
  if (!inserted && it->second == groupId) return true;
  it->second = groupId;
  return false;
}

void Achievements::RemoveEventFromEventIds(int64_t eventId, const std::string& groupId) {
  // An entry that has since moved to another group is left in place. The save below runs whether
  // or not anything was erased.
  if (auto it = eventIds.find(std::to_string(eventId)); it != eventIds.end() && it->second == groupId)
    eventIds.erase(it);
  PlayerData().achievements.Save();
}

}  // namespace ZarnNet::Glimra::UserData
