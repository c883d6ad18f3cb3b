#pragma once
// Collision outline of a prop (a box and a Bezier along its top surface) and the per-level list of
// placed outlines that raises the ground, the rider's shadow and the material mix over props.

#include <vector>

#include "level/TrackMaterial.h"
#include "level/Vec.h"

struct PropCollisionData {
  // Ground-height queries reach this far past the right edge; box tests stop this far short of it.
  static constexpr float endCollisionExtention = 0.75f;

  level::Vec2 position;
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  level::Vec3 splineP1, splineP2, splineP3, splineP4;  // relative to position, left to right

  struct Bounds {
    level::Vec3 center;
    level::Vec3 extents;  // half sizes
  };

  float L() const { return position.x - left; }
  float R() const { return position.x + right; }

  PropCollisionData Rotated(float radians) const;
  bool EvaluateAt(float x, float& height) const;
  bool EvaluateAtSmoothed(float x, float groundHeight, float extentionLength, float& height) const;
  bool EvaluatePlayerShadowData(float x, float groundHeight, float& height, float& alpha) const;
  bool IsInisideBoundingBox(float x) const;
  bool IsInisideBoundingBox(level::Vec2 point) const;
  Bounds AsBounds() const;

 private:
  bool SurfaceAt(float u, float& height) const;
};

class TrackPropHeightData {
 public:
  std::vector<PropCollisionData> collisionData;

  void AddPropCollision(const PropCollisionData& data) { collisionData.push_back(data); }
  void Clear() { collisionData.clear(); }
  bool CheckPropHeights(float x, float groundHeight, float& height) const;
  bool CheckPlayerShadowData(float x, float groundHeight, float& height, float& alpha) const;
  bool CheckPropMaterialOverride(float x, TrackMaterialProportions& result) const;
};
