/*
 * Fills service records with functions that forward to the career, the menu background, the
 * opponents' sled tiers and the garage onboarding, so code holding a record can call them without
 * including their headers. Each overload writes its own entries into the record it is handed and
 * leaves the other entries alone. Nothing is looked up while wiring: the forwarded call happens
 * when an entry is used.
 */
#include "app/CareerWiring.h"

#include "menus/onboarding/GarageOnboarding.h"
#include "progression/ProgressionServices.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/career/OpponentsPower.h"
#include "race/RaceServices.h"
#include "menuscene/MenuBackground.h"
#include "userdata/UserDataServices.h"

namespace glimra::app {

void WireCareer(UserDataServices& userData) {
  userData.cachedLevelIds = [](int32_t zone) { return CareerTrackDataManager::GetCachedLevelIds(zone); };
  userData.debugUnlockAllTracks = [] { return CareerManager::debugUnlockAllTracks(); };
}

void WireCareer(ProgressionServices& progression) {
  progression.loadMenuBackground = [] { return MenuBackground::Load(); };
  progression.unloadMenuBackground = [] { return MenuBackground::Unload(); };
}

void WireCareer(RaceServices& race) {
  race.recommendedSledTier = [](int32_t zone, int32_t track) -> std::optional<int32_t> {
    return OpponentsPowerManager::opponentsPower().GetSledRecommendedTier(zone, track);
  };
  // The loading screen offers upgrades until the player has found them.
  race.hasDiscoveredUpgrades = [] { return GarageOnboarding::haveDiscoveredUpgrades(); };
}

}  // namespace glimra::app
