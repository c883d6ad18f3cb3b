/*
 * Widens each pair of neighbouring points into a quad of its own, with nothing added to join the
 * segments.
 */
#include "engine/ui/UIPolyline.h"

#include <cmath>

namespace engine {

void UIPolyline::PopulateMesh(UIGeometry& out, float) {
  const float half = width / 2;
  for (size_t i = 1; i < points_.size(); ++i) {
    const Vector2 a = points_[i - 1], b = points_[i];
    const Vector2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Repeated points have no direction to divide by; written this way, the test skips a NaN
    // length too.
    if (!(length > 0)) continue;
    const Vector2 n{-d.y / length * half, d.x / length * half};
    UIGeometry::Quad q;
    q.texture = nullptr;
    q.material = material.get();
    q.v[0] = {a - n, {0, 0}, color};
    q.v[1] = {a + n, {0, 1}, color};
    q.v[2] = {b + n, {1, 1}, color};
    q.v[3] = {b - n, {1, 0}, color};
    out.AddQuad(q);
  }
}

}  // namespace engine
