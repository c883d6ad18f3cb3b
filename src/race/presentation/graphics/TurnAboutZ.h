#pragma once
// A turn about z, the axis the side-view models turn about: Quaternion::Euler(0, 0, deg) bit for
// bit, spelt out: the half angle's sine and cosine, the axis (0, 0, 1) that needs no normalizing,
// and Euler's two turns by zero, which are (0, 0, 0, 1), multiplied in front as Euler does. A
// product by zero stays (it keeps the signs of zeros and NaNs); those by one the compiler drops.
#include <cmath>

#include "core/Math.h"

namespace graphics {

inline engine::Quaternion TurnAboutZ(float deg) {
  constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;  // as Math.cpp has it
  const float half = deg * kDegToRad * 0.5f;
  const float s = std::sin(half), c = std::cos(half);
  const float x = 0.0f * s, y = 0.0f * s, z = 1.0f * s, w = c;
  constexpr float nx = 0, ny = 0, nz = 0, nw = 1;  // the turns by zero
  const engine::Quaternion q{nw * x + nx * w + ny * z - nz * y, nw * y - nx * z + ny * w + nz * x,
                             nw * z + nx * y - ny * x + nz * w, nw * w - nx * x - ny * y - nz * z};
  return q.normalized();
}

}  // namespace graphics
