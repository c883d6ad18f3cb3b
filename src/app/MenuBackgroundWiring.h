#pragma once
// The menu background scene (menuscene) as the race core and the menus reach it. Part of
// WireServices().

struct GarageServices;
struct RaceServices;
struct UIServices;
namespace engine {
struct EngineServices;
}

namespace glimra::app {

// The race record's background entries; the menus' covering-screen switch.
void WireMenuBackground(RaceServices& race);
void WireMenuBackground(UIServices& ui);
// The carousel's mod looks after the equipped mods changed.
void WireMenuBackground(GarageServices& garage);
// The garage's main camera, for billboards that turn towards it.
void WireMenuBackground(engine::EngineServices& engine);

}  // namespace glimra::app
