/*
 * Computes rotations about Z with plain trigonometry: quaternions take the sine and cosine of half
 * the angle, and both RotateAround forms convert degrees and end in Rotate, which takes radians.
 */
#include "foundation/math/VectorExt.h"

#include <cmath>

namespace {
constexpr float kDeg2Rad = 0.017453292f;
}

engine::Quaternion VectorExt::ToRotation(engine::Vector2 v) {
  const float h = std::atan2(v.y, v.x) * 0.5f;
  return {0.0f, 0.0f, std::sin(h), std::cos(h)};
}

engine::Vector2 VectorExt::Rotate(engine::Vector2 v, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  // A quarter turn has c = 0 and s = 1 and takes (1, 0) to (0, 1), so positive angles turn from x
  // towards y.
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

engine::Vector2 VectorExt::RotateAround(engine::Vector2 v, engine::Vector2 pivot, float angle) {
  return pivot + Rotate(v - pivot, angle * kDeg2Rad);
}

engine::Vector3 VectorExt::RotateAround(engine::Vector3 v, engine::Vector3 pivot, float angle) {
  const engine::Vector2 r = RotateAround(engine::Vector2{v.x, v.y}, engine::Vector2{pivot.x, pivot.y}, angle);
  return {r.x, r.y, 0.0f};
}

engine::Quaternion QuaternionExt::RotateZ(float angle) {
  const float h = angle * kDeg2Rad / 2.0f;
  return {0.0f, 0.0f, std::sin(h), std::cos(h)};
}
