#pragma once
// A turn about z, the axis the side-view models turn about: Quaternion::Euler(0, 0, deg) bit for
// bit, with its two turns by zero taken once (their product, by the same calls) instead of two
// sines and cosines more on every call.
#include "engine/Math.h"

namespace graphics {

inline engine::Quaternion TurnAboutZ(float deg) {
  using engine::Quaternion;
  using engine::Vector3;
  static const Quaternion noTurn = Quaternion::AngleAxis(0, Vector3::up()) * Quaternion::AngleAxis(0, Vector3::right());
  return (noTurn * Quaternion::AngleAxis(deg, Vector3::forward())).normalized();
}

}  // namespace graphics
