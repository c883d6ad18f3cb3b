/*
 * Stores the selected range in world coordinates and converts it to and from the coordinates of
 * one lap. The ways of selecting differ in where the heights come from and whether the edges snap
 * to the grid, but they all finish in the same marking step, which raises the dirty flag and
 * settles the lap. After the track changes, clamping pulls the range back into that lap or drops
 * it.
 */
#include "menus/editor/geometry/TrackSelection.h"

#include <algorithm>

#include "menus/editor/geometry/TrackUtil.h"

namespace LevelEditor {

// The four getters and two setters need the callback to yield a track; they do not test for null
// as the selecting code does.
float TrackSelection::localLeft() const { return TrackUtil::ToLocalLapX(*track(), worldLeft, selectedLap); }
float TrackSelection::localRight() const { return TrackUtil::ToLocalLapX(*track(), worldRight, selectedLap); }
float TrackSelection::localBottom() const { return TrackUtil::ToLocalLapY(*track(), worldBottom, selectedLap); }
float TrackSelection::localTop() const { return TrackUtil::ToLocalLapY(*track(), worldTop, selectedLap); }
// Moves one edge only: no snapping, no new heights, and the dirty flag stays as it was.
void TrackSelection::setLocalLeft(float x) { worldLeft = TrackUtil::ToWorldX(*track(), x, selectedLap); }
void TrackSelection::setLocalRight(float x) { worldRight = TrackUtil::ToWorldX(*track(), x, selectedLap); }

void TrackSelection::Mark() {
  isDirty = true;
  // The lap is read from worldLeft, so the range must be set first. While a selection exists its
  // lap stays, even if the left edge moves into another.
  if (!hasSelection) {
    const TrackData* t = track();
    selectedLap = t ? TrackUtil::GetLapFromPosition(*t, worldLeft) : 0;
  }
  hasSelection = true;
}

void TrackSelection::Select(Rect world) {
  worldLeft = world.xMin;
  worldRight = world.xMax();
  worldBottom = world.yMin;
  worldTop = world.yMax();
  Mark();
}

void TrackSelection::Select(float left, float right, float top, float bottom, bool snapToGrid) {
  worldLeft = snapToGrid ? TrackUtil::SnapToGrid(left) : left;
  worldRight = snapToGrid ? TrackUtil::SnapToGrid(right) : right;
  worldBottom = bottom;
  worldTop = top;
  Mark();
}

void TrackSelection::SelectSampled(float left, float right, const TrackData& heights, bool snapToGrid, float step) {
  float bottom = std::numeric_limits<float>::max();
  float top = std::numeric_limits<float>::lowest();
  if (!heights.points.empty()) {
    for (int k = 0;; ++k) {
      // Computed from the index rather than summed up, so rounding errors do not build up. The
      // step must be positive for the loop to end; both callers pass at least one grid step.
      const float x = left + step * static_cast<float>(k);
      if (x > right) break;
      const float h = heights.GetElevation(TrackUtil::SnapToGrid(x));
      bottom = std::min(bottom, h);
      top = std::max(top, h);
    }
  }
  Select(left, right, top, bottom, snapToGrid);
}

void TrackSelection::Select(float left, float right, const TrackData& heights, bool snapToGrid) {
  SelectSampled(left, right, heights, snapToGrid, TrackUtil::gridStep);
}

void TrackSelection::Select(float left, float right, bool snapToGrid) {
  const TrackData* t = track();
  if (t) {
    Select(left, right, *t, snapToGrid);
  } else {
    Select(left, right, 0.0f, 0.0f, snapToGrid);
  }
}

void TrackSelection::SelectCrude(float left, float right, const TrackData& heights, bool snapToGrid) {
  // Limits a wide range to about 51 samples, at the price of missing peaks between them.
  SelectSampled(left, right, heights, snapToGrid, std::max((right - left) / 50.0f, TrackUtil::gridStep));
}

void TrackSelection::Deselect() {
  worldLeft = worldRight = 0.0f;
  selectedLap = 0;
  isDirty = true;
  hasSelection = false;
}

TrackSelection::Clamp TrackSelection::ClampToTrackData(const TrackData& trackData) {
  if (!hasSelection) return Clamp::Unchanged;
  const float lo = TrackUtil::ToWorldX(trackData, trackData.left(), selectedLap);
  const float hi = TrackUtil::ToWorldX(trackData, trackData.right(), selectedLap);
  const float newLeft = TrackUtil::SnapToGrid(std::clamp(worldLeft, lo, hi));
  const float newRight = TrackUtil::SnapToGrid(std::clamp(worldRight, lo, hi));
  // Compared after snapping, so a range inside the lap but off the grid also counts as moved.
  if (newLeft == worldLeft && newRight == worldRight) return Clamp::Unchanged;
  // Grid positions are floats: one step apart may differ by a rounding error under 0.2.
  if (newRight - newLeft < TrackUtil::gridStep - 0.001f) {
    // With a lap ending at 100, a range from 98 to 103 becomes 98 to 100, but 101 to 103 collapses
    // onto 100 and is dropped.
    Deselect();
    return Clamp::Dropped;
  }
  // Resamples the heights from the edited track, not from the trackData argument.
  Select(newLeft, newRight, true);
  return Clamp::Moved;
}

}  // namespace LevelEditor
