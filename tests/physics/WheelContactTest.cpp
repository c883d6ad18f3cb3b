// Particle wheels and the two wheel-to-ground contacts.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/ParticleWheels.h"
#include "physics/PhysicsLog.h"
#include "physics/PhysicsServices.h"
#include "physics/PhysicsSystem.h"
#include "shared/ServicesScope.h"
#include "shared/SledRigs.h"

using namespace VerletPhysics;
using testkit::Profile;

namespace {
// 17 of these steps add up to 1/60, the update length the tests below give to UpdatePhysics.
constexpr double kPass = 1.0 / 1020.0;
}

// The wheel has radius 1 and its centre is at 0.8 over ground at 0, so it is 0.2 deep. The contact
// first lifts it by 0.05 to 0.85, leaving the 15 percent of the radius it tolerates. Only that
// remaining 0.15 is pushed out softly, by 0.15 * elasticity 0.75 * the pass time.
TEST(CollisionWheelTest, DeepContactIsLiftedToFifteenPercentThenPushed) {
  auto wheel = std::make_shared<Wheel>("w");
  wheel->Init(Vector2d(5, 0.8), 1, 1, 1, 0.9998, 0.9998);
  ConstraintCollisionWheel contact(wheel.get(), Profile(10, 1, [](double) { return 0.0; }), 0.75, 0, 0);
  ASSERT_NE(contact.CheckCollisionsAndRespond(kPass), nullptr);
  EXPECT_NEAR(wheel->center->position.y, 0.8 + 0.05 + 0.15 * 0.75 * kPass, 1e-15);
  EXPECT_EQ(wheel->angle, 0) << "no friction, no spin";
}

// Motion is position minus oldPosition, so the old centre at 4.99 means a slide of 0.01 per pass.
// This test fixes only the signs; the table in the next test fixes the amounts.
TEST(CollisionWheelTest, FrictionSpinsTheWheelTowardGroundSpeed) {
  auto wheel = std::make_shared<Wheel>("w");
  wheel->Init(Vector2d(5, 0.9), 1, 1, 1, 0.9998, 0.9998);
  wheel->center->oldPosition = Vector2d(4.99, 0.9);  // sliding right, not turning
  ConstraintCollisionWheel contact(wheel.get(), Profile(10, 1, [](double) { return 0.0; }), 0.75, 1, 0);
  ASSERT_NE(contact.CheckCollisionsAndRespond(kPass), nullptr);
  EXPECT_LT(wheel->angle, 0) << "rolling right turns clockwise";
  EXPECT_LT(wheel->center->position.x, 5) << "the spin is paid for by the centre's motion";
}

TEST(CollisionWheelTest, FrictionTradesSlipForSpinByTheGripOfThePush) {
  // Flat ground, a wheel of radius 1, weight 1 and inertia 1 x factor, sliding right by vx per
  // pass. Grip k = (2^(2|push|/tpf) - 1) / 3 * friction * material / 1.7 (at most 1); the angle
  // takes k of the slip and the centre gives up the same energy.
  struct Case {
    const char* name;
    double y;     // centre height = contact fraction t
    double spin;  // angle change over the last pass
    double friction, material, rollingResistance, inertiaFactor;
    double wantAngle, wantX;
    bool energyError;
  };
  // Worked through: the push is 0.1 * 0.75 * tpf, so 2|push|/tpf is 0.15, and (2^0.15 - 1) / 3 /
  // 1.7 = 0.02148. With a slip of 0.01 the angle then changes by -0.000215.
  const double kLight = 0.021484210209381387;  // k of a push of 0.1 r at elasticity 0.75
  // In the hard push the lift leaves a depth of 0.15, so the grip formula gives about 3.3 with
  // friction 100 and is capped at 1: the whole slip of 0.01 goes into the angle. In the heavy rim
  // case the spin holds 4 * 0.01^2 against the 0.01^2 the centre had, so the centre moves back by
  // 0.02 and the total energy grows, which must be logged.
  const Case cases[] = {
      {"a light push slips", 0.9, 0, 1, 1, 0, 1, -0.00021484210209381387, 4.9997851578979065, false},
      {"grip grows with friction times material", 0.9, 0, 2, 1.5, 0, 1, -0.0006445263062814416, 4.9993554736937185,
       false},
      {"a hard push grips fully", 0.5, 0, 100, 1, 0, 1, -0.01, 4.99, false},
      {"rolling at ground speed has no slip", 0.9, -0.01, 1, 1, 0, 1, 0, 5, false},
      {"rolling resistance takes a share of the ground speed", 0.9, 0, 1, 1, 0.5, 1, -kLight * 0.01,
       5 - kLight * 0.01 - kLight * 0.01 * 0.5, false},
      {"a heavy rim is reported when it gains energy", 0.5, 0, 100, 1, 0, 4, -0.01, 4.98, true},
  };
  for (const Case& c : cases) {
    // A fresh list for each case keeps an error logged by one case from counting for the next.
    // Messages below Error level are ignored.
    std::vector<std::string> errors;
    PhysicsLog::SetSink([&](PhysicsLogLevel level, std::string_view text) {
      if (level == PhysicsLogLevel::Error) errors.emplace_back(text);
    });
    auto wheel = std::make_shared<Wheel>("w");
    wheel->Init(Vector2d(5, c.y), 1, 1, c.inertiaFactor, 0.9998, 0.9998);
    wheel->center->oldPosition = Vector2d(4.99, c.y);
    wheel->angle = 0;
    // Spin is angle minus oldAngle, so with angle 0 this gives exactly c.spin for the last pass.
    // At radius 1 a spin of -0.01 matches the slide of 0.01, which is why that case has no slip.
    wheel->oldAngle = -c.spin;
    ConstraintCollisionWheel contact(wheel.get(), Profile(10, 1, [](double) { return 0.0; }), 0.75, c.friction,
                                     c.rollingResistance);
    contact.materialFrictionFactor = c.material;
    ASSERT_NE(contact.CheckCollisionsAndRespond(kPass), nullptr) << c.name;
    PhysicsLog::SetSink(nullptr);
    EXPECT_NEAR(wheel->angle, c.wantAngle, 1e-12) << c.name;
    EXPECT_NEAR(wheel->center->position.x, c.wantX, 1e-12) << c.name;
    // Centres below 0.85 are lifted there before the push, so the case at 0.5 ends at 0.85 + 0.15
    // * 0.75 * kPass, while the one at 0.9 starts its push from 0.9. Friction must not change this
    // height.
    const double t = std::max(c.y, 0.85);
    EXPECT_NEAR(wheel->center->position.y, t + (1 - t) * 0.75 * kPass, 1e-12)
        << c.name << ": the push is along the normal";
    // Comparing both ways also fails a case that logs an error when none is expected.
    EXPECT_EQ(!errors.empty(), c.energyError) << c.name;
    if (c.energyError && !errors.empty()) {
      // Searching backwards from position 0 can match only at the start, so this tests the prefix
      // and leaves the rest of the message free.
      EXPECT_EQ(errors[0].rfind("FUCKUP, ENERGY ADDED: bigger: ", 0), 0u);
    }
  }
}

// Both wheels hover just above flat ground, by 0.05 and 0.02, so a drop in height can come only
// from the pull. A force of 0.01 is too weak to count for Wheel but already moves ParticleWheel;
// 0.02 moves both, and 0 moves neither.
TEST(CollisionWheelTest, StickToGroundThresholds) {
  struct Case {
    double force;
    bool wheelPulls;
    bool particleWheelPulls;
  };
  for (const Case& c : {Case{0.01, false, true}, Case{0.02, true, true}, Case{0, false, false}}) {
    auto map = Profile(10, 1, [](double) { return 0.0; });
    auto wheel = std::make_shared<Wheel>("w");
    wheel->Init(Vector2d(5, 1.05), 1, 1, 1, 0.9998, 0.9998);
    ConstraintCollisionWheel contact(wheel.get(), map, 0.75, 1, 0);
    contact.SetStickToGroundForce(c.force);
    EXPECT_EQ(contact.IsStickToGround(), c.wheelPulls);
    EXPECT_EQ(contact.CheckCollisionsAndRespond(kPass), nullptr) << "a pull reports no contact";
    EXPECT_EQ(wheel->center->position.y < 1.05, c.wheelPulls) << c.force;

    ParticleWheel pw("pw");
    pw.Init(Vector2d(5, 1.02), false, 1, 1);
    ConstraintCollisionParticleWheel pContact(&pw, map, 0.75, 1);
    pContact.SetStickToGroundForce(c.force);
    EXPECT_EQ(pContact.CheckCollisionsAndRespond(kPass), nullptr);
    EXPECT_EQ(pw.center->position.y < 1.02, c.particleWheelPulls) << c.force;
  }
}

TEST(ParticleWheelTest, RingLayoutAndWeights) {
  struct Case {
    double weight;
    double spoke;
  };
  // The hub keeps 0.5 and the 14 spokes share the rest: weight 2 leaves 1.5. Weight 0.3 would
  // leave less than nothing, so the rim gets 0.1 instead and the wheel ends up heavier than asked.
  for (const Case& c : {Case{2, 1.5 / 14}, Case{0.3, 0.1 / 14}}) {
    ParticleWheel w("pw");
    w.Init(Vector2d(1, 2), true, c.weight, 0.5);
    EXPECT_EQ(w.center->weight, 0.5);
    ASSERT_EQ(w.stokes.size(), 14u);
    for (const ParticlePtr& s : w.stokes) EXPECT_DOUBLE_EQ(s->weight, c.spoke);
    int sticks = 0, springs = 0;
    for (const ConstraintPtr& k : w.constraints) {
      if (dynamic_cast<ConstraintStickDamper2*>(k.get())) ++sticks;
      if (dynamic_cast<ConstraintSpring*>(k.get())) ++springs;
    }
    EXPECT_EQ(sticks, 28) << "14 rim links and 14 cross-braces";
    EXPECT_EQ(springs, 14);
    EXPECT_EQ(w.forces.size(), 28u);
    EXPECT_EQ(w.throttlingForces[3]->name(), "stoke_3_throttle");
    EXPECT_NEAR(w.stokes[0]->position.x, 1.5, 1e-15);
  }
  ScrubParticleWheel scrub("s");
  scrub.Init(Vector2d(0, 0), 1, 0.3);
  EXPECT_EQ(scrub.stokes.size(), 6u);
  // Three constraints per spoke, the same ratio as the 28 sticks and 14 springs of the 14-spoke
  // wheel.
  EXPECT_EQ(scrub.constraints.size(), 18u);
  ScrubRearParticleWheel rear("r");
  rear.Init(Vector2d(0, 0), true, 1, 0.3);
  EXPECT_EQ(rear.throttlingForces[2]->name(), "Throttle_2");
  EXPECT_EQ(rear.wheelWeight, 1);
}

TEST(ParticleWheelTest, ThrottleAndBrakeInputs) {
  ParticleWheel w("pw");
  w.Init(Vector2d(0, 0), true, 2, 0.5);
  w.SetThrottleAmount(10);
  // The amount is stored only for a chain drive. Without one, the call just sets the spoke forces,
  // here 0.53 per unit of throttle, so chaindrive has to be set before the throttle.
  EXPECT_EQ(w.throttleAmount, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(w.throttlingForces[0]->magnitude), 5.2999997f);
  w.chaindrive = true;
  w.SetThrottleAmount(10);
  EXPECT_EQ(w.throttleAmount, 10);

  auto drive = std::make_shared<Particle>(Vector2d(-2, 0), 1);
  w.SetThrottleParticle(drive);
  ASSERT_EQ(w.throttleSprings.size(), 14u);
  // With the throttle at zero, the active springs and their stiffness of 0.75 come from the brake
  // alone. The second ApplyForces finds no input left and switches the springs off.
  w.SetThrottleAmount(0);
  w.SetBrake(500);
  w.ApplyForces();
  for (const auto& s : w.throttleSprings) {
    EXPECT_TRUE(s->isActive());
    EXPECT_DOUBLE_EQ(s->stiffness, 0.75);
  }
  EXPECT_EQ(w.brakeAmount, 0) << "inputs last one update";
  w.ApplyForces();
  for (const auto& s : w.throttleSprings) EXPECT_FALSE(s->isActive());
}

TEST(ParticleWheelTest, ChainDriveThrottleSetsTheDriveSpringsForOneUpdate) {
  // Hub at the origin, radius 0.5, drive particle 2 to the left. A spoke above the line from
  // the drive to the hub is pulled to half that distance, one below pushed to twice it, with
  // stiffness (cross product)^2 x throttle / 380.
  ParticleWheel w("pw");
  w.Init(Vector2d(0, 0), true, 2, 0.5);
  w.chaindrive = true;
  w.SetThrottleParticle(std::make_shared<Particle>(Vector2d(-2, 0), 1));
  w.SetThrottleAmount(10);
  EXPECT_EQ(w.throttleAmount, 10);
  EXPECT_DOUBLE_EQ(w.throttlingForces[5]->magnitude, 4.000000059604645);
  w.ApplyForces();
  struct Case {
    size_t spoke;
    double rest, stiffness;
  };
  // Spoke 3 stands at about 77 degrees, where the cross product is 0.975, so its stiffness is
  // 0.9505 * 10 / 380 = 0.02501. Spoke 10 is its mirror below the line and differs only in rest
  // length. Spokes 0 and 7 lie on the line, so their stiffness is 0 whichever rest length they
  // get.
  for (const Case& c :
       {Case{0, 4, 0}, Case{3, 1, 0.02501274826187394}, Case{7, 1, 0}, Case{10, 4, 0.02501274826187394}}) {
    const ConstraintSpring& spring = *w.throttleSprings[c.spoke];
    EXPECT_TRUE(spring.isActive()) << c.spoke;
    EXPECT_DOUBLE_EQ(spring.restLength, c.rest) << c.spoke;
    EXPECT_NEAR(spring.stiffness, c.stiffness, 1e-15) << c.spoke;
  }
  EXPECT_EQ(w.throttleAmount, 0) << "the input lasts one update";
  EXPECT_EQ(w.throttlingForces[5]->magnitude, 0);
  w.ApplyForces();
  for (const auto& spring : w.throttleSprings) EXPECT_FALSE(spring->isActive());
}

TEST(ParticleWheelTest, ChainDriveTurnsTheRimThroughTheDriveSprings) {
  // A wheel without torques, so only the springs to a fixed drive particle can turn it: held
  // throttle turns it counter-clockwise (the way the throttle torques turn), none leaves it.
  for (double throttle : {0.0, 10.0}) {
    PhysicsSystem world;
    world.gravity(Vector2d(0, 0));
    auto wheel = std::make_shared<ParticleWheel>("pw");
    wheel->Init(Vector2d(0, 0), false, 2, 0.5);
    wheel->chaindrive = true;
    // The huge weight makes the springs move the wheel and not the drive particle, which is also
    // never added to the world.
    wheel->SetThrottleParticle(std::make_shared<Particle>(Vector2d(-2, 0), 1e9));
    world.AddPhysicsObject(wheel);
    for (int i = 0; i < 10; ++i) {  // (short of half a turn: the angle below does not wrap)
      // ApplyForces clears the throttle, so holding it means setting it again before each update.
      wheel->SetThrottleAmount(throttle);
      world.UpdatePhysics(1.0 / 60);
    }
    const Vector2d spoke = wheel->stokes[0]->position - wheel->center->position;
    const double turned = std::atan2(spoke.y, spoke.x);
    if (throttle == 0) {
      EXPECT_NEAR(turned, 0, 1e-12);
    } else {
      EXPECT_GT(turned, 0.1) << "the rim turned " << turned;
    }
  }
}

TEST(ParticleWheelTest, ScrubWheelDoesNotFallAndRearWheelStaysLight) {
  PhysicsSystem world;
  world.gravity(Vector2d(0, -35));
  auto scrub = std::make_shared<ScrubParticleWheel>("s");
  scrub->Init(Vector2d(0, 5), 1, 0.3);
  world.AddPhysicsObject(scrub);
  // Free fall over these ten updates would be about 0.49 units, far outside the tolerance.
  for (int i = 0; i < 10; ++i) world.UpdatePhysics(1.0 / 60);
  EXPECT_NEAR(scrub->center->position.y, 5, 1e-12);

  ScrubRearParticleWheel rear("r");
  rear.Init(Vector2d(0, 0), true, 1, 0.3);
  rear.SetHeavyWeight(true);
  EXPECT_EQ(rear.wheelWeight, 0.1) << "the developer switch keeps it light";
  EXPECT_DOUBLE_EQ(rear.stokes[0]->weight, 0.1 / 14);
  {
    // With slowerScrubs answering false, the same call gives the full weight of 1. The weight is
    // stored on the wheel, so it can still be read after the scope ends.
    ServicesScope<PhysicsServices> services([](PhysicsServices& s) { s.slowerScrubs = [] { return false; }; });
    rear.SetHeavyWeight(true);
  }
  EXPECT_EQ(rear.wheelWeight, 1);
  EXPECT_EQ(rear.center->weight, 0.5);
}
