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
      {0.1, 0.05, 1, 1},
      {0.1, 0.05, 1, 5},
      {0.6, 0.3, 1, 1},
      {-0.6, -0.3, 2, 1},
      {1.0, 1.0 * (0.5 + beyond), 1, 1},
      {1.0, 1.0 * (0.5 + beyond), 3, 0.2},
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
  for (const Case& c :
       {Case{M_PI, -M_PI}, Case{-M_PI, -M_PI}, Case{3 * M_PI + 0.5, -M_PI + 0.5}, Case{-4.0, -4.0 + 2 * M_PI}}) {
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

TEST(DirectionalSuspensionTest, AStrutSwungPastAcrossItsDirectionStopsThereUnflung) {
  // Direction up, rest 1, min 0.8, max 2, stiffness 0.5, equal weights. A strut swung round past
  // across its direction is moved back to across it, as long as before; taken for a negative
  // length it was flung 1.8 further along itself in one pass. Only one shorter than its minimum
  // beyond the anchor has been pushed through: it goes back to the minimum on the right side.
  struct Case {
    const char* name;
    Vector2d v;  // p1 - p0 before
    Vector2d want;
  };
  const Case cases[] = {
      {"just past across", {1.0, -0.01}, {1.0, 0.0}},
      {"well past across", {1.0, -0.5}, {1.0, 0.0}},
      {"pushed through", {0.0, -0.2}, {0.0, 0.8}},
      {"short on the right side", {0.0, 0.2}, {0.0, 0.8}},
  };
  for (const Case& c : cases) {
    auto d0 = At(0, 0), d1 = At(0, 1), p0 = At(5, 0), p1 = At(5 + c.v.x, c.v.y);
    ConstraintDirectionalSuspension s(d0, d1, p0, p1);
    s.restLength = 1;
    s.minLength = 0.8;
    s.maxLength = 2;
    s.Satisfy(1.0 / 1020);
    const Vector2d v = p1->position - p0->position;
    EXPECT_NEAR(v.x, c.want.x, 1e-9) << c.name;
    EXPECT_NEAR(v.y, c.want.y, 1e-9) << c.name;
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

TEST(AngularSuspensionTest, DampingTurnsTheOldArmsByTheLastChangeOfAngle) {
  // Unit arms at a right angle (the rest angle); the arm has just turned 0.1 rad (its old
  // position is still at rest). The damping turns each old arm by 0.1 x damping x the other
  // side's share; the soft correction closes 0.05 rad on the positions.
  struct Case {
    double damping, wDir, wArm;
    double armOld, dirOld;  // angles of the old arms after the satisfaction
  };
  const Case cases[] = {
      {0.5, 1, 1, M_PI / 2 + 0.025, -0.025},
      {1.0, 1, 1, M_PI / 2 + 0.05, -0.05},
      {0.5, 1, 3, M_PI / 2 + 0.0125, -0.0375},
      {0.0, 1, 1, M_PI / 2, 0},
  };
  for (const Case& c : cases) {
    auto dir = At(1, 0, c.wDir), hinge = At(0, 0), arm = At(0, 1, c.wArm);
    ConstraintAngularSuspension s(dir, hinge, arm);
    s.damping = c.damping;
    arm->position = Vector2d(std::cos(M_PI / 2 + 0.1), std::sin(M_PI / 2 + 0.1));
    s.Satisfy(1.0 / 1020);
    EXPECT_NEAR(AngleOf(arm->oldPosition - hinge->oldPosition), c.armOld, 1e-12) << c.damping << " " << c.wArm;
    EXPECT_NEAR(AngleOf(dir->oldPosition - hinge->oldPosition), c.dirOld, 1e-12) << c.damping << " " << c.wArm;
    EXPECT_NEAR((arm->oldPosition - hinge->oldPosition).length(), 1, 1e-12);
    EXPECT_NEAR((dir->oldPosition - hinge->oldPosition).length(), 1, 1e-12);
    const double closed = AngleOf(arm->position) - AngleOf(dir->position);
    EXPECT_NEAR(closed, M_PI / 2 + 0.05, 1e-12) << "the positions take the soft half";
  }
  // Equal weights and damping 0.5 leave no relative turn for the next integration.
  auto dir = At(1, 0), hinge = At(0, 0), arm = At(0, 1);
  ConstraintAngularSuspension s(dir, hinge, arm);
  arm->position = Vector2d(std::cos(M_PI / 2 + 0.1), std::sin(M_PI / 2 + 0.1));
  s.Satisfy(1.0 / 1020);
  const double now = AngleOf(arm->position) - AngleOf(dir->position);
  const double before = AngleOf(arm->oldPosition) - AngleOf(dir->oldPosition);
  EXPECT_NEAR(now - before, 0, 1e-12);
}

TEST(DirectionalSuspensionTest, DampingMovesOldPositionsByTheChangeOfLength) {
  // Rest 1, stiffness 0.5; p1 above p0 along the direction. k = (length after the correction -
  // old length) x damping moves the old positions apart along the strut, the lighter side more.
  struct Case {
    double length, oldLength, damping, w0, w1;
    double want0, want1;  // old y of p0 and p1 afterwards
  };
  const Case cases[] = {
      {1.0, 0.9, 0.5, 1, 1, -0.025, 0.925},    // extending at the rest length
      {1.0, 1.2, 0.5, 1, 1, 0.05, 1.15},       // compressing
      {1.4, 1.4, 0.5, 1, 1, 0.05, 1.35},       // still, but the correction shortens it to 1.2
      {1.0, 0.9, 0.5, 1, 3, -0.0375, 0.9125},  // the heavy end moves less
      {1.0, 0.9, 0.0, 1, 1, 0, 0.9},
  };
  for (const Case& c : cases) {
    auto d0 = At(0, 0), d1 = At(0, 1), p0 = At(5, 0, c.w0), p1 = At(5, 1, c.w1);
    ConstraintDirectionalSuspension s(d0, d1, p0, p1);
    s.damping = c.damping;
    p1->position.y = c.length;
    p1->oldPosition.y = c.oldLength;
    s.Satisfy(1.0 / 1020);
    EXPECT_NEAR(p0->oldPosition.y, c.want0, 1e-12) << c.length << " from " << c.oldLength;
    EXPECT_NEAR(p1->oldPosition.y, c.want1, 1e-12) << c.length << " from " << c.oldLength;
    EXPECT_EQ(p0->oldPosition.x, 5);
    EXPECT_EQ(p1->oldPosition.x, 5);
  }
}
