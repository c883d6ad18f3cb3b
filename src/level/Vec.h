#pragma once
// Vector types of the track model: the engine's single-precision vectors.

#include "core/Math.h"

namespace level {
using Vec2 = engine::Vector2;
using Vec3 = engine::Vector3;
}  // namespace level
