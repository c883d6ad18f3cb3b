#pragma once
// The edit mode in which the track line is shaped with the sculpt tools, with copy, cut, paste,
// mirror, delete, undo and redo, from the HUD's buttons and from the keyboard (left keys only,
// nothing while a popup shows).

#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputCodes.h"
#include "menus/editor/Editor.h"

namespace LevelEditor {

class EditorSculptMode : public IEditMode {
 public:
  enum class Modifier { None, Command, CommandShift };
  enum class KeyAction { Play, Mirror, CurveTool, WhoopsTool, ScaleTool, DrawTool, Copy, Cut, Paste, Redo, Undo };
  struct KeyBinding {
    Modifier modifier;
    engine::KeyCode key;
    KeyAction action;
  };
  // In order: the first line that matches wins.
  static const std::vector<KeyBinding>& keyTable();
  // The action of the key pressed with the modifiers held; none when no line matches.
  static std::optional<KeyAction> Match(bool command, bool shift, engine::KeyCode key);

  explicit EditorSculptMode(Editor& editor) : editor_(&editor) {}
  void OnEnter() override;
  void OnLeave() override;
  void Undo() override;
  void Redo() override;
  EditorModeType modeType() const override { return EditorModeType::Sculpt; }
  // The keys pressed this frame, while the mode is active.
  void Step();
  void Perform(KeyAction action);

  void OnClickCopy();
  void OnClickCut();
  void OnClickPaste();
  void OnClickMirror();
  void OnClickDelete();
  // The test drive, behind the loading screen.
  void OnClickPlay();
  // Asks for a name, writes the track's height profile into the temporary folder as NAME.trk
  // (NAME.track) and hands the file to the share sheet.
  void OnClickExportOstrel();
  void OnClickExportPemvik();
  // The export's file for a typed name: always inside the temporary folder.
  static std::string ExportPath(const std::string& name, const char* extension);
  // Writes and shares the file; false (logged) when it could not be written.
  static bool Export(const LevelData& level, const std::string& name, bool ostrel);

 private:
  Editor* editor_;
  bool active_ = false;
};

}  // namespace LevelEditor
