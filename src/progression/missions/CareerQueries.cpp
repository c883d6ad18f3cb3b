#include "progression/missions/CareerQueries.h"

#include <algorithm>

#include "progression/ProgressionServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace missions::career {

namespace {
bool debugUnlockDailyGoals = false;

bool Loaded() { return PlayerData().didLoadAll; }

int32_t WonInZone(int32_t zone) { return PlayerData().career.data.GetZoneProgress(zone).completedTracks(); }

bool OwnsZone(int32_t zone) { return PlayerData().wallet().OwnsZone(zone); }
}  // namespace

int32_t HighestUnlockedZone() {
  const auto& zone = ProgressionServices::Get().highestUnlockedZone;
  return std::clamp(zone ? zone() : 1, 1, MaxZoneNumber());
}

bool AreDailyGoalsUnlocked() { return Loaded() && (debugUnlockDailyGoals || WonInZone(1) >= 1 || OwnsZone(2)); }
bool IsDailyDashUnlocked() { return Loaded() && (WonInZone(1) >= 5 || OwnsZone(2)); }
bool AreEventsUnlocked() { return Loaded() && OwnsZone(2); }

void SetDebugUnlockDailyGoals(bool value) { debugUnlockDailyGoals = value; }

int32_t ZoneOfLevel(const std::string&) { return -1; }
int32_t TrackOfLevel(const std::string&) { return -1; }
std::string LevelIdOf(int32_t, int32_t) { return {}; }
int32_t MaxZoneNumber() { return 6; }
int32_t ZoneNumTracks(int32_t zone) {
  static constexpr int32_t defaults[] = {9, 14, 24, 24, 24, 24};
  return zone >= 1 && zone <= 6 ? defaults[zone - 1] : 0;
}

}  // namespace missions::career
