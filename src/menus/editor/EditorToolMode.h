#pragma once
// An edit mode of one tool whose only HUD callback is the play button's: the material and props
// modes. Entering shows the editor's top bar, hides the sculpt panel and selects the mode's
// tool; leaving hides the tool and records the mode as the one a drive returns to. Undo and redo
// are the change log's; P starts the test drive, as in the sculpt mode.
#include "menus/editor/Editor.h"
#include "menus/editor/geometry/EditContext.h"

namespace LevelEditor {

class EditorTool;

class EditorToolMode : public IEditMode {
 public:
  EditorToolMode(Editor& editor, EditorModeType type, SculptToolType tool)
      : editor_(&editor), type_(type), tool_(tool) {}
  void OnEnter() override;
  void OnLeave() override;
  void Undo() override;
  void Redo() override;
  EditorModeType modeType() const override { return type_; }
  void OnClickPlay();
  // The play key, while the mode is active and no popup shows.
  void Step();
  bool isActive() const { return active_; }

 protected:
  // The mode's tool on the HUD; none without a HUD.
  EditorTool* tool() const;
  Editor* editor_;
  bool active_ = false;

 private:
  EditorModeType type_;
  SculptToolType tool_;
};

}  // namespace LevelEditor
