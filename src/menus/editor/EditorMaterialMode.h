#pragma once
// The edit mode in which the selection's surface is painted with the material tool; undo and
// redo share the sculpt mode's change log. Only the play button's callback is installed.

#include "menus/editor/EditorToolMode.h"

namespace LevelEditor {

class EditorMaterialMode : public EditorToolMode {
 public:
  explicit EditorMaterialMode(Editor& editor)
      : EditorToolMode(editor, EditorModeType::Material, SculptToolType::Material) {}
  // Hides the material tool until the mode is entered.
  void Init();
};

}  // namespace LevelEditor
