#pragma once
// A 4x4 float matrix, column-major as GL takes it: bind poses, bone and combine transforms.
#include "core/Math.h"

namespace engine {

class Transform;

struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

  float& at(int row, int column) { return m[column * 4 + row]; }
  float at(int row, int column) const { return m[column * 4 + row]; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  bool operator==(const Matrix4x4&) const = default;
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  // The inverse of an affine matrix (the last row 0, 0, 0, 1); identity when singular.
  Matrix4x4 inverse() const;
  bool isIdentity() const { return *this == identity(); }
};

// A transform's local-to-world matrix (as TransformPoint maps points) and its inverse.
Matrix4x4 LocalToWorldMatrix(const Transform& t);
inline Matrix4x4 WorldToLocalMatrix(const Transform& t) { return LocalToWorldMatrix(t).inverse(); }

}  // namespace engine
