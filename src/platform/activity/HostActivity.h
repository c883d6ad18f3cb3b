#pragma once
// The activity hosting the game, as the device would offer it: moving its task to the back
// sends the game to the background. Here that minimises the window (PlatformServices::
// minimizeWindow); headless, or without a window, it is only logged. A setting makes the call
// throw, as a device's can. Main thread only.
#include <stdexcept>

namespace platform {

class HostActivityError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HostActivity {
 public:
  // Sends the task to the back. Throws HostActivityError while made to fail.
  static void MoveTaskToBack(bool nonRoot);
  static void SetMoveTaskToBackFails(bool fails);
  // Calls made so far (thrown ones included), for tools and tests.
  static int moveTaskToBackCalls();
};

}  // namespace platform
