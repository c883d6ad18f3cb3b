// Pinned trajectories. Each world is driven by a fixed script and every update's state is
// folded into one FNV-1a hash over the raw bits. A change to the order or precision of any
// floating-point operation in a step changes the hash; a deliberate change of behaviour must
// update the constant together with the reason in the commit.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "physics/CaterpillarBand.h"
#include "physics/Constraints.h"
#include "physics/Forces.h"
#include "physics/ParticleSki.h"
#include "physics/ParticleWheels.h"
#include "physics/PhysicsSystem.h"
#include "physics/Suspensions.h"
#include "physics/Wheel.h"
#include "shared/SledRigs.h"

using namespace VerletPhysics;
using testkit::PhysicsSettings;
using testkit::Profile;

namespace {

class Trace {
 public:
  void Add(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
      hash_ ^= (bits >> (8 * i)) & 0xffu;
      hash_ *= 0x100000001b3ull;
    }
    finite_ = finite_ && std::isfinite(v);
  }
  void Add(const Vector2d& v) {
    Add(v.x);
    Add(v.y);
  }
  // Every particle of every body, the bodies' transforms and velocities, wheel angles and the
  // world's centre of mass.
  void Add(const PhysicsSystem& world) {
    for (const PhysicsObjectPtr& body : world.physicsObjects()) {
      for (const ParticlePtr& p : body->particles) {
        Add(p->position);
        Add(p->oldPosition);
      }
      Add(body->translation());
      Add(body->orientation());
      Add(body->velocity);
      Add(body->angularVelocity);
      if (const auto* w = dynamic_cast<const Wheel*>(body.get())) {
        Add(w->angle);
        Add(w->oldAngle);
        Add(w->center->position);
      }
    }
    Add(world.centerOfMass());
  }
  std::uint64_t hash() const { return hash_; }
  bool finite() const { return finite_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
  bool finite_ = true;
};

// The step benchmark's world, driven: kicks, forces, a rotation, a skipped satisfaction, a
// reset, cleared velocities, a gravity change and a switched-off hinge, at fixed updates.
struct ScriptedFloorSled : testkit::FloorSled {
  void Script(int i) {
    if (i % 40 == 7) f[i % 10]->oldPosition += Vector2d(0.02, -0.015);
    if (i % 25 == 3) {
      push->direction(Vector2d(std::cos(i * 0.1), 1.0));
      push->magnitude(40.0 + i % 7);
    }
    twist->SetMagnitude(i % 90 < 30 ? 3.0 : 0.0);
    if (i == 150) world.SetRotation(Vector2d(0, 1), 0.3);
    if (i == 250) world.noContraintSatisfactionThisFrame = true;
    if (i == 300) world.ResetToInitialState(Vector2d(0.5, 0.2));
    if (i == 350) hinge->isActive(false);
    if (i == 380) hinge->isActive(true);
    if (i == 400) world.ClearVelocities();
    if (i == 420) fold->isActive(false);
    if (i == 450) world.gravity(Vector2d(3, -20));
  }
};

// Rolling hills, a step up at x = 40 and a flooded dip between 70 and 90.
std::shared_ptr<CollisionHeightMap> Hills() {
  return Profile(400, 0.461574, [](double x) {
    double h = 1.5 * std::sin(x * 0.05) + 0.4 * std::sin(x * 0.31);
    if (x > 40) h += 0.4;
    if (x > 70 && x < 90) h -= 1.2 * std::sin((x - 70) * 3.14159265358979 / 20);
    return h;
  });
}

// The scenario tests' sled on snow that gives way, with water, over the hills.
struct ScriptedGroundSled : testkit::GroundSled {
  explicit ScriptedGroundSled(const std::shared_ptr<CollisionHeightMap>& ground = Hills())
      : GroundSled(ground, Vector2d(10, ground->GetHeightAt(static_cast<int>(10 / 0.461574)) + 1.0)) {
    frame->SetCoordinateFrameDefines(seat, parts.front);
    skiContact->SetPhysicsSettings(PhysicsSettings{});
    skiContact->materialMaxSinkDepth = 0.1;
    skiContact->materialDensity = 0.01;
    bandContact->materialMaxSinkDepth = 0.1;
    bandContact->materialDensity = 0.01;
    bandContact->materialRollDamp = 0.02;
    for (ConstraintCollisionObject* c : {static_cast<ConstraintCollisionObject*>(skiContact.get()),
                                         static_cast<ConstraintCollisionObject*>(bandContact.get())}) {
      c->materialFluidDrag = 0.3;
      c->materialSurfaceTension = 0.4;
    }
  }

  // Throttle, a flood, a coast, a brake and throttle again.
  void Script(int i) {
    const double water = i >= 100 && i < 180 ? 2.2 : ConstraintCollisionObject::kNoWater;
    skiContact->waterSurfaceLevel = water;
    bandContact->waterSurfaceLevel = water;
    if (i < 300 || i >= 420) band->SetThrottleAmount(-60);
    if (i >= 360 && i < 420) band->SetBrake(i < 380 ? 0.5 : 2.0);
  }
};

// Every remaining constraint kind in one chain, a driven wheel on a floor, and particle
// wheels and a rolling wheel on a height map.
struct Assortment {
  PhysicsSystem world;
  std::shared_ptr<PhysicsObject> chain = std::make_shared<PhysicsObject>("chain");
  std::shared_ptr<Wheel> wheel = std::make_shared<Wheel>("wheel");
  std::shared_ptr<Wheel> roller = std::make_shared<Wheel>("roller");
  std::shared_ptr<PhysicsObject> rollerBody = std::make_shared<PhysicsObject>("rollerBody");
  std::shared_ptr<ParticleWheel> driven = std::make_shared<ParticleWheel>("driven");
  std::shared_ptr<ScrubParticleWheel> scrub = std::make_shared<ScrubParticleWheel>("scrub");
  std::shared_ptr<ConstraintStickDamper2> own;
  std::vector<ParticlePtr> p;

  Assortment() {
    world.gravity(Vector2d(0, -35));
    for (int i = 0; i < 12; ++i)
      p.push_back(chain->AddParticle(0.35 * i, 1.5 + 0.3 * std::sin(i * 0.9), 0.1 + 0.05 * (i % 4)));
    auto k = [&](auto c) {
      chain->AddConstraint(c);
      return c;
    };
    // Rest lengths set off the start so each one-sided kind both acts and idles; each pushing
    // kind shares its pair with a member pulling the other way.
    k(std::make_shared<ConstraintSpring>(p[0], p[1], 50));
    k(std::make_shared<ConstraintPushingSpring>(p[1], p[2], 80))->restLength *= 1.2;
    k(std::make_shared<ConstraintPullingSpring>(p[1], p[2], 40));
    k(std::make_shared<ConstraintPullingSpring>(p[2], p[3], 80))->restLength *= 0.8;
    k(std::make_shared<ConstraintPushingStick>(p[3], p[4]))->restLength *= 1.1;
    k(std::make_shared<ConstraintSpring>(p[3], p[4], 200))->restLength *= 0.8;
    k(std::make_shared<ConstraintPullingStick>(p[4], p[5]))->restLength *= 0.9;
    auto holeshot = std::make_shared<ConstraintHoleshotDevice>(p[5], p[6]);
    holeshot->releasable = true;
    k(holeshot);
    k(std::make_shared<ConstraintDummyStick>(p[6], p[7]));
    k(std::make_shared<ConstraintStick>(p[6], p[7]));
    k(std::make_shared<ConstraintPushingSpringDamped>(p[7], p[8], 60, 3))->restLength *= 1.2;
    k(std::make_shared<ConstraintSpring>(p[7], p[8], 30));
    k(std::make_shared<ConstraintPullingSpringDamped>(p[8], p[9], 60, 3))->restLength *= 0.8;
    k(std::make_shared<ConstraintAssymetricDamper>(p[9], p[10], 4, 1));
    k(std::make_shared<ConstraintStickDamper>(p[10], p[11], 5));
    own = std::make_shared<ConstraintStickDamper2>(p[0], p[11], 2);
    k(own);
    k(std::make_shared<ConstraintSpring>(p[2], p[9], 20));
    k(std::make_shared<ConstraintVerticalWall>(-0.2, p[0], false));
    k(std::make_shared<ConstraintVerticalWall>(4.2, p[11], true));
    auto pin = std::make_shared<ConstraintPosition>(p[5]->position, p[5]);
    k(pin);

    auto gate = std::make_shared<ConstraintCollisionEndgate>(
        chain.get(), std::make_shared<Quad>(Vector2d(0.5, 0.6), Vector2d(1.5, 0.0)), 0.5, 1);
    gate->AddCollisionPoint(p[2], 0.1);
    gate->AddCollisionPoint(p[3], 0.1);
    k(gate);

    wheel->Init(Vector2d(2.0, 0.6), 0.4, 1.2, 1.0, 0.995, 0.9998);
    chain->AddParticle(wheel->center);
    wheel->driveStick = std::make_shared<ConstraintStick>(p[4], wheel->center);
    k(wheel->driveStick);
    auto floor = std::make_shared<ConstraintFloor>(0.0);
    floor->SetParticles(p);
    floor->Add(wheel);
    k(floor);

    auto map = Profile(100, 0.461574, [](double x) { return 0.3 * std::sin(x * 0.4) - 0.5; });
    roller->Init(Vector2d(6, 0.6), 0.5, 0.4, 1.0, 0.995, 0.9998);
    rollerBody->AddParticle(roller->center);
    auto rollerContact = std::make_shared<ConstraintCollisionWheel>(roller.get(), map, 0.75, 1, 0.01);
    rollerContact->SetStickToGroundForce(0.5);
    rollerBody->AddConstraint(rollerContact);
    driven->Init(Vector2d(9, 0.8), true, 0.6, 0.35);
    driven->SetThrottleParticle(driven->AddParticle(Vector2d(9, 1.4), 0.1));
    auto drivenContact = std::make_shared<ConstraintCollisionParticleWheel>(driven.get(), map, 0.5, 1);
    drivenContact->SetStickToGroundForce(0.3);
    driven->AddConstraint(drivenContact);
    scrub->Init(Vector2d(12, 0.5), 0.3, 0.3);
    scrub->AddConstraint(std::make_shared<ConstraintCollisionParticleWheel>(scrub.get(), map, 0.5, 1));

    for (const PhysicsObjectPtr& body :
         std::vector<PhysicsObjectPtr>{chain, wheel, rollerBody, roller, driven, scrub}) {
      world.AddPhysicsObject(body);
    }
  }

  void Script(int i) {
    wheel->SetTorque(i % 120 < 60 ? -4.0 : 0.0);
    if (i % 120 >= 90) wheel->SetBrake(3.0);
    if (i % 100 < 50)
      driven->SetThrottleAmount(20.0);
    else if (i % 100 < 70)
      driven->SetBrake(800.0);
    if (i % 60 == 30) p[8]->oldPosition += Vector2d(-0.01, 0.02);
    // Alternate squeezes and stretches for the one-sided kinds.
    if (i % 20 == 0) {
      const double side = (i / 20) % 2 ? 0.02 : -0.02;
      for (int j : {2, 4, 8}) p[j]->oldPosition += Vector2d(side, 0.0);
    }
    if (i % 50 == 10) own->SatisfyOwn(1.0 / 1020);
    if (i == 200) roller->center->oldPosition += Vector2d(-0.05, 0.0);
    if (i == 5) {
      for (const ParticlePtr& q : scrub->particles) q->oldPosition += Vector2d(-0.002, 0.004);
    }
  }
};

template <class World>
Trace RunScript(int updates) {
  World w;
  Trace trace;
  for (int i = 0; i < updates; ++i) {
    w.Script(i);
    w.world.UpdatePhysics(1.0 / 60);
    trace.Add(w.world);
  }
  return trace;
}

}  // namespace

TEST(GoldenTraceTest, ScriptedWorldsFollowTheirPinnedTrajectories) {
  struct Case {
    const char* world;
    Trace (*run)(int);
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"floor sled", &RunScript<ScriptedFloorSled>, 0x2b25dd4e457621fcull},
      {"ground sled", &RunScript<ScriptedGroundSled>, 0xb4e518ddbc2cc96full},
      {"assortment", &RunScript<Assortment>, 0x9f2697e3df9299edull},
  };
  for (const Case& c : cases) {
    const Trace trace = c.run(600);
    EXPECT_TRUE(trace.finite()) << c.world;
    EXPECT_EQ(trace.hash(), c.hash) << c.world << ": 0x" << std::hex << trace.hash();
  }
}
