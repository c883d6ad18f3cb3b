#pragma once
// What the stand-in popups share: a popup with a panel (a title, a line of text and a close
// button) over the popup canvas's backdrop, which takes the pointers. One popup of each kind at a
// time; every call is recorded in StandinPopupCalls.
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandinPopupCalls.h"

// The panel's widgets, the opaque backdrop switch and the close button. The base's onClose runs
// once, when the closing has ended.
template <class T>
class StandinPopup : public Popup<T> {
 public:
  engine::Text* title = nullptr;
  engine::Text* message = nullptr;
  engine::Button* closeButton = nullptr;

  // The close button: recorded, then the popup closes.
  void Close();
  void OnClickBackButton() override { Close(); }
  void OnClickBack() override { Close(); }

  // The open one of this kind, or null.
  static T* current();

 protected:
  // Closes the open one (with its close action), then opens a new one; null without templates.
  static T* OpenOne();
  void OnDestroy() override;
};

// Registers the stand-in popups' templates.
void RegisterStandinPopups();
