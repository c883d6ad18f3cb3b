#pragma once
// The built-in environments and the level commons, built in code and registered as resources:
// "Environment/Forest", "Environment/Sweden", "Environment/Norway" (each a Level with its track
// tile, background layers, water materials and a "default" variation), "LevelCommons" (start
// gate, lap line, finish line with its end gate box, race camera), the shipped props
// (LevelProps) and the level shaders.
#include <string>

namespace LevelEnvironments {

// Registers the shaders and resources; safe to call again.
void RegisterAll();

// The shaders the environments use.
void RegisterShaders();

}  // namespace LevelEnvironments
