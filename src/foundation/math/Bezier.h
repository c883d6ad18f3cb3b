#pragma once
// Quadratic and cubic Bezier segments. The track is a chain of cubic segments in the x-y plane and
// every height query asks for the point whose x equals a given value, so GetTFromX solves x(t) = x
// in closed form and allocates nothing.
//
// The point forms accept any 3D vector with float members x, y and z (the engine's Vector3).

#include <cmath>
#include <concepts>

#include "foundation/math/MathUtil.h"

namespace ZarnothUtils {

template <class V>
concept BezierVector = requires(V v) {
  { v.x } -> std::convertible_to<float>;
  { v.y } -> std::convertible_to<float>;
  { v.z } -> std::convertible_to<float>;
};

class Bezier {
 public:
  // Quadratic point, t clamped to 0..1.
  template <BezierVector V>
  static V GetPoint(const V& p0, const V& p1, const V& p2, float t) {
    t = Clamp01(t);
    const float omt = 1.0f - t;
    const float c0 = omt * omt, c1 = 2.0f * omt * t, c2 = t * t;
    V r = p0;
    r.x = c0 * p0.x + c1 * p1.x + c2 * p2.x;
    r.y = c0 * p0.y + c1 * p1.y + c2 * p2.y;
    r.z = c0 * p0.z + c1 * p1.z + c2 * p2.z;
    return r;
  }

  // Quadratic derivative; t is not clamped.
  template <BezierVector V>
  static V GetFirstDerivative(const V& p0, const V& p1, const V& p2, float t) {
    const float c0 = 2.0f * (1.0f - t), c1 = 2.0f * t;
    V r = p0;
    r.x = c0 * (p1.x - p0.x) + c1 * (p2.x - p1.x);
    r.y = c0 * (p1.y - p0.y) + c1 * (p2.y - p1.y);
    r.z = c0 * (p1.z - p0.z) + c1 * (p2.z - p1.z);
    return r;
  }

  // Cubic point, t clamped to 0..1.
  template <BezierVector V>
  static V GetPoint(const V& p0, const V& p1, const V& p2, const V& p3, float t) {
    t = Clamp01(t);
    V r = p0;
    r.x = CubicComponent(p0.x, p1.x, p2.x, p3.x, t);
    r.y = CubicComponent(p0.y, p1.y, p2.y, p3.y, t);
    r.z = CubicComponent(p0.z, p1.z, p2.z, p3.z, t);
    return r;
  }

  // Cubic derivative, t clamped to 0..1.
  template <BezierVector V>
  static V GetFirstDerivative(const V& p0, const V& p1, const V& p2, const V& p3, float t) {
    t = Clamp01(t);
    const float omt = 1.0f - t;
    const float c0 = 3.0f * omt * omt, c1 = 6.0f * omt * t, c2 = 3.0f * t * t;
    V r = p0;
    r.x = c0 * (p1.x - p0.x) + c1 * (p2.x - p1.x) + c2 * (p3.x - p2.x);
    r.y = c0 * (p1.y - p0.y) + c1 * (p2.y - p1.y) + c2 * (p3.y - p2.y);
    r.z = c0 * (p1.z - p0.z) + c1 * (p2.z - p1.z) + c2 * (p3.z - p2.z);
    return r;
  }

  // Length of the polyline through `iterations` evenly spaced points (iterations - 1 chords).
  template <BezierVector V>
  static float GetLength(const V& p0, const V& p1, const V& p2, const V& p3, int iterations = 100) {
    if (iterations < 1) return 0.0f;
    float length = 0.0f;
    V previous = p0;
    for (int i = 0; i < iterations; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(iterations - 1);
      const V point = GetPoint(p0, p1, p2, p3, t);
      if (i > 0) {
        const float dx = point.x - previous.x, dy = point.y - previous.y, dz = point.z - previous.z;
        length += std::sqrt(dx * dx + dy * dy + dz * dz);
      }
      previous = point;
    }
    return length;
  }

  // Whether some t in range has x(t) = x; t is 0 or 1 outside the segment and 0 on failure.
  template <BezierVector V>
  static bool GetTFromX(const V& p0, const V& p1, const V& p2, const V& p3, float x, float& t) {
    return GetTFromX(p0.x, p1.x, p2.x, p3.x, x, t);
  }

  // The cubic point at the t where x(t) = x, or the zero vector when there is none.
  template <BezierVector V>
  static bool GetPointFromX(const V& p0, const V& p1, const V& p2, const V& p3, float x, V& point) {
    float t = 0.0f;
    if (GetTFromX(p0.x, p1.x, p2.x, p3.x, x, t)) {
      point = GetPoint(p0, p1, p2, p3, t);
      return true;
    }
    point = p0;
    point.x = 0.0f;
    point.y = 0.0f;
    point.z = 0.0f;
    return false;
  }

  // GetPointFromX at p0.x + (p3.x - p0.x) * x.
  template <BezierVector V>
  static bool GetPointFromNormalizedX(const V& p0, const V& p1, const V& p2, const V& p3, float x, V& point) {
    return GetPointFromX(p0, p1, p2, p3, p0.x + (p3.x - p0.x) * x, point);
  }

  // The x parts alone decide t.
  static bool GetTFromX(float p0x, float p1x, float p2x, float p3x, float x, float& t);

  static float CubicComponent(float p0, float p1, float p2, float p3, float t) {
    const float omt = 1.0f - t;
    return omt * omt * omt * p0 + 3.0f * omt * omt * t * p1 + 3.0f * omt * t * t * p2 + t * t * t * p3;
  }

 private:
  static float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
};

}  // namespace ZarnothUtils
