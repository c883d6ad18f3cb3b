#pragma once
// Axis-aligned box in single precision with z = 0, as the renderer's bounds.
#include <algorithm>
#include <array>

namespace VerletPhysics {

struct Bounds {
  std::array<float, 3> center{0.0f, 0.0f, 0.0f};
  std::array<float, 3> extents{0.0f, 0.0f, 0.0f};

  static Bounds FromMinMax(float minX, float minY, float maxX, float maxY) {
    Bounds b;
    b.center = {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f};
    b.extents = {(maxX - minX) * 0.5f, (maxY - minY) * 0.5f, 0.0f};
    return b;
  }
};

}  // namespace VerletPhysics
