// The three suspensions.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "physics/Suspensions.h"

using namespace VerletPhysics;

namespace {
ParticlePtr At(double x, double y, double w = 1) { return std::make_shared<Particle>(Vector2d(x, y), w); }
double AngleOf(const Vector2d& v) { return std::atan2(v.y, v.x); }
}  // namespace

TEST(AngularSuspensionTest, ClosesByTheSoftHalfPlusTheOvershoot) {
  struct Case {
    double bend;
    double closes;
    double w0, w1;
  };
  const double beyond = 0.5 - 0.39269909262657166;
  const Case cases[] = {
      {0.1, 0.05, 1, 1},  {0.1, 0.05, 1, 5},   {0.6, 0.3, 1, 1},
      {-0.6, -0.3, 2, 1}, {1.0, 1.0 * (0.5 + beyond), 1, 1}, {1.0, 1.0 * (0.5 + beyond), 3, 0.2},
  };
  for (const Case& c : cases) {
    auto dir = At(1, 0, c.w0);
    auto hinge = At(0, 0, 1);
    auto arm = At(0, 2, c.w1);  // rest angle pi/2
    ConstraintAngularSuspension s(dir, hinge, arm);
    EXPECT_DOUBLE_EQ(s.restAngle, M_PI / 2);
    const double bent = M_PI / 2 + c.bend;
    arm->position = arm->oldPosition = 2.0 * Vector2d(std::cos(bent), std::sin(bent));
    s.Restart();  // no damping reaction to the bend
    s.Satisfy(1.0 / 1020);
    const double after = AngleOf(arm->position - hinge->position) - AngleOf(dir->position - hinge->position);
    EXPECT_NEAR(bent - after, c.closes, 1e-12) << "bend " << c.bend << " weights " << c.w0 << "/" << c.w1;
    EXPECT_NEAR((arm->position - hinge->position).length(), 2, 1e-12);
    EXPECT_NEAR((dir->position - hinge->position).length(), 1, 1e-12);
    EXPECT_EQ(hinge->position, Vector2d(0, 0));
    EXPECT_DOUBLE_EQ(s.restAngle, M_PI / 2) << "Restart keeps the rest angle";
  }
}

TEST(AngularSuspensionTest, SlackSpanLeavesSmallErrorsAlone) {
  auto dir = At(1, 0), hinge = At(0, 0), arm = At(0, 1);
  ConstraintAngularSuspension s(dir, hinge, arm);
  s.slackSpan = 0.2;
  const double bent = M_PI / 2 + 0.09;
  arm->position = Vector2d(std::cos(bent), std::sin(bent));
  const Vector2d before = arm->position;
  const Vector2d oldBefore = arm->oldPosition;
  s.Satisfy(1.0 / 1020);
  EXPECT_EQ(arm->position, before);
  EXPECT_EQ(arm->oldPosition, oldBefore) << "and undamped";
  EXPECT_DOUBLE_EQ(s.currentAngle, bent);
}

TEST(AngularSuspensionTest, NormalizeAngleRange) {
  struct Case {
    double in, out;
  };
  for (const Case& c : {Case{M_PI, -M_PI}, Case{-M_PI, -M_PI}, Case{3 * M_PI + 0.5, -M_PI + 0.5}, Case{-4.0, -4.0 + 2 * M_PI}}) {
    EXPECT_NEAR(ConstraintAngularSuspension::NormalizeAngle(c.in), c.out, 1e-12) << c.in;
  }
}

TEST(DirectionalSuspensionTest, ClampsHardToItsLimits) {
  struct Case {
    double length;
    double want;
  };
  // Rest 1 -> min 0 (set to 0.8 here), max 2; stiffness 0.5.
  const Case cases[] = {{0.2, 0.8}, {3.0, 2.0}, {1.4, 1.2}, {0.9, 0.95}};
  for (const Case& c : cases) {
    auto d0 = At(0, 0), d1 = At(0, 1), p0 = At(5, 0), p1 = At(5, 1);
    ConstraintDirectionalSuspension s(d0, d1, p0, p1);
    s.minLength = 0.8;
    p1->position.y = p1->oldPosition.y = c.length;
    s.Satisfy(1.0 / 1020);
    EXPECT_DOUBLE_EQ(s.currentLength, c.length);
    EXPECT_NEAR(p1->position.y - p0->position.y, c.want, 1e-12) << c.length;
  }
}

TEST(DirectionalSuspensionTest, LerpRestLengthInTwoHalves) {
  auto d0 = At(0, 0), d1 = At(0, 1), p0 = At(0, 0), p1 = At(0, 2);
  ConstraintDirectionalSuspension s(d0, d1, p0, p1);
  s.minLength = 1;
  s.maxLength = 4;
  struct Case {
    double t, want;
  };
  for (const Case& c : {Case{0, 1}, Case{0.25, 1.5}, Case{0.5, 2}, Case{0.75, 3}, Case{1, 4}}) {
    s.LerpRestLength(c.t);
    EXPECT_DOUBLE_EQ(s.restLength, c.want) << c.t;
  }
}

TEST(TwoWaySuspensionTest, DampingCoefficientFollowsDirectionOfTravel) {
  struct Case {
    double oldLength;  // the strut is at rest length 1 now
    bool usesRebound;
  };
  for (const Case& c : {Case{0.9, true}, Case{1.1, false}, Case{1.0, false}}) {
    auto dir = At(0, -1), p0 = At(0, 0), p1 = At(0, 1);
    ConstraintDirectionalSuspensionTwoWay s(dir, p0, p1);
    s.dampingRebound = 0.8;
    s.dampingCompression = 0.2;
    p1->oldPosition.y = c.oldLength;
    s.Satisfy(1.0 / 1020);
    const double change = 1 - c.oldLength;
    const double k = change * (c.usesRebound ? 0.8 : 0.2);
    EXPECT_NEAR(p1->oldPosition.y, c.oldLength + k * 0.5, 1e-15) << c.oldLength;
    EXPECT_NEAR(p0->oldPosition.y, -k * 0.5, 1e-15);
  }
}
