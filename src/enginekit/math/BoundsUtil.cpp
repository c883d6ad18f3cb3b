/*
 * Blends two boxes and derives the flat box an orthographic camera shows, without keeping any
 * state.
 */
#include "enginekit/math/BoundsUtil.h"

#include "core/Transform.h"

namespace ZarnothUtils {

engine::Bounds BoundsUtil::Lerp(const engine::Bounds& start, const engine::Bounds& end, float t) {
  return engine::Bounds(engine::Vector3::Lerp(start.center, end.center, t),
                        engine::Vector3::Lerp(start.size(), end.size(), t));
}

engine::Bounds BoundsUtil::FromOrthoView(const engine::Camera& camera) {
  const engine::Vector3 p = camera.transform().position();
  // orthographicSize is half the view's height: 5 gives a height of 10, and an aspect of 1.5 then
  // a width of 15.
  const float height = 2.0f * camera.orthographicSize;
  return engine::Bounds({p.x, p.y, 0.0f}, {camera.aspect() * height, height, 0.0f});
}

}  // namespace ZarnothUtils
