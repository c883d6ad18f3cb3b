#pragma once
// The race's end-of-race screens, made by the menus layer. Part of WireServices().

struct RaceServices;

namespace glimra::app {

// Fills the race record's end-of-race screen and podium preloader factories.
void WireEndRace(RaceServices& race);

}  // namespace glimra::app
