/*
 * Copies a stretch of track into a detached clip and offers the queries and edits that work on it.
 * Creation duplicates the points, so changing a clip leaves the track alone, while lookups hand
 * out the clip's own points, and writing to those changes the clip. Most operations count on the
 * points being sorted by x, which insertion and mirroring preserve. Where a point is needed at an
 * exact place, a close one is reused before the curve is split.
 */
#include "menus/editor/geometry/TrackClip.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/Bezier.h"
#include "menus/editor/geometry/TrackUtil.h"

namespace LevelEditor {

level::Vec3 WithLength(level::Vec3 handle, float length) {
  const float m = handle.magnitude();
  if (m <= 0.00001f) return {0, 0, 0};
  return handle * (length / m);
}

namespace {

TrackPointRef Copy(const TrackPoint& p) { return std::make_shared<TrackPoint>(p); }

}  // namespace

// Besides the points inside the area, takes the nearest one on each side, so that curves crossing
// the edges are complete. With points at 0, 5, 10, 15 and 20 and an area from 6 to 12, the clip
// holds 5, 10 and 15. A track with fewer than two points gives an empty clip.
TrackClip TrackClip::CreateFromTrackWithMargins(const TrackData& track, Rect area, bool addPointsAtEdges) {
  TrackClip clip(area);
  const std::vector<TrackPointRef>& points = track.points;
  if (!points.empty()) {
    TrackPointRef previous = points.front();
    for (size_t i = 1; i < points.size(); ++i) {
      const TrackPointRef& p = points[i];
      if (p->position.x < area.xMin - halfEpsilon) {
        previous = p;
        continue;
      }
      if (previous) clip.trackPoints.push_back(Copy(*previous));
      clip.trackPoints.push_back(Copy(*p));
      if (p->position.x > area.xMax() + halfEpsilon) break;
      // Clearing it makes sure the point before the area is copied just once.
      previous = nullptr;
    }
  }
  if (addPointsAtEdges) {
    TrackPointRef left = clip.EnsureTrackPointAt(area.xMin);
    TrackPointRef right = clip.EnsureTrackPointAt(area.xMax());
    if (left && right) {
      // The handles that point out of the stretch shrink to a length of 0.1 but keep their
      // direction.
      left->controlLocalLeft = WithLength(left->controlLocalLeft, halfEpsilon);
      right->controlLocalRight = WithLength(right->controlLocalRight, halfEpsilon);
      const float yMin = std::min({area.yMin, left->position.y, right->position.y});
      const float yMax = std::max({area.yMax(), left->position.y, right->position.y});
      // The area follows the points actually obtained, which may lie slightly off the requested
      // edges or, past the end of the track, well inside them.
      clip.selectedArea = {left->position.x, yMin, right->position.x - left->position.x, yMax - yMin};
    }
  }
  return clip;
}

TrackClip TrackClip::CreateFromTrack(const TrackData& track, Rect area, bool addPointsAtEdges) {
  TrackClip clip = CreateFromTrackWithMargins(track, area, addPointsAtEdges);
  // The margin points are dropped only now, because splitting at the edges needed them as
  // neighbours.
  clip.trackPoints = clip.GetTrackPointsWithin(area.xMin, area.xMax(), true);
  if (!clip.trackPoints.empty()) {
    const TrackPoint& l = *clip.trackPoints.front();
    const TrackPoint& r = *clip.trackPoints.back();
    const float yMin = std::min({area.yMin, l.position.y, r.position.y});
    const float yMax = std::max({area.yMax(), l.position.y, r.position.y});
    // The area shrinks to the points that remain: if only a point at 10 lies within 6 to 12, it
    // starts at 10 with width 0.
    clip.selectedArea = {l.position.x, yMin, r.position.x - l.position.x, yMax - yMin};
  }
  return clip;
}

TrackPointRef TrackClip::leftPointInSelection() const {
  for (const TrackPointRef& p : trackPoints) {
    if (p->position.x > selectionLeft() - halfEpsilon && p->position.x < selectionRight() + halfEpsilon) return p;
  }
  return nullptr;
}

TrackPointRef TrackClip::rightPointInSelection() const {
  for (auto it = trackPoints.rbegin(); it != trackPoints.rend(); ++it) {
    const float x = (*it)->position.x;
    if (x > selectionLeft() - halfEpsilon && x < selectionRight() + halfEpsilon) return *it;
  }
  return nullptr;
}

// With the flag set, a point is skipped when the one after it already has the same material. The
// comparison is with the following point, not the preceding one, and a point that would come last
// is added regardless.
void TrackClip::AddTrackPoint(TrackPointRef point, bool shouldOnlyAddMaterialChanges) {
  auto next = std::find_if(trackPoints.begin(), trackPoints.end(),
                           [&](const TrackPointRef& p) { return p->position.x > point->position.x; });
  if (next == trackPoints.end()) {
    trackPoints.push_back(std::move(point));
    return;
  }
  if (shouldOnlyAddMaterialChanges && (*next)->material == point->material) return;
  trackPoints.insert(next, std::move(point));
}

void TrackClip::AddCopyOfTrackPoint(const TrackPoint& point, bool shouldOnlyAddMaterialChanges) {
  AddTrackPoint(Copy(point), shouldOnlyAddMaterialChanges);
}

void TrackClip::AddCopiesOfTrackPoints(const std::vector<TrackPointRef>& points, bool shouldOnlyAddMaterialChanges) {
  for (size_t i = 0; i < points.size(); ++i) {
    // The first and last points bypass the material filter, so the copied stretch keeps its full
    // extent.
    const bool end = i == 0 || i + 1 == points.size();
    AddCopyOfTrackPoint(*points[i], shouldOnlyAddMaterialChanges && !end);
  }
}

// Copying a clip by assignment would share its point objects; here each point is duplicated, so
// edits to the clone do not reach this clip.
TrackClip TrackClip::Clone() const {
  TrackClip clip(selectedArea);
  clip.trackPoints.reserve(trackPoints.size());
  for (const TrackPointRef& p : trackPoints) clip.trackPoints.push_back(Copy(*p));
  return clip;
}

bool TrackClip::IsTrackPointWithin(const TrackPoint& point, float left, float right, bool inclusive) {
  const float x = point.position.x;
  return inclusive ? (x > left - halfEpsilon && x < right + halfEpsilon)
                   : (x > left + halfEpsilon && x < right - halfEpsilon);
}

std::vector<TrackPointRef> TrackClip::GetTrackPointsWithin(float left, float right, bool inclusive) const {
  std::vector<TrackPointRef> out;
  for (const TrackPointRef& p : trackPoints) {
    if (IsTrackPointWithin(*p, left, right, inclusive)) out.push_back(p);
  }
  return out;
}

// Outside the clip the height of the nearest end point continues flat. An empty clip, or a curve
// that cannot be solved at x, gives 0.
float TrackClip::GetElevation(float x) const {
  if (trackPoints.empty()) return 0.0f;
  if (x < absoluteLeft()) return trackPoints.front()->position.y;
  if (x > absoluteRight()) return trackPoints.back()->position.y;
  const int i = TrackData::FindIndexLeftOf(trackPoints, x);
  if (i < 0 || i + 1 >= static_cast<int>(trackPoints.size())) return trackPoints.back()->position.y;
  const TrackPoint& a = *trackPoints[static_cast<size_t>(i)];
  const TrackPoint& b = *trackPoints[static_cast<size_t>(i) + 1];
  level::Vec3 out;
  if (!ZarnothUtils::Bezier::GetPointFromX(a.position, a.controlRight(), b.controlLeft(), b.position, x, out)) {
    return 0.0f;
  }
  return out.y;
}

// Lists the later point of each pair whose materials differ, so the first point is never included.
std::vector<TrackPointRef> TrackClip::GetMaterialSwitchPoints() const {
  std::vector<TrackPointRef> out;
  for (size_t i = 1; i < trackPoints.size(); ++i) {
    if (trackPoints[i]->material != trackPoints[i - 1]->material) out.push_back(trackPoints[i]);
  }
  return out;
}

// The eps value is the full width of the window, so 0.2 accepts points less than 0.1 away. Only
// the two neighbours of posX are tested: with points at 4.95 and 5.08, a search at 5 returns the
// first.
TrackPointRef TrackClip::GetPointAtPos(const std::vector<TrackPointRef>& points, float posX, float eps) {
  if (points.empty()) return nullptr;
  const int i = std::max(0, TrackData::FindIndexLeftOf(points, posX));
  const size_t last = points.size() - 1;
  const TrackPointRef& a = points[static_cast<size_t>(i)];
  const TrackPointRef& b = points[std::min(static_cast<size_t>(i) + 1, last)];
  const float h = eps / 2.0f;
  const float da = std::fabs(a->position.x - posX), db = std::fabs(b->position.x - posX);
  if (da < h && db < h) return da < db ? a : b;
  if (da < h) return a;
  if (db < h) return b;
  return nullptr;
}

// May insert into the given list and reshape the neighbours' handles. When neither reuse nor a
// split works and x lies beyond the points, the nearer end point is returned, so callers must read
// the position from the result rather than assume x.
TrackPointRef TrackClip::EnsureTrackPointAt(std::vector<TrackPointRef>& points, float x) {
  if (TrackPointRef existing = GetPointAtPos(points, x, epsilon)) return existing;
  if (TrackPointRef split = TrackUtil::SplitCurve(points, x)) return split;
  if (points.empty()) return nullptr;
  if (x < points.front()->position.x) return points.front();
  if (x > points.back()->position.x) return points.back();
  return nullptr;
}

void TrackClip::OffsetPosition(level::Vec3 offset) {
  // Handles are stored relative to their point, so they need no shift.
  for (const TrackPointRef& p : trackPoints) p->position += offset;
  selectedArea.xMin += offset.x;
  selectedArea.yMin += offset.y;
}

// Mirrors about the middle of the outermost points, not of the selected area. Points at 2, 3 and 6
// have their centre at 4 and land on 6, 5 and 2; inserting them one by one puts them back in
// ascending order.
void TrackClip::Flip() {
  if (trackPoints.empty()) return;
  const float c = (trackPoints.front()->position.x + trackPoints.back()->position.x) / 2.0f;
  std::vector<TrackPointRef> points = std::move(trackPoints);
  trackPoints.clear();
  for (TrackPointRef& p : points) {
    p->position.x = 2.0f * c - p->position.x;
    p->Flip();
    AddTrackPoint(std::move(p), false);
  }
  selectedArea.xMin = trackPoints.front()->position.x;
  selectedArea.width = trackPoints.back()->position.x - trackPoints.front()->position.x;
}

void TrackClip::MakeRoundedLeftControlPoint(TrackPoint& point) {
  const level::Vec3 r = point.controlLocalRight;
  point.controlLocalLeft = r.x != 0.0f ? -r * (0.2f / (3.0f * std::fabs(r.x))) : level::Vec3{-0.2f / 3.0f, 0, 0};
}

void TrackClip::MakeRoundedRightControlPoint(TrackPoint& point) {
  const level::Vec3 l = point.controlLocalLeft;
  point.controlLocalRight = l.x != 0.0f ? -l * (0.2f / (3.0f * std::fabs(l.x))) : level::Vec3{0.2f / 3.0f, 0, 0};
}

}  // namespace LevelEditor
