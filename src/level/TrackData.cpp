/*
 * Answers questions about the exact track curve: height, material, the control point left of a
 * position, tangent and incline. A position is resolved in driving order, first against the start
 * extent, then lap by lap through the main points, then against the end extent, with the lengths
 * already passed taken off along the way. Heights build up in the same manner, each lap starting
 * where the one before ended. The lookups rely on point lists sorted by x and leave the track
 * unchanged. The rest compares, filters, sorts and copies points.
 */
#include "level/TrackData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/math/Bezier.h"
#include "foundation/math/MathUtil.h"

using level::Vec2;
using level::Vec3;
using ZarnothUtils::Bezier;

namespace {

const char* const kNoPoints = "TrackData contains no points";

// NaN fails both comparisons and comes back unchanged, which FindIndexLeftOf tests for.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Ordering of float x values that is total (NaN first), so sorting untrusted points is defined.
bool XLess(float a, float b) {
  if (std::isnan(a)) return !std::isnan(b);
  if (std::isnan(b)) return false;
  return a < b;
}

// The sort is stable, so points that share an x keep their order in the list.
void SortByX(std::vector<TrackPointRef>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const TrackPointRef& a, const TrackPointRef& b) { return XLess(a->position.x, b->position.x); });
}

// Copies the points themselves and not just the shared pointers, so moving a point in one track
// leaves the other alone. Every entry must be non-null.
std::vector<TrackPointRef> CopyPoints(const std::vector<TrackPointRef>& source) {
  std::vector<TrackPointRef> out;
  out.reserve(source.size());
  for (const TrackPointRef& p : source) out.push_back(std::make_shared<TrackPoint>(*p));
  return out;
}

// First to last point, which is the true length only for a list sorted by x. A single point gives
// 0.
float ExtentLength(const std::vector<TrackPointRef>& list) {
  if (list.empty()) return 0.0f;
  return list.back()->position.x - list.front()->position.x;
}

}  // namespace

TrackData::TrackData() {
  points.push_back(MakeTrackPoint({0, 0, 0}));
  points.push_back(MakeTrackPoint({100, 0, 0}));
}

TrackData::TrackData(const TrackData& other)
    : startPoints(CopyPoints(other.startPoints)),
      endPoints(CopyPoints(other.endPoints)),
      points(CopyPoints(other.points)),
      laps(other.laps),
      lapOffset(other.lapOffset),
      cachedHeightsStep(other.cachedHeightsStep),
      cachedHeights(other.cachedHeights),
      cachedTrackPoints(other.cachedTrackPoints),
      cachedBackgroundHeights(other.cachedBackgroundHeights),
      lowestHeight(other.lowestHeight),
      highestHeight(other.highestHeight) {
  trackProps.reserve(other.trackProps.size());
  for (const TrackPropDataRef& p : other.trackProps) trackProps.push_back(std::make_shared<TrackPropData>(*p));
}

float TrackData::left() const { return points.empty() ? 0.0f : points.front()->position.x; }
float TrackData::right() const { return points.empty() ? 0.0f : points.back()->position.x; }
float TrackData::startExtentLength() const { return ExtentLength(startPoints); }
float TrackData::endExtentLength() const { return ExtentLength(endPoints); }

// The extents count once and the lap length counts laps times: extents of 100 and 300 with three
// laps of 100 make 700.
float TrackData::totalTrackLength() const {
  return startExtentLength() + endExtentLength() + lapLength() * static_cast<float>(laps);
}

// The direction of the straight line from the first main point to the last, ignoring the curve
// between them. Points that nearly coincide, or a NaN length, give a zero vector instead of a
// division by almost nothing.
Vec2 TrackData::tangent() const {
  if (points.empty()) return {};
  const Vec3 d = points.back()->position - points.front()->position;
  const float len = d.magnitude();
  if (!(len > 1e-5f)) return {};
  return {d.x / len, d.y / len};
}

// The tangent turned a quarter turn counterclockwise, so a level track has the normal (0, 1).
Vec2 TrackData::normal() const {
  const Vec2 t = tangent();
  return {-t.y, t.x};
}

// Solves one Bezier segment for the height at x. y is written only on success, and the callers go
// on searching when it fails.
bool TrackData::SegmentHeight(const TrackPoint& a, const TrackPoint& b, float x, float& y) const {
  Vec3 point;
  if (Bezier::GetPointFromX(a.position, a.controlRight(), b.controlLeft(), b.position, x, point)) {
    y = point.y;
    return true;
  }
  return false;
}

// Returns the index i with list[i].x < x <= list[i + 1].x, or 0 at or before the first point and n
// - 1 past the last. Exactly on a later point it therefore names the one before, whereas
// GetTrackPointLeftOfPos names the point itself. An empty list gives -1.
int TrackData::FindIndexLeftOf(const std::vector<TrackPointRef>& list, float x) {
  const int n = static_cast<int>(list.size());
  if (n == 0) return -1;
  if (x <= list.front()->position.x) return 0;
  if (x > list.back()->position.x) return n - 1;
  int lo = 0, hi = n - 1;
  float xlo = list.front()->position.x, xhi = list.back()->position.x;
  for (int iter = 0; iter < n; ++iter) {
    // Guesses the index from where x lies between the bounds. For points at 0, 10, 20, 30 and x =
    // 12, t is 0.4 and g is 1.2, so guess 1 is tried and accepted, as 10 < 12 <= 20. After
    // narrowing, x may lie right of xhi, and the clamp then makes the guess hi.
    float t = Clamp01((x - xlo) / (xhi - xlo));
    if (std::isnan(t)) t = 0.0f;
    const float g = static_cast<float>(lo) + t * static_cast<float>(hi - lo);
    int guess = static_cast<int>(ZarnothUtils::MathUtil::RoundHalfToEven(g));
    guess = std::clamp(guess, 0, n - 1);
    if (list[guess]->position.x >= x) {
      // The answer must lie left of a point that is at or beyond x, so the guess itself drops out.
      // With sorted points each round removes at least one candidate, and n rounds are enough.
      hi = std::max(0, guess - 1);
      xhi = list[hi]->position.x;
    } else {
      if (guess == n - 1 || list[guess + 1]->position.x >= x) return guess;
      lo = std::min(guess + 1, hi);
      xlo = list[lo]->position.x;
    }
    if (lo == hi) return lo;
  }
  return -1;
}

// Walks the start extent, the laps and the end extent, carrying a height offset and a position
// relative to the current part. Positions before the track take the first height, those past it
// the last. Without main points it throws.
float TrackData::GetElevation(float x) const {
  if (points.empty()) throw std::runtime_error(kNoPoints);
  const TrackPoint& firstMain = *points.front();
  const TrackPoint& lastMain = *points.back();
  float offset = 0.0f;
  float lapX = x;
  float y = 0.0f;
  if (startPoints.empty()) {
    if (x <= 0.0f) return firstMain.position.y;
  } else {
    if (x <= 0.0f) return startPoints.front()->position.y;
    const float startLength = startExtentLength();
    if (x <= startLength) {
      for (size_t i = 0; i + 1 < startPoints.size(); ++i) {
        const TrackPoint& a = *startPoints[i];
        const TrackPoint& b = *startPoints[i + 1];
        if (a.position.x <= x && x <= b.position.x && SegmentHeight(a, b, x, y)) return y;
      }
    }
    // Shifts the main points so that the first one lands at the start extent's rise. An extent
    // climbing from 0 to 5 with a first main point at height 2 gives an offset of 3.
    offset = (startPoints.back()->position.y - startPoints.front()->position.y) - firstMain.position.y;
    lapX = x - startLength;
  }
  const float lapLen = lapLength();
  const int n = static_cast<int>(points.size());
  for (int lap = 0; lap < laps; ++lap) {
    // Each further lap is lifted by the climb of one lap: if a lap ends 4 higher than it began,
    // the third lap lies 8 above the first.
    if (lap > 0) offset += lastMain.position.y - firstMain.position.y;
    if (lapX <= lapLen) {
      const int k = FindIndexLeftOf(points, lapX);
      if (k >= 0 && k + 1 < n) {
        const TrackPoint& a = *points[k];
        const TrackPoint& b = *points[k + 1];
        if (a.position.x <= lapX && lapX <= b.position.x && SegmentHeight(a, b, lapX, y)) return offset + y;
      }
    }
    lapX -= lapLen;
  }
  if (endPoints.empty()) return offset + lastMain.position.y;
  // End extent heights are measured from the finish of the last lap, so its points need no
  // knowledge of the laps before.
  const float endBase = offset + lastMain.position.y;
  for (size_t i = 0; i + 1 < endPoints.size(); ++i) {
    const TrackPoint& a = *endPoints[i];
    const TrackPoint& b = *endPoints[i + 1];
    if (a.position.x <= lapX && lapX <= b.position.x && SegmentHeight(a, b, lapX, y)) return endBase + y;
  }
  return endBase + endPoints.back()->position.y;
}

// A segment has the material of its left control point. Extent segments include both ends, so a
// shared point goes to the earlier one, while laps leave out their right end, so a lap seam goes
// to the next lap. A position that no segment holds counts as packed.
TrackMaterial TrackData::GetMaterial(float x) const {
  for (size_t i = 0; i + 1 < startPoints.size(); ++i) {
    if (startPoints[i]->position.x <= x && x <= startPoints[i + 1]->position.x) return startPoints[i]->material;
  }
  float base = startExtentLength();
  if (!points.empty()) {
    const float firstX = points.front()->position.x;
    const float lastX = points.back()->position.x;
    const float lapLen = lapLength();
    for (int lap = 0; lap < laps; ++lap) {
      const float lapX = x - base;
      if (firstX <= lapX && lapX < lastX) {
        const int k = FindIndexLeftOf(points, lapX);
        if (k >= 0) return points[k]->material;
      }
      base += lapLen;
    }
  }
  const float endX = x - base;
  for (size_t i = 0; i + 1 < endPoints.size(); ++i) {
    if (endPoints[i]->position.x <= endX && endX <= endPoints[i + 1]->position.x) return endPoints[i]->material;
  }
  return TrackMaterial::Packed;
}

// Walks all points in driving order and returns the left point of the first pair whose right point
// lies beyond x. Left of the track this gives the very first point, and past the end the very
// last.
TrackPointRef TrackData::GetTrackPointLeftOfPos(float x) const {
  if (points.empty()) throw std::runtime_error(kNoPoints);
  for (size_t i = 0; i + 1 < startPoints.size(); ++i) {
    if (x < startPoints[i + 1]->position.x) return startPoints[i];
  }
  float base = startExtentLength();
  const float lapLen = lapLength();
  for (int lap = 0; lap < laps; ++lap) {
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      if (x < base + points[i + 1]->position.x) return points[i];
    }
    base += lapLen;
  }
  if (endPoints.empty()) return points.back();
  for (size_t i = 0; i + 1 < endPoints.size(); ++i) {
    if (x < base + endPoints[i + 1]->position.x) return endPoints[i];
  }
  return endPoints.back();
}

TrackPointRef TrackData::GetTrackPointLeftOfPos(float x, LeftOfPosCursor& c) const {
  if (points.empty()) throw std::runtime_error(kNoPoints);
  // The walk of the plain lookup, resumed: a pair passed for a smaller x fails for this one too.
  if (c.phase == 0) {
    // The index moves on only when a pair is passed, so the next call tries the pair that answered
    // this one again. Use a new cursor for each sweep, and do not change the points during it.
    for (; c.index + 1 < startPoints.size(); ++c.index) {
      if (x < startPoints[c.index + 1]->position.x) return startPoints[c.index];
    }
    // The laps start with the index at 0 and base at the end of the start extent.
    c = {1, 0, 0, startExtentLength()};
  }
  if (c.phase == 1) {
    const float lapLen = lapLength();
    for (; c.lap < laps; ++c.lap) {
      for (; c.index + 1 < points.size(); ++c.index) {
        if (x < c.base + points[c.index + 1]->position.x) return points[c.index];
      }
      c.index = 0;
      // With a start extent of 100 and laps of 100, base is 100, 200, 300 for the first three
      // laps. After the last lap it is where the end extent starts.
      c.base += lapLen;
    }
    c.phase = 2;
    c.index = 0;
  }
  if (endPoints.empty()) return points.back();
  for (; c.index + 1 < endPoints.size(); ++c.index) {
    if (x < c.base + endPoints[c.index + 1]->position.x) return endPoints[c.index];
  }
  return endPoints.back();
}

// Takes the slope between two heights 0.1 to either side of x. The run is computed from the same
// rounded positions and not written as 0.2, so it matches the points sampled even far along the
// track. If the two positions collapse into one, the result is a zero vector.
Vec3 TrackData::GetTangent(float x) const {
  const Vec3 d{(x + 0.1f) - (x - 0.1f), GetElevation(x + 0.1f) - GetElevation(x - 0.1f), 0.0f};
  const float len = d.magnitude();
  if (!(len > 1e-5f)) return {};
  return {d.x / len, d.y / len, 0.0f};
}

Vec3 TrackData::GetNormal(float x) const {
  const Vec3 t = GetTangent(x);
  return {-t.y, t.x, 0.0f};
}

// Slope over the 0.1 units left of x, with both positions kept within the main points. At the left
// end the two positions coincide and the slope is 0. The clamp needs left() <= right(), which
// sorted points give.
float TrackData::GetLeftIncline(float x) const {
  const float l = left(), r = right();
  auto c = [l, r](float v) { return std::clamp(v, l, r); };
  return (GetElevation(c(x)) - GetElevation(c(x - 0.1f))) / 0.1f;
}

// The same to the right, so here the slope is 0 at the right end.
float TrackData::GetRightIncline(float x) const {
  const float l = left(), r = right();
  auto c = [l, r](float v) { return std::clamp(v, l, r); };
  return (GetElevation(c(x + 0.1f)) - GetElevation(c(x))) / 0.1f;
}

// Sorts the main points only; the extents keep the order they were given in.
void TrackData::SortPoints() { SortByX(points); }

// Compares identity, not position, so a point from a copied track is not found.
int TrackData::GetIndexOf(const TrackPointRef& point) const {
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i] == point) return static_cast<int>(i);
  }
  return -1;
}

// Uses list order, so the points should be sorted first. The first point and a point from
// elsewhere both give null.
TrackPointRef TrackData::GetTrackPointLeftOfTrackPoint(const TrackPointRef& point) const {
  const int i = GetIndexOf(point);
  if (i <= 0) return nullptr;
  return points[static_cast<size_t>(i - 1)];
}

// The first point has no predecessor and so never counts as a change.
bool TrackData::IsTrackPointChangingMaterial(const TrackPointRef& point) const {
  const TrackPointRef before = GetTrackPointLeftOfTrackPoint(point);
  return before && before->material != point->material;
}

// Returns the first match in list order, not the nearest. Both bounds are exclusive, so an epsilon
// of 0 finds nothing.
TrackPointRef TrackData::GetPointAtPos(float posX, float epsilon) const {
  for (const TrackPointRef& p : points) {
    if (posX - epsilon < p->position.x && p->position.x < posX + epsilon) return p;
  }
  return nullptr;
}

// The flag shifts the bound by 0.1 instead of choosing between < and <=, so float noise in x does
// not matter. At x = 10 an inclusive call takes a point at 10.05, and an exclusive one drops a
// point at 9.95. The result is a new sorted list that shares the points.
std::vector<TrackPointRef> TrackData::GetTrackPointsLeftOf(const std::vector<TrackPointRef>& list, float x,
                                                           bool inclusive) {
  const float bound = inclusive ? x + 0.1f : x - 0.1f;
  std::vector<TrackPointRef> out;
  for (const TrackPointRef& p : list) {
    if (p->position.x < bound) out.push_back(p);
  }
  SortByX(out);
  return out;
}

// The bound is mirrored: at x = 10 an inclusive call takes a point at 9.95, and an exclusive one
// drops a point at 10.05.
std::vector<TrackPointRef> TrackData::GetTrackPointsRightOf(const std::vector<TrackPointRef>& list, float x,
                                                            bool inclusive) {
  const float bound = inclusive ? x - 0.1f : x + 0.1f;
  std::vector<TrackPointRef> out;
  for (const TrackPointRef& p : list) {
    if (p->position.x > bound) out.push_back(p);
  }
  SortByX(out);
  return out;
}

// Cuts the left side first and then filters the remainder, so each end has its own 0.1 tolerance.
std::vector<TrackPointRef> TrackData::GetTrackPointsInBetween(const std::vector<TrackPointRef>& list, float left,
                                                              float right, bool inclusiveLeft, bool inclusiveRight) {
  return GetTrackPointsLeftOf(GetTrackPointsRightOf(list, left, inclusiveLeft), right, inclusiveRight);
}

// The filtered list is sorted, so its last entry is the closest one on the left.
TrackPointRef TrackData::GetTrackPointLeftOf(const std::vector<TrackPointRef>& list, float x, bool inclusive) {
  std::vector<TrackPointRef> leftOf = GetTrackPointsLeftOf(list, x, inclusive);
  return leftOf.empty() ? nullptr : leftOf.back();
}

std::vector<TrackPointRef> TrackData::GetTrackPointsLeftOf(float x, bool inclusive) const {
  return GetTrackPointsLeftOf(points, x, inclusive);
}

std::vector<TrackPointRef> TrackData::GetTrackPointsRightOf(float x, bool inclusive) const {
  return GetTrackPointsRightOf(points, x, inclusive);
}

std::vector<TrackPointRef> TrackData::GetTrackPointsInBetween(float l, float r, bool inclusiveLeft,
                                                              bool inclusiveRight) const {
  return GetTrackPointsInBetween(points, l, r, inclusiveLeft, inclusiveRight);
}

// All four flags are reset first, so earlier values do not matter. The material flags look at the
// main points only, and a prop with any propID other than -1 sets hasRamps.
void TrackData::GetTrackPropertyFlags(bool& hasPowderSnow, bool& hasIce, bool& hasRamps, bool& hasWater) const {
  hasPowderSnow = hasIce = hasRamps = hasWater = false;
  for (const TrackPointRef& p : points) {
    hasPowderSnow = hasPowderSnow || p->material == TrackMaterial::Powder;
    hasIce = hasIce || p->material == TrackMaterial::Ice;
    hasWater = hasWater || p->material == TrackMaterial::Water;
  }
  for (const TrackPropDataRef& prop : trackProps) {
    if (prop->propID != -1) hasRamps = true;
  }
}

// Both extents start at x = 0, because the end extent is measured from the finish of the last lap.
// This adds 400 to the total length; the sampled caches are left as they were.
void TrackData::AddExtents() {
  startPoints.clear();
  endPoints.clear();
  startPoints.push_back(MakeTrackPoint({0, 0, 0}));
  startPoints.push_back(MakeTrackPoint({100, 0, 0}));
  endPoints.push_back(MakeTrackPoint({0, 0, 0}));
  endPoints.push_back(MakeTrackPoint({300, 0, 0}));
}
