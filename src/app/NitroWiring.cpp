/*
 * Gives the race layer its view of the player's nitro and onboarding sections and of the current
 * race. The lambdas query player data and the game mode on each call, so the answers follow
 * loading and mode changes.
 */
#include "app/NitroWiring.h"

#include "race/core/GameInput.h"
#include "race/core/GameMode.h"
#include "race/core/RaceButtons.h"
#include "race/participant/Player.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/Onboarding.h"

#include "race/RaceServices.h"

namespace glimra::app {

void WireNitro(RaceServices& race) {
  // Must be a reference: entries assigned to a copy would never reach the race record.
  NitroAllowance& nitro = race.nitroAllowance;
  nitro.hasNitroSection = [] { return PlayerData().nitro.isLoaded; };
  // Outside a race mode there is no current mode, and the answer is false.
  nitro.currentModeAllowsNitro = [] { return GameMode::current() && GameMode::current()->allowNitro(); };
  nitro.nitroLeftAsPercentage = [] { return PlayerData().nitro.data.GetNitroLeftAsPercentage(); };

  race.hasOnboardingSection = [] { return PlayerData().onboarding.isLoaded; };
  race.currentPlayerTrackOnGround = [] {
    const Player* p = GameMode::current() ? GameMode::current()->currentPlayer() : nullptr;
    // Any missing link in the chain counts as not on the ground. Only the rear band is tested, so
    // a wheelie with the band down still counts as on the ground.
    return p && p->physics && p->physics->snowmobile && !p->physics->snowmobile->isRearBandInAir;
  };
}

}  // namespace glimra::app
