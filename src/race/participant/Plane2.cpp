/*
 * Builds lines in normal form from two points, or from a point and a normal, choosing d so that
 * the given point has distance zero.
 */
#include "race/participant/Plane2.h"

#include <cmath>

Plane2 Plane2::FromPoints(const engine::Vector2& left, const engine::Vector2& right) {
  engine::Vector2 n{-(right.y - left.y), right.x - left.x};
  const float length = std::sqrt(n.x * n.x + n.y * n.y);
  n = length > 0.00001f ? engine::Vector2{n.x / length, n.y / length} : engine::Vector2{0, 0};
  return Plane2{n, -(left.x * n.x + left.y * n.y)};
}

Plane2 Plane2::FromPointNormal(const engine::Vector2& point, const engine::Vector2& normal) {
  return Plane2{normal, -(point.x * normal.x + point.y * normal.y)};
}
