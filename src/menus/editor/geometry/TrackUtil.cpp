/*
 * Converts positions between one lap and the world, snaps to the grid, and edits the Bezier curves
 * between track points. Splitting a curve adds a point without altering its shape; the removal of
 * redundant points undoes such splits where the result stays within a tolerance. Water balancing
 * builds on both the splitting and the height lookup to fill only those dips that have a rim on
 * each side. Edits change the shared point objects in place, so every holder of them sees the
 * result.
 */
#include "menus/editor/geometry/TrackUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/math/Bezier.h"
#include "foundation/math/MathUtil.h"

namespace LevelEditor {
namespace {

level::Vec3 Lerp(level::Vec3 a, level::Vec3 b, float t) { return a + (b - a) * t; }

// Height gained from the first to the last point; each further lap is shifted by this amount.
float LapRise(const TrackData& track) {
  if (track.points.empty()) return 0.0f;
  return track.points.back()->position.y - track.points.front()->position.y;
}

bool NearlyEqual(float a, float b) {
  const float tolerance =
      std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(a - b) < tolerance;
}

}  // namespace

float TrackUtil::ToWorldX(const TrackData& track, float x, int lap) {
  // With a start extent of 10 and a lap of 50, x 5 in lap 2 lies at 115.
  return track.startExtentLength() + x + track.lapLength() * static_cast<float>(lap);
}

float TrackUtil::ToLocalLapX(const TrackData& track, float x, int lap) {
  return x - track.startExtentLength() - track.lapLength() * static_cast<float>(lap);
}

float TrackUtil::ToLocalLapX(const TrackData& track, float x) {
  return ToLocalLapX(track, x, GetLapFromPosition(track, x));
}

float TrackUtil::ToWorldY(const TrackData& track, float y, int lap) {
  return y + LapRise(track) * static_cast<float>(lap);
}

float TrackUtil::ToLocalLapY(const TrackData& track, float y, int lap) {
  return y - LapRise(track) * static_cast<float>(lap);
}

// Returns 0 before the first lap or for a lap without length, and the lap count itself for
// positions past the last lap.
int TrackUtil::GetLapFromPosition(const TrackData& track, float x) {
  const float lapLength = track.lapLength();
  if (!(lapLength > 0.0f)) return 0;
  // Clamped as a float first: a far-off x must not overflow the int.
  const float lap = std::floor((x - track.startExtentLength()) / lapLength);
  if (!(lap > 0.0f)) return 0;
  return lap >= static_cast<float>(track.laps) ? track.laps : static_cast<int>(lap);
}

float TrackUtil::SnapToGrid(float x) {
  return static_cast<float>(ZarnothUtils::MathUtil::RoundHalfToEven(static_cast<double>(x / gridStep))) * gridStep;
}

// One more than the number of grid steps, since both ends have a vertex.
int TrackUtil::GetVertexCount(float width) {
  return static_cast<int>(ZarnothUtils::MathUtil::RoundHalfToEven(static_cast<double>(width / gridStep))) + 1;
}

void TrackUtil::SortPoints(std::vector<TrackPointRef>& points) {
  // The stable sort keeps points of equal x in their existing order.
  std::stable_sort(points.begin(), points.end(),
                   [](const TrackPointRef& a, const TrackPointRef& b) { return a->position.x < b->position.x; });
}

// Splits by repeated interpolation at the parameter where the curve reaches x. For x coordinates
// 0, 4, 6 and 10 split at 5, t is 0.5: the new point gets handles of -1.5 and 1.5, and the outer
// handles shrink from 4 to 2. Returns null, leaving the points untouched, if no curve can be
// solved there.
TrackPointRef TrackUtil::SplitCurve(std::vector<TrackPointRef>& points, float x) {
  if (points.empty()) return nullptr;
  const int i = TrackData::FindIndexLeftOf(points, x);
  if (i < 0) return nullptr;
  const int last = static_cast<int>(points.size()) - 1;
  const int qi = i == last ? last : i + 1;
  TrackPoint& p = *points[static_cast<size_t>(i)];
  TrackPoint& q = *points[static_cast<size_t>(qi)];
  const level::Vec3 p0 = p.position, p1 = p.controlRight(), p3 = q.position, p2 = q.controlLeft();
  float t = 0.0f;
  if (!ZarnothUtils::Bezier::GetTFromX(p0, p1, p2, p3, x, t)) return nullptr;
  t = std::clamp(t, 0.0f, 1.0f);
  const level::Vec3 q0 = Lerp(p0, p1, t), q1 = Lerp(p1, p2, t), q2 = Lerp(p2, p3, t);
  const level::Vec3 r0 = Lerp(q0, q1, t), r1 = Lerp(q1, q2, t);
  const level::Vec3 s = Lerp(r0, r1, t);
  // Takes the left point's material, since a point's material covers the curve to its right.
  auto point = std::make_shared<TrackPoint>(s, r0 - s, r1 - s, p.material);
  p.controlLocalRight = q0 - p0;
  q.controlLocalLeft = q2 - p3;
  points.insert(points.begin() + qi, point);
  return point;
}

bool TrackUtil::RemoveRedundantTrackPoints(TrackData& track, float epsilon) {
  return RemoveRedundantTrackPoints(track.points, 0.0f, std::numeric_limits<float>::max(), epsilon);
}

bool TrackUtil::RemoveRedundantTrackPoints(std::vector<TrackPointRef>& points, float minX, float maxX, float epsilon) {
  if (points.size() < 3) return false;
  bool removed = false;
  size_t i = 0;
  while (points.size() > 2 && i < points.size() - 2) {
    TrackPoint& a = *points[i];
    const TrackPoint& b = *points[i + 1];
    TrackPoint& c = *points[i + 2];
    // A middle point that changes the material must stay, or the change would be lost with it.
    if (c.position.x < minX || a.position.x > maxX || b.material != a.material) {
      ++i;
    } else if (std::fabs(c.position.x - a.position.x) < epsilon || RemoveMiddleTrackPoint(a, b, c, epsilon)) {
      // The index stays put after a removal, so the same left point is tried against the next
      // neighbours and a whole run can collapse. The two outer points are never erased.
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(i + 1));
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

bool TrackUtil::RemoveMiddleTrackPoint(TrackPoint& a, const TrackPoint& b, TrackPoint& c, float epsilon) {
  const float leftLength = b.controlLocalLeft.magnitude();
  const float rightLength = b.controlLocalRight.magnitude();
  // A zero handle on b leaves no ratio to split at.
  if (!(leftLength > 0.0f) || !(rightLength > 0.0f)) return false;
  // A split leaves the new point's handles in the ratio t to 1 - t, so their lengths reveal t.
  // Handles of 1.5 and 1.5 give 0.5, and an outer handle of 2 grows back to 4.
  const float t = leftLength / (leftLength + rightLength);
  // Works on copies, so a and c keep their handles if the test fails.
  TrackPoint a2 = a, c2 = c;
  a2.controlLocalRight = a2.controlLocalRight / t;
  c2.controlLocalLeft = c2.controlLocalLeft / (1.0f - t);
  const float tt = std::min(t, 1.0f);
  const level::Vec3 p0 = a2.position, p1 = a2.controlRight(), p2 = c2.controlLeft(), p3 = c2.position;
  const level::Vec3 q0 = Lerp(p0, p1, tt), q1 = Lerp(p1, p2, tt), q2 = Lerp(p2, p3, tt);
  const level::Vec3 r0 = Lerp(q0, q1, tt), r1 = Lerp(q1, q2, tt);
  const level::Vec3 s = Lerp(r0, r1, tt);
  // The rebuilt curve is split again at t and must reproduce b and both its handles within
  // epsilon.
  const bool redundant = (r0 - b.controlLeft()).magnitude() < epsilon && (s - b.position).magnitude() < epsilon &&
                         (r1 - b.controlRight()).magnitude() < epsilon;
  if (!redundant) return false;
  a = a2;
  c = c2;
  return true;
}

float TrackUtil::CurveElevation(const std::vector<TrackPointRef>& points, float x) {
  if (points.empty()) return 0.0f;
  if (x <= points.front()->position.x) return points.front()->position.y;
  if (x >= points.back()->position.x) return points.back()->position.y;
  const int i = TrackData::FindIndexLeftOf(points, x);
  if (i < 0 || i + 1 >= static_cast<int>(points.size())) return points.back()->position.y;
  const TrackPoint& a = *points[static_cast<size_t>(i)];
  const TrackPoint& b = *points[static_cast<size_t>(i) + 1];
  level::Vec3 out;
  if (!ZarnothUtils::Bezier::GetPointFromX(a.position, a.controlRight(), b.controlLeft(), b.position, x, out)) {
    return 0.0f;
  }
  return out.y;
}

void TrackUtil::BalanceWater(TrackData& track) {
  // The runs are gathered before any balancing, because balancing inserts into track.points and
  // would invalidate this iteration.
  std::vector<std::vector<TrackPointRef>> runs;
  std::vector<TrackPointRef> run;
  for (const TrackPointRef& p : track.points) {
    if (p->material == TrackMaterial::Water) {
      run.push_back(p);
    } else if (!run.empty()) {
      // The first point that is not water closes the run, as the last water curve ends there.
      run.push_back(p);
      runs.push_back(std::move(run));
      run.clear();
    }
  }
  for (std::vector<TrackPointRef>& r : runs) BalanceWaterBetweenPoints(track, std::move(r));
}

void TrackUtil::BalanceWaterBetweenPoints(TrackData& track, std::vector<TrackPointRef> run) {
  if (run.empty()) return;
  // The run starts out dry, and water returns only where the scan below finds a closed dip.
  for (const TrackPointRef& p : run) p->material = TrackMaterial::Packed;
  auto addToRun = [&run](const TrackPointRef& p) {
    run.push_back(p);
    // The loops take run.back() as the right limit, so a point added in the middle must not stay
    // at the end.
    SortPoints(run);
  };
  float x = run.front()->position.x;
  // Stops when less than one grid step is left; the 0.01 absorbs rounding.
  while (x <= run.back()->position.x - gridStep + 0.01f) {
    TrackPointRef start = track.GetPointAtPos(x, 0.1f);
    if (!start) {
      start = SplitCurve(track.points, x);
      if (start) addToRun(start);
    }
    if (start) {
      bool below = false;
      for (int k = 1;; ++k) {
        const float s = x + gridStep * static_cast<float>(k);
        if (!(s <= run.back()->position.x + 0.01f)) break;
        const float h = CurveElevation(track.points, s);
        if (h < start->position.y - 0.01f) {
          below = true;
          continue;
        }
        // Without a drop first, the ground is level or rising, so no dip begins at this start.
        // With heights 5, 4, 4, 5 on successive steps, the scan passes the two 4s and closes at
        // the last 5. A dip that does not rise back within the run gets no water.
        if (!below) break;
        TrackPointRef end = track.GetPointAtPos(s, 0.1f);
        // An existing point serves as the far rim only if its height matches the start; otherwise
        // the curve is split there.
        if (!end || !NearlyEqual(end->position.y, start->position.y)) {
          end = SplitCurve(track.points, s);
          if (!end) break;
          addToRun(end);
        }
        const float from = start->position.x, to = end->position.x;
        for (const TrackPointRef& p : track.points) {
          // The far rim is left out, because its material would spread water over the next curve.
          if (p->position.x >= from && p->position.x < to) p->material = TrackMaterial::Water;
        }
        end->material = TrackMaterial::Packed;
        x = to + gridStep;
        break;
      }
    }
    x += gridStep;
  }
}

}  // namespace LevelEditor
