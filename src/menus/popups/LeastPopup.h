#pragma once
// What the menus' stand-in popups share: a panel with its title and a close button
// ("CloseButton"); every opening and close is recorded in StandinPopupCalls for tests and
// harnesses.
#include <functional>
#include <string>

#include "ui/framework/Popup.h"
#include "ui/framework/StandinPopupCalls.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

template <class T>
class LeastPopup : public Popup<T> {
 public:
  engine::Text* title = nullptr;
  engine::Button* closeButton = nullptr;
  // Run once, when the close button (or back) closed it; with the pressed result (Ok 1).
  std::function<void(int)> onClosed;
  void OnClickBackButton() override { Close(1); }
  void OnClickBack() override { Close(1); }
  void Close(int result) {
    if (closed_) return;
    closed_ = true;
    StandinPopupCalls::Add(this->typeName() + ".Close");
    Popup<T>::Close();
    if (onClosed) onClosed(result);
  }

 protected:
  static T* OpenLeast(const std::string& call) {
    StandinPopupCalls::Add(call);
    return Popup<T>::Open();
  }

 private:
  bool closed_ = false;
};
