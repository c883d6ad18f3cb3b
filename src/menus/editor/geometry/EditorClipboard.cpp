/*
 * Turns paste, mirror, cut and delete into Changes run through the change log, which makes them
 * undoable; copy only fills the clipboard. The public calls check first whether the action is
 * possible, then PasteClip or DeleteSelection builds the before and after clips, runs the change
 * and places the selection anew.
 */
#include "menus/editor/geometry/EditorClipboard.h"

#include <algorithm>

#include "menus/editor/geometry/TrackUtil.h"

namespace LevelEditor {

bool EditorClipboard::canCopy() const { return editor->selection.hasSelection && !editor->selection.isZeroWidth(); }

// Unlike copying, pasting accepts a selection of zero width, which serves as an insertion point.
bool EditorClipboard::canPaste() const { return editor->selection.hasSelection && clipboardClip.has_value(); }

bool EditorClipboard::willTrackBecomeTooShort() const {
  const TrackSelection& s = editor->selection;
  return !s.isZeroWidth() && editor->track().lapLength() - s.width() < TrackData::minTrackLength;
}

void EditorClipboard::Copy() {
  if (!canCopy()) return;
  clipboardClip = TrackClip::CreateFromTrack(editor->track(), editor->selection.selectionRectLocal(), true);
}

void EditorClipboard::Paste(bool overWriteSelection) {
  if (!canPaste()) return;
  PasteClip(overWriteSelection, false);
  editor->OnTrackChanged();
}

void EditorClipboard::Mirror(bool overWriteSelection) {
  if (!canPaste()) return;
  PasteClip(overWriteSelection, true);
  editor->OnTrackChanged();
}

// True means refused, with the alert already shown, so the caller must stop.
bool EditorClipboard::RefuseTooShort() {
  if (!willTrackBecomeTooShort()) return false;
  editor->ShowAlert({tooShortTitle, tooShortText});
  return true;
}

void EditorClipboard::Cut() {
  if (!canCut() || RefuseTooShort()) return;
  DeleteSelection(true);
  editor->OnTrackChanged();
}

void EditorClipboard::Delete(bool moveClipToClipboard) {
  if (!canDelete() || RefuseTooShort()) return;
  DeleteSelection(moveClipToClipboard);
  editor->OnTrackChanged();
}

void EditorClipboard::PasteClip(bool overWriteSelection, bool flip) {
  TrackSelection& selection = editor->selection;
  Change change(*editor);
  // The clip is moved and perhaps flipped below; the clone keeps the clipboard fit for another
  // paste.
  TrackClip clip = clipboardClip->Clone();
  if (flip) clip.Flip();
  // A clip whose area starts at 10, pasted at 40, moves by 30.
  const float s = selection.localLeft() - clip.selectedArea.xMin;
  for (const TrackPointRef& p : clip.trackPoints) p->position.x += s;
  clip.selectedArea.xMin = selection.localLeft();
  const Rect r = selection.selectionRectLocal();
  // Without overwriting, the replaced stretch has zero width, so the clip goes in at the
  // selection's left edge and nothing is removed.
  change.clipBefore = TrackClip::CreateFromTrackWithMargins(
      editor->track(), {r.xMin, r.yMin, overWriteSelection ? r.width : 0.0f, r.height}, false);
  change.clipAfter = std::move(clip);
  change.edgeHandlingMode = Change::EdgeHandlingMode::Elevate;
  // Read before the change runs, since that can move or drop the selection.
  const int lap = selection.selectedLap;
  const EditContext::CameraOffset view = editor->CaptureCameraOffset();
  changeLog->Do(std::move(change));
  editor->UpdateCameraAndReplayOffset(view);
  editor->MarkSilhouetteDirty();
  // Read back from the log because the run may have widened the clip to reach the minimum track
  // length.
  const Change& done = changeLog->undoStack().back();
  const float x = TrackUtil::ToWorldX(editor->track(), done.clipAfter.selectedArea.xMax(), lap);
  // Leaves the insertion point behind the pasted clip, so repeated pastes line up one after
  // another.
  selection.Select(x, x, false);
  editor->OnSelectionChanged();
}

void EditorClipboard::DeleteSelection(bool copy) {
  TrackSelection& selection = editor->selection;
  const TrackData& track = editor->track();
  Change change(*editor);
  const float lapLength = track.lapLength();
  const float e = TrackClip::epsilon;
  // Keeps the range one epsilon inside both lap ends, leaving room for the points pinned beside
  // the cut. The inner max keeps the upper bound from falling below the lower, which std::clamp
  // does not allow.
  auto clampRange = [&](Rect r, float& left, float& right) {
    left = std::clamp(r.xMin, e, std::max(e, lapLength - e));
    right = std::clamp(r.xMax(), left, std::max(left, lapLength - e));
  };
  const Rect r = selection.selectionRectLocal();
  float left = 0.0f, right = 0.0f;
  clampRange(r, left, right);
  change.clipBefore = TrackClip::CreateFromTrackWithMargins(track, {left, r.yMin, right - left, r.height}, false);
  // Both the clip above and this copy need the selection at full width, so they come before it
  // collapses to its left edge.
  if (copy) Copy();
  selection.setLocalRight(selection.localLeft());
  const Rect r2 = selection.selectionRectLocal();
  float left2 = 0.0f, right2 = 0.0f;
  clampRange(r2, left2, right2);
  // A clip without points and of zero width: the stretch is removed and nothing takes its place.
  change.clipAfter = TrackClip({left2, r2.yMin, right2 - left2, r2.height});
  const int lap = selection.selectedLap;
  const EditContext::CameraOffset view = editor->CaptureCameraOffset();
  changeLog->Do(std::move(change));
  editor->UpdateCameraAndReplayOffset(view);
  // After a cut the selection spans the seam, from the point one epsilon left of it to the one as
  // far right. If no point is found there, the selection's own edge serves.
  if (copy) {
    const TrackData& now = editor->track();
    const TrackPointRef p1 = now.GetPointAtPos(left2 - e, TrackClip::halfEpsilon);
    const TrackPointRef p2 = now.GetPointAtPos(left2 + (right2 - left2) + e, TrackClip::halfEpsilon);
    const float from = p1 ? p1->position.x : selection.localLeft();
    const float to = p2 ? p2->position.x : selection.localRight();
    selection.Select(TrackUtil::ToWorldX(now, from, lap), TrackUtil::ToWorldX(now, to, lap), true);
  }
  editor->MarkSilhouetteDirty();
  editor->OnSelectionChanged();
}

}  // namespace LevelEditor
