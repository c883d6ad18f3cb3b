// MathUtil: rounding modes, small helpers as a table, angles, the fast inverse square root;
// easing curves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/math/Easing.h"
#include "foundation/math/MathUtil.h"

using ZarnothUtils::Easing;
using ZarnothUtils::MathUtil;

TEST(MathUtilRounding, HalfToEvenAndHalfAwayFromZero) {
  struct Case {
    double in, even;
  };
  for (const Case& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-0.5, 0}, Case{-1.5, -2},
                        Case{-2.5, -2}, Case{2.4999999, 2}, Case{2.5000001, 3}, Case{-2.5000001, -3}, Case{7, 7}})
    EXPECT_EQ(MathUtil::RoundHalfToEven(c.in), c.even) << c.in;

  struct Multiple {
    float value;
    int multiple;
    int closestEven;
    int awayFromZero;
  };
  for (const Multiple& m :
       {Multiple{25, 10, 20, 30}, Multiple{35, 10, 40, 40}, Multiple{15, 10, 20, 20}, Multiple{-25, 10, -20, -30},
        Multiple{24, 10, 20, 20}, Multiple{26, 10, 30, 30}, Multiple{7.5f, 5, 10, 10}, Multiple{12.5f, 5, 10, 15}}) {
    EXPECT_EQ(MathUtil::RoundToClosestMultiple(m.value, m.multiple), m.closestEven) << m.value;
    EXPECT_EQ(MathUtil::RoundToCosestMultipleOf(m.value, m.multiple), m.awayFromZero) << m.value;
  }
}

TEST(MathUtilSmallHelpers, Table) {
  struct Wrap {
    int index, length, want;
  };
  for (const Wrap& w :
       {Wrap{-1, 5, 4}, Wrap{7, 5, 2}, Wrap{5, 5, 0}, Wrap{-5, 5, 0}, Wrap{-6, 5, 4}, Wrap{3, 0, 3}, Wrap{2, 5, 2}})
    EXPECT_EQ(MathUtil::WrapIndex(w.index, w.length), w.want) << w.index << " " << w.length;

  EXPECT_FLOAT_EQ(MathUtil::FloorToDecimals(1.239f, 2), 1.23f);
  EXPECT_FLOAT_EQ(MathUtil::FloorToDecimals(1.239f, -3), 1.0f);
  EXPECT_FLOAT_EQ(MathUtil::FloorToDecimals(-1.231f, 1), -1.3f);

  EXPECT_EQ(MathUtil::Clamp(int64_t{5}, int64_t{7}, int64_t{3}), 7);  // min is tested first
  EXPECT_EQ(MathUtil::Clamp(9.0, 0.0, 3.0), 3.0);
  EXPECT_EQ(MathUtil::Max(int64_t{-4}, int64_t{-9}), -4);

  // Three items spaced 2 apart sit at -2, 0 and 2; two items at -1 and 1.
  EXPECT_FLOAT_EQ(MathUtil::CenteredList(0, 3, 2.0f), -2.0f);
  EXPECT_FLOAT_EQ(MathUtil::CenteredList(2, 3, 2.0f), 2.0f);
  EXPECT_FLOAT_EQ(MathUtil::CenteredList(1, 2, 2.0f), 1.0f);
}

TEST(MathUtilAngles, ShortestSignedDelta) {
  const double pi = std::numbers::pi;
  struct Case {
    double from, to, want;
  };
  for (const Case& c : {Case{0, 0.5, 0.5}, Case{0.5, 0, -0.5}, Case{0.1, 2 * pi - 0.1, -0.2}, Case{-3, 3, 6 - 2 * pi},
                        Case{0, 5 * pi + 0.25, -pi + 0.25}}) {
    EXPECT_NEAR(MathUtil::ShortestSignedDeltaAngle(c.from, c.to), c.want, 1e-9);
    EXPECT_NEAR(MathUtil::ShortestSignedDeltaAngle(static_cast<float>(c.from), static_cast<float>(c.to)), c.want, 1e-5);
  }
}

TEST(MathUtilFastInverseSqrt, CloseToTheExactValue) {
  for (float v : {1e-4f, 0.01f, 0.5f, 1.0f, 2.0f, 3.0f, 10.0f, 12345.0f, 4.0e6f}) {
    const float exact = 1.0f / std::sqrt(v);
    EXPECT_NEAR(MathUtil::FastInverseSqrt(v) / exact, 1.0f, 2e-3f) << v;
  }
}

TEST(EasingCurves, EndPointsAndOvershoot) {
  using F = float (*)(float);
  for (F f : {F(&Easing::Linear), F(&Easing::QuadIn), F(&Easing::QuadOut), F(&Easing::CubicIn), F(&Easing::CubicOut),
              F(&Easing::SmoothStep), F([](float t) { return Easing::BackOut(t); })}) {
    EXPECT_NEAR(f(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(f(1.0f), 1.0f, 1e-6f);
  }
  EXPECT_GT(Easing::BackOut(0.7f), 1.0f);  // overshoots before settling
  EXPECT_FLOAT_EQ(Easing::BackOut(1.70158f, 0.3f), Easing::BackOut(0.3f));
  EXPECT_FLOAT_EQ(Easing::SmoothStep(0.5f), 0.5f);
}
