#include "physics/Vector2d.h"

#include <algorithm>

#include <fmt/format.h>

#include "physics/PhysicsLog.h"

namespace VerletPhysics {

Vector2d Vector2d::Divide(double denominator) const {
  if (denominator == 0.0) {
    PhysicsLog::Error("Can't divide by zero");
    return *this;
  }
  const double inv = 1.0 / denominator;
  return {x * inv, y * inv};
}

Vector2d Vector2d::WithLength(double len) const { return normalized() * len; }

Vector2d Vector2d::Clamp(double min, double max) {
  x = std::max(std::min(x, max), min);
  y = std::max(std::min(y, max), min);
  return *this;
}

std::string Vector2d::ToString() const { return fmt::format("VerletPhysics.Vector2d[{}, {}]", x, y); }

}  // namespace VerletPhysics
