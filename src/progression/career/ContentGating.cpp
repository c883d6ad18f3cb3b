/*
 * Works out each gate at the moment it is asked, from career progress, the tutorial flag and sled
 * ownership, so there is no cached answer to refresh.
 */
#include "progression/career/ContentGating.h"

#include "garage/BikeUpgradeManager.h"
#include "progression/career/CareerManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

bool UserDataLoaded() {
  auto& data = PlayerData();
  return data.didLoadAll && data.career.isLoaded;
}

int32_t WonZone1Tracks() { return PlayerData().careerZoneProgress[0].data.completedTracks(); }

bool Zone2Unlocked() { return PlayerData().careerZoneProgress[1].data.isUnlocked(); }

}  // namespace

// The load check stands first, so the zone progress is not read before it has loaded.
bool ContentGating::AreModsUnlocked() { return UserDataLoaded() && (WonZone1Tracks() >= 4 || Zone2Unlocked()); }

bool ContentGating::IsDailyDashUnlocked() { return UserDataLoaded() && (WonZone1Tracks() >= 5 || Zone2Unlocked()); }

bool ContentGating::AreDailyGoalsUnlocked() {
  return UserDataLoaded() && (CareerManager::debugUnlockDailyGoals() || WonZone1Tracks() >= 1 || Zone2Unlocked());
}

bool ContentGating::AreEventsUnlocked() {
  return UserDataLoaded() && PlayerData().onboarding.data.hasCompletedTutorial();
}

// Tier 3 asks for sled 2; tiers up to 2, zero and below included, skip the ownership lookup.
bool ContentGating::IsBikeUnlocked(int32_t tier) { return tier <= 2 || BikeUpgrades().OwnsBike(tier - 1); }
