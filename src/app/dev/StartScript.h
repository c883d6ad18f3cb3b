#pragma once
// The ordinary start's `--input FILE`: the menu harness's script lines, T seconds since the game
// started. A click waits up to 5 s and 300 frames for its object and is then skipped (logged), so one script
// serves a fresh folder (the terms popup) and a returning one (no popup). The run ends as
// --frames says, not with the script.
#include <string>

namespace StartScript {

constexpr double kClickWaitSeconds = 5.0;
constexpr int kClickWaitFrames = 300;

// False (logged) when the script cannot be read.
bool Start(const std::string& path);
// The script ended with a problem (logged); the run fails.
bool failed();

}  // namespace StartScript
