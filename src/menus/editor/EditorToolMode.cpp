/*
 * Puts one tool's mode on the shared HUD when entered and takes the tool off again when left. The
 * HUD and the track silhouette may both be absent, so the code checks for them before each use.
 * Nothing reacts to the play key until OnEnter has set the active flag.
 */
#include "menus/editor/EditorToolMode.h"

#include "engine/input/Input.h"
#include "menus/editor/tools/HUDMaterialTool.h"
#include "menus/editor/tools/HUDPropsTool.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDTopBar.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "ui/framework/Popup.h"

namespace LevelEditor {

// Also null for a tool type other than Material or Props, so OnLeave tests the result before
// hiding it.
EditorTool* EditorToolMode::tool() const {
  HUDEditor* hud = editor_->hud;
  if (!hud) return nullptr;
  if (tool_ == SculptToolType::Material) return hud->materialEditorTool;
  if (tool_ == SculptToolType::Props) return hud->propsEditorTool;
  return nullptr;
}

void EditorToolMode::OnEnter() {
  active_ = true;
  if (HUDEditor* hud = editor_->hud) {
    if (hud->topbar) hud->topbar->Show(HUDTopBar::Mode::Editor, [] { Editor::Exit(false).Fail([] {}); });
    // Clearing comes before the play handler is set; in the other order the new handler could be
    // wiped too.
    hud->ClearCallbacks();
    hud->onClickPlay = [this] { OnClickPlay(); };
    hud->ShowSculptPanel(false);
    if (hud->selectedToolType() != tool_) hud->SetSelectedToolType(tool_);
    hud->RefreshTools();
  }
  if (editor_->trackSilhouette) editor_->trackSilhouette->MarkAsDirty();
}

void EditorToolMode::OnLeave() {
  active_ = false;
  if (EditorTool* t = tool()) t->Show(false);
  editor_->previousModeUsed = type_;
}

void EditorToolMode::Undo() {
  editor_->changeLog().Undo();
  if (editor_->trackSilhouette) editor_->trackSilhouette->MarkAsDirty();
}

void EditorToolMode::Redo() {
  editor_->changeLog().Redo();
  if (editor_->trackSilhouette) editor_->trackSilhouette->MarkAsDirty();
}

void EditorToolMode::OnClickPlay() { editor_->StartTestDrive(); }

void EditorToolMode::Step() {
  if (!active_ || !editor_->hud || Popup<>::isShowingPopup()) return;
  if (engine::Input::GetKeyDown(static_cast<engine::KeyCode>(SDLK_p))) editor_->hud->OnClickPlay();
}

}  // namespace LevelEditor
