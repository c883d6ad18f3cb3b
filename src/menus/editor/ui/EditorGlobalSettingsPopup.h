#pragma once
// The draft's global settings: none of its own yet. It keeps the draft it is opened for and
// closes.
#include <memory>

#include "ui/framework/Popup.h"

class LevelData;

namespace LevelEditor {

struct DraftMeta;

class EditorGlobalSettingsPopup : public Popup<EditorGlobalSettingsPopup> {
 public:
  std::shared_ptr<DraftMeta> meta;
  std::shared_ptr<LevelData> levelData;

  static EditorGlobalSettingsPopup* Make(const PopupTemplate& templ, bool animateTransition);
  static engine::Handle<engine::GameObject> BuildTemplate();
  void Init(std::shared_ptr<DraftMeta> draft, std::shared_ptr<LevelData> level);
  void OnClickClose() { Close(); }
  void SaveAndClose() { Close(); }
  void OnClickBackButton() override;
};

}  // namespace LevelEditor
