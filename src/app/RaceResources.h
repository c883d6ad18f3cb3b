#pragma once
// The race's templates as resources: the participant's graphics and ragdolls ("Player/..."), read
// from the content folder's Player/ on first use, and the nitro placements with their pickup.
// Start-up registers them once, before any race (the developer ride's too) can ask.
#include <filesystem>

namespace glimra::app {

void RegisterRaceResources(const std::filesystem::path& contentDir);
// The interface's templates: the menu and effects canvases, the input system, the stand-in
// menus, the top bar, the end-of-race screen.
void RegisterInterfaceResources();

}  // namespace glimra::app
