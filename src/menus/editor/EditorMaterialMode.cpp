/*
 * Hides the mode's tool at setup, doing nothing when tool() returns null.
 */
#include "menus/editor/EditorMaterialMode.h"

#include "menus/editor/tools/HUDMaterialTool.h"

namespace LevelEditor {

void EditorMaterialMode::Init() {
  if (EditorTool* t = tool()) t->Show(false);
}

}  // namespace LevelEditor
