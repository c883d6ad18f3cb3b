#pragma once
// The developer start: loads a level by id through the level manager, builds it in its
// environment and frames it from the start-gate camera.
#include <string>

namespace DevLevel {
// Starts the load; the level stands a few frames later (the build is frame-sliced). Problems are
// logged. Returns false when nothing could be started.
bool Start(const std::string& levelId);
// True once the started level has been built.
bool IsReady();
}  // namespace DevLevel
