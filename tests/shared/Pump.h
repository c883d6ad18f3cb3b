#pragma once
// Steps the engine's frames until a condition holds, waiting on the backend client's sockets
// between frames (never on a timer), for tests that talk to a server.

#include <functional>

namespace testkit {

// True as soon as done() holds; false when it still does not after maxFrames frames.
bool Pump(const std::function<bool()>& done, int maxFrames = 2000);

}  // namespace testkit
