/*
 * Converts the Missions record to and from JSON, passing each daily goal through Goals so that it
 * is rebuilt as its own kind. Writing emits all four keys. Reading touches only the members whose
 * key holds something usable, so the others keep what the record already had.
 */
#include "userdata/sections/Missions.h"

#include "foundation/json/JsonUtil.h"
#include "foundation/time/DateTimeJson.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::Json;
using Goals = ZarnothUtils::JsonTypes<DailyGoal>;

void to_json(Json& j, const Missions& t) {
  j = Json::object();
  Json goals = Json::array();
  for (const auto& goal : t.dailyGoals) {
    Json g;
    Goals::Write(g, goal);
    goals.push_back(std::move(g));
  }
  j["dailyGoals"] = std::move(goals);
  j["completedTrackChallenges"] = t.completedTrackChallenges;
  j["receivedDailyMissionsTime"] = t.receivedDailyMissionsTime;
  j["hasSeenTodaysDailyGoals"] = t.hasSeenTodaysDailyGoals;
}

void from_json(const Json& j, Missions& t) {
  RequireRecordObject(j, "Missions");
  // Anything but an array, null included, leaves the goals already in t; an empty array does clear
  // them.
  if (auto it = j.find("dailyGoals"); it != j.end() && it->is_array()) {
    t.dailyGoals.clear();
    for (const auto& g : *it) t.dailyGoals.push_back(Goals::Read(g));
  }
  if (auto it = j.find("completedTrackChallenges"); it != j.end() && !it->is_null())
    it->get_to(t.completedTrackChallenges);
  if (auto it = j.find("receivedDailyMissionsTime"); it != j.end() && !it->is_null())
    it->get_to(t.receivedDailyMissionsTime);
  if (auto it = j.find("hasSeenTodaysDailyGoals"); it != j.end() && !it->is_null())
    it->get_to(t.hasSeenTodaysDailyGoals);
}

}  // namespace ZarnNet::Glimra::UserData
