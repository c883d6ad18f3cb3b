// The world step: fixed 17 passes, gravity, pause, the skip flag, save, reset and rotate.
#include <cmath>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "physics/Constraints.h"
#include "physics/PhysicsSystem.h"
#include "physics/Suspensions.h"

using namespace VerletPhysics;

namespace {

constexpr double kDt = 1.0 / 1020.0;

// Position Verlet from rest with damping d: pass k moves by h (1 + d + ... + d^(k-1)) with
// h = dt^2 a, so n passes drop h * sum_j (n - j) d^j and end moving h * sum_j d^j per pass.
// Written as sums of positive terms to stay clear of the cancellation in (1 - d^n) / (1 - d).
struct Closed {
  long double drop;
  long double lastStep;
};
Closed ClosedForm(long double a, long double d, int n) {
  const long double h = static_cast<long double>(kDt) * static_cast<long double>(kDt) * a;
  long double drop = 0, last = 0;
  for (int j = 0; j < n; ++j) {
    drop += (n - j) * std::pow(d, j);
    last += std::pow(d, j);
  }
  return {h * drop, h * last};
}

}  // namespace

TEST(WorldTest, FreeFallOverOneUpdateMatchesClosedForm) {
  struct Case {
    double gravity;
    double damp;
  };
  const Case cases[] = {{-35, 0.999999}, {-20, 0.999999}, {-35, 0.9}, {-35, 0.0}, {12.5, 0.5}};
  for (const Case& c : cases) {
    PhysicsSystem world;
    auto body = std::make_shared<PhysicsObject>("b");
    body->damp = c.damp;
    auto p = body->AddParticle(Vector2d(3, 0), 1);
    world.AddPhysicsObject(body);
    world.gravity(Vector2d(0, c.gravity));
    world.UpdatePhysics(1.0 / 60);
    const Closed want = ClosedForm(c.gravity, c.damp, 17);
    const double drop = p->position.y;
    EXPECT_NEAR(drop, static_cast<double>(want.drop), std::abs(static_cast<double>(want.drop)) * 1e-12)
        << "gravity " << c.gravity << " damp " << c.damp;
    EXPECT_NEAR(p->position.y - p->oldPosition.y, static_cast<double>(want.lastStep),
                std::abs(static_cast<double>(want.lastStep)) * 1e-12);
    EXPECT_EQ(p->position.x, 3);
    EXPECT_EQ(p->acceleration, Vector2d(0, 0));
  }
  // The figure for the race gravity: 35 dt^2 153, not the continuous 35 (1/60)^2 / 2.
  PhysicsSystem world;
  auto body = std::make_shared<PhysicsObject>("b");
  auto p = body->AddParticle(Vector2d(0, 0), 1);
  world.AddPhysicsObject(body);
  world.gravity(Vector2d(0, -35));
  world.UpdatePhysics(0);
  EXPECT_NEAR(p->position.y, -0.0051470, 5e-8);
}

TEST(WorldTest, UpdateIgnoresTpfAndIsBitIdenticalAcrossRuns) {
  auto run = [](double tpf) {
    PhysicsSystem world;
    world.gravity(Vector2d(0, -35));
    auto body = std::make_shared<PhysicsObject>("frame");
    auto a = body->AddParticle(0, 1, 1);
    auto b = body->AddParticle(1.3, 1.2, 2);
    auto c = body->AddParticle(0.7, 2.1, 0.5);
    body->AddConstraint(std::make_shared<ConstraintStick>(a, b));
    body->AddConstraint(std::make_shared<ConstraintSpringDamped>(b, c, 40, 3));
    body->AddConstraint(std::make_shared<ConstraintAngularSuspension>(a, b, c));
    body->AddConstraint(std::make_shared<ConstraintDamper>(a, c, 2));
    b->oldPosition = Vector2d(1.29, 1.21);
    world.AddPhysicsObject(body);
    for (int i = 0; i < 50; ++i) world.UpdatePhysics(tpf);
    std::vector<double> state;
    for (const ParticlePtr& p : body->particles) {
      state.insert(state.end(), {p->position.x, p->position.y, p->oldPosition.x, p->oldPosition.y});
    }
    return state;
  };
  const std::vector<double> first = run(1.0 / 60);
  for (double tpf : {1.0 / 60, 0.5, 0.001}) {
    const std::vector<double> again = run(tpf);
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(std::memcmp(again.data(), first.data(), first.size() * sizeof(double)), 0) << "tpf " << tpf;
  }
}

TEST(WorldTest, GravityReachesBodiesAddedBeforeAndAfter) {
  PhysicsSystem world;
  auto early = std::make_shared<PhysicsObject>("early");
  EXPECT_EQ(early->gravity, Vector2d(0, -20));
  world.AddPhysicsObject(early);
  world.gravity(Vector2d(0, -35));
  EXPECT_EQ(early->gravity, Vector2d(0, -35));
  auto late = std::make_shared<PhysicsObject>("late");
  world.AddPhysicsObject(late);
  EXPECT_EQ(late->gravity, Vector2d(0, -35));
  EXPECT_TRUE(world.RemovePhysicsObject(late));
  EXPECT_FALSE(world.RemovePhysicsObject(late));
}

TEST(WorldTest, PauseChangesNothing) {
  PhysicsSystem world;
  auto body = std::make_shared<PhysicsObject>("b");
  auto p = body->AddParticle(0, 5, 1);
  world.AddPhysicsObject(body);
  world.isPaused = true;
  world.noContraintSatisfactionThisFrame = true;
  for (int i = 0; i < 3; ++i) world.UpdatePhysics(1.0 / 60);
  EXPECT_EQ(p->position, Vector2d(0, 5));
  EXPECT_TRUE(world.noContraintSatisfactionThisFrame);
  EXPECT_EQ(world.weight(), 1.0);
}

TEST(WorldTest, ResetPutsSavedStateBackShiftedAndSkipsConstraintsOnce) {
  PhysicsSystem world;
  world.gravity(Vector2d(0, 0));
  auto body = std::make_shared<PhysicsObject>("b");
  auto a = body->AddParticle(0, 0, 1);
  auto b = body->AddParticle(1, 0, 1);
  body->AddConstraint(std::make_shared<ConstraintStick>(a, b));
  world.AddPhysicsObject(body);
  b->oldPosition = Vector2d(0.99, 0);
  world.SaveInitialState();
  a->position = Vector2d(50, 50);

  world.ResetToInitialState(Vector2d(10, 20));
  EXPECT_EQ(a->position, Vector2d(10, 20));
  EXPECT_EQ(b->position, Vector2d(11, 20));
  EXPECT_EQ(b->oldPosition, Vector2d(10.99, 20));
  EXPECT_TRUE(world.noContraintSatisfactionThisFrame);

  // Pull a away: the stick must not act in the next update, and must in the one after.
  a->oldPosition = a->position = Vector2d(9, 20);
  world.UpdatePhysics(1.0 / 60);
  EXPECT_FALSE(world.noContraintSatisfactionThisFrame);
  EXPECT_EQ(a->position, Vector2d(9, 20));
  const double freeLength = (b->position - a->position).length();
  EXPECT_GT(freeLength, 2.0);
  world.UpdatePhysics(1.0 / 60);
  EXPECT_NEAR((b->position - a->position).length(), 1.0, 1e-12);
}

TEST(WorldTest, RotationTurnsPositionsAndVelocities) {
  PhysicsSystem world;
  auto body = std::make_shared<PhysicsObject>("b");
  const Vector2d c(4, -2);
  auto p = body->AddParticle(c + Vector2d(1, 0), 1);
  p->oldPosition = c + Vector2d(0.9, 0);
  world.AddPhysicsObject(body);
  world.SetRotation(c, std::numbers::pi / 2);
  EXPECT_NEAR(p->position.x, c.x, 1e-15);
  EXPECT_NEAR(p->position.y, c.y + 1, 1e-15);
  EXPECT_NEAR(p->oldPosition.x, c.x, 1e-15);
  EXPECT_NEAR(p->oldPosition.y, c.y + 0.9, 1e-15);
  EXPECT_TRUE(world.noContraintSatisfactionThisFrame);

  world.noContraintSatisfactionThisFrame = false;
  world.ClearVelocities();
  EXPECT_EQ(p->oldPosition, p->position);
  EXPECT_FALSE(world.noContraintSatisfactionThisFrame);
}

TEST(WorldTest, CenterOfMassAndWeightAfterUpdate) {
  PhysicsSystem world;
  world.gravity(Vector2d(0, 0));
  auto one = std::make_shared<PhysicsObject>("one");
  one->AddParticle(0, 0, 1);
  auto two = std::make_shared<PhysicsObject>("two");
  two->AddParticle(4, 0, 3);
  world.AddPhysicsObject(one);
  world.AddPhysicsObject(two);
  world.UpdatePhysics(1.0 / 60);
  EXPECT_EQ(world.weight(), 4);
  EXPECT_DOUBLE_EQ(world.centerOfMass().x, 3);
}
