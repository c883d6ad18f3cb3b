#pragma once
// The race's nitro rule and the nitro controls of the racing HUD, pointed at the current game
// mode and the player's Nitro and Onboarding sections. Part of WireServices().

struct RaceServices;

namespace glimra::app {

// Fills the race record's nitro rule and the touch panel's onboarding and ground entries.
void WireNitro(RaceServices& race);

}  // namespace glimra::app
