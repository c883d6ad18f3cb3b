#include "foundation/math/Bezier.h"

namespace ZarnothUtils {

namespace {
// Shared by every call so height queries allocate nothing; main thread only.
MathUtil::Complex bezierRootBuffer[3];

// The single-precision range limits -0.001f and 1.001f, widened to double.
constexpr double kRootLow = static_cast<double>(-0.001f);
constexpr double kRootHigh = static_cast<double>(1.001f);
}  // namespace

bool Bezier::GetTFromX(float p0x, float p1x, float p2x, float p3x, float x, float& t) {
  if (x <= p0x) {
    t = 0.0f;
    return x == p0x;
  }
  if (x >= p3x) {
    t = 1.0f;
    return x == p3x;
  }

  float a = (3.0f * p1x + p3x - 3.0f * p2x) - p0x;
  float b = 3.0f * p0x + (3.0f * p2x - 6.0f * p1x);
  float c = 3.0f * p1x - 3.0f * p0x;
  float d = p0x - x;
  float tolerance = 0.001f;
  if (p3x > 100.0f) {
    // Solve at the scale of a segment ending at x = 100.
    const float k = 100.0f / p3x;
    a *= k;
    b *= k;
    c *= k;
    d *= k;
    tolerance = 0.001f / k;
  }

  const int count = MathUtil::SolveCubic(a, b, c, d, bezierRootBuffer);
  for (int i = 0; i < count; ++i) {
    const double r = bezierRootBuffer[i].real;
    if (r >= kRootLow && r <= kRootHigh) {
      t = static_cast<float>(r);
      const float clamped = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
      if (std::abs(CubicComponent(p0x, p1x, p2x, p3x, clamped) - x) < tolerance) return true;
    }
  }
  t = 0.0f;
  return false;
}

}  // namespace ZarnothUtils
