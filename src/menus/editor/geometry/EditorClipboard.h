/*
 * Holds at most one clip as the clipboard, together with the edit context and change log it was
 * built with; cutting and deleting are allowed exactly when copying is.
 */
#pragma once
// Copy, cut, paste, mirrored paste and delete of the selected stretch, each edit one change.

#include <optional>

#include "menus/editor/geometry/Change.h"

namespace LevelEditor {

class EditorClipboard {
 public:
  static constexpr const char* tooShortTitle = "HUD/Editor/TrackTooShortTitle";
  static constexpr const char* tooShortText = "HUD/Editor/TrackTooShortText";

  // Only the addresses are kept, so the context and the log must both outlive this object.
  EditorClipboard(EditContext& context, ChangeLog& log) : editor(&context), changeLog(&log) {}

  // Public, so code outside the class can read or replace it.
  std::optional<TrackClip> clipboardClip;

  bool canCopy() const;
  bool canCut() const { return canCopy(); }
  bool canDelete() const { return canCopy(); }
  bool canPaste() const;
  bool willTrackBecomeTooShort() const;

  void Copy();
  void Paste(bool overWriteSelection);
  void Mirror(bool overWriteSelection);
  void Cut();
  void Delete(bool moveClipToClipboard);

 private:
  EditContext* editor;
  ChangeLog* changeLog;
  void PasteClip(bool overWriteSelection, bool flip);
  void DeleteSelection(bool copy);
  bool RefuseTooShort();
};

}  // namespace LevelEditor
