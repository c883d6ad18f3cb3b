#pragma once
// The garage's sled inventory tab inside a popup, opened from the draft's options: the sled the
// player owns and equips is the one the test drives use. The tab is entered as the popup shows
// and left as it goes.
#include "ui/framework/Popup.h"

class InventoryBikeTab;

namespace LevelEditor {

class EditorBikeInventoryPopup : public Popup<EditorBikeInventoryPopup> {
 public:
  InventoryBikeTab* bikeTab = nullptr;

  static EditorBikeInventoryPopup* Make(const PopupTemplate& templ, bool animateTransition);
  static engine::Handle<engine::GameObject> BuildTemplate();
  void Init() {}
  void OnClickClose() { Close(); }
  void BeforeEnter() override;
  void BeforeLeave() override;
  void OnClickBackButton() override;
};

}  // namespace LevelEditor
