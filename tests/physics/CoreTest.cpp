// Vectors, particles and bodies.
#include <cmath>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "physics/Constraints.h"
#include "physics/Forces.h"
#include "physics/PhysicsObject.h"

using namespace VerletPhysics;
using physics_test::JournalConstraint;
using physics_test::LogCapture;

TEST(Vector2dTest, OperationsTable) {
  struct Case {
    const char* what;
    Vector2d got;
    Vector2d want;
  };
  // Named rather than temporary because Clamp also writes to the vector it is called on: (5, -5)
  // limited to -1..2 becomes (2, -1), which is checked again after the table.
  Vector2d clamped(5, -5);
  const Case cases[] = {
      {"perpendicular turns clockwise", Vector2d(1, 0).perpendicular(), Vector2d(0, -1)},
      {"normalized", Vector2d(3, 4).normalized(), Vector2d(0.6, 0.8)},
      {"with length", Vector2d(3, 4).WithLength(10), Vector2d(6, 8)},
      {"add leaves operand", Vector2d(1, 2).Add(3, 4), Vector2d(4, 6)},
      {"divide scales by reciprocal", Vector2d(1, 3) / 3.0, Vector2d(1 * (1.0 / 3.0), 3 * (1.0 / 3.0))},
      {"component product", Vector2d(2, 3) * Vector2d(4, 5), Vector2d(8, 15)},
      {"component quotient", Vector2d(8, 15) / Vector2d(4, 5), Vector2d(2, 3)},
      {"clamp", clamped.Clamp(-1, 2), Vector2d(2, -1)},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.got.x, c.want.x) << c.what;
    EXPECT_DOUBLE_EQ(c.got.y, c.want.y) << c.what;
  }
  EXPECT_EQ(clamped, Vector2d(2, -1)) << "Clamp stores its result";
  EXPECT_EQ(Vector2d(1.5, -2).ToString(), "VerletPhysics.Vector2d[1.5, -2]");
  EXPECT_EQ(Vector2d(engine::Vector3(1.5f, 2, 9)), Vector2d(1.5, 2)) << "z is dropped";
  const engine::Vector3 v3 = Vector2d(0.1, 3).ToVector3();
  EXPECT_EQ(v3.x, 0.1f);
  EXPECT_EQ(v3.z, 0.0f);
  EXPECT_EQ(Vector2d(engine::Vector2(4, 5)).ToVector2(), engine::Vector2(4, 5));
}

// A zero divisor must not spread infinities or NaN into positions. Each of the three calls logs
// exactly once and hands back the vector as it was.
TEST(Vector2dTest, ZeroDivisionLogsAndLeavesVectorUnscaled) {
  LogCapture log;
  EXPECT_EQ(Vector2d(0, 0).normalized(), Vector2d(0, 0));
  EXPECT_EQ(Vector2d(2, 3) / 0.0, Vector2d(2, 3));
  EXPECT_EQ(Vector2d(0, 0).WithLength(5), Vector2d(0, 0));
  ASSERT_EQ(log.errors.size(), 3u);
  for (const std::string& e : log.errors) EXPECT_EQ(e, "Can't divide by zero");
}

TEST(ParticleTest, ConstructionCopyAndInit) {
  Particle p(Vector2d(1, 2), 4);
  EXPECT_EQ(p.oldPosition, p.position);
  EXPECT_EQ(p.invWeight, 0.25);
  p.name = "a";
  p.oldPositionLowFrequency = Vector2d(9, 9);
  p.acceleration = Vector2d(1, 1);
  // A copy takes over the acceleration and weight but starts with an empty name and a zeroed
  // low-frequency position.
  Particle copy(p);
  EXPECT_EQ(copy.name, "");
  EXPECT_EQ(copy.oldPositionLowFrequency, Vector2d(0, 0));
  EXPECT_EQ(copy.acceleration, Vector2d(1, 1));
  EXPECT_EQ(copy.weight, 4);

  Particle q;
  q.Init(Vector2d(1, 1), Vector2d(0, 1), Vector2d(7, 7), 2);
  EXPECT_EQ(q.oldPosition, Vector2d(0, 1)) << "the third vector is ignored";
  // Weight and inverse weight are kept in step whichever is set: 1 / 0.1 gives 10. The force of 10
  // then adds 10 * 0.1 = 1 to the acceleration.
  q.SetInvWeight(0.1);
  EXPECT_DOUBLE_EQ(q.weight, 10);
  q.ApplyForce(Vector2d(10, 0));
  EXPECT_DOUBLE_EQ(q.acceleration.x, 1.0);
}

TEST(PhysicsObjectTest, ParticlesStoredNewestFirstAndIntegratedOldestFirst) {
  PhysicsObject body("b");
  auto a = body.AddParticle(0, 0, 1);
  auto b = body.AddParticle(1, 0, 2);
  auto c = body.AddParticle(2, 0, 3);
  ASSERT_EQ(body.particles.size(), 3u);
  // Code that indexes particles must count from the newest: index 0 is the last one added.
  EXPECT_EQ(body.particles[0], c);
  EXPECT_EQ(body.particles[2], a);
  EXPECT_EQ(body.weight(), 6);
  EXPECT_DOUBLE_EQ(body.centerOfMass().x, (0 * 1 + 1 * 2 + 2 * 3) / 6.0);
}

TEST(PhysicsObjectTest, PlainConstraintsRunInOrderAddedThenPreciseOnes) {
  std::vector<std::string> journal;
  PhysicsObject body("b");
  auto p1 = std::make_shared<JournalConstraint<IConstraint>>(&journal, "P1");
  auto k1 = std::make_shared<JournalConstraint<IConstraintPrecise>>(&journal, "K1");
  auto p2 = std::make_shared<JournalConstraint<IConstraint>>(&journal, "P2");
  auto k2 = std::make_shared<JournalConstraint<IConstraintPrecise>>(&journal, "K2");
  body.AddConstraint(p1);
  body.AddConstraint(k1);
  body.AddConstraint(p2);
  body.AddConstraint(k2);
  // Precise constraints sit in front of plain ones, each group newest first. A pass walks the list
  // from the back, which yields plain ones in the order added and then precise ones in the order
  // added.
  ASSERT_EQ(body.constraints.size(), 4u);
  EXPECT_EQ(body.constraints[0], k2);
  EXPECT_EQ(body.constraints[1], k1);
  EXPECT_EQ(body.constraints[2], p2);
  EXPECT_EQ(body.constraints[3], p1);
  body.SatisfyConstraints(0.001);
  EXPECT_EQ(journal, (std::vector<std::string>{"P1", "P2", "K1", "K2"}));

  body.RemoveConstraint(k1);
  EXPECT_EQ(body.constraints.size(), 3u);
  // With k1 gone, the search by type finds the one precise constraint left.
  EXPECT_EQ(body.FindConstraint<JournalConstraint<IConstraintPrecise>>(), k2);
}

namespace {
// A stick that records its turn instead of correcting.
class JournalStick : public ConstraintStick {
 public:
  // Copies everything the source stick holds, its name and particles included, so that only the
  // type tells the two apart.
  JournalStick(const ConstraintStick& from, std::vector<std::string>* journal)
      : ConstraintStick(from), journal_(journal) {}
  // Moves no particle, so any change of position in a test comes from another constraint.
  void Satisfy(double) override { journal_->push_back(name); }

 private:
  // Not owned; the journal must outlive every pass that runs this stick.
  std::vector<std::string>* journal_;
};
}  // namespace

TEST(PhysicsObjectTest, ASubclassOfAPlainStickKeepsItsOwnSatisfyEvenAsACopyOfOne) {
  std::vector<std::string> journal;
  PhysicsObject body("b");
  auto a = body.AddParticle(0, 0, 1);
  auto b = body.AddParticle(1, 0, 1);
  auto stick = std::make_shared<ConstraintStick>(a, b);
  body.AddConstraint(stick);
  b->position = Vector2d(2, 0);
  body.SatisfyConstraints(0.001);
  EXPECT_DOUBLE_EQ(b->position.x - a->position.x, 1.0) << "the stick itself corrects";

  stick->name = "copy";
  // The source has already been added to a body and been through a pass, so anything it gained
  // there is copied too. The body must still call the override instead of treating the copy as a
  // plain stick.
  body.AddConstraint(std::make_shared<JournalStick>(*stick, &journal));
  // Switched off after the copy was made: the copy stays active and records its turn, while the
  // original can no longer pull b back from x = 5.
  stick->isActive(false);
  b->position = Vector2d(5, 0);
  body.SatisfyConstraints(0.001);
  EXPECT_EQ(journal, std::vector<std::string>{"copy"});
  EXPECT_EQ(b->position, Vector2d(5, 0)) << "the copy only records";
}

TEST(PhysicsObjectTest, APassGivesTheBitsOfSatisfyingEachConstraintInTurn) {
  // Runs of sticks sharing particles as chains, stars and reversed pairs, a switched-off
  // stick, and other kinds and a subclass between runs.
  struct Rig {
    PhysicsObject body{"b"};
    std::vector<ParticlePtr> p;
    // The recorder holds a pointer to this member, so a rig has to stay where it was built and
    // must not be copied.
    std::vector<std::string> journal;
    Rig() {
      for (int i = 0; i < 6; ++i) p.push_back(body.AddParticle(0.7 * i, 0.3 * (i % 3), 0.5 + 0.25 * i));
      // Adds a stick between two particles by index. The order of these calls is the order of the
      // pass, and since sticks share particles, changing it changes the result.
      auto stick = [&](int a, int b) { body.AddConstraint(std::make_shared<ConstraintStick>(p[a], p[b])); };
      stick(0, 1);
      stick(1, 2);
      stick(2, 1);
      stick(0, 3);
      stick(0, 4);
      body.AddConstraint(std::make_shared<ConstraintSpringDamped>(p[4], p[5], 40, 3));
      stick(5, 4);
      auto off = std::make_shared<ConstraintStick>(p[4], p[3]);
      off->isActive(false);
      body.AddConstraint(off);
      stick(3, 2);
      // This stick only serves as the source of the copy and is never added to the body itself.
      auto recorder = std::make_shared<ConstraintStick>(p[2], p[5]);
      recorder->name = "recorder";
      body.AddConstraint(std::make_shared<JournalStick>(*recorder, &journal));
      stick(5, 0);
      body.AddConstraint(std::make_shared<ConstraintDamper>(p[1], p[5], 2));
      // Never switched on here, so it moves nothing and merely stands between two runs of sticks.
      body.AddConstraint(std::make_shared<Constraint180>(p[0], p[2], p[4]));
      stick(2, 3);
      // Shifts positions after the rest lengths were taken, so the sticks have errors to correct.
      // The old positions stay, which also gives the dampers a velocity to work on.
      for (size_t i = 0; i < p.size(); ++i) p[i]->position += Vector2d(0.05 * i, -0.03 * (i % 2));
    }
    std::vector<double> Bits() const {
      std::vector<double> out;
      for (const ParticlePtr& q : p)
        out.insert(out.end(), {q->position.x, q->position.y, q->oldPosition.x, q->oldPosition.y});
      return out;
    }
  };
  Rig fast, plain;
  for (int pass = 0; pass < 3; ++pass) {
    fast.body.SatisfyConstraints(0.001);
    // Calls each constraint directly, from the back of the list as the body does. The decrement
    // inside the condition lets the unsigned index reach 0 without wrapping.
    for (size_t i = plain.body.constraints.size(); i-- > 0;) plain.body.constraints[i]->Satisfy(0.001);
  }
  const std::vector<double> a = fast.Bits(), b = plain.Bits();
  // Two rigs gone NaN in the same way could match bit for bit, so finite values are required
  // first.
  for (double v : a) ASSERT_TRUE(std::isfinite(v));
  // Comparing bytes catches a difference in the last bit or in the sign of a zero, such as a
  // changed order of arithmetic would cause.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0);
  EXPECT_EQ(fast.journal, plain.journal);
  // One recorder over three passes.
  EXPECT_EQ(fast.journal.size(), 3u);
}

TEST(PhysicsObjectTest, OnePassOfAtRestParticleMovesByDtSquaredTimesAcceleration) {
  PhysicsObject body("b");
  auto p = body.AddParticle(Vector2d(1, 1), 1);
  body.Integrate(0.01);
  EXPECT_EQ(p->position, Vector2d(1, 1)) << "no acceleration, no motion";
  p->acceleration = Vector2d(0, -10);
  body.Integrate(0.01);
  // The step is 0.01 * 0.01 * -10 = -0.001, and the position before the step becomes the old one.
  EXPECT_DOUBLE_EQ(p->position.y, 1 - 0.001);
  EXPECT_EQ(p->oldPosition, Vector2d(1, 1));

  PhysicsObject bare;
  EXPECT_EQ(bare.damp, 0.0);
  auto q = bare.AddParticle(Vector2d(0, 0), 1);
  // Position minus old position is a velocity of (1, 0) per step; a damp of 0 multiplies it away.
  q->oldPosition = Vector2d(-1, 0);
  bare.Integrate(0.01);
  EXPECT_EQ(q->position, Vector2d(0, 0)) << "damp 0 keeps no velocity";
}

TEST(PhysicsObjectTest, OrientationTakesTheShortWayRound) {
  PhysicsObject body("b");
  auto origin = body.AddParticle(0, 0, 1);
  auto dir = body.AddParticle(std::cos(3.1), std::sin(3.1), 1);
  body.SetCoordinateFrameDefines(origin, dir);
  EXPECT_DOUBLE_EQ(body.orientation(), 3.1);
  dir->position = Vector2d(std::cos(-3.1), std::sin(-3.1));
  body.UpdateTransform();
  // Going from 3.1 to -3.1 looks like a turn of -6.2, but the short way is about +0.083. The old
  // angle is therefore moved down a full turn to about -3.183, so that the plain difference gives
  // the short turn and the angular velocity keeps its sign.
  EXPECT_DOUBLE_EQ(body.oldOrientation, 3.1 - 2 * std::numbers::pi);
  const double tpf = 1.0 / 60;
  body.AfterPhysicsStep(tpf);
  EXPECT_NEAR(body.angularVelocity * tpf, 2 * std::numbers::pi - 6.2, 1e-12);
}

TEST(PhysicsObjectTest, ForcesRegisterOnceAndStateCopyKeepsLayout) {
  PhysicsObject body("b");
  auto p = body.AddParticle(0, 0, 2);
  auto force = std::make_shared<Force>(p, Vector2d(3, 4), false);
  force->magnitude(10);
  body.AddForce(force);
  // Adding the same force twice throws and leaves the list as it was, so it cannot act twice per
  // step.
  EXPECT_THROW(body.AddForce(force), std::invalid_argument);
  EXPECT_EQ(body.forces.size(), 1u);
  auto torque = std::make_shared<Torque>(p, body.AddParticle(1, 0, 1), "t");
  torque->SetMagnitude(3);
  body.AddForce(torque);
  // Moved after being added, so the copy has to carry the current state, not the starting one.
  p->position = Vector2d(5, 6);

  PhysicsObject copy(body);
  ASSERT_EQ(copy.particles.size(), 2u);
  ASSERT_EQ(copy.forces.size(), 2u);
  EXPECT_TRUE(copy.constraints.empty());
  // The first particle added is at index 1 in the copy as well, because the newest-first order is
  // kept. Forces stand in the order added.
  EXPECT_EQ(copy.particles[1]->position, Vector2d(5, 6));
  EXPECT_NE(copy.particles[1], p) << "particles are fresh";
  EXPECT_EQ(dynamic_cast<Force&>(*copy.forces[0]).magnitude(), 10);
  EXPECT_EQ(dynamic_cast<Torque&>(*copy.forces[1]).magnitude, 3);
}

TEST(PhysicsObjectTest, RestartDiscardsAccelerationButConsumesApplyOnceForces) {
  PhysicsObject body("b");
  auto p = body.AddParticle(0, 0, 1);
  auto once = std::make_shared<Force>(p, Vector2d(1, 0), true);
  once->magnitude(5);
  body.AddForce(once);
  // Restart runs the forces and then drops the acceleration they caused. An apply-once force is
  // used up by this without ever moving its particle, so one meant for the new run has to be set
  // again afterwards.
  body.Restart();
  EXPECT_EQ(p->acceleration, Vector2d(0, 0));
  EXPECT_EQ(once->magnitude(), 0);
}

TEST(PhysicsObjectTest, MultiplyStiffnessAndDampingReachOnlyTheirKinds) {
  PhysicsObject body("b");
  auto a = body.AddParticle(0, 0, 1);
  auto b = body.AddParticle(1, 0, 1);
  auto spring = std::make_shared<ConstraintSpring>(a, b, 10);
  auto damped = std::make_shared<ConstraintSpringDamped>(a, b, 10, 4);
  auto damper = std::make_shared<ConstraintDamper>(a, b, 6);
  auto stickDamper = std::make_shared<ConstraintStickDamper>(a, b, 7);
  body.AddConstraint(spring);
  body.AddConstraint(damped);
  body.AddConstraint(damper);
  body.AddConstraint(stickDamper);
  // Reaches the stiffness of the two springs only, 10 * 2 = 20.
  body.MultiplyConstraintStiffness(2);
  // A damper's stiffness counts as damping: 6 * 3 = 18. The damped spring's damping goes from 4 to
  // 12, and the stick damper keeps its 7 under both calls.
  body.MultiplyConstraintDamping(3);
  EXPECT_EQ(spring->stiffness, 20);
  EXPECT_EQ(damped->stiffness, 20);
  EXPECT_EQ(damped->damping, 12);
  EXPECT_EQ(damper->stiffness, 18);
  EXPECT_EQ(stickDamper->stiffness, 7);
}
