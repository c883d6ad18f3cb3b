/*
 * Collects numeric helpers: polynomial roots, rounding, clamping, angles, fast normalization and
 * index wrapping. SolveCubic hands over to SolveQuadratic when the leading coefficient is zero,
 * and both take their roots through Xroot. The solvers write into a buffer supplied by the caller
 * and return how many entries they filled. Apart from the profiling routine, which draws random
 * numbers and logs, results depend on the arguments alone.
 */
#include "foundation/math/MathUtil.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/time/DotNetFormat.h"
#include "foundation/util/Log.h"
#include "foundation/util/SharedRandom.h"

namespace ZarnothUtils {

// Takes the root of the magnitude and puts the sign back, so Xroot(-8, 3) is about -2. Zero
// returns early because its logarithm is infinite.
double MathUtil::Xroot(double a, double x) {
  if (a == 0.0) return 0.0;
  const double s = a < 0.0 ? -1.0 : 1.0;
  return s * std::exp(std::log(s * a) / x);
}

// Needs room for two entries. When all coefficients are zero every x is a solution, and a single 0
// stands for them.
int MathUtil::SolveQuadratic(double a, double b, double c, Complex* solutions) {
  if (a == 0.0) {
    if (b == 0.0) {
      if (c != 0.0) return 0;
      solutions[0] = {0.0, 0.0};
      return 1;
    }
    solutions[0] = {-c / b, 0.0};
    return 1;
  }
  const double disc = b * b - 4.0 * a * c;
  if (disc == 0.0) {
    solutions[0] = {-b / (2.0 * a), 0.0};
    return 1;
  }
  const double r = Xroot(disc, 2.0);
  if (disc > 0.0) {
    solutions[0] = {(r - b) / (2.0 * a), 0.0};
    solutions[1] = {(-b - r) / (2.0 * a), 0.0};
  } else if (disc < 0.0) {
    // disc is negative and so is r, since Xroot keeps the sign. For x^2 + 1, disc is -4 and r is
    // -2, which gives -i and then i.
    solutions[0] = {-b / (2.0 * a), r / (2.0 * a)};
    solutions[1] = {-b / (2.0 * a), -r / (2.0 * a)};
  } else {
    // Not a number: nothing was written, so report nothing.
    return 0;
  }
  return 2;
}

// Needs room for three entries. Complex roots are counted too, so a caller that wants real ones
// has to look at the imaginary parts.
int MathUtil::SolveCubic(double a, double b, double c, double d, Complex* solutions) {
  if (a == 0.0) return SolveQuadratic(b, c, d, solutions);

  // Depressed form y^3 + p y + q = 0 with t = y - s.
  const double B = b / a;
  const double s = B / 3.0;
  const double C = c / a;
  const double p = C - B * s;
  // The long constant is 2/27, from substituting t = y - B/3.
  const double q = d / a + B * B * B * 0.07407407407407407 - C * s;

  double D = p * p * p / 27.0 + q * q * 0.25;
  // Rounding can push a double root slightly to either side of zero; snapping D sends it to the
  // double-root branch.
  if (std::abs(D) < 1e-11) D = 0.0;

  if (D > 1e-20) {
    const double sqrtD = std::sqrt(D);
    const double u = Xroot(-q / 2.0 + sqrtD, 3.0);
    const double v = Xroot(-q / 2.0 - sqrtD, 3.0);
    solutions[0] = {u + v - s, 0.0};
    solutions[1] = {-(u + v) / 2.0 - s, (u - v) * 0.8660254037844386};
    solutions[2] = {-(u + v) / 2.0 - s, -(u - v) * 0.8660254037844386};
    return 3;
  }
  // y^3 - 3y + 2 has D = 0 and u = -1, giving the single root -2 and the double root 1.
  if (std::abs(D) <= 1e-20) {
    const double u = Xroot(-q / 2.0, 3.0);
    solutions[0] = {2.0 * u - s, 0.0};
    solutions[1] = {-u - s, 0.0};
    return 2;
  }
  if (D < -1e-20) {
    double theta = std::atan(2.0 * std::sqrt(-D) / -q);
    // Moves the angle so that its cosine is negative, like -q. For y^3 - 7y + 6, theta is about
    // 3.71 and the roots come out as 1, -3, 2, so they are not sorted.
    if (q > 0.0) theta = std::numbers::pi - theta;
    const double r = Xroot(std::sqrt(-p * p * p / 27.0), 3.0);
    solutions[0] = {2.0 * r * std::cos(theta / 3.0) - s, 0.0};
    solutions[1] = {2.0 * r * std::cos((theta + 2.0 * std::numbers::pi) / 3.0) - s, 0.0};
    solutions[2] = {2.0 * r * std::cos((theta + 4.0 * std::numbers::pi) / 3.0) - s, 0.0};
    return 3;
  }
  // Reached when D is not a number, as each comparison above is then false.
  return 0;
}

double MathUtil::RoundHalfToEven(double value) {
  const double lower = std::floor(value);
  const double diff = value - lower;
  if (diff > 0.5) return lower + 1.0;
  if (diff < 0.5) return lower;
  // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int64_t MathUtil::Clamp(int64_t value, int64_t min, int64_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

double MathUtil::Clamp(double value, double min, double max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float MathUtil::ShortestSignedDeltaAngle(float fromAngle, float toAngle) {
  const float delta = toAngle - fromAngle;
  // Sine and cosine drop whole turns, so the result lies within -pi to pi: from 3 to -3 radians is
  // about 0.283, not -6.
  return std::atan2(std::sin(delta), std::cos(delta));
}

double MathUtil::ShortestSignedDeltaAngle(double fromAngle, double toAngle) {
  const double delta = toAngle - fromAngle;
  return std::atan2(std::sin(delta), std::cos(delta));
}

float MathUtil::FastInverseSqrt(float number) {
  // Shifting the bits right halves the exponent, and subtracting negates it, which gives a first
  // guess; the return line refines it once. The input must be positive for the result to mean
  // anything.
  const uint32_t bits = 0x5F1FFFF9u - (std::bit_cast<uint32_t>(number) >> 1);
  const float y = std::bit_cast<float>(bits);
  const float k1 = std::bit_cast<float>(0x3F343637u);  // 0.70395225
  const float k2 = std::bit_cast<float>(0x4018E962u);  // 2.3892446
  return y * k1 * (k2 - number * y * y);
}

// A zero vector stays zero, since the estimate for 0 is finite.
engine::Vector2 MathUtil::FastNormalized(engine::Vector2 v) { return v * FastInverseSqrt(v.x * v.x + v.y * v.y); }

engine::Quaternion MathUtil::FromToRotationZ(engine::Vector3 fromDirection, engine::Vector3 toDirection) {
  if (fromDirection.sqrMagnitude() == 0.0f || toDirection.sqrMagnitude() == 0.0f) return engine::Quaternion::identity();
  const float pi = std::numbers::pi_v<float>;
  float angle = std::atan2(toDirection.y, toDirection.x) - std::atan2(fromDirection.y, fromDirection.x);
  // The difference of two atan2 results can reach almost a full turn, so one correction is enough:
  // from 170 to -170 degrees, -340 becomes 20.
  if (angle > pi) angle -= 2.0f * pi;
  if (angle < -pi) angle += 2.0f * pi;
  const float h = angle * 0.5f;
  return {0.0f, 0.0f, std::sin(h), std::cos(h)};
}

std::string MathUtil::ProfileFastInverseSqrt(int passes, int vectorsPerPass) {
  using Clock = std::chrono::steady_clock;
  const size_t n = vectorsPerPass > 0 ? static_cast<size_t>(vectorsPerPass) : 0;
  std::vector<engine::Vector2> regular(n), fast(n);
  double regularSeconds = 0.0, fastSeconds = 0.0;
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      // Both arrays get the same vectors, and the filling stays outside the timed section.
      regular[i] = {SharedRandom::Range(-1024.0f, 1024.0f), SharedRandom::Range(-1024.0f, 1024.0f)};
      fast[i] = regular[i];
    }
    auto t0 = Clock::now();
    for (auto& v : regular) {
      const float m = v.magnitude();
      v = m > 1e-5f ? v / m : engine::Vector2::zero();
    }
    auto t1 = Clock::now();
    for (auto& v : fast) v = FastNormalized(v);
    auto t2 = Clock::now();
    regularSeconds += std::chrono::duration<double>(t1 - t0).count();
    fastSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double regularError = 0.0, fastError = 0.0;
  if (passes > 0 && n > 0) {
    // Times add up over all passes, but the error comes from the vectors of the last pass.
    for (size_t i = 0; i < n; ++i) {
      regularError += std::abs(1.0 - regular[i].magnitude());
      fastError += std::abs(1.0 - fast[i].magnitude());
    }
    regularError = regularError / static_cast<double>(n) * 100.0;
    fastError = fastError / static_cast<double>(n) * 100.0;
  }
  const std::string times = DotNetFormat::Format("Regular normalize: {0:0.####}s, Fast inverse normalize: {1:0.####}s",
                                                 {regularSeconds, fastSeconds});
  const std::string errors = DotNetFormat::Format(
      "Regular normalize avg error: {0:0.##}%, Fast inverse normalize avg error: {1:0.##}%", {regularError, fastError});
  Log::Verbose(times);
  Log::Verbose(errors);
  return times + "\n" + errors;
}

int MathUtil::WrapIndex(int index, int length) {
  if (length == 0) return index;
  // Division truncates towards zero, so a negative index leaves a negative remainder: -1 with
  // length 5 gives -1, then 4.
  const int r = index - length * (index / length);
  return r < 0 ? r + length : r;
}

int MathUtil::RoundToCosestMultipleOf(double value, int multiple) {
  // Halves go away from zero here, to even in RoundToClosestMultiple: 25 to a multiple of 10 gives
  // 30 here and 20 there.
  return static_cast<int>(std::round(value / multiple)) * multiple;
}

int MathUtil::RoundToClosestMultiple(float value, int multiple) {
  const float q = value / static_cast<float>(multiple);
  return static_cast<int>(RoundHalfToEven(q)) * multiple;
}

float MathUtil::CenteredList(int index, int count, float spacing) {
  // Three items with spacing 10 land at -10, 0 and 10.
  return (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f) * spacing;
}

float MathUtil::FloorToDecimals(float number, int decimals) {
  const int d = decimals > 0 ? decimals : 0;
  const float scale = std::pow(10.0f, static_cast<float>(d));
  // Rounds down, not towards zero: with two decimals, -1.231 becomes -1.24.
  return std::floor(number * scale) / scale;
}

}  // namespace ZarnothUtils
