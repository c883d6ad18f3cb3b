// Sticks, springs, dampers and position limits.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "physics/Constraints.h"
#include "physics/PhysicsObject.h"

using namespace VerletPhysics;

namespace {
ParticlePtr At(double x, double y, double w = 1) { return std::make_shared<Particle>(Vector2d(x, y), w); }
constexpr double kPass = 1.0 / 1020.0;
}  // namespace

TEST(StickTest, SplitsCorrectionByInverseWeight) {
  struct Case {
    double w0, w1;
    double startLength;
    double move0, move1;  // signed x displacement of each end
  };
  // Rest length 1 along x; each end moves by its share of the error.
  const Case cases[] = {
      {1, 3, 2, 0.75, -0.25},
      {3, 1, 2, 0.25, -0.75},
      {1, 1, 0.5, -0.25, 0.25},
      {2, 2, 1.6, 0.3, -0.3},
  };
  for (const Case& c : cases) {
    auto a = At(0, 0, c.w0);
    auto b = At(1, 0, c.w1);
    ConstraintStick stick(a, b);
    EXPECT_EQ(stick.restLength, 1);
    b->position.x = c.startLength;
    stick.Satisfy(kPass);
    EXPECT_NEAR(a->position.x - 0, c.move0, 1e-15) << c.w0 << "/" << c.w1;
    EXPECT_NEAR(b->position.x - c.startLength, c.move1, 1e-15);
    EXPECT_NEAR((b->position - a->position).length(), 1.0, 1e-15);
    EXPECT_EQ(stick.currentLength, c.startLength);
  }
}

TEST(StickTest, OneSidedMembersActOnlyOnTheirSide) {
  struct Case {
    const char* kind;
    double length;
    bool acts;
  };
  const Case cases[] = {
      {"pushing", 1.5, false},       {"pushing", 0.5, true},        {"pulling", 0.5, false},
      {"pulling", 1.5, true},        {"pushingSpring", 1.5, false}, {"pushingSpring", 0.5, true},
      {"pullingSpring", 0.5, false}, {"pullingSpring", 1.5, true},
  };
  for (const Case& c : cases) {
    auto a = At(0, 0);
    auto b = At(1, 0);
    std::shared_ptr<ConstraintStick> s;
    const std::string kind = c.kind;
    if (kind == "pushing") s = std::make_shared<ConstraintPushingStick>(a, b);
    if (kind == "pulling") s = std::make_shared<ConstraintPullingStick>(a, b);
    if (kind == "pushingSpring") s = std::make_shared<ConstraintPushingSpring>(a, b, 36);
    if (kind == "pullingSpring") s = std::make_shared<ConstraintPullingSpring>(a, b, 36);
    b->position.x = c.length;
    s->Satisfy(kPass);
    EXPECT_EQ(b->position.x != c.length, c.acts) << kind << " at " << c.length;
    EXPECT_EQ(s->currentLength, c.acts ? c.length : -1.0) << kind << " records its length only when it acts";
  }
  auto a = At(0, 0);
  auto b = At(1, 0);
  ConstraintDummyStick dummy(a, b);
  b->position.x = 3;
  dummy.Satisfy(kPass);
  EXPECT_EQ(b->position.x, 3);
  EXPECT_EQ(dummy.currentLength, 3);
}

TEST(SpringTest, CorrectionPerPassIsStiffnessTimesErrorTimesTpf) {
  struct Case {
    double stiffness, w0, w1, length;
  };
  const Case cases[] = {{36, 1, 1, 2}, {36, 1, 3, 0.5}, {560, 0.1, 0.5, 1.2}, {1, 2, 2, 5}};
  for (const Case& c : cases) {
    auto a = At(0, 0, c.w0);
    auto b = At(1, 0, c.w1);
    ConstraintSpring spring(a, b, c.stiffness);
    b->position.x = c.length;
    spring.Satisfy(kPass);
    // The length error shrinks by the share stiffness * tpf, split by inverse weight.
    const double removed = c.stiffness * (c.length - 1) * kPass;
    const double iw0 = 1 / c.w0, iw1 = 1 / c.w1;
    EXPECT_NEAR(a->position.x, removed * iw0 / (iw0 + iw1), 1e-15);
    EXPECT_NEAR(c.length - b->position.x, removed * iw1 / (iw0 + iw1), 1e-15);
  }
  EXPECT_EQ(ConstraintSpring(At(0, 0), At(1, 0)).stiffness, 36);
}

TEST(SpringTest, AtRestLengthNeitherSpringNorDampingActs) {
  auto a = At(0, 0);
  auto b = At(1, 0);
  ConstraintSpringDamped spring(a, b, 36, 100);
  b->oldPosition = Vector2d(0.9, 0);  // separating fast
  spring.Satisfy(kPass);
  EXPECT_EQ(a->position, Vector2d(0, 0));
  EXPECT_EQ(b->position, Vector2d(1, 0));
}

TEST(SpringTest, DampingStepRemovesRelativeVelocityAlongSpring) {
  struct Case {
    double damping;
    double v;  // b's displacement along the spring over the last pass
  };
  const Case cases[] = {{100, 0.01}, {300, -0.02}, {10, 0.001}};
  for (const Case& c : cases) {
    auto a = At(0, 0);
    auto b = At(2, 0);
    ConstraintSpringDamped spring(a, b, 0, c.damping);  // stiffness 0: damping alone
    spring.restLength = 1;
    b->oldPosition = Vector2d(2 - c.v, 0);
    spring.Satisfy(kPass);
    // c = d (damping (d.v) tpf / |d|^2) along x with d = 2: c = damping v tpf.
    const double shift = c.damping * c.v * kPass;
    EXPECT_NEAR(a->position.x, shift, 1e-15);
    EXPECT_NEAR(b->position.x, 2 - shift, 1e-15);
    EXPECT_EQ(b->oldPosition.x, 2 - c.v) << "old positions stay";
  }
}

TEST(SpringTest, OneSidedDampedSpringsNeedTheirSide) {
  auto a = At(0, 0);
  auto b = At(1.5, 0);
  ConstraintPushingSpringDamped push(a, b, 36, 5);
  push.restLength = 1;
  push.Satisfy(kPass);
  EXPECT_EQ(b->position.x, 1.5);
  ConstraintPullingSpringDamped pull(a, b, 36, 5);
  pull.restLength = 1;
  pull.Satisfy(kPass);
  EXPECT_LT(b->position.x, 1.5);
}

TEST(DamperTest, CorrectionsPerPass) {
  struct Case {
    const char* kind;
    double separation;
    double v;          // relative displacement of the second particle along x
    double wantShift;  // x move of the first particle (the second mirrors it for equal weights)
  };
  const double k = 50;
  const Case cases[] = {
      {"damper", 2, 0.01, 0.01 * k * kPass},
      {"damper", 2, -0.01, -0.01 * k * kPass},
      {"damper", 1e-4, 0.01, 0},  // |d|^2 at the threshold: nothing
      {"asym", 2, -0.01, 0},      // closing with shortening damping 0: free
      {"asym", 2, 0.01, 0.01 * k * kPass},
  };
  for (const Case& c : cases) {
    auto a = At(0, 0);
    auto b = At(c.separation, 0);
    b->oldPosition.x = c.separation - c.v;
    if (std::string(c.kind) == "damper") {
      ConstraintDamper(a, b, k).Satisfy(kPass);
    } else {
      ConstraintAssymetricDamper(a, b, 0, k).Satisfy(kPass);
    }
    EXPECT_NEAR(a->position.x, c.wantShift, 1e-15) << c.kind << " " << c.separation << " " << c.v;
    EXPECT_NEAR(b->position.x, c.separation - c.wantShift, 1e-15);
  }
}

TEST(DamperTest, StickDamperSplitsLengthErrorEquallyWhateverTheWeights) {
  auto a = At(0, 0, 1);
  auto b = At(1, 0, 100);
  ConstraintStickDamper sd(a, b, 0);
  b->position.x = b->oldPosition.x = 2;
  a->oldPosition = a->position;
  sd.Satisfy(kPass);
  // Stretched by 1: each end takes half of it, the heavy one as much as the light one.
  EXPECT_DOUBLE_EQ(a->position.x, 0.5);
  EXPECT_DOUBLE_EQ(b->position.x, 1.5);
}

TEST(DamperTest, StickDamper2InABodyUsesTheLiveInverseWeight) {
  PhysicsObject body("wheel");
  auto a = body.AddParticle(0, 0, 1);
  auto b = body.AddParticle(1, 0, 1);
  auto sd2 = std::make_shared<ConstraintStickDamper2>(a, b, 10);
  body.AddConstraint(sd2);
  a->SetWeight(0.5);  // after construction: the body's pass must see 2, the own variant 1
  // Turn the pair so that the direction term g is non-zero, with the length at rest.
  a->oldPosition = Vector2d(0, 0);
  b->oldPosition = Vector2d(std::cos(0.1), std::sin(0.1));
  const Vector2d startB = b->position;
  const double g = 1 - std::cos(0.1);
  body.SatisfyConstraints(kPass);
  EXPECT_NEAR(startB.x - b->position.x, g * 10 * kPass * 2, 1e-15);

  b->position = startB;
  a->position = Vector2d(0, 0);
  sd2->SatisfyOwn(kPass);
  EXPECT_NEAR(startB.x - b->position.x, g * 10 * kPass * 1, 1e-15);
}

TEST(LimitTest, HoleshotReleasesOnceShortEnough) {
  auto a = At(0, 0);
  auto b = At(1, 0);
  ConstraintHoleshotDevice device(a, b);
  device.releasable = true;
  b->position.x = 0.9;
  device.Satisfy(kPass);
  EXPECT_TRUE(device.isActive()) << "0.81 is not below 0.8";
  b->position.x = 0.89;
  device.Satisfy(kPass);
  EXPECT_FALSE(device.isActive());
  b->position.x = 3;
  device.Satisfy(kPass);
  EXPECT_EQ(b->position.x, 3);
}

TEST(LimitTest, PositionWallAndFold) {
  auto p = At(1, 1);
  p->oldPosition = Vector2d(0, 0);
  ConstraintPosition(Vector2d(5, 5), p).Satisfy(kPass);
  EXPECT_EQ(p->position, Vector2d(5, 5));
  EXPECT_EQ(p->oldPosition, Vector2d(0, 0));

  struct WallCase {
    bool right;
    double x, want;
  };
  for (const WallCase& c : {WallCase{false, 1, 2}, WallCase{false, 3, 3}, WallCase{true, 3, 2}, WallCase{true, 1, 1}}) {
    auto q = At(c.x, 7);
    ConstraintVerticalWall(2, q, c.right).Satisfy(kPass);
    EXPECT_EQ(q->position, Vector2d(c.want, 7));
  }

  // Hip at (0,0), foot at (2,0): the knee must stay below the line (right of hip -> foot).
  auto hip = At(0, 0), knee = At(1, 0.5), foot = At(2, 0);
  Constraint180 fold(hip, knee, foot);
  fold.Satisfy(kPass);
  EXPECT_EQ(knee->position, Vector2d(1, 0.5)) << "inactive until switched on";
  fold.isActive(true);
  fold.Satisfy(kPass);
  EXPECT_NEAR(knee->position.y, 0, 1e-15);
  knee->position = Vector2d(1, -0.5);
  fold.Satisfy(kPass);
  EXPECT_EQ(knee->position, Vector2d(1, -0.5));

  // At the edges the joint stays exactly where it is: on the line either way of zero, a wrong
  // side whose correction rounds to -0 (over a length that overflows), and a knee gone NaN.
  struct EdgeCase {
    const char* name;
    Vector2d footAt, kneeAt;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const EdgeCase& c : {EdgeCase{"on the line", {2, 0}, {1, 0}}, EdgeCase{"on the line, -0", {2, 0}, {1, -0.0}},
                            EdgeCase{"rounding to -0", {1e200, 0}, {1, 1e-300}}, EdgeCase{"NaN", {2, 0}, {nan, 0.5}}}) {
    foot->position = c.footAt;
    knee->position = c.kneeAt;
    fold.Satisfy(kPass);
    EXPECT_EQ(std::memcmp(&knee->position, &c.kneeAt, sizeof(Vector2d)), 0) << c.name;
  }
}
