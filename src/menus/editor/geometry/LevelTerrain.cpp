/*
 * Looks for steep steps between neighbouring track points inside the selection, keeps a button for
 * a limited number of them, and replaces a chosen step with a single point. The buttons hold
 * copies of the two points, so they go stale once the track changes; levelling therefore ends by
 * rebuilding them from the edited track.
 */
#include "menus/editor/geometry/LevelTerrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace LevelEditor {

bool LevelTerrain::isCliff(const TrackPoint& p1, const TrackPoint& p2) {
  const float dx = std::fabs(p2.position.x - p1.position.x);
  const float dy = std::fabs(p2.position.y - p1.position.y);
  // Below 0.1 in x the slope is too unstable to divide for, so a height step of 0.3 decides; the
  // limits agree at the switch, since 0.3 / 0.1 is 3.
  if (dx < 0.1f) return dy >= 0.3f;
  return dy / dx > 3.0f;
}

void LevelTerrain::UpdateHandles(const EditContext& editor) {
  const TrackSelection& selection = editor.selection;
  visible = selection.hasSelection;
  if (!visible) return;
  const std::vector<TrackPointRef> points =
      editor.intermediateTrack().GetTrackPointsInBetween(selection.localLeft(), selection.localRight(), true, true);
  // A selection 44 wide keeps buttons at least 4 apart; below 22 the minimum of 2 applies.
  const float spacing = std::max(selection.width() / 11.0f, 2.0f);
  float lastMid = std::numeric_limits<float>::lowest();
  size_t count = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const TrackPoint& p1 = *points[i];
    const TrackPoint& p2 = *points[i + 1];
    if (!isCliff(p1, p2)) continue;
    if (count == static_cast<size_t>(maxHandles)) break;
    const float m = (p1.position.x + p2.position.x) / 2.0f;
    if (m - lastMid < spacing) continue;
    // Slots from the previous update are overwritten first, and the resize after the loop drops
    // those left over.
    if (count < buttons.size()) {
      buttons[count] = {p1, p2};
    } else {
      buttons.push_back({p1, p2});
    }
    ++count;
    lastMid = m;
  }
  buttons.resize(count);
}

void LevelTerrain::LevelPoints(EditContext& editor, ChangeLog& log, const TrackPoint& p1, const TrackPoint& p2) {
  const TrackData& track = editor.track();
  const float lapLength = track.lapLength();
  // Keeps the cut 0.2 away from both lap ends; the max stops the clamp range from inverting on a
  // lap shorter than 0.4.
  const float hi = std::max(0.2f, lapLength - 0.2f);
  const float left = std::clamp(p1.position.x, 0.2f, hi);
  const float right = std::clamp(p2.position.x, left, std::max(left, lapLength - 0.2f));
  Change change(editor);
  change.clipBefore = TrackClip::CreateFromTrackWithMargins(track, {left, 0.0f, right - left, 0.0f}, false);
  const float w = std::clamp(p1.position.x, left, std::max(left, lapLength - 0.2f)) - left;
  change.clipAfter = TrackClip({left, 0.0f, w, 0.0f});
  // The single point arrives with p1's left handle and leaves with p2's right handle and material,
  // so the curves on both sides keep their end directions.
  change.clipAfter.trackPoints.push_back(
      std::make_shared<TrackPoint>(p1.position, p1.controlLocalLeft, p2.controlLocalRight, p2.material));
  change.edgeHandlingMode = Change::EdgeHandlingMode::Elevate;
  // Must be captured before the change goes through the log, as it is used afterwards to restore
  // the view.
  const EditContext::CameraOffset view = editor.CaptureCameraOffset();
  log.Do(std::move(change));
  editor.UpdateCameraAndReplayOffset(view);
  editor.MarkSilhouetteDirty();
  editor.OnSelectionChanged();
  UpdateHandles(editor);
}

}  // namespace LevelEditor
