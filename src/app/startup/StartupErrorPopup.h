#pragma once
// The popup a failed start leaves over the loading screen: "Error", the failure's text ("Failed
// to initialize game: ..."), Retry (initialisation runs again) and Quit. One at a time; either
// button closes it first. The back key leaves it open: the start can only go on or end.
#include <functional>
#include <string>

#include "core/GameObject.h"
#include "ui/framework/Popup.h"

namespace engine {
class Text;
}
class NormalizedButton;

// Outside the namespace, as the popups are: its type name is its template's and object's name.
class StartupErrorPopup : public Popup<StartupErrorPopup> {
 public:
  static constexpr const char* kTitle = "Error";
  static constexpr const char* kRetry = "Retry";
  static constexpr const char* kQuit = "Quit";

  // Its template, "Menu/Popups/StartupErrorPopup".
  static void Register();
  // Opens over whatever shows (an open one closes first); null when the popup cannot be made
  // (logged), which leaves the start where it stopped.
  static StartupErrorPopup* Open(std::string details, std::function<void()> onRetry, std::function<void()> onQuit);
  // The open popup, or null.
  static StartupErrorPopup* current();

  const std::string& details() const { return details_; }
  void Retry();
  void Quit();
  void OnClickBackButton() override;

  // Closed at once without an answer (tests).
  static void Reset();

  engine::Text* titleLabel = nullptr;
  engine::Text* detailsLabel = nullptr;
  NormalizedButton* retryButton = nullptr;
  NormalizedButton* quitButton = nullptr;

 private:
  static engine::Handle<engine::GameObject> Build();
  // Closes at once and runs the answer.
  void Answer(std::function<void()> action);

  std::string details_;
  std::function<void()> onRetry_;
  std::function<void()> onQuit_;
};

namespace glimra::app::startup {
using ::StartupErrorPopup;
}  // namespace glimra::app::startup
