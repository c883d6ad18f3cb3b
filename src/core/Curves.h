#pragma once
// Animation curves (keys with tangents, cubic Hermite between them, clamped outside) and colour
// gradients (colour and alpha keys, linear between them), as the scene's tuning values use them.
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/Math.h"

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Straight lines through the points (time, value, time, value, ...).
  static AnimationCurve Linear(std::initializer_list<std::pair<float, float>> points);
  // Eases in and out between the two values.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // 0 without keys; the first or last value outside the keys.
  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  void AddKey(Keyframe k);

 private:
  std::vector<Keyframe> keys_;
};

struct GradientColorKey {
  Color color;
  float time = 0;
};
struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

class Gradient {
 public:
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
  // White without keys; time clamped to [0, 1].
  Color Evaluate(float time) const;
};

}  // namespace engine
