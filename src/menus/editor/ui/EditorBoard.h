#pragma once
// Text in and out of the system copy buffer for the editor. Nothing in the editor uses it yet:
// the editor's own clipboard (EditorClipboard) keeps track stretches, never text.
#include <string>

namespace LevelEditor {

class EditorBoard {
 public:
  virtual ~EditorBoard() = default;
  virtual void SetText(const std::string& text);
  virtual std::string GetText();
};

}  // namespace LevelEditor
