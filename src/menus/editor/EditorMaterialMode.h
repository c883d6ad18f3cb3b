#pragma once
// The edit mode in which the selection's surface is painted with the material tool; undo and
// redo share the sculpt mode's change log. Only the play button's callback is installed.

#include "menus/editor/Editor.h"

namespace LevelEditor {

class EditorMaterialMode : public IEditMode {
 public:
  explicit EditorMaterialMode(Editor& editor) : editor_(&editor) {}
  // Hides the material tool until the mode is entered.
  void Init();
  void OnEnter() override;
  void OnLeave() override;
  void Undo() override;
  void Redo() override;
  EditorModeType modeType() const override { return EditorModeType::Material; }
  void OnClickPlay();
  // The sculpt mode's play key, while the mode is active and no popup shows.
  void Step();
  bool isActive() const { return active_; }

 private:
  Editor* editor_;
  bool active_ = false;
};

}  // namespace LevelEditor
