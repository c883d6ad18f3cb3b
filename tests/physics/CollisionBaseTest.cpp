// The collision base, particle sets, the end gate and the roll cage.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "physics/ConstraintCollisionObject.h"
#include "physics/PhysicsSystem.h"

using namespace VerletPhysics;

namespace {
constexpr double kPass = 1.0 / 1020.0;

// A level ground of equal samples one unit apart, which reaches well past the points near x = 5
// used in these tests.
std::shared_ptr<CollisionHeightMap> Flat(float height = 0, int samples = 50) {
  return std::make_shared<CollisionHeightMap>(std::make_shared<std::vector<float>>(samples, height), Vector2d(1, 1));
}
}  // namespace

TEST(CollisionBaseTest, ContactFlagAndTimeSinceContact) {
  PhysicsObject body("b");
  auto p = body.AddParticle(5, 1, 1);
  auto ground = std::make_shared<ConstraintCollisionObject>(&body, Flat(), 1, 1);
  body.AddConstraint(ground);
  int calls = 0;
  ground->collisionCallback = [&](const IntersectionResult&) { ++calls; };

  // No contact has happened yet, so beginning the step adds its whole length to the time since
  // contact.
  ground->BeforePhysicsStep(1.0 / 60);
  ground->Satisfy(kPass);
  EXPECT_FALSE(ground->isInContact);
  EXPECT_DOUBLE_EQ(ground->timeSinceContact, 1.0 / 60);

  // A step of 0.02 straight down through the ground line, which the response must notice although
  // the particle started above it.
  p->oldPosition = Vector2d(5, 0.01);
  p->position = Vector2d(5, -0.01);
  ground->Satisfy(kPass);
  EXPECT_TRUE(ground->isInContact);
  EXPECT_EQ(calls, 1);
  // The next step begins by looking at the flag of the last one: contact sets the time back to 0,
  // and then the flag is cleared for the new step.
  ground->BeforePhysicsStep(1.0 / 60);
  EXPECT_FALSE(ground->isInContact);
  EXPECT_EQ(ground->timeSinceContact, 0);

  // The same crossing as before, so an unchanged call count shows that the switch alone stops both
  // the response and the callback.
  ground->isActive(false);
  p->oldPosition = Vector2d(5, 0.01);
  p->position = Vector2d(5, -0.01);
  ground->Satisfy(kPass);
  EXPECT_EQ(calls, 1) << "inactive: nothing";
}

TEST(CollisionBaseTest, HardResponseBounceAndFriction) {
  struct Case {
    double elasticity;
    double vx;  // tangential step
    double friction;
    double wantVy;  // vertical step after the response
    double wantVx;
  };
  const double vy = -0.02;
  const double w = 1;
  // Friction budget F = mu (|vn| w + 0.3 * 9.82 w) tpf, raised to 1.5 mu below sqrt(5) tpf.
  const double budget = (0.02 * w + 0.3 * 9.82 * w) * kPass;
  // The budget is (0.02 + 2.946) / 1020, about 0.0029, and the slow limit is sqrt(5) / 1020, about
  // 0.0022. A step of 0.004 is above it and loses the plain budget, leaving 0.0011. A step of
  // 0.002 is below it and at friction 0.4 loses 1.5 * 0.4 * 0.0029, about 0.0017. Friction stops a
  // particle at 0 and never turns it round.
  const Case cases[] = {
      {1, 0.5, 0, 0.02, 0.5},
      {0, 0.5, 0, 0, 0.5},
      {0.5, 0.5, 1, 0.01, 0.5 - budget},
      {0, 0.5 * kPass, 1, 0, 0},  // slow: 1.5 times the grip takes all of it
      {0, 0.004, 1, 0, 0.004 - budget},
      {0, 0.002, 0.4, 0, 0.002 - 1.5 * 0.4 * budget},  // slow, weak grip: 1.5 times its budget
  };
  for (const Case& c : cases) {
    PhysicsObject body("b");
    auto p = body.AddParticle(5, 0.01, w);
    ConstraintCollisionObject ground(&body, Flat(), c.elasticity, c.friction);
    ground.BeforePhysicsStep(1.0 / 60);
    p->oldPosition = Vector2d(5, 0.01);
    p->position = Vector2d(5 + c.vx, 0.01 + vy);
    ASSERT_NE(ground.CheckCollisionsAndRespond(kPass), nullptr);
    EXPECT_NEAR(p->position.y, 0.001, 1e-15) << "pushed out to 0.001 above the line";
    // Speed is the difference between the two positions, so the response has to move the old
    // position along with the new one. Otherwise the push out of the ground would itself count as
    // upward speed.
    EXPECT_NEAR(p->position.y - p->oldPosition.y, c.wantVy, 1e-15) << "elasticity " << c.elasticity;
    EXPECT_NEAR(p->position.x - p->oldPosition.x, c.wantVx, 1e-15) << "vx " << c.vx << " friction " << c.friction;
  }
}

TEST(CollisionBaseTest, ParticleSetOnlyTestsItsParticles) {
  PhysicsObject body("rider");
  auto inSet = body.AddParticle(5, 1, 1);
  auto outside = body.AddParticle(6, 1, 1);
  ConstraintCollisionParticles set(&body, {inSet}, Flat());
  // Both particles go from 1.5 to -0.5, through the ground at 0, so belonging to the set is the
  // one thing that separates their outcomes.
  for (const ParticlePtr& p : {inSet, outside}) {
    p->oldPosition = p->position + Vector2d(0, 0.5);
    p->position = p->position - Vector2d(0, 1.5);
  }
  ASSERT_NE(set.CheckCollisionsAndRespond(kPass), nullptr);
  EXPECT_GT(inSet->position.y, 0);
  EXPECT_LT(outside->position.y, 0);

  // Removing a particle that is not in the set returns false and changes nothing, as the size of 2
  // after the next addition shows.
  EXPECT_FALSE(set.RemoveParticle(outside.get()));
  set.AddParticle(outside);
  EXPECT_EQ(set.particlesArray.size(), 2u);
  EXPECT_TRUE(set.RemoveParticle(inSet.get()));
  EXPECT_EQ(set.particlesArray.size(), 1u);
}

TEST(CollisionBaseTest, EndGatePushesMovingPointsOutOfTheBox) {
  PhysicsObject frame("frame");
  auto moving = frame.AddParticle(1.8, 0.5, 1);
  auto still = frame.AddParticle(1.5, 0.5, 1);
  moving->oldPosition = Vector2d(1.9, 0.5);
  // The box is given by its top left and bottom right corners, so its centre is at (1, 0.5), level
  // with both points.
  auto box = std::make_shared<Quad>(Vector2d(0, 1), Vector2d(2, 0));
  ConstraintCollisionEndgate gate(&frame, box, 0.01, 0.5);
  gate.AddCollisionPoint(moving, 0.3);
  gate.AddCollisionPoint(still, 0.3);
  ASSERT_NE(gate.CheckCollisionsAndRespond(kPass), nullptr);
  EXPECT_TRUE(gate.collided);
  EXPECT_EQ(still->position, Vector2d(1.5, 0.5)) << "a point that did not move is not tested";
  // Inside the box: pushed along the normal away from the box centre by the radius.
  EXPECT_NEAR(moving->position.x, 2.1, 1e-12);
  EXPECT_EQ(moving->oldPosition, Vector2d(1.9, 0.5));
  moving->oldPosition = moving->position;
  EXPECT_EQ(gate.CheckCollisionsAndRespond(kPass), nullptr);
}

// A collision calls its ground's queries directly once it knows the ground's class; a ground
// swapped for another (a height map, a line, another map, a box) is met at once.
TEST(CollisionBaseTest, SwappedGroundIsMetAtOnce) {
  PhysicsObject body("b");
  auto p = body.AddParticle(5, 1, 1);
  auto first = Flat(0);
  // A weak pointer watches the map without owning it. With the move below, the constraint is its
  // only owner, so the map expires as soon as the constraint lets go.
  const std::weak_ptr<CollisionHeightMap> firstGround = first;
  ConstraintCollisionObject ground(&body, std::move(first), 1, 1);
  // Steps the particle down through the given height and returns the height of the hit. A miss
  // gives NaN, which cannot be mistaken for any height.
  auto crossing = [&](double y) {
    p->oldPosition = Vector2d(5, y + 0.01);
    p->position = Vector2d(5, y - 0.01);
    const IntersectionResult* hit = ground.CheckCollisionsAndRespond(kPass);
    return hit ? hit->intersectionPoint.y : std::nan("");
  };
  EXPECT_NEAR(crossing(0), 0, 1e-12);
  // A line with an upward normal at distance 5, so a crossing at 0 now misses and one at 5 hits.
  ground.collisionStructure = std::make_shared<Line>(Vector2d(0, 1), 5.0);
  EXPECT_TRUE(std::isnan(crossing(0))) << "the old map is not asked any more";
  EXPECT_TRUE(firstGround.expired()) << "nor kept";
  EXPECT_NEAR(crossing(5), 5, 1e-12);
  ground.collisionStructure = Flat(10);
  EXPECT_NEAR(crossing(10), 10, 1e-12);
  ground.collisionStructure = std::make_shared<Quad>(Vector2d(0, 3), Vector2d(10, 2));
  EXPECT_NEAR(crossing(3), 3, 1e-12) << "the box's top";
  // Without a ground the check reports no hit and must not use the one it knew before.
  ground.collisionStructure = nullptr;
  EXPECT_TRUE(std::isnan(crossing(3)));

  ConstraintCollisionEndgate gate(&body, std::make_shared<Quad>(Vector2d(100, 1), Vector2d(102, 0)), 0.01, 0.5);
  gate.AddCollisionPoint(p, 0.3);
  p->oldPosition = Vector2d(5.2, 0.5);
  p->position = Vector2d(5, 0.5);
  EXPECT_EQ(gate.CheckCollisionsAndRespond(kPass), nullptr) << "far from the gate";
  // The point was not moved by the miss above, so its step from 5.2 to 5 is tested again, this
  // time inside the new box.
  gate.collisionStructure = std::make_shared<Quad>(Vector2d(4, 1), Vector2d(6, 0));
  EXPECT_NE(gate.CheckCollisionsAndRespond(kPass), nullptr) << "the moved gate";
}

TEST(RollCageTest, JointsTieToFootrestAndFront) {
  struct Rig {
    std::vector<Vector2d> joints;
  };
  // Init takes these local types, so it is a template: the rig has to offer joints, and the frame
  // a footrest and a front particle.
  struct Frame {
    ParticlePtr footrest = std::make_shared<Particle>(Vector2d(0, 0), 1);
    ParticlePtr front = std::make_shared<Particle>(Vector2d(2, 0), 1);
  } frame;
  struct Case {
    size_t joints, sticks;
  };
  // Two sticks for each joint plus one between neighbours fits both cases: 1 * 2 = 2, and 3 * 2 +
  // 2 = 8.
  for (const Case& c : {Case{1, 2}, Case{3, 8}}) {
    Rig rig;
    for (size_t i = 0; i < c.joints; ++i) rig.joints.emplace_back(0.5 * i, 1);
    RollCage cage("cage");
    cage.Init(Vector2d(10, 0), rig, frame, 2, 3);
    EXPECT_EQ(cage.particles.size(), c.joints);
    EXPECT_EQ(cage.constraints.size(), c.sticks);
    // In both cases the last particle stands where the joint at (0, 1) belongs: 10 + 0 * 2 across
    // and 0 + 1 * 3 up.
    EXPECT_EQ(cage.particles.back()->position, Vector2d(10, 3)) << "placed with the scales";
    EXPECT_EQ(cage.particles.back()->weight, 0.1);
  }
}
