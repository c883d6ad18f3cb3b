#include "platform/activity/HostActivity.h"

#include "core/Log.h"
#include "platform/PlatformServices.h"

namespace platform {

namespace {
struct State {
  bool fails = false;
  int calls = 0;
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

}  // namespace platform
