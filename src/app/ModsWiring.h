#pragma once
// The mods entries of the garage and player-data services records: the garage reaches the
// player's mods section, and the section reaches the mods catalogue. Part of WireServices().

namespace glimra::app {

// Edits the installed GarageServices and UserDataServices records.
void WireModsServices();

}  // namespace glimra::app
