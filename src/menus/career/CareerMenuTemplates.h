#pragma once
// The career menu's template, built in code ("Menu/Menus/CareerMenu"): the zone row on top, the
// zone header, the carousel across the middle and the track panel at the right with the race
// button ("RaceButton") bottom right, the screen's first control for keys and pads.
#include "core/GameObject.h"

namespace career {

engine::Handle<engine::GameObject> BuildCareerMenu();

// Registers the template; again is harmless.
void RegisterTemplates();

}  // namespace career
