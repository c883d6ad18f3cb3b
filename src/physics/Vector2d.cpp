/*
 * Holds the vector's logged zero-divisor fallback, its in-place clamp and its text form.
 */
#include "physics/Vector2d.h"

#include <algorithm>

#include <fmt/format.h>

#include "physics/PhysicsLog.h"

namespace VerletPhysics {

Vector2d Vector2d::DivideByZero() const {
  PhysicsLog::Error("Can't divide by zero");
  return *this;
}

// The lower bound is applied last, so min wins if it exceeds max.
Vector2d Vector2d::Clamp(double min, double max) {
  x = std::max(std::min(x, max), min);
  y = std::max(std::min(y, max), min);
  return *this;
}

std::string Vector2d::ToString() const { return fmt::format("VerletPhysics.Vector2d[{}, {}]", x, y); }

}  // namespace VerletPhysics
