/*
 * Builds, multiplies and inverts the 4x4 matrices that carry points between spaces. Elements lie
 * column by column, so m[12] to m[14] hold the translation, and a product a * b applies b first,
 * then a. LocalToWorldMatrix chains TRS over a transform and its ancestors; inverse() gives the
 * way back.
 */
#include "engine/render/Matrix4x4.h"

#include <cmath>

#include "core/Transform.h"

namespace engine {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 l;
  // Each column is a rotated axis times its scale, so scale acts before rotation. A quarter turn
  // about z (q.z = q.w = 0.7071) gives zz = wz = 0.5, hence m[0] = 0 and m[1] = s.x: x turns to y.
  // The quaternion must have unit length.
  l.m[0] = (1 - 2 * (yy + zz)) * s.x, l.m[1] = 2 * (xy + wz) * s.x, l.m[2] = 2 * (xz - wy) * s.x, l.m[3] = 0;
  l.m[4] = 2 * (xy - wz) * s.y, l.m[5] = (1 - 2 * (xx + zz)) * s.y, l.m[6] = 2 * (yz + wx) * s.y, l.m[7] = 0;
  l.m[8] = 2 * (xz + wy) * s.z, l.m[9] = 2 * (yz - wx) * s.z, l.m[10] = (1 - 2 * (xx + yy)) * s.z, l.m[11] = 0;
  l.m[12] = p.x, l.m[13] = p.y, l.m[14] = p.z, l.m[15] = 1;
  return l;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = v;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
  // The upper 3x3 by its adjugate, then the translation through it.
  const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  // A uniform scale of 1e-7 has determinant 1e-21 and already counts as singular.
  if (std::fabs(det) < 1e-20f) return identity();
  const float k = 1.0f / det;
  Matrix4x4 r;
  r.m[0] = A * k, r.m[4] = -(b * i - c * h) * k, r.m[8] = (b * f - c * e) * k;
  r.m[1] = B * k, r.m[5] = (a * i - c * g) * k, r.m[9] = -(a * f - c * d) * k;
  r.m[2] = C * k, r.m[6] = -(a * h - b * g) * k, r.m[10] = (a * e - b * d) * k;
  // From p' = R p + t follows p = inv(R) p' - inv(R) t, hence the old translation through the new
  // 3x3, negated.
  const Vector3 t = r.MultiplyVector({m[12], m[13], m[14]});
  r.m[12] = -t.x, r.m[13] = -t.y, r.m[14] = -t.z;
  return r;
}

Matrix4x4 LocalToWorldMatrix(const Transform& t) {
  Matrix4x4 m = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  // Ancestors multiply from the left, so the root's step acts last.
  for (const Transform* p = t.parent(); p; p = p->parent())
    m = Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
  return m;
}

}  // namespace engine
