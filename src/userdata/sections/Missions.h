#pragma once
// The Missions save section's record: the current daily goals and the completed track
// challenges. A daily goal is written with its class's "$type" tag; only the goal kinds the
// mission system registers (JsonTypes<DailyGoal>) are read back.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

// The mission system's daily goal; its kinds derive from this and register themselves.
struct DailyGoal {
  virtual ~DailyGoal() = default;
};

struct Missions : public IUserData {
  static constexpr std::string_view kTypeName = "Missions";

  std::vector<std::shared_ptr<DailyGoal>> dailyGoals;
  std::vector<std::string> completedTrackChallenges;
  ZarnothUtils::DateTime receivedDailyMissionsTime;
  bool hasSeenTodaysDailyGoals = false;
};
USERDATA_DECLARE_RECORD_JSON(Missions)

}  // namespace ZarnNet::Glimra::UserData
