#pragma once
// What the career mode asks of the career's data: a zone's track list, a level's track number,
// the highest unlocked zone and the race and challenge rewards.
#include <string>
#include <vector>

#include "userdata/Reward.h"

namespace CareerLink {

// The zone's level ids in track order (empty for a zone without a list).
std::vector<std::string> ZoneLevelIds(int zone);
// The level's 1-based track number within `zone`, -1 when it is not one of its tracks.
int TrackNumberFromLevelId(int zone, const std::string& levelId);
int HighestUnlockedZoneNumber();
Reward GetReward(int zone, int trackNumber, int previousBestPlacement, int placement);
Reward GetChallengeReward(int zone, int trackNumber, int challengeNumber);

}  // namespace CareerLink
