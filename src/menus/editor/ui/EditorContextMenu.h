#pragma once
// The editor's "more" menu: options, publish, global and gravity settings, new and deselect.
// Publishing a draft that was never modified is refused with an alert; the settings popups and
// publishing itself come with their screens.
#include "core/Component.h"

namespace engine {
class RectTransform;
}

namespace LevelEditor {

class HUDEditor;

class EditorContextMenu : public engine::Component {
 public:
  static constexpr const char* cantPublishTitle = "General/Error";
  static constexpr const char* cantPublishText = "HUD/Editor/CantPublishEmptyTrack";

  HUDEditor* hud = nullptr;
  engine::RectTransform* animationNode = nullptr;

  bool isShowing() const { return showing_; }
  bool isAnimating() const { return false; }
  // Multi-touch is off while the menu shows.
  void SetShowing(bool show);
  void Toggle() { SetShowing(!showing_); }

  void OnClickOptions();
  void OnClickPublish();
  void OnClickGlobalSettings();
  void OnClickGravitySettings();
  void OnClickNew();
  void OnClickDeselect() { SetShowing(false); }

  static EditorContextMenu* Create(HUDEditor& hud);

 private:
  bool showing_ = false;
};

}  // namespace LevelEditor
