#pragma once
// The race's nitro rule and the nitro controls of the racing HUD, pointed at the current game
// mode and the player's Nitro and Onboarding sections. Part of WireServices().

namespace glimra::app {

// Fills NitroAllowance::current() and the nitro entries of RaceButtonHooks::current().
void WireNitro();

}  // namespace glimra::app
