/*
 * Answers height, shadow and material queries at a track x from the outlines of placed props.
 * PropCollisionData turns x into a fraction of its own width and looks that up on its Bezier;
 * TrackPropHeightData asks its outlines in turn and combines the answers. The out values are
 * written even when a query returns false, so the result must be tested before they are used.
 */
#include "level/PropCollision.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/math/Bezier.h"

using level::Vec2;
using level::Vec3;
using ZarnothUtils::Bezier;

namespace {

constexpr float kLowest = -std::numeric_limits<float>::max();

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

Vec3 TurnAboutOrigin(Vec3 p, float c, float s) { return {p.x * c - p.y * s, p.x * s + p.y * c, 0.0f}; }

}  // namespace

// Turns the curve about position, which stays put, and rebuilds the box from the four control
// points. A Bezier stays within the hull of its control points, so the box holds the whole curve,
// if sometimes loosely.
PropCollisionData PropCollisionData::Rotated(float radians) const {
  PropCollisionData r = *this;
  const float c = std::cos(radians), s = std::sin(radians);
  r.splineP1 = TurnAboutOrigin(splineP1, c, s);
  r.splineP2 = TurnAboutOrigin(splineP2, c, s);
  r.splineP3 = TurnAboutOrigin(splineP3, c, s);
  r.splineP4 = TurnAboutOrigin(splineP4, c, s);
  const Vec3 pts[] = {r.splineP1, r.splineP2, r.splineP3, r.splineP4};
  float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (const Vec3& p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // The sides are distances from position, hence the sign change: a lowest x of -2 gives left = 2.
  r.left = -minX;
  r.right = maxX;
  r.top = maxY;
  r.bottom = -minY;
  return r;
}

bool PropCollisionData::SurfaceAt(float u, float& height) const {
  Vec3 point;
  if (Bezier::GetPointFromNormalizedX(splineP1, splineP2, splineP3, splineP4, u, point)) {
    height = position.y + point.y;
    return true;
  }
  return false;
}

bool PropCollisionData::EvaluateAt(float x, float& height) const {
  height = 0.0f;
  const float l = L(), r = R();
  if (x < l || x > r + endCollisionExtention) return false;
  // Past the right edge the fraction clamps to 1, so the end height carries on level. With L 2 and
  // R 6, x = 6.5 gives the height at 6. A zero-width outline would divide by zero, so it takes 0.
  const float u = (l == r) ? 0.0f : Clamp01((x - l) / (r - l));
  return SurfaceAt(u, height);
}

bool PropCollisionData::EvaluateAtSmoothed(float x, float groundHeight, float extentionLength, float& height) const {
  height = 0.0f;
  const float l = L(), r = R();
  if (l <= x && x <= r) {
    const float u = (l == r) ? 0.0f : Clamp01((x - l) / (r - l));
    return SurfaceAt(u, height);
  }
  if (r < x && x <= r + extentionLength) {
    float end = 0.0f;
    SurfaceAt(1.0f, end);
    const float v = extentionLength == 0.0f ? 0.0f : Clamp01((x - r) / extentionLength);
    // The cube keeps the slope near the prop's end height at first and drops it late: from 2 to
    // ground 0, halfway along gives 2 - 2 * 0.125 = 1.75.
    height = end + (groundHeight - end) * Clamp01(v * v * v);
    return true;
  }
  return false;
}

bool PropCollisionData::EvaluatePlayerShadowData(float x, float groundHeight, float& height, float& alpha) const {
  alpha = 1.0f;
  height = groundHeight;
  float surface = 0.0f;
  const bool found = EvaluateAtSmoothed(x, groundHeight, 0.0f, surface);
  if (found) height = surface;
  const float r = R();
  // The shadow is hidden around the right edge, where the surface ends abruptly because no slope
  // is asked for above. This returns true even just past the prop, with the ground height.
  if (r - 0.25f < x && x <= r + 0.25f) {
    alpha = 0.0f;
    return true;
  }
  return found;
}

bool PropCollisionData::IsInisideBoundingBox(float x) const { return L() <= x && x <= R() + endCollisionExtention; }

bool PropCollisionData::IsInisideBoundingBox(Vec2 point) const {
  return L() <= point.x && point.x <= R() - endCollisionExtention && position.y - bottom <= point.y &&
         point.y <= position.y + top;
}

PropCollisionData::Bounds PropCollisionData::AsBounds() const {
  const float l = L(), r = R();
  const float lowY = position.y - bottom, highY = position.y + top;
  // The centre differs from position when the sides do: left 1 and right 3 put it 1 to the right,
  // with a half width of 2.
  return {{(l + r) / 2.0f, (lowY + highY) / 2.0f, 0.0f}, {(r - l) / 2.0f, (top + bottom) / 2.0f, 0.0f}};
}

bool TrackPropHeightData::CheckPropHeights(float x, float groundHeight, float& height) const {
  height = kLowest;
  bool any = false;
  for (const PropCollisionData& d : collisionData) {
    float h = 0.0f;
    if (d.EvaluateAtSmoothed(x, groundHeight, 1.0f, h)) {
      // Where outlines overlap, the highest surface wins.
      height = std::max(height, h);
      any = true;
    }
  }
  return any;
}

bool TrackPropHeightData::CheckPlayerShadowData(float x, float groundHeight, float& height, float& alpha) const {
  height = kLowest;
  alpha = 1.0f;
  bool any = false;
  for (const PropCollisionData& d : collisionData) {
    float h = 0.0f, a = 1.0f;
    if (d.EvaluatePlayerShadowData(x, groundHeight, h, a)) {
      // Here the last matching outline wins, not the highest, so the order in which outlines were
      // added matters.
      height = h;
      alpha = a;
      any = true;
    }
  }
  return any;
}

bool TrackPropHeightData::CheckPropMaterialOverride(float x, TrackMaterialProportions& result) const {
  result = TrackMaterialProportions::AllRamp();
  for (const PropCollisionData& d : collisionData) {
    if (d.IsInisideBoundingBox(x)) return true;
  }
  return false;
}
