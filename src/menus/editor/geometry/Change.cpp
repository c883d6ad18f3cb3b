/*
 * Swaps a stretch of track for a clip and back again. Do, Undo and Redo share two steps, cutting a
 * region and closing the gap, then opening a gap and inserting a clip, followed by repairs to
 * length, redundant points, water and the track's start. The height offsets found by the first run
 * are kept for Redo and taken back by Undo, and isDone stops a change from being applied or
 * reverted twice in a row. ChangeLog moves each change between its two stacks and tells the editor
 * after every run.
 */
#include "menus/editor/geometry/Change.h"

#include <algorithm>
#include <cmath>

#include "menus/editor/geometry/TrackUtil.h"

namespace LevelEditor {
namespace {

constexpr float kRedundancy = 0.01f;

// Moves the points through their shared pointers, so whoever else holds them sees the move; clips
// are cloned before they come here.
void Shift(std::vector<TrackPointRef>& points, float dx, float dy) {
  for (const TrackPointRef& p : points) {
    p->position.x += dx;
    p->position.y += dy;
  }
}

}  // namespace

void Change::RemoveRegionFromTrack(TrackData& trackData, Rect region, bool disjointEdges) {
  const float xMin = region.xMin, xMax = region.xMax();
  // Asks for a point one epsilon outside each edge and shortens its handle facing the cut, so the
  // curve beyond hardly reacts to what is inserted. An edge too close to the track's end gets
  // none.
  if (disjointEdges && !trackData.points.empty()) {
    if (trackData.left() <= xMin - TrackClip::epsilon) {
      if (TrackPointRef p = TrackClip::EnsureTrackPointAt(trackData.points, xMin - TrackClip::epsilon)) {
        p->controlLocalRight = WithLength(p->controlLocalRight, TrackClip::halfEpsilon);
      }
    }
    if (xMax + TrackClip::epsilon <= trackData.right()) {
      if (TrackPointRef p = TrackClip::EnsureTrackPointAt(trackData.points, xMax + TrackClip::epsilon)) {
        p->controlLocalLeft = WithLength(p->controlLocalLeft, TrackClip::halfEpsilon);
      }
    }
  }
  std::vector<TrackPointRef> left = trackData.GetTrackPointsLeftOf(xMin, false);
  std::vector<TrackPointRef> right = trackData.GetTrackPointsRightOf(xMax, false);
  // Closes the gap: with 10 to 14 removed, a point at 20 moves to 16.
  Shift(right, -region.width, 0.0f);
  trackData.points = std::move(left);
  trackData.AddPoints(right);
}

void Change::InsertClipOnTrack(TrackData& trackData, const TrackClip& clip, float clipYOffset, float rightYOffset) {
  const float w = clip.absoluteWidth();
  const float x0 = clip.absoluteLeft();
  std::vector<TrackPointRef> left = trackData.GetTrackPointsLeftOf(x0, false);
  std::vector<TrackPointRef> right = trackData.GetTrackPointsRightOf(x0, false);
  // The change keeps its clip for later undo and redo, so the track gets a clone, and the height
  // shift does not pile up in the stored clip.
  TrackClip copy = clip.Clone();
  Shift(copy.trackPoints, 0.0f, clipYOffset);
  // Makes room by the clip's absolute width, which can differ from the width of its selected area.
  Shift(right, w, rightYOffset);
  trackData.points = std::move(left);
  trackData.AddPoints(copy.trackPoints);
  trackData.AddPoints(right);
}

// Lines the clip's first point up with the track at the left edge, then moves the rest of the
// track to meet the clip's end. With the track at 5 and 3 at the two edges and a clip running from
// 1 to 2, the clip rises by 4 and the right side by 2 + 4 - 3 = 3.
void Change::CalculateYOffset(const TrackData& trackData, const TrackClip& clip, Rect replaced) {
  if (clip.trackPoints.empty()) return;
  const float hLeft = TrackUtil::CurveElevation(trackData.points, replaced.xMin);
  const float hRight = TrackUtil::CurveElevation(trackData.points, replaced.xMax());
  clipYOffset = hLeft - clip.leftMostPoint()->position.y;
  rightSideYOffset = (clip.rightMostPoint()->position.y + clipYOffset) - hRight;
}

void Change::EnsureMinimumTrackSize(TrackData& trackData) {
  if (trackData.points.size() >= 2 && trackData.lapLength() >= TrackData::minTrackLength) return;
  const Rect area = clipAfter.selectedArea;
  const float oldAbsLeft = clipAfter.absoluteLeft(), oldAbsRight = clipAfter.absoluteRight();
  if (trackData.points.empty()) {
    auto first = MakeTrackPoint({0, 0, 0}, {-1, 0, 0}, {0.2f / 3.0f, 0, 0}, TrackMaterial::Packed);
    trackData.AddPoint(first);
    // The clip takes over the point made here, so that Undo's cut covers it.
    clipAfter.AddCopyOfTrackPoint(*first, false);
  }
  // The copy keeps the last point's height; only its x and its handles are replaced, which makes
  // the lap exactly the minimum length.
  auto last = std::make_shared<TrackPoint>(*trackData.points.back());
  last->controlLocalLeft = {-1, 0, 0};
  last->controlLocalRight = {1, 0, 0};
  last->position.x = trackData.points.front()->position.x + TrackData::minTrackLength;
  trackData.AddPoint(last);
  // Two points mean that the track had at most one before, and the new one becomes part of the
  // clip. In a longer track it stays outside the clip, and the flag tells Undo to drop it.
  if (trackData.points.size() == 2) {
    clipAfter.AddCopyOfTrackPoint(*last, false);
  } else {
    extendedTrackWithNewPoint = true;
  }
  // Keeps the selected area's distance to the clip's ends: if the absolute right goes from 15 to
  // 20, a right edge at 14 becomes 19.
  const float newLeft = area.xMin - oldAbsLeft + clipAfter.absoluteLeft();
  const float right = area.xMax();
  clipAfter.selectedArea.xMin = newLeft;
  clipAfter.selectedArea.width = right - newLeft;
  const float newRight = right - oldAbsRight + clipAfter.absoluteRight();
  clipAfter.selectedArea.width = newRight - newLeft;
  const float limit = TrackData::maxLapOffsetPrecent * trackData.lapLength();
  trackData.lapOffset = std::clamp(trackData.lapOffset, -limit, limit);
}

void Change::NormalizeTrackStart(TrackData& trackData, bool offsetClips) {
  if (trackData.points.empty()) return;
  // Must be a copy: the loop also moves the first point, and a reference would read zero for all
  // the points after it.
  const level::Vec3 d = trackData.points.front()->position;
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return;
  for (const TrackPointRef& p : trackData.points) p->position -= d;
  // Only Do moves the stored clip along with the track; Undo and Redo leave it alone.
  if (offsetClips) clipBefore.OffsetPosition(-d);
  // Selection, markers and camera take the same shift, so they stay over the same piece of track.
  editor->OffsetSelection(-d);
  editor->OffsetMarkers(-d);
  editor->camera.x -= d.x;
  editor->camera.y -= d.y;
}

// Keeps the selected lap, or without a selection takes the one under the camera: with a lap length
// of 100 and 3 laps, x 250 gives lap 2, x 450 is held at 2 and x -20 at 0.
void Change::SetSelectionFromClip(const TrackClip& clip) {
  const TrackData& track = editor->track();
  int lap = 0;
  if (editor->selection.hasSelection) {
    lap = editor->selection.selectedLap;
  } else if (track.lapLength() > 0.0f) {
    const float n = std::floor(editor->camera.x / track.lapLength());
    lap = n < 0.0f ? 0 : static_cast<int>(std::min(n, static_cast<float>(std::max(track.laps - 1, 0))));
  }
  editor->selection.Select(TrackUtil::ToWorldX(track, clip.selectedArea.xMin, lap),
                           TrackUtil::ToWorldX(track, clip.selectedArea.xMax(), lap), true);
  editor->OnSelectionChanged();
}

void Change::ClampSelection() {
  switch (editor->selection.ClampToTrackData(editor->track())) {
    case TrackSelection::Clamp::Moved:
      editor->OnSelectionChanged();
      break;
    case TrackSelection::Clamp::Dropped:
      editor->OnSelectionDropped();
      break;
    case TrackSelection::Clamp::Unchanged:
      break;
  }
}

void Change::DoOnTrackData(TrackData& trackData) {
  if (isDone) return;
  // Has to come before the cut, as it reads the heights at both edges of the stretch about to go.
  if (edgeHandlingMode == EdgeHandlingMode::Elevate) CalculateYOffset(trackData, clipAfter, clipBefore.selectedArea);
  RemoveRegionFromTrack(trackData, clipBefore.selectedArea, edgeHandlingMode != EdgeHandlingMode::DoNothing);
  InsertClipOnTrack(trackData, clipAfter, clipYOffset, rightSideYOffset);
  EnsureMinimumTrackSize(trackData);
  TrackUtil::RemoveRedundantTrackPoints(trackData, kRedundancy);
  TrackUtil::BalanceWater(trackData);
  isDone = true;
}

void Change::Do() {
  TrackData& track = editor->track();
  DoOnTrackData(track);
  NormalizeTrackStart(track, true);
  ClampSelection();
  editor->MarkSilhouetteDirty();
  track.InvalidateCache();
  editor->Save();
}

void Change::Undo() {
  if (!isDone) return;
  TrackData& track = editor->track();
  editor->SelectTool(selectedTool);
  // Where clipBefore reaches beyond its own selection, the cut widens by as much, since that
  // margin comes back with the clip. A selection from 10 with a clip from 9.5 moves the left edge
  // out by 0.5.
  const float left =
      clipAfter.selectedArea.xMin + std::min(clipBefore.absoluteLeft() - clipBefore.selectionLeft(), 0.0f);
  const float right =
      clipAfter.selectedArea.xMax() + std::max(clipBefore.absoluteRight() - clipBefore.selectionRight(), 0.0f);
  const EditContext::CameraOffset view = editor->CaptureCameraOffset();
  RemoveRegionFromTrack(track, {left, 0.0f, right - left, 0.0f}, false);
  // The old clip returns at its own height; only the track to its right has a shift to take back.
  InsertClipOnTrack(track, clipBefore, 0.0f, -rightSideYOffset);
  editor->UpdateCameraAndReplayOffset(view);
  if (updateSelection) {
    SetSelectionFromClip(clipBefore);
    if (toolSettingsBefore) editor->ApplyToolSettings(toolSettingsBefore);
  }
  // Relies on the added end point still being the last, so it goes before redundant points are
  // removed.
  if (extendedTrackWithNewPoint && !track.points.empty()) track.points.pop_back();
  TrackUtil::RemoveRedundantTrackPoints(track, kRedundancy);
  ClampSelection();
  NormalizeTrackStart(track, false);
  TrackUtil::BalanceWater(track);
  isDone = false;
  editor->MarkSilhouetteDirty();
  track.InvalidateCache();
  editor->Save();
}

void Change::Redo() {
  if (isDone) return;
  TrackData& track = editor->track();
  editor->SelectTool(selectedTool);
  const EditContext::CameraOffset view = editor->CaptureCameraOffset();
  RemoveRegionFromTrack(track, clipBefore.selectedArea, edgeHandlingMode != EdgeHandlingMode::DoNothing);
  // Reuses the offsets of the first run instead of measuring the track again.
  InsertClipOnTrack(track, clipAfter, clipYOffset, rightSideYOffset);
  editor->UpdateCameraAndReplayOffset(view);
  if (updateSelection) {
    SetSelectionFromClip(clipAfter);
    if (toolSettingsAfter) editor->ApplyToolSettings(toolSettingsAfter);
  }
  EnsureMinimumTrackSize(track);
  TrackUtil::RemoveRedundantTrackPoints(track, kRedundancy);
  ClampSelection();
  NormalizeTrackStart(track, false);
  TrackUtil::BalanceWater(track);
  isDone = true;
  editor->MarkSilhouetteDirty();
  track.InvalidateCache();
  editor->Save();
}

// The change is stored after it ran, with its offsets and any widened clip. A new edit drops the
// undone changes, because they describe a track that no longer exists.
void ChangeLog::Do(Change change) {
  change.Do();
  undo.push_back(std::move(change));
  redo.clear();
  editor->OnTrackChanged();
}

void ChangeLog::Undo() {
  if (undo.empty()) return;
  Change change = std::move(undo.back());
  undo.pop_back();
  change.Undo();
  redo.push_back(std::move(change));
  editor->OnTrackChanged();
}

void ChangeLog::Redo() {
  if (redo.empty()) return;
  Change change = std::move(redo.back());
  redo.pop_back();
  change.Redo();
  undo.push_back(std::move(change));
  editor->OnTrackChanged();
}

// Forgets the history only; the track stays as it is and the editor is not told.
void ChangeLog::Clear() {
  undo.clear();
  redo.clear();
}

}  // namespace LevelEditor
