// The ski body and its ground and water contact.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "physics/ParticleSki.h"
#include "physics/PhysicsSystem.h"
#include "shared/SledRigs.h"

using namespace VerletPhysics;
using testkit::Profile;
using testkit::SkiRig;

namespace {
constexpr double kPass = 1.0 / 1020.0;
using Node = ParticleSki::SkiParticle;

struct SkiWorld {
  PhysicsSystem world;
  std::shared_ptr<ParticleSki> ski = std::make_shared<ParticleSki>("ski");
  std::shared_ptr<ConstraintCollisionParticleSki> ground;

  SkiWorld(CollisionStructurePtr map, Vector2d at) {
    world.gravity(Vector2d(0, -35));
    ski->Init(at, SkiRig{}, 1.0, 2.30787, 2.30787);
    ground = std::make_shared<ConstraintCollisionParticleSki>(ski.get(), std::move(map), 0.01, 0.01);
    ski->AddConstraint(ground);
    world.AddPhysicsObject(ski);
  }
  void Run(int updates) {
    for (int i = 0; i < updates; ++i) world.UpdatePhysics(1.0 / 60);
  }
  double MinNodeY() const {
    double y = INFINITY;
    for (const auto& n : ski->skiNodes) y = std::min(y, n->position.y);
    return y;
  }
  double StepLength() const { return (ski->center->position - ski->center->oldPosition).length(); }
};

// A node that was at `from` at the last check and is now at `to`, below a flat ground at 0.
IntersectionResult Below(const Node& node) {
  IntersectionResult r;
  r.normal = Vector2d(0, 1);
  r.t = node.position.y;
  r.intersectionPoint = Vector2d(node.position.x, 0);
  return r;
}
}  // namespace

TEST(SkiTest, BuildsFourNodesASupportAndSevenSticks) {
  ParticleSki ski("ski");
  ski.Init(Vector2d(10, 1), SkiRig{}, 1.0, 2, 3);
  const double m = (1.0 - static_cast<double>(0.01f)) * 0.25;
  EXPECT_EQ(ski.particles.size(), 5u);
  EXPECT_EQ(ski.constraints.size(), 7u);
  for (const auto& node : ski.skiNodes) EXPECT_DOUBLE_EQ(node->weight, m);
  EXPECT_DOUBLE_EQ(ski.support()->weight, m);
  EXPECT_DOUBLE_EQ(ski.weight(), 5 * m);
  EXPECT_EQ(ski.center, ski.skiNodes[1]);
  EXPECT_EQ(ski.position(), Vector2d(10 - 0.4, 1));
  EXPECT_EQ(ski.bend(), ski.skiNodes[2]);
  EXPECT_EQ(ski.rightEdge()->position, Vector2d(11.2, 1.45));
  EXPECT_EQ(ski.particles[0], ski.support()) << "the scene mirror's reference for a plain body";
  EXPECT_NE(std::dynamic_pointer_cast<Node>(ski.skiNodes[0]), nullptr);

  ParticleSki light("light");
  light.Init(Vector2d(0, 0), SkiRig{}, 0.05, 1, 1);
  EXPECT_DOUBLE_EQ(light.skiNodes[0]->weight, 0.025) << "at least 0.1 shared by four";

  PhysicsObject copy(ski);
  ski.skiNodes[0]->oldCollisionPosition = Vector2d(7, 7);
  ski.skiNodes[0]->previousSinkDepth = 0.3;
  copy.Copy(ski);
  auto copied = std::dynamic_pointer_cast<Node>(copy.particles[4]);
  ASSERT_NE(copied, nullptr) << "a state copy keeps the ski particle class";
  EXPECT_EQ(copied->oldCollisionPosition, Vector2d(7, 7));
  EXPECT_EQ(copied->previousSinkDepth, 0.3);
}

TEST(SkiTest, BrokenAndBounds) {
  ParticleSki ski("ski");
  ski.Init(Vector2d(0, 0), SkiRig{}, 1.0, 1, 1);
  EXPECT_FALSE(ski.isBroken());
  ski.support()->position = Vector2d(0, -0.1);
  EXPECT_TRUE(ski.isBroken()) << "support below the line through node 0 and node 1";
  ski.support()->position = Vector2d(0, 0.3);
  ski.skiNodes[3]->position = Vector2d(0.1, 0.1);
  EXPECT_TRUE(ski.isBroken()) << "tip folded back behind the bend";

  const double xs[] = {10, 10.5, 11.5, 12};
  const double ys[] = {1, 2, 1.5, 1.2};
  for (int i = 0; i < 4; ++i) ski.skiNodes[i]->position = Vector2d(xs[i], ys[i]);
  const Bounds b = ski.bounds();
  EXPECT_FLOAT_EQ(b.center[0], 11);
  EXPECT_FLOAT_EQ(b.center[1], 1.5);
  EXPECT_FLOAT_EQ(b.extents[0], 1);
  EXPECT_FLOAT_EQ(b.extents[1], 0.5);
  EXPECT_EQ(b.center[2], 0);
}

TEST(SkiTest, HardResponseTable) {
  struct Case {
    const char* what;
    double maxSink, density, area, buoyancy;
    double previousSink;
    double depth;   // below the ground now
    double vn, vt;  // motion since the last check
    double wantC;   // normal correction
    double wantVt;
  };
  const double f = 0.5;  // friction 0.5, material friction 1
  const Case cases[] = {
      // Hard ground: the fill is 1 and the whole depth counts as excess.
      {"hard ground", 0, 0, 0, 0, 0, 0.02, -0.01, 0.1, 0.02 + 0.01, 0.1 - 0.03 * f},
      // Deeper than the material lets it sink: the excess plus the resistance.
      {"soft, too deep", 0.05, 0.5, 0, 0, 0.07, 0.08, -0.01, 0, 0.03 + 0.01, 0},
      // Rising out of powder: held back by vn density area, and it speeds up along the ground.
      {"leaving powder", 0.2, 0.5, 2, 0, 0.1, 0.05, 0.01, 0.1, -0.01, 0.1 + 0.01 * f},
      // Sinking into powder within its depth: the newly sunk part, capped by the motion.
      {"sinking in powder", 0.2, 0.1, 0, 0.2, 0.0, 0.01, -0.02, 0, 0.01, 0},
  };
  for (const Case& c : cases) {
    ParticleSki ski("ski");
    ski.Init(Vector2d(0, 0), SkiRig{}, 1.0, 1, 1);
    ConstraintCollisionParticleSki contact(&ski, nullptr, 0.01, f);
    contact.materialMaxSinkDepth = c.maxSink;
    contact.materialDensity = c.density;
    contact.area = c.area;
    contact.buoyancy = c.buoyancy;
    Node& node = *ski.skiNodes[1];
    node.position = Vector2d(3, -c.depth);
    node.oldCollisionPosition = node.position - Vector2d(c.vt, c.vn);
    node.previousSinkDepth = c.previousSink;
    const Vector2d from = node.oldCollisionPosition;
    contact.RespondHard(node, Below(node), kPass);
    EXPECT_NEAR(node.position.y - from.y, c.vn + c.wantC, 1e-15) << c.what;
    EXPECT_NEAR(node.position.x - from.x, c.wantVt, 1e-15) << c.what;
    EXPECT_NEAR(node.previousSinkDepth, std::max(0.0, c.depth - c.wantC), 1e-15) << c.what;
  }
}

TEST(SkiTest, FluidResponseTable) {
  struct Case {
    double tension;  // material surface tension times the ski's factor
    double drag;     // material fluid drag times the ski's factor
    double vx, vy;
    double wantVx, wantVy;
  };
  const double sink = 0.5;
  const double d1 = 0.01 * 1.0 * sink;  // vy^2 * drag * sink for vy = -0.1, drag 1
  const Case cases[] = {
      {0.5, 1, 0, -0.1, 0, -0.1 * (1 - d1) + 0.05},
      {1, 1, 0, -0.1, 0, 0.1 * d1},  // from a tension of 1 up it no longer falls
      {3, 1, 0, -0.1, 0, 0.1 * d1},
      {0, 1e9, 0.5, -0.1, 0.4, -0.08},                   // the drag never exceeds 0.2
      {0, 1, 0.5, 0.1, 0.5 * (1 - d1), 0.1 * (1 - d1)},  // rising: no lift
  };
  for (const Case& c : cases) {
    ParticleSki ski("ski");
    ski.Init(Vector2d(0, 0), SkiRig{}, 1.0, 1, 1);
    ConstraintCollisionParticleSki contact(&ski, nullptr, 0.01, 0);  // no friction: lift does not slow it
    contact.materialSurfaceTension = c.tension;
    contact.surfaceTensionFactor = 1;
    contact.materialFluidDrag = c.drag;
    contact.fluidDragFactor = 1;
    Node& node = *ski.skiNodes[0];
    node.oldCollisionPosition = Vector2d(1, 1);
    node.position = Vector2d(1 + c.vx, 1 + c.vy);
    contact.RespondFluid(node, kPass, sink);
    EXPECT_NEAR(node.position.x - 1, c.wantVx, 1e-15) << "tension " << c.tension << " drag " << c.drag;
    EXPECT_NEAR(node.position.y - 1, c.wantVy, 1e-15) << "tension " << c.tension << " drag " << c.drag;
  }
}

TEST(SkiTest, PassSkipsNodesThatDidNotMove) {
  ParticleSki ski("ski");
  ski.Init(Vector2d(5, -1), SkiRig{}, 1.0, 1, 1);  // all nodes below a flat ground
  ConstraintCollisionParticleSki contact(&ski, Profile(10, 1, [](double) { return 0.0; }), 0.01, 0.5);
  EXPECT_EQ(contact.CheckCollisionsAndRespond(kPass), nullptr) << "just reset: no node moved";
  EXPECT_FALSE(contact.HasContact());
  ski.skiNodes[2]->position.y -= 0.01;
  ASSERT_NE(contact.CheckCollisionsAndRespond(kPass), nullptr);
  EXPECT_TRUE(contact.HasContact());
  EXPECT_GT(ski.skiNodes[2]->position.y, -1.01);
  EXPECT_EQ(ski.skiNodes[1]->position.y, -1) << "unmoved nodes untouched";
}

TEST(SkiTest, DroppedOnProfiles) {
  // Flat hard ground: it lands and comes to rest on the surface.
  {
    SkiWorld s(Profile(40, 0.461574, [](double) { return 0.0; }), Vector2d(10, 1));
    s.Run(180);
    EXPECT_NEAR(s.MinNodeY(), 0, 0.02);
    EXPECT_LT(s.StepLength(), 1e-3);
    EXPECT_FALSE(s.ski->isBroken());
    EXPECT_TRUE(s.ground->isInContact || s.ground->timeSinceContact < 0.1);
  }
  // Slope falling to the right, low friction: it slides downhill.
  {
    SkiWorld s(Profile(60, 0.461574, [](double x) { return 10 - 0.3 * x; }), Vector2d(15, 7));
    const double x0 = s.ski->position().x;
    s.Run(60);
    const double x1 = s.ski->position().x;
    s.Run(60);
    const double x2 = s.ski->position().x;
    EXPECT_GT(x1 - x0, 0.1);
    EXPECT_GT(x2 - x1, x1 - x0) << "still gaining speed downhill";
    EXPECT_FALSE(s.ski->isBroken());
  }
  // Soft powder: it sinks in, but no deeper than the material lets it.
  {
    SkiWorld s(Profile(40, 0.461574, [](double) { return 0.0; }), Vector2d(10, 1));
    s.ground->materialMaxSinkDepth = 0.2;
    s.ground->materialDensity = 0.02;
    s.Run(180);
    EXPECT_LT(s.MinNodeY(), -0.02);
    EXPECT_GT(s.MinNodeY(), -0.25);
  }
  // Water over deep ground: surface tension keeps it from sinking to the bottom.
  {
    SkiWorld s(Profile(40, 0.461574, [](double) { return -5.0; }), Vector2d(10, 0.5));
    s.ground->waterSurfaceLevel = 0;
    s.ground->materialSurfaceTension = 1;
    s.ground->materialFluidDrag = 1;
    s.ground->surfaceTensionFactor = 1;
    s.Run(180);
    EXPECT_GT(s.MinNodeY(), -0.5);
    EXPECT_TRUE(s.ground->isInContact);
  }
}

TEST(SkiTest, SettingsAndRestart) {
  ParticleSki ski("ski");
  ski.Init(Vector2d(0, 0), SkiRig{}, 1.0, 1, 1);
  ConstraintCollisionParticleSki contact(&ski, nullptr, 0, 0);
  testkit::PhysicsSettings s;
  s.frontSkiArea = 3;
  s.frontSkiBuoyancy = 2;
  contact.SetPhysicsSettings(s);
  EXPECT_EQ(contact.friction, 0.01);
  EXPECT_EQ(contact.elasticity, 0.01);
  EXPECT_EQ(contact.area, 3);
  EXPECT_EQ(contact.buoyancy, 2);
  ski.skiNodes[0]->position = Vector2d(4, 4);
  ski.skiNodes[0]->previousSinkDepth = 1;
  contact.Restart();
  EXPECT_EQ(ski.skiNodes[0]->oldCollisionPosition, Vector2d(4, 4));
  EXPECT_EQ(ski.skiNodes[0]->previousSinkDepth, 0);
}
