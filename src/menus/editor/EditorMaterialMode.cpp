#include "menus/editor/EditorMaterialMode.h"

#include "engine/input/Input.h"
#include "menus/editor/tools/HUDMaterialTool.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDTopBar.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "ui/framework/Popup.h"

namespace LevelEditor {

void EditorMaterialMode::Init() {
  if (editor_->hud && editor_->hud->materialEditorTool) editor_->hud->materialEditorTool->Show(false);
}

void EditorMaterialMode::OnEnter() {
  active_ = true;
  if (HUDEditor* hud = editor_->hud) {
    if (hud->topbar) hud->topbar->Show(HUDTopBar::Mode::Editor, [] { Editor::Exit(false).Fail([] {}); });
    hud->ClearCallbacks();
    hud->onClickPlay = [this] { OnClickPlay(); };
    hud->ShowSculptPanel(false);
    if (hud->selectedToolType() != SculptToolType::Material) hud->SetSelectedToolType(SculptToolType::Material);
    hud->RefreshTools();
  }
  if (editor_->trackSilhouette) editor_->trackSilhouette->MarkAsDirty();
}

void EditorMaterialMode::OnLeave() {
  active_ = false;
  if (editor_->hud && editor_->hud->materialEditorTool) editor_->hud->materialEditorTool->Show(false);
  editor_->previousModeUsed = EditorModeType::Material;
}

void EditorMaterialMode::Undo() {
  editor_->changeLog().Undo();
  if (editor_->trackSilhouette) editor_->trackSilhouette->MarkAsDirty();
}

void EditorMaterialMode::Redo() {
  editor_->changeLog().Redo();
  if (editor_->trackSilhouette) editor_->trackSilhouette->MarkAsDirty();
}

void EditorMaterialMode::OnClickPlay() { editor_->StartTestDrive(); }

void EditorMaterialMode::Step() {
  if (!active_ || !editor_->hud || Popup<>::isShowingPopup()) return;
  if (engine::Input::GetKeyDown(static_cast<engine::KeyCode>(SDLK_p))) editor_->hud->OnClickPlay();
}

}  // namespace LevelEditor
