#pragma once
// The duels as start-up wires them: bot names for the backend client's bot users, the duel
// loading screen for the back key, the duel goal's matchmaking, the developer challenge length for
// the cheat flags.

namespace glimra::app {

void WireDuelServices();

}  // namespace glimra::app
