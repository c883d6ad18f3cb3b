#pragma once
// The start-up order of the player data and the garage: the nation tables, the effects data
// asset, the shipped tables in parallel (sled parts and decals, colours, upgrade costs, garage
// prices, mods, rider gear), every save section, the profile frames, then the start equipment.
// A table or asset that fails is logged and stops the chain there.
#include <string>

#include "foundation/promise/Promise.h"

namespace glimra::app {

enum class StartupStage { NotStarted, Running, Done, Failed };

// Starts the chain; the promise resolves when the start equipment is taken and rejects with the
// failure's text.
Tessolt::Promise<> RunStartupChain();
StartupStage startupStage();
// Back to NotStarted (tests).
void ResetStartupChain();

}  // namespace glimra::app
