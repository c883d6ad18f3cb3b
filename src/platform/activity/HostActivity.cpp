/*
 * Stands in for the device's activity: one static State, made on first use, holds the failure
 * switch, the call count and the opened addresses, and the static methods share it. MoveTaskToBack
 * tries the platform's window hook, while OpenUrl only records an accepted address and launches
 * nothing.
 */
#include "platform/activity/HostActivity.h"

#include "core/Log.h"
#include "platform/PlatformServices.h"

namespace platform {

namespace {
struct State {
  bool fails = false;
  int calls = 0;
  std::vector<std::string> opened;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

void HostActivity::MoveTaskToBack(bool nonRoot) {
  ++state().calls;
  if (state().fails) throw HostActivityError("moveTaskToBack failed");
  const auto& minimize = PlatformServices::Get().minimizeWindow;  // the window, when there is one
  if (minimize && minimize()) {
    engine::Log::Info("moveTaskToBack: the window is minimised");
    return;
  }
  engine::Log::Info(std::string("moveTaskToBack(") + (nonRoot ? "true" : "false") +
                    "): no window to minimise, the task stays");
}

void HostActivity::SetMoveTaskToBackFails(bool fails) { state().fails = fails; }

int HostActivity::moveTaskToBackCalls() { return state().calls; }

bool HostActivity::OpenUrl(const std::string& url) {
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test
  // that does not scan the rest.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    engine::Log::Warning("Not opened in the browser (not an http or https address): " + url);
    return false;
  }
  engine::Log::Info("Opened in the browser: " + url);
  state().opened.push_back(url);
  return true;
}

const std::vector<std::string>& HostActivity::openedUrls() { return state().opened; }

}  // namespace platform
