#pragma once
// Boxes between boxes, and the box an orthographic camera sees.

#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"

namespace ZarnothUtils {

class BoundsUtil {
 public:
  // t clamped to 0..1; centre and size each interpolated linearly.
  static engine::Bounds Lerp(const engine::Bounds& start, const engine::Bounds& end, float t);
  // Centre at the camera's x and y (z 0), size aspect * 2 * orthographicSize by 2 * orthographicSize.
  static engine::Bounds FromOrthoView(const engine::Camera& camera);
};

}  // namespace ZarnothUtils
