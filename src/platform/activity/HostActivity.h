#pragma once
// The activity hosting the game, as the device would offer it: moving its task to the back
// sends the game to the background. Here that minimises the window (PlatformServices::
// minimizeWindow); headless, or without a window, it is only logged. A setting makes the call
// throw, as a device's can. Main thread only.
#include <stdexcept>
#include <string>
#include <vector>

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

  // Opens an address in the system browser: only http and https ones, each logged and kept in
  // order (the device's browser is outside the game). False for another kind of address.
  static bool OpenUrl(const std::string& url);
  static const std::vector<std::string>& openedUrls();
};

}  // namespace platform
