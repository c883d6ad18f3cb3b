#pragma once
// Rotations of the engine's vectors about Z, and the serialised 2D position of save sections.

#include "core/Math.h"

class VectorExt {
 public:
  // Rotation about Z by the vector's angle.
  static engine::Quaternion ToRotation(engine::Vector2 v);
  static engine::Vector2 Rotate(engine::Vector2 v, float radians);
  // Degrees about Z around a pivot.
  static engine::Vector2 RotateAround(engine::Vector2 v, engine::Vector2 pivot, float angle);
  // The 2D form on x and y; the result has z = 0.
  static engine::Vector3 RotateAround(engine::Vector3 v, engine::Vector3 pivot, float angle);
};

class QuaternionExt {
 public:
  // The rotation about Z by angle degrees.
  static engine::Quaternion RotateZ(float angle);
};

struct SerializableVector2 {
  float x = 0.0f;
  float y = 0.0f;

  SerializableVector2() = default;
  SerializableVector2(float x_, float y_) : x(x_), y(y_) {}
  SerializableVector2(engine::Vector2 v) : x(v.x), y(v.y) {}  // NOLINT: converts both ways
  operator engine::Vector2() const { return {x, y}; }
  bool operator==(const SerializableVector2&) const = default;
};
