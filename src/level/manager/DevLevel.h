#pragma once
// The developer start: loads a level by id through the level manager, builds it in its
// environment and frames it from the start-gate camera.
#include <string>

namespace DevLevel {
enum class State { Idle, Loading, Ready, Failed };

// Starts the load; the level stands a few frames later (the build is frame-sliced). A problem is
// logged as an error naming the id and ends in Failed. Returns false when nothing could be started.
bool Start(const std::string& levelId);
State state();
// True once the started level has been built.
bool IsReady();
// The error line of a failed start ("" otherwise).
const std::string& failure();
// Why the level of this id could not be loaded, after `head`: its built-in file is damaged, no
// built-in level has the id (the built-in ids listed), or the backend's `reason`.
std::string LoadFailureText(const std::string& head, const std::string& levelId, const std::string& reason);
}  // namespace DevLevel
