/*
 * Forwards the missions' questions about the career to CareerManager, CareerTrackDataManager and
 * ContentGating. No state is kept here, so each call asks the owner again. Only the highest zone
 * and a missing level id are adjusted on the way.
 */
#include "progression/missions/CareerQueries.h"

#include <algorithm>

#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/career/ContentGating.h"

namespace missions::career {

int32_t HighestUnlockedZone() {
  // A zone number of 0 comes out as 1. std::clamp requires the maximum zone to be at least 1.
  return std::clamp(CareerManager::highestUnlockedZoneNumber(), 1, CareerManager::currentMaxZoneNumber);
}
bool AreDailyGoalsUnlocked() { return ContentGating::AreDailyGoalsUnlocked(); }
bool IsDailyDashUnlocked() { return ContentGating::IsDailyDashUnlocked(); }
bool AreEventsUnlocked() { return ContentGating::AreEventsUnlocked(); }
void SetDebugUnlockDailyGoals(bool value) { CareerManager::SetDebugUnlockDailyGoals(value); }
int32_t ZoneOfLevel(const std::string& levelId) { return CareerManager::GetZoneNumberFromLevelId(levelId); }
int32_t TrackOfLevel(const std::string& levelId) { return CareerManager::GetTrackNumberFromLevelId(levelId); }
std::string LevelIdOf(int32_t zone, int32_t track) {
  return CareerTrackDataManager::GetCachedLevelId(zone, track).value_or("");
}
int32_t MaxZoneNumber() { return CareerManager::currentMaxZoneNumber; }
int32_t ZoneNumTracks(int32_t zone) { return CareerManager::GetZoneNumTracks(zone); }

}  // namespace missions::career
