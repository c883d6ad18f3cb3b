#pragma once
// Stateless numeric helpers shared by the whole game.

#include <cstdint>
#include <string>

#include "core/Math.h"

namespace ZarnothUtils {

class MathUtil {
 public:
  struct Complex {
    double real = 0.0;
    double imaginary = 0.0;
  };

  // Roots of a t^3 + b t^2 + c t + d = 0 in closed form. `solutions` must hold at least three
  // entries; returns how many were written (entries past that are left untouched).
  static int SolveCubic(double a, double b, double c, double d, Complex* solutions);
  // Roots of a t^2 + b t + c = 0; complex pairs when the discriminant is negative.
  static int SolveQuadratic(double a, double b, double c, Complex* solutions);

  static int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
  static double Max(double a, double b) { return a > b ? a : b; }
  static int64_t Clamp(int64_t value, int64_t min, int64_t max);
  static double Clamp(double value, double min, double max);

  static float ShortestSignedDeltaAngle(float fromAngle, float toAngle);
  static double ShortestSignedDeltaAngle(double fromAngle, double toAngle);

  static float FastInverseSqrt(float number);

  // v scaled by FastInverseSqrt of its squared length; a zero vector stays zero.
  static engine::Vector2 FastNormalized(engine::Vector2 v);
  // Rotation about Z from one direction's angle to the other's; identity for a zero direction.
  static engine::Quaternion FromToRotationZ(engine::Vector3 fromDirection, engine::Vector3 toDirection);
  // Developer measurement of FastNormalized against the standard normalisation; returns the two
  // report lines it also logs.
  static std::string ProfileFastInverseSqrt(int passes, int vectorsPerPass);

  static int WrapIndex(int index, int length);
  // Halves away from zero.
  static int RoundToCosestMultipleOf(double value, int multiple);
  // Single-precision quotient, halves to even.
  static int RoundToClosestMultiple(float value, int multiple);
  // Nearest integer, exact halves to the even neighbour (independent of the FPU rounding mode).
  static double RoundHalfToEven(double value);
  static float CenteredList(int index, int count, float spacing);
  static float FloorToDecimals(float number, int decimals);

 private:
  // Real x-th root that keeps the sign of a.
  static double Xroot(double a, double x);
};

}  // namespace ZarnothUtils
