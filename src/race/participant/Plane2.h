#pragma once
// A line in the plane: the points p with p . normal + d = 0.
#include "core/Math.h"

struct Plane2 {
  engine::Vector2 normal;
  float d = 0;

  // The normal points to the left of the way from left to right; a degenerate pair gives a zero normal.
  static Plane2 FromPoints(const engine::Vector2& left, const engine::Vector2& right);
  static Plane2 FromPointNormal(const engine::Vector2& point, const engine::Vector2& normal);
  float Distance(const engine::Vector2& point) const { return point.x * normal.x + point.y * normal.y + d; }
};

// A collider's contact flag: set while the engine reports a collision on it, cleared on its end
// and whenever the collider is enabled or disabled.
struct ScrubCollider {
  bool isCollided = false;
  void OnCollisionStart() { isCollided = true; }
  void OnCollisionEnd() { isCollided = false; }
  void OnEnable() { isCollided = false; }
  void OnDisable() { isCollided = false; }
};
