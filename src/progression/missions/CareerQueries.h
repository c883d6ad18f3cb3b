#pragma once
// What the missions ask of the career: the highest unlocked zone, the daily goals' gate, a
// career level's zone and track and the zones' track counts.
#include <cstdint>
#include <string>

namespace missions::career {

// 1..6; 1 without a wallet.
int32_t HighestUnlockedZone();
// The player's data is loaded, and the debug unlock is set, zone 1 has a won track or zone 2 is
// unlocked.
bool AreDailyGoalsUnlocked();
bool IsDailyDashUnlocked();
bool AreEventsUnlocked();
// The debug unlock of the daily goals (the harness flag --unlock-daily-goals).
void SetDebugUnlockDailyGoals(bool value);
// The zone (1..6) and 1-based track number of a career level id; -1 when no zone lists it.
int32_t ZoneOfLevel(const std::string& levelId);
int32_t TrackOfLevel(const std::string& levelId);
// The career level id of a zone's track; empty when unknown.
std::string LevelIdOf(int32_t zone, int32_t track);
int32_t MaxZoneNumber();
int32_t ZoneNumTracks(int32_t zone);

}  // namespace missions::career
