#pragma once
// A small popup with a button to the support FAQ page; nothing opens it yet.
#include "engine/ui/Selectable.h"
#include "ui/framework/Popup.h"

class NeedHelpPopup : public Popup<NeedHelpPopup> {
 public:
  void OnClickOpenSupport();
  void OnClickClose() { Close(); }
  void OnClickBackButton() override { Close(); }

  static engine::Handle<engine::GameObject> Build();
};
