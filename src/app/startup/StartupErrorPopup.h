#pragma once
// The error popup start-up leaves on the loading screen when initialisation failed, until the
// UI's comes: the failure's text with Retry (initialisation runs again) and Quit. One at a time;
// either button closes it first.
#include <functional>
#include <string>

namespace glimra::app::startup {

class StartupErrorPopup {
 public:
  static StartupErrorPopup& Open(std::string details, std::function<void()> onRetry, std::function<void()> onQuit);
  // The open popup, or null.
  static StartupErrorPopup* current();

  const std::string& details() const { return details_; }
  void Retry();
  void Quit();

  // Closed without an answer (tests).
  static void Reset();

 private:
  std::string details_;
  std::function<void()> onRetry_;
  std::function<void()> onQuit_;
};

}  // namespace glimra::app::startup
