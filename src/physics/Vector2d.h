#pragma once
// Double-precision 2D vector of all physics state. Value type, y up.
#include <cmath>
#include <string>

#include "core/Math.h"

namespace VerletPhysics {

// The correctly rounded square root, as std::sqrt, without the errno branch (and the stack
// frame that branch costs every caller on the step's critical path).
inline double Sqrt(double v) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm("sqrtsd %0, %0" : "+x"(v));
  return v;
#else
  return std::sqrt(v);
#endif
}

struct Vector2d {
  double x = 0.0;
  double y = 0.0;

  static const Vector2d zero;
  static const Vector2d one;

  constexpr Vector2d() = default;
  constexpr Vector2d(double x_, double y_) : x(x_), y(y_) {}
  // From the platform's vectors; a 3D vector drops z.
  explicit constexpr Vector2d(const engine::Vector2& v) : x(v.x), y(v.y) {}
  explicit constexpr Vector2d(const engine::Vector3& v) : x(v.x), y(v.y) {}
  // To the platform's single-precision vectors; the 3D one with z = 0.
  engine::Vector2 ToVector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  engine::Vector3 ToVector3() const { return {static_cast<float>(x), static_cast<float>(y), 0.0f}; }

  double length() const { return Sqrt(x * x + y * y); }
  double lengthSquared() const { return x * x + y * y; }
  double Dot(const Vector2d& vec) const { return x * vec.x + y * vec.y; }
  Vector2d Add(double ax, double ay) const { return {x + ax, y + ay}; }
  // A zero denominator logs "Can't divide by zero" and returns this vector unchanged;
  // otherwise scales by the reciprocal.
  Vector2d Divide(double denominator) const {
    if (denominator == 0.0) [[unlikely]] {
      return DivideByZero();
    }
    const double inv = 1.0 / denominator;
    return {x * inv, y * inv};
  }
  Vector2d Normalize() const { return Divide(length()); }
  Vector2d normalized() const { return Normalize(); }
  Vector2d WithLength(double len) const { return normalized() * len; }
  // A quarter turn clockwise.
  Vector2d perpendicular() const { return {y, -x}; }
  // Clamps each component into [min, max], stores and returns the result.
  Vector2d Clamp(double min, double max);

  std::string ToString() const;

 private:
  // The logging side of Divide, out of line so the common path stays small.
  [[gnu::cold, gnu::noinline]] Vector2d DivideByZero() const;

 public:
  friend constexpr bool operator==(const Vector2d& a, const Vector2d& b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(const Vector2d& a, const Vector2d& b) { return !(a == b); }
  friend constexpr Vector2d operator+(const Vector2d& a, const Vector2d& b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2d operator-(const Vector2d& a, const Vector2d& b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2d operator-(const Vector2d& a) { return {-a.x, -a.y}; }
  friend constexpr Vector2d operator*(const Vector2d& a, double s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2d operator*(double s, const Vector2d& a) { return {s * a.x, s * a.y}; }
  friend Vector2d operator/(const Vector2d& a, double s) { return a.Divide(s); }
  friend constexpr Vector2d operator*(const Vector2d& a, const Vector2d& b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vector2d operator/(const Vector2d& a, const Vector2d& b) { return {a.x / b.x, a.y / b.y}; }
  Vector2d& operator+=(const Vector2d& b) {
    x += b.x;
    y += b.y;
    return *this;
  }
  Vector2d& operator-=(const Vector2d& b) {
    x -= b.x;
    y -= b.y;
    return *this;
  }
  Vector2d& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
};

inline const Vector2d Vector2d::zero{0.0, 0.0};
inline const Vector2d Vector2d::one{1.0, 1.0};

}  // namespace VerletPhysics
