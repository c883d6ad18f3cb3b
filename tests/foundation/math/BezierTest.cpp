// Cubic and quadratic roots against a numeric solver, and Bezier points at x against bisection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/math/Bezier.h"
#include "foundation/math/MathUtil.h"

using ZarnothUtils::Bezier;
using ZarnothUtils::MathUtil;

namespace {

struct P3 {
  float x, y, z;
};

double EvalCubic(double a, double b, double c, double d, double t) { return ((a * t + b) * t + c) * t + d; }

// Independent reference: scan for sign changes and bisect each bracket.
std::vector<double> NumericRealRoots(double a, double b, double c, double d) {
  std::vector<double> roots;
  const double lo = -2000.0, hi = 2000.0;
  const int steps = 800000;
  double prevT = lo, prevV = EvalCubic(a, b, c, d, lo);
  for (int i = 1; i <= steps; ++i) {
    const double t = lo + (hi - lo) * i / steps;
    const double v = EvalCubic(a, b, c, d, t);
    if (prevV == 0.0) {
      roots.push_back(prevT);
    } else if ((prevV < 0) != (v < 0) && v != 0.0) {
      double l = prevT, h = t, lv = prevV;
      for (int k = 0; k < 200; ++k) {
        const double m = 0.5 * (l + h), mv = EvalCubic(a, b, c, d, m);
        if ((mv < 0) == (lv < 0)) {
          l = m;
          lv = mv;
        } else {
          h = m;
        }
      }
      roots.push_back(0.5 * (l + h));
    }
    prevT = t;
    prevV = v;
  }
  return roots;
}

}  // namespace

TEST(MathUtilSolveCubic, RealRootsMatchNumericSolver) {
  struct Case {
    double a, b, c, d;
  };
  // Cubics with three distinct real roots, one real root with a complex pair, steep and flat
  // leading terms, and the shapes of Bezier x(t) equations.
  const std::vector<Case> cases = {
      {1, -6, 11, -6},  // 1, 2, 3
      {2, -3, -11, 6},  // -2, 0.5, 3
      {1, 0, -7, 6},    // -3, 1, 2
      {-4, 2, 9, -1},
      {1, 0, 0, -8},  // 2 and a complex pair
      {1, 1, 1, 1},   // -1 and +-i
      {3, -2, 5, 7},
      {0.001, 1, -3, 1},  // nearly quadratic
      {1e3, -1e3, 1, -0.3},
      {-2.5, 3.75, 0.75, -0.4},  // Bezier-like: x(t) - x on a segment
      {0.3, -0.45, 3.0, -1.7},
      {1, -0.3, -0.04, 0.0048},  // 0.1, 0.3, -0.1 (close roots)
  };
  for (const Case& k : cases) {
    MathUtil::Complex sol[3] = {};
    const int n = MathUtil::SolveCubic(k.a, k.b, k.c, k.d, sol);
    std::vector<double> got;
    for (int i = 0; i < n; ++i)
      if (std::abs(sol[i].imaginary) < 1e-9) got.push_back(sol[i].real);
    std::vector<double> want = NumericRealRoots(k.a, k.b, k.c, k.d);
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), want.size()) << "a=" << k.a << " b=" << k.b << " c=" << k.c << " d=" << k.d;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], want[i], 1e-6 * std::max(1.0, std::abs(want[i]))) << "a=" << k.a << " root " << i;
    // Every entry, real or complex, is a root of the polynomial.
    for (int i = 0; i < n; ++i) {
      const double re = sol[i].real, im = sol[i].imaginary;
      // Evaluate at re + i*im by Horner in complex arithmetic.
      double pr = k.a, pi = 0;
      for (double coef : {k.b, k.c, k.d}) {
        const double nr = pr * re - pi * im + coef, ni = pr * im + pi * re;
        pr = nr;
        pi = ni;
      }
      EXPECT_NEAR(std::hypot(pr, pi), 0.0, 1e-6 * (std::abs(k.a) + std::abs(k.b) + std::abs(k.c) + std::abs(k.d)));
    }
  }
}

TEST(MathUtilSolveCubic, DegenerateAndRepeatedForms) {
  MathUtil::Complex sol[3] = {};
  // t^3 - t: q is exactly zero and the roots come in the order 1, 0, -1.
  ASSERT_EQ(MathUtil::SolveCubic(1, 0, -1, 0, sol), 3);
  EXPECT_NEAR(sol[0].real, 1.0, 1e-12);
  EXPECT_NEAR(sol[1].real, 0.0, 1e-12);
  EXPECT_NEAR(sol[2].real, -1.0, 1e-12);
  // t^3: a triple root reported as two zero entries.
  ASSERT_EQ(MathUtil::SolveCubic(1, 0, 0, 0, sol), 2);
  EXPECT_EQ(sol[0].real, 0.0);
  EXPECT_EQ(sol[1].real, 0.0);
  // (t-1)^2 (t+2): the double root and the single one.
  ASSERT_EQ(MathUtil::SolveCubic(1, 0, -3, 2, sol), 2);
  EXPECT_NEAR(sol[0].real, -2.0, 1e-9);
  EXPECT_NEAR(sol[1].real, 1.0, 1e-9);
  // a = 0 falls back to the quadratic.
  ASSERT_EQ(MathUtil::SolveCubic(0, 1, -3, 2, sol), 2);
  EXPECT_NEAR(sol[0].real, 2.0, 1e-12);
  EXPECT_NEAR(sol[1].real, 1.0, 1e-12);
  // Not a number: nothing.
  EXPECT_EQ(MathUtil::SolveCubic(1, NAN, 0, 0, sol), 0);
}

TEST(MathUtilSolveQuadratic, Cases) {
  MathUtil::Complex sol[3] = {{7, 7}, {7, 7}, {7, 7}};
  EXPECT_EQ(MathUtil::SolveQuadratic(0, 0, 1, sol), 0);
  EXPECT_EQ(sol[0].real, 7.0);  // untouched
  ASSERT_EQ(MathUtil::SolveQuadratic(0, 0, 0, sol), 1);
  EXPECT_EQ(sol[0].real, 0.0);
  ASSERT_EQ(MathUtil::SolveQuadratic(0, 2, -3, sol), 1);
  EXPECT_EQ(sol[0].real, 1.5);
  ASSERT_EQ(MathUtil::SolveQuadratic(1, -2, 1, sol), 1);
  EXPECT_EQ(sol[0].real, 1.0);
  ASSERT_EQ(MathUtil::SolveQuadratic(1, 0, -4, sol), 2);
  EXPECT_DOUBLE_EQ(sol[0].real, 2.0);
  EXPECT_DOUBLE_EQ(sol[1].real, -2.0);
  ASSERT_EQ(MathUtil::SolveQuadratic(1, 2, 5, sol), 2);  // -1 +- 2i
  EXPECT_DOUBLE_EQ(sol[0].real, -1.0);
  EXPECT_DOUBLE_EQ(std::abs(sol[0].imaginary), 2.0);
  EXPECT_DOUBLE_EQ(sol[1].imaginary, -sol[0].imaginary);
}

namespace {

// Reference: bisection on t for a segment whose x grows with t.
float BisectT(const P3& p0, const P3& p1, const P3& p2, const P3& p3, double x) {
  double lo = 0, hi = 1;
  auto xt = [&](double t) {
    const double u = 1 - t;
    return u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
  };
  for (int i = 0; i < 100; ++i) {
    const double m = 0.5 * (lo + hi);
    (xt(m) < x ? lo : hi) = m;
  }
  return static_cast<float>(0.5 * (lo + hi));
}

}  // namespace

TEST(BezierGetPointFromX, MatchesBisectionAcrossSegments) {
  struct Seg {
    P3 p0, p1, p2, p3;
  };
  const std::vector<Seg> segs = {
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},               // straight
      {{0, 0, 0}, {2, 5, 0}, {4, -3, 0}, {10, 1, 0}},             // hill and dip
      {{5, 2, 0}, {5.1f, 8, 0}, {9.9f, -8, 0}, {10, 2, 0}},       // handles bunched at the ends
      {{0, 10, 0}, {300, 60, 0}, {100, -40, 0}, {400, 0, 0}},     // long, scaled solve
      {{1000, 1, 0}, {1010, 4, 0}, {1020, -2, 0}, {1030, 3, 0}},  // far from the origin
      {{-20, 0, 0}, {-19, 3, 0}, {-1, 3, 0}, {0, 0, 0}},          // negative x
  };
  for (size_t s = 0; s < segs.size(); ++s) {
    const Seg& g = segs[s];
    const float span = g.p3.x - g.p0.x;
    for (int i = 1; i < 200; ++i) {
      const float x = g.p0.x + span * static_cast<float>(i) / 200.0f;
      P3 point{};
      ASSERT_TRUE(Bezier::GetPointFromX(g.p0, g.p1, g.p2, g.p3, x, point)) << "segment " << s << " x=" << x;
      const float tRef = BisectT(g.p0, g.p1, g.p2, g.p3, x);
      const P3 ref = Bezier::GetPoint(g.p0, g.p1, g.p2, g.p3, tRef);
      const float tol = g.p3.x > 100 ? 0.001f * g.p3.x / 100.0f : 0.001f;
      EXPECT_NEAR(point.x, x, tol) << "segment " << s;
      // y may differ by the slope times the x tolerance.
      EXPECT_NEAR(point.y, ref.y, 0.05f) << "segment " << s << " x=" << x;
    }
  }
}

TEST(BezierGetTFromX, EndsAndOutside) {
  const P3 p0{0, 1, 0}, p1{1, 2, 0}, p2{2, 2, 0}, p3{3, 1, 0};
  float t = -1;
  EXPECT_TRUE(Bezier::GetTFromX(p0, p1, p2, p3, 0.0f, t));
  EXPECT_EQ(t, 0.0f);
  EXPECT_FALSE(Bezier::GetTFromX(p0, p1, p2, p3, std::nextafter(0.0f, -1.0f), t));
  EXPECT_EQ(t, 0.0f);
  EXPECT_TRUE(Bezier::GetTFromX(p0, p1, p2, p3, 3.0f, t));
  EXPECT_EQ(t, 1.0f);
  EXPECT_FALSE(Bezier::GetTFromX(p0, p1, p2, p3, 3.5f, t));
  EXPECT_EQ(t, 1.0f);

  P3 point{9, 9, 9};
  EXPECT_FALSE(Bezier::GetPointFromX(p0, p1, p2, p3, -0.1f, point));
  EXPECT_EQ(point.x, 0.0f);
  EXPECT_EQ(point.y, 0.0f);
  EXPECT_EQ(point.z, 0.0f);

  // Straight segment: midpoint in x is t = 0.5.
  const P3 s0{0, 0, 0}, s1{1, 0, 0}, s2{2, 0, 0}, s3{3, 0, 0};
  EXPECT_TRUE(Bezier::GetTFromX(s0, s1, s2, s3, 1.5f, t));
  EXPECT_NEAR(t, 0.5f, 1e-6f);

  // Normalised x maps onto the segment's extent.
  EXPECT_TRUE(Bezier::GetPointFromNormalizedX(s0, s1, s2, s3, 0.5f, point));
  EXPECT_NEAR(point.x, 1.5f, 1e-5f);
}

TEST(BezierCurve, PointsDerivativesAndLength) {
  const P3 p0{0, 0, 0}, p1{0, 1, 0}, p2{1, 1, 0}, p3{1, 0, 0};
  // Clamping of t on the point forms.
  const P3 before = Bezier::GetPoint(p0, p1, p2, p3, -2.0f), after = Bezier::GetPoint(p0, p1, p2, p3, 3.0f);
  EXPECT_EQ(before.x, 0.0f);
  EXPECT_EQ(after.x, 1.0f);
  const P3 q = Bezier::GetPoint(p0, p1, p2, 2.0f);
  EXPECT_EQ(q.x, 1.0f);
  EXPECT_EQ(q.y, 1.0f);
  // Quadratic derivative is not clamped: at t = 2 it extrapolates.
  const P3 dq = Bezier::GetFirstDerivative(p0, p1, p2, 2.0f);
  EXPECT_FLOAT_EQ(dq.x, 4.0f);
  EXPECT_FLOAT_EQ(dq.y, -2.0f);
  // Cubic derivative against a central difference.
  for (float t : {0.1f, 0.5f, 0.9f}) {
    const P3 d = Bezier::GetFirstDerivative(p0, p1, p2, p3, t);
    const P3 a = Bezier::GetPoint(p0, p1, p2, p3, t - 1e-3f), b = Bezier::GetPoint(p0, p1, p2, p3, t + 1e-3f);
    EXPECT_NEAR(d.x, (b.x - a.x) / 2e-3f, 1e-2f);
    EXPECT_NEAR(d.y, (b.y - a.y) / 2e-3f, 1e-2f);
  }
  EXPECT_EQ(Bezier::GetLength(p0, p1, p2, p3, 1), 0.0f);
  EXPECT_EQ(Bezier::GetLength(p0, p1, p2, p3, 0), 0.0f);
  EXPECT_FLOAT_EQ(Bezier::GetLength(p0, p1, p2, p3, 2), 1.0f);
  // Many chords approach the arc length from below (numerically integrated reference).
  double arc = 0;
  for (int i = 0; i < 100000; ++i) {
    const P3 d = Bezier::GetFirstDerivative(p0, p1, p2, p3, (i + 0.5f) / 100000.0f);
    arc += std::hypot(d.x, d.y) / 100000.0;
  }
  const float len = Bezier::GetLength(p0, p1, p2, p3);
  EXPECT_LT(len, arc);
  EXPECT_NEAR(len, arc, 1e-3);
}
