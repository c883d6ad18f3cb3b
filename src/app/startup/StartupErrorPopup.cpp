#include "app/startup/StartupErrorPopup.h"

#include <optional>
#include <utility>

namespace glimra::app::startup {

namespace {
std::optional<StartupErrorPopup>& Slot() {
  static std::optional<StartupErrorPopup> popup;
  return popup;
}
}  // namespace

StartupErrorPopup& StartupErrorPopup::Open(std::string details, std::function<void()> onRetry,
                                           std::function<void()> onQuit) {
  StartupErrorPopup& popup = Slot().emplace();
  popup.details_ = std::move(details);
  popup.onRetry_ = std::move(onRetry);
  popup.onQuit_ = std::move(onQuit);
  return popup;
}

StartupErrorPopup* StartupErrorPopup::current() { return Slot() ? &*Slot() : nullptr; }

void StartupErrorPopup::Retry() {
  auto action = std::move(onRetry_);
  Slot().reset();
  if (action) action();
}

void StartupErrorPopup::Quit() {
  auto action = std::move(onQuit_);
  Slot().reset();
  if (action) action();
}

void StartupErrorPopup::Reset() { Slot().reset(); }

}  // namespace glimra::app::startup
