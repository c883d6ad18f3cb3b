#pragma once
// The RaceEvents save section's record: per server-defined race event, the racing time granted,
// bought and used per track, the last ranks shown and the player's progress through the
// event's tracks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "userdata/RaceEvent.h"
#include "userdata/Reward.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct RaceEvents : public IUserData {
  static constexpr std::string_view kTypeName = "RaceEvents";

  // Track tables are keyed by the track's 0-based index as decimal text.
  struct EventStats {
    std::string groupId;
    std::map<std::string, float> freeSeconds;
    std::map<std::string, float> boughtSeconds;
    std::map<std::string, int32_t> secondsPurchaseCount;
    std::map<std::string, float> usedSeconds;
    std::map<std::string, int64_t> lastRanks;
    std::map<std::string, int64_t> lastRanksForLeaderboard;
    std::map<std::string, int64_t> rankImprovements;
    int32_t startedTrackIndex = 0;
    int32_t trackAnimationSeen = -1;
    int64_t prizeLastRank = -1;
    int64_t prizeRankImprovement = 0;

    float GetFreeSeconds(int32_t track) const;
    float GetBoughtSeconds(int32_t track) const;
    float GetUsedSeconds(int32_t track) const;
    int32_t GetSecondsPurchaseCount(int32_t track) const;
    float GetTotalSeconds(int32_t track) const { return GetFreeSeconds(track) + GetBoughtSeconds(track); }
    bool SetFreeSeconds(int32_t track, float value);
    bool SetBoughtSeconds(int32_t track, float value);
    bool SetUsedSeconds(int32_t track, float value);
    bool SetSecondsPurchaseCount(int32_t track, int32_t value);
    bool SetStartedTrackIndex(int32_t track);
    bool SetTrackAnimationSeen(int32_t track);
    void SetLastRankForLeaderBoard(int32_t track, int64_t rank);
    int64_t GetLastRankForLeaderboard(int32_t track, int64_t newRank);
    int64_t GetRankImprovement(int32_t track, int64_t rank, bool percentage);
    int64_t GetPrizeRankImprovement(int64_t rank);
  };

  std::map<std::string, EventStats> eventStats;

  // The event's record for this group; a new group of the same event starts from scratch.
  EventStats& GetEventStats(int64_t eventId, const std::string& groupId);
};
USERDATA_DECLARE_RECORD_JSON(RaceEvents::EventStats)
USERDATA_DECLARE_RECORD_JSON(RaceEvents)

}  // namespace ZarnNet::Glimra::UserData
