/*
 * Stateless curves that map 0 to 0 and 1 to 1; t is not clamped, so values outside that range
 * extrapolate.
 */
#pragma once
// Easing curves over t, usually 0..1.

namespace ZarnothUtils {

class Easing {
 public:
  static float Linear(float t) { return t; }
  static float QuadIn(float t) { return t * t; }
  static float QuadOut(float t) { return -t * (t - 2.0f); }
  static float CubicIn(float t) { return t * t * t; }
  static float CubicOut(float t) {
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
  }
  static float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }
  // Overshoots before settling: t = 0.5 gives about 1.088.
  static float BackOut(float t) {
    const float u = t - 1.0f;
    return u * u * (2.70158f * u + 1.70158f) + 1.0f;
  }
  // Strength comes first; 0 gives the CubicOut curve.
  static float BackOut(float strength, float t) {
    const float u = t - 1.0f;
    return u * u * ((strength + 1.0f) * u + strength) + 1.0f;
  }
};

}  // namespace ZarnothUtils
