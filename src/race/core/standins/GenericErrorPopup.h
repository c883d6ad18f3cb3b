#pragma once
// The error popup with an OK button, until the UI's comes: it keeps its texts (logged as an
// error, so a headless run shows them) and runs the close action when OK is pressed.
#include <functional>
#include <string>

class GenericErrorPopup {
 public:
  // Opens the popup (replacing one that is open).
  static GenericErrorPopup& Open();
  static GenericErrorPopup* current();

  void Init(const std::string& failureText);
  void Init(const std::string& title, const std::string& details, std::function<void()> onClose);
  // The OK button.
  void Close();

  const std::string& title() const { return title_; }
  const std::string& details() const { return details_; }

 private:
  std::string title_;
  std::string details_;
  std::function<void()> onClose_;
};
