/*
 * Turns key presses and HUD buttons into edits of the track line, and writes the track out as a
 * shared file. Step looks a pressed key up through keyTable and Match, and Perform runs the
 * action; buttons reach the handlers through the callbacks that OnEnter installs. The clipboard
 * and the change log belong to the editor, so this mode keeps little more than its active flag,
 * which OnEnter and OnLeave switch. Exports run apart from that flow: ask for a name, build the
 * bytes in memory, write the file, share it.
 */
#include "menus/editor/EditorSculptMode.h"

#include "core/Log.h"
#include "engine/input/Input.h"
#include "foundation/binary/Stream.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/PathUtil.h"
#include "level/SiblingTrackFormats.h"
#include "menus/editor/ui/EditorTrackNamePopup.h"
#include "platform/share/Share.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDTopBar.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "ui/framework/Popup.h"

namespace LevelEditor {

using engine::KeyCode;

const std::vector<EditorSculptMode::KeyBinding>& EditorSculptMode::keyTable() {
  // Redo must stand above Undo: both use Z, and Undo's Command line fits with Shift held too, so
  // in the other order Command+Shift+Z would undo.
  static const std::vector<KeyBinding> table = {
      {Modifier::None, static_cast<KeyCode>(SDLK_p), KeyAction::Play},
      {Modifier::None, static_cast<KeyCode>(SDLK_m), KeyAction::Mirror},
      {Modifier::None, KeyCode::D, KeyAction::CurveTool},
      {Modifier::None, KeyCode::S, KeyAction::WhoopsTool},
      {Modifier::None, KeyCode::A, KeyAction::ScaleTool},
      {Modifier::None, KeyCode::W, KeyAction::DrawTool},
      {Modifier::Command, KeyCode::C, KeyAction::Copy},
      {Modifier::Command, KeyCode::X, KeyAction::Cut},
      {Modifier::Command, static_cast<KeyCode>(SDLK_v), KeyAction::Paste},
      {Modifier::CommandShift, static_cast<KeyCode>(SDLK_z), KeyAction::Redo},
      {Modifier::Command, static_cast<KeyCode>(SDLK_z), KeyAction::Undo},
  };
  return table;
}

std::optional<EditorSculptMode::KeyAction> EditorSculptMode::Match(bool command, bool shift, KeyCode key) {
  for (const KeyBinding& b : keyTable()) {
    if (b.key != key) continue;
    // Shift matters only to CommandShift lines. Shift+D still picks the curve tool, while
    // Command+D matches nothing because a plain line needs Command up.
    const bool fits = b.modifier == Modifier::None      ? !command
                      : b.modifier == Modifier::Command ? command
                                                        : command && shift;
    if (fits) return b.action;
  }
  return std::nullopt;
}

void EditorSculptMode::Step() {
  if (!active_ || Popup<>::isShowingPopup()) return;
  using engine::Input;
  // The left Command key is SDL's left GUI key.
  const bool command = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(static_cast<KeyCode>(SDLK_LGUI));
  const bool shift = Input::GetKey(KeyCode::LeftShift);
  // At most one action runs in a frame: with P and M pressed together, the earlier line wins and
  // only Play runs. A key whose modifiers fit no line lets the loop go on. Z stands on two lines,
  // and Match settles which one applies whichever is reached first.
  for (const KeyBinding& b : keyTable()) {
    if (!Input::GetKeyDown(b.key)) continue;
    if (std::optional<KeyAction> action = Match(command, shift, b.key)) {
      Perform(*action);
      return;
    }
  }
}

void EditorSculptMode::Perform(KeyAction action) {
  HUDEditor* hud = editor_->hud;
  switch (action) {
    case KeyAction::Play:
      // Play and the tool choices go through the HUD and do nothing without one; the other actions
      // work on the editor directly.
      if (hud) hud->OnClickPlay();
      break;
    case KeyAction::Mirror:
      OnClickMirror();
      break;
    case KeyAction::CurveTool:
      if (hud) hud->SetSelectedToolType(SculptToolType::Curve);
      break;
    case KeyAction::WhoopsTool:
      if (hud) hud->SetSelectedToolType(SculptToolType::Whoops);
      break;
    case KeyAction::ScaleTool:
      if (hud) hud->SetSelectedToolType(SculptToolType::Scale);
      break;
    case KeyAction::DrawTool:
      if (hud) hud->SetSelectedToolType(SculptToolType::Draw);
      break;
    case KeyAction::Copy:
      OnClickCopy();
      break;
    case KeyAction::Cut:
      OnClickCut();
      break;
    case KeyAction::Paste:
      OnClickPaste();
      break;
    case KeyAction::Redo:
      Redo();
      break;
    case KeyAction::Undo:
      Undo();
      break;
  }
}

void EditorSculptMode::OnEnter() {
  active_ = true;
  if (HUDEditor* hud = editor_->hud) {
    // The home button leaves the editor.
    if (hud->topbar) hud->topbar->Show(HUDTopBar::Mode::Editor, [] { Editor::Exit(false).Fail([] {}); });
    // The callbacks are cleared first so that no handler of another mode stays behind the new
    // ones.
    hud->ClearCallbacks();
    hud->onClickPlay = [this] { OnClickPlay(); };
    hud->onClickCopy = [this] { OnClickCopy(); };
    hud->onClickCut = [this] { OnClickCut(); };
    hud->onClickPaste = [this] { OnClickPaste(); };
    hud->onClickMirror = [this] { OnClickMirror(); };
    hud->onClickDelete = [this] { OnClickDelete(); };
    hud->onClickExportOstrel = [this] { OnClickExportOstrel(); };
    hud->onClickExportPemvik = [this] { OnClickExportPemvik(); };
    hud->ShowSculptPanel(true);
    const SculptToolType t = hud->selectedToolType();
    // A tool chosen for another mode, such as Material, gives way to Curve; these three shaping
    // tools stay as they were.
    if (t != SculptToolType::Curve && t != SculptToolType::Scale && t != SculptToolType::Whoops)
      hud->SetSelectedToolType(SculptToolType::Curve);
    hud->RefreshTools();
  }
  if (editor_->trackSilhouette) editor_->trackSilhouette->MarkAsDirty();
}

void EditorSculptMode::OnClickPlay() { editor_->StartTestDrive(); }

void EditorSculptMode::OnLeave() {
  active_ = false;
  if (editor_->hud) editor_->hud->ShowSculptPanel(false);
  editor_->previousModeUsed = EditorModeType::Sculpt;
}

void EditorSculptMode::Undo() {
  editor_->changeLog().Undo();
  if (editor_->trackSilhouette) editor_->trackSilhouette->MarkAsDirty();
}

void EditorSculptMode::Redo() {
  editor_->changeLog().Redo();
  if (editor_->trackSilhouette) editor_->trackSilhouette->MarkAsDirty();
}

void EditorSculptMode::OnClickCopy() { editor_->clipboard().Copy(); }
void EditorSculptMode::OnClickCut() { editor_->clipboard().Cut(); }
void EditorSculptMode::OnClickPaste() { editor_->clipboard().Paste(true); }
void EditorSculptMode::OnClickMirror() { editor_->clipboard().Mirror(true); }
void EditorSculptMode::OnClickDelete() { editor_->clipboard().Delete(false); }

std::string EditorSculptMode::ExportPath(const std::string& name, const char* extension) {
  // The typed name may hold separators or "..": it names the file only through SafeFileName.
  return ZarnothUtils::PathUtil::TempPath() + ZarnothUtils::PathUtil::SafeFileName(name) + extension;
}

bool EditorSculptMode::Export(const LevelData& level, const std::string& name, bool ostrel) {
  const std::string path = ExportPath(name, ostrel ? ".trk" : ".track");
  try {
    // The track is built in memory first, so a failing exporter leaves no half-written file.
    // Exceptions from the exporter and from the write end in the same logged false.
    ZarnothUtils::MemoryStream out;
    const bool written = ostrel ? OstrelTrack::Export(out, level) : PemvikTrack::Export(out, level);
    if (!written) {
      engine::Log::Error("The track could not be exported to " + path);
      return false;
    }
    ZarnothUtils::FileIO::WriteAllBytes(path, out.ToArray());
  } catch (const std::exception& e) {
    engine::Log::Error("The track could not be exported to " + path + ": " + e.what());
    return false;
  }
  // Reached only with the file written; the result is then whatever Share returns.
  return platform::Share(name, "", {path});
}

void EditorSculptMode::OnClickExportOstrel() {
  Editor* editor = editor_;
  engine::Handle<Editor> alive(editor);
  EditorTrackNamePopup::GetTrackName(std::nullopt)
      .Then([alive](const std::string& name) {
        // The editor may be gone by the time a name is typed, hence the handle. The level is read
        // only then, so the file holds the track as it stands at that moment.
        if (Editor* e = alive.Get()) Export(e->levelData(), name, true);
      })
      .Fail([] {});
}

void EditorSculptMode::OnClickExportPemvik() {
  engine::Handle<Editor> alive(editor_);
  EditorTrackNamePopup::GetTrackName(std::nullopt)
      .Then([alive](const std::string& name) {
        if (Editor* e = alive.Get()) Export(e->levelData(), name, false);
      })
      .Fail([] {});
}

}  // namespace LevelEditor
