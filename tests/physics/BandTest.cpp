// The caterpillar band and its per-wheel ground and water contact.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "physics/CaterpillarBand.h"
#include "physics/PhysicsSystem.h"
#include "shared/SledRigs.h"

using namespace VerletPhysics;
using testkit::BandRig;
using testkit::Profile;

namespace {
// 1020 passes a second make 17 passes in an update of 1/60 second.
constexpr double kPass = 1.0 / 1020.0;

std::shared_ptr<SimpleCaterpillarBand> MakeBand(Vector2d at = {5, 0.15}, double scale = 1) {
  auto band = std::make_shared<SimpleCaterpillarBand>("band");
  band->Init(at, BandRig{}, 2.0, scale, scale, scale);
  return band;
}

struct BandWorld {
  PhysicsSystem world;
  std::shared_ptr<SimpleCaterpillarBand> band;
  std::shared_ptr<ConstraintCollisionCaterpillarBand> ground;

  // The contact constraint takes a plain pointer to the band, so the band must be built first, and
  // this struct keeps it alive while the world runs.
  BandWorld(CollisionStructurePtr map, Vector2d at) : band(MakeBand(at, 2.30787)) {
    world.gravity(Vector2d(0, -35));
    ground = std::make_shared<ConstraintCollisionCaterpillarBand>(band.get(), std::move(map), 0.01, 1);
    ground->SetPhysicsSettings(testkit::PhysicsSettings{});
    band->AddConstraint(ground);
    world.AddPhysicsObject(band);
    // The wheels are physics objects of their own, so adding the band alone would leave them out
    // of the world.
    for (const WheelPtr& w : band->wheels) world.AddPhysicsObject(w);
  }
  void Run(int updates) {
    for (int i = 0; i < updates; ++i) world.UpdatePhysics(1.0 / 60);
  }
};
}  // namespace

TEST(BandTest, BuildsWheelsSticksAndFrame) {
  auto band = MakeBand();
  ASSERT_EQ(band->wheels.size(), 4u);
  EXPECT_EQ(band->particles.size(), 6u);
  EXPECT_EQ(band->constraints.size(), 4u + 3u + 1u);
  EXPECT_DOUBLE_EQ(band->support->weight, 0.2);
  // Of the weight of 2.0, the support takes 0.2 and another 0.2 is set aside. The remaining 1.6 is
  // split over four wheels, 0.4 each.
  EXPECT_DOUBLE_EQ(band->wheels[0]->weight(), (2.0 - 0.2 - 0.2) / 4);
  EXPECT_EQ(band->wheels[2]->name, "caterpillarWheel_2");
  EXPECT_EQ(band->wheels[0]->angDamp, 0.995);
  EXPECT_TRUE(band->wheels.back()->verboseLog);
  EXPECT_FALSE(band->wheels.front()->verboseLog);
  // Wheels are stored front to rear: the last one supplies the band's centre particle and the
  // first one its front particle.
  EXPECT_EQ(band->centerParticle(), band->wheels.back()->center);
  EXPECT_EQ(band->frontWheel(), band->wheels.front()->center);
  EXPECT_EQ(band->particles[0], band->wheels.back()->center);
  EXPECT_NEAR(band->orientation(), 0, 1e-15) << "from the rear wheel to the front wheel";
}

TEST(BandTest, BandSpeedBoundsAndBroken) {
  auto band = MakeBand();
  struct Case {
    double spin, speed;
  };
  // Spins below 0.1 in size count as standing, and 0.1 itself already moves. The speed is the spin
  // times the radius of 0.15 with the sign turned: a spin of -0.5 gives 0.075 forward, and 0.1
  // gives -0.015.
  for (const Case& c : {Case{0.09, 0}, Case{0.1, -0.1 * 0.15}, Case{-0.5, 0.5 * 0.15}, Case{-0.0999, 0}}) {
    band->wheels[0]->angularVelocity = c.spin;
    EXPECT_DOUBLE_EQ(band->bandSpeed(), c.speed) << c.spin;
  }
  // The band's angular velocity comes from the rear wheel, whereas the speed above follows the
  // front one.
  band->wheels.back()->angularVelocity = 3;
  EXPECT_EQ(band->angularVelocity(), 3);

  // With a radius of 0.5 the wheels reach from 5.5 - 0.5 = 5 to 8.5 + 0.5 = 9, hence the centre 7
  // and the half width 2. Vertically they span 0 to 1.
  const double xs[] = {8.5, 7, 6.5, 5.5};
  for (int i = 0; i < 4; ++i) {
    band->wheels[i]->radius = 0.5;
    band->wheels[i]->center->position = Vector2d(xs[i], 0.5);
  }
  const Bounds b = band->bounds();
  EXPECT_FLOAT_EQ(b.center[0], 7);
  EXPECT_FLOAT_EQ(b.center[1], 0.5);
  EXPECT_FLOAT_EQ(b.extents[0], 2);
  EXPECT_FLOAT_EQ(b.extents[1], 0.5);

  band->support->position = Vector2d(7, 1.5);
  EXPECT_FALSE(band->isBroken());
  band->support->position = Vector2d(7, -0.5);
  EXPECT_TRUE(band->isBroken()) << "support below the first two wheels";
  band->support->position = Vector2d(7, 1.5);
  // The rear wheel moves from 5.5 to 6.8, past its neighbour at 6.5. The support is back above the
  // wheels, so the order of the wheels alone makes the band broken.
  band->wheels[3]->center->position = Vector2d(6.8, 0.5);
  EXPECT_TRUE(band->isBroken()) << "the rear wheel passed its neighbour";
}

TEST(BandTest, RestingOnFlatGroundAllWheelsTurnTogether) {
  // The centres lie at 0.14 with a radius of 0.15, so each wheel starts 0.01 deep in the ground.
  auto band = MakeBand(Vector2d(5, 0.14));
  ConstraintCollisionCaterpillarBand contact(band.get(), Profile(20, 0.5, [](double) { return 0.0; }), 0.01, 1);
  // Each wheel starts with a different turn, one of them backwards, so equal turns afterwards can
  // only come from the contact coupling them.
  const double steps[] = {0.01, -0.02, 0.03, 0.005};
  for (int i = 0; i < 4; ++i) {
    band->wheels[i]->angle = 1;
    band->wheels[i]->oldAngle = 1 - steps[i];
  }
  ASSERT_NE(contact.CheckCollisionsAndRespond(kPass), nullptr);
  EXPECT_EQ(contact.wheelsInContact(), 4);
  EXPECT_TRUE(contact.isInContact);
  const double shared = band->wheels[0]->angle - band->wheels[0]->oldAngle;
  for (const WheelPtr& w : band->wheels) EXPECT_DOUBLE_EQ(w->angle - w->oldAngle, shared);
  EXPECT_NEAR(contact.lastCollision.normal.y, 1, 1e-12);

  auto raised = MakeBand(Vector2d(5, 3));
  ConstraintCollisionCaterpillarBand none(raised.get(), Profile(20, 0.5, [](double) { return 0.0; }), 0.01, 1);
  // A depth left from an earlier contact. The check must reset it even when it finds nothing and
  // returns null.
  raised->wheels[1]->previousSinkDepth = 0.3;
  EXPECT_EQ(none.CheckCollisionsAndRespond(kPass), nullptr);
  EXPECT_EQ(raised->wheels[1]->previousSinkDepth, 0) << "cleared without contact";
}

TEST(BandTest, StillWheelProbesStraightDown) {
  // The chain ends at x = 3; a wheel at 2.9 is over it, its leading edge when moving right is not.
  auto map = Profile(3, 1, [](double) { return 0.0; });
  auto band = MakeBand(Vector2d(5, 0.1));
  ConstraintCollisionCaterpillarBand contact(band.get(), map, 0.01, 1);
  Wheel& w = *band->wheels[0];
  // Equal old and new positions make the wheel stand still, so it has no direction of travel to
  // pick a leading edge from, and the probe goes down from its centre.
  w.center->position = w.center->oldPosition = Vector2d(2.9, 0.1);
  EXPECT_NE(contact.CheckWheelCollisionsAndRespond(kPass, w, Vector2d(1, 0)), nullptr);
  // The first call may have pushed the wheel, so both positions are set again. It now moves right
  // by 0.01, and its leading edge at about 2.9 + 0.15 = 3.05 is past the end of the chain.
  w.center->position = Vector2d(2.9, 0.1);
  w.center->oldPosition = Vector2d(2.89, 0.1);
  EXPECT_EQ(contact.CheckWheelCollisionsAndRespond(kPass, w, Vector2d(1, 0)), nullptr);
}

TEST(BandTest, WheelBeforeAConvexEdgeRestsOnTheTopNotInsideTheFaceBeyond) {
  // A lip at x = 10: flat at 2, then a face down to -3 half a unit on. The wheel rests on the
  // top just before the edge, moving right, so its leading edge probes the face; the centre
  // lies behind the face's line, whose nearest point is off the face.
  auto map = Profile(20, 0.5, [](double x) { return x <= 10 ? 2.0 : -3.0; });
  auto band = MakeBand(Vector2d(5, 3));
  ConstraintCollisionCaterpillarBand contact(band.get(), map, 0.01, 1);
  Wheel& w = *band->wheels[0];
  // The wheel is sunk by just 0.001, so a correct answer moves it very little, while a push out
  // through the face would move it much further than the 0.02 allowed below.
  const Vector2d at(9.9, 2.0 + w.radius - 0.001);
  w.center->position = at;
  w.center->oldPosition = at - Vector2d(0.01, 0);
  w.oldCollisionPosition = w.center->oldPosition;
  ASSERT_NE(contact.CheckWheelCollisionsAndRespond(kPass, w, Vector2d(1, 0)), nullptr);
  EXPECT_NEAR(contact.lastWheelIntersection.normal.y, 1, 1e-12) << "the top answers";
  EXPECT_LT((w.center->position - at).length(), 0.02) << "no push out through the face";
}

TEST(BandTest, WheelInsideTheGroundGoesNoDeeperAndIsNotThrownOut) {
  // Flat ground at 0 and a wheel centre half a unit under it, as on a sled on its back whose
  // frame sank in. Pushed out by its whole depth in one pass it tore the band off the frame.
  struct Case {
    const char* name;
    double vy, wantY;
  };
  // The correction depends on the direction of the step. Sinking from -0.5 to -0.51 is taken back
  // to -0.5, rising to -0.49 is kept, and a still wheel stays where it is.
  const Case cases[] = {{"sinking", -0.01, -0.5}, {"rising", 0.01, -0.49}, {"still", 0.0, -0.5}};
  for (const Case& c : cases) {
    auto map = Profile(20, 0.5, [](double) { return 0.0; });
    auto band = MakeBand(Vector2d(5, 3));
    ConstraintCollisionCaterpillarBand contact(band.get(), map, 0.01, 1);
    Wheel& w = *band->wheels[0];
    // Both earlier positions are set to the same point, so the step between them and the new
    // position is vy alone.
    w.center->oldPosition = w.oldCollisionPosition = Vector2d(5, -0.5);
    w.center->position = Vector2d(5, -0.5 + c.vy);
    ASSERT_NE(contact.CheckWheelCollisionsAndRespond(kPass, w, Vector2d(1, 0)), nullptr) << c.name;
    EXPECT_NEAR(w.center->position.y, c.wantY, 1e-12) << c.name;
    EXPECT_LT(std::abs(w.center->position.x - 5), 0.02) << c.name;
  }
}

TEST(BandTest, SharedRollingTermFollowsTheWeightRatio) {
  struct Case {
    double ratio, vt, rim, cap, wantShared;
  };
  const double r = 0.15;
  // The shared term is half the ground travel times the ratio plus half the rim travel times the
  // rest. At ratio 0.5 that is 0.5 * 0.01 + 0.5 * 0.002 = 0.006. The cap limits its size in both
  // directions, so 0.01 becomes 0.003 and -0.01 becomes -0.003.
  const Case cases[] = {
      {1, 0.02, 0.004, 8, 0.01},                                         // ground speed only
      {0, 0.02, 0.004, 8, 0.002},                                        // rim speed only
      {0.5, 0.02, 0.004, 8, 0.006},     {1, 0.02, 0.004, 0.003, 0.003},  // never beyond the cap
      {1, -0.02, 0.004, 0.003, -0.003},
  };
  for (const Case& c : cases) {
    auto band = MakeBand();
    // No ground is given: RespondHard is called directly with a hit made by hand, so the numbers
    // do not depend on a ground query.
    ConstraintCollisionCaterpillarBand contact(band.get(), nullptr, 0.01, 1);
    contact.groundToWheelWeightRatio = c.ratio;
    contact.maxFrictionCap = c.cap;
    Wheel& w = *band->wheels[0];
    w.angle = 0.5;
    w.oldAngle = 0.5 - c.rim / r;
    w.center->position = Vector2d(5, 0.1);
    // The ground travel is measured from the position at the last collision, so that is what
    // carries vt here.
    w.oldCollisionPosition = w.center->position - Vector2d(c.vt, 0);
    IntersectionResult hit;
    hit.normal = Vector2d(0, 1);
    // The hit's t is the distance from the centre to the surface as a fraction of the radius: 0.1
    // of 0.15 here, which leaves the wheel 0.05 deep.
    hit.t = 0.1 / r;
    hit.intersectionPoint = Vector2d(5, 0);
    contact.RespondHard(w, hit, kPass, Vector2d(-1, 0));
    // materialRollDamp is 0: the wheel keeps its rim travel minus the shared term.
    EXPECT_NEAR((w.angle - w.oldAngle) * r, c.rim - c.wantShared, 1e-15) << c.ratio << " " << c.vt << " cap " << c.cap;
  }
}

TEST(BandTest, ShallowContactUsesTheLeavingBranch) {
  struct Case {
    double depth;
    double wantC;
  };
  // Moving into the ground at vn = -0.01, hard ground (every depth counts as excess), density 0.5, area 1.
  for (const Case& c : {Case{0.03, 0.03 + 0.01 * 0.5}, Case{0.04, 0.04 + 0.005}, Case{0.06, 0.06 + 0.01}}) {
    auto band = MakeBand();
    ConstraintCollisionCaterpillarBand contact(band.get(), nullptr, 0.01, 0);
    contact.materialDensity = 0.5;
    contact.area = 1;
    Wheel& w = *band->wheels[0];
    const double r = w.radius;
    w.center->position = Vector2d(5, r - c.depth);
    // The previous position is 0.01 higher, which gives the inward speed of -0.01 with no motion
    // along the ground.
    w.oldCollisionPosition = w.center->position + Vector2d(0, 0.01);
    IntersectionResult hit;
    hit.normal = Vector2d(0, 1);
    hit.t = (r - c.depth) / r;
    hit.intersectionPoint = Vector2d(5, 0);
    contact.RespondHard(w, hit, kPass, Vector2d(-1, 0));
    EXPECT_NEAR(w.center->position.y - w.oldCollisionPosition.y, -0.01 + c.wantC, 1e-15) << c.depth;
  }
}

TEST(BandTest, SlopeIntoWaterGetsBothResponsesAlongTheSlopeNormal) {
  auto slope = Profile(20, 0.5, [](double x) { return 5 - 0.5 * x; });
  // The slope runs along (1, -0.5), and (0.5, 1) is at right angles to it and points up.
  const Vector2d n = Vector2d(0.5, 1).normalized();
  // Builds a new band and contact for each run from the same start, so the dry and the wet result
  // differ by the water alone.
  auto run = [&](bool water, Vector2d& after, const IntersectionResult*& reported) {
    auto band = MakeBand();
    ConstraintCollisionCaterpillarBand contact(band.get(), slope, 0.01, 0);
    contact.materialSurfaceTension = 3;
    contact.surfaceTensionFactor = 1;
    // The surface lies at 3 and the wheel at 1.65, so the wheel is well under water while it also
    // touches the slope.
    if (water) contact.waterSurfaceLevel = 3;
    Wheel& w = *band->wheels[0];
    w.center->position = Vector2d(6.5, 1.65);  // ground at 1.75 here: the wheel is in it
    w.center->oldPosition = Vector2d(6.45, 1.7);
    w.oldCollisionPosition = w.center->oldPosition;
    reported = contact.CheckWheelCollisionsAndRespond(kPass, w, Vector2d(1, 0));
    after = w.center->position;
    EXPECT_NEAR(contact.result.normal.x, n.x, 1e-12);
    return contact.lastWheelIntersection.t;
  };
  Vector2d dry, wet;
  const IntersectionResult* r = nullptr;
  run(false, dry, r);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(run(true, wet, r), 1.0) << "the water record is reported";
  // The water lifts along the ground normal of the slope, not straight up.
  const Vector2d lift = wet - dry;
  // A direction can be taken only from a lift that is not zero, so its length is checked before it
  // is normalized.
  ASSERT_GT(lift.length(), 1e-9);
  EXPECT_NEAR(lift.normalized().x, n.x, 1e-9);
  EXPECT_NEAR(lift.normalized().y, n.y, 1e-9);
}

TEST(BandTest, DroppedOnFlatGroundSettlesAndDrivesForward) {
  BandWorld b(Profile(60, 0.461574, [](double) { return 0.0; }), Vector2d(10, 1));
  // Two simulated seconds to fall from a height of 1 and come to rest.
  b.Run(120);
  for (const WheelPtr& w : b.band->wheels) EXPECT_NEAR(w->center->position.y, w->radius, 0.05);
  EXPECT_FALSE(b.band->isBroken());
  EXPECT_EQ(b.ground->wheelsInContact(), 4);
  // Taken after settling, so the distance checked below comes from the driving and not from the
  // drop.
  const double x0 = b.band->position().x;
  for (int i = 0; i < 60; ++i) {
    b.band->SetThrottleAmount(-40);  // clockwise torque rolls the band to +x
    b.Run(1);
  }
  EXPECT_GT(b.band->position().x - x0, 0.2);
  EXPECT_FALSE(b.band->isBroken());
}

TEST(BandTest, AWheelStalledUnderThrottleTakesItsDriveWithoutFriction) {
  // One wheel on flat hard ground moving along it at `slide` a pass with no motion into the
  // ground, so the correction is the depth and the friction (0.005) equals it. With the weight
  // ratio at 0 the drive is half the rim's travel: a rim of -0.004 drives 0.002 forward.
  struct Case {
    const char* name;
    bool throttle;
    int passesBefore;
    double slide, wantSlide;
    int wantPasses;
  };
  // Ordinary contact gives slide + 0.002 drive - 0.005 friction: 0.02 becomes 0.017 and 0 becomes
  // -0.003. From 500 standing passes on, friction is dropped while the wheel is slow: 0.003
  // becomes 0.005, and a backward slide is first set to 0, leaving 0.002. The pass that raises 499
  // to 500 already counts as stalled.
  const Case cases[] = {
      {"rolling: friction takes from slide and drive", true, 0, 0.02, 0.017, 0},
      {"standing, not yet stalled: friction reverses", true, 0, 0, -0.003, 1},
      {"stalls on the pass that fills the count", true, 499, 0, 0.002, 500},
      {"stalled, rolling back: slide stopped, drive on top", true, 500, -0.002, 0.002, 500},
      {"stalled, creeping forward keeps its slide", true, 500, 0.003, 0.005, 500},
      {"stalled, rolling again: friction as before", true, 500, 0.02, 0.017, 0},
      {"a creep neither counts nor clears", true, 10, 0.005, 0.002, 10},
      {"throttle let go clears the stall", false, 500, 0, -0.003, 0},
  };
  for (const Case& c : cases) {
    auto band = MakeBand();
    ConstraintCollisionCaterpillarBand contact(band.get(), nullptr, 0.01, 1);
    contact.groundToWheelWeightRatio = 0;
    contact.maxFrictionCap = 8;
    Wheel& w = *band->wheels[0];
    const double r = w.radius, depth = 0.005;
    // Negative torque drives towards +x, and RespondHard reads it to know whether the throttle is
    // on. Without it the count of standing passes goes back to 0.
    w.SetTorque(c.throttle ? -1 : 0);
    w.standingPasses = c.passesBefore;
    w.angle = 0.5;
    // The old angle is larger by 0.004 / r, which makes the rim travel -0.004, the turn of a wheel
    // rolling forward.
    w.oldAngle = 0.5 + 0.004 / r;
    w.center->position = Vector2d(5, r - depth);
    w.oldCollisionPosition = w.center->position - Vector2d(c.slide, 0);
    IntersectionResult hit;
    hit.normal = Vector2d(0, 1);
    hit.t = (r - depth) / r;
    hit.intersectionPoint = Vector2d(5, 0);
    contact.RespondHard(w, hit, kPass, Vector2d(1, 0));
    EXPECT_NEAR(w.center->position.x - w.oldCollisionPosition.x, c.wantSlide, 1e-12) << c.name;
    EXPECT_EQ(w.standingPasses, c.wantPasses) << c.name;
  }
}
