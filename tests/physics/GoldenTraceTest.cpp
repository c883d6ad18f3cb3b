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

#include "SledTestRigs.h"
#include "physics/CaterpillarBand.h"
#include "physics/Constraints.h"
#include "physics/Forces.h"
#include "physics/ParticleSki.h"
#include "physics/ParticleWheels.h"
#include "physics/PhysicsSystem.h"
#include "physics/Suspensions.h"
#include "physics/Wheel.h"

using namespace VerletPhysics;
using namespace physics_test;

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

// The free-standing sled-sized world of the step benchmark: frame ring with the three
// suspensions, a rider chain, a ski and a band on a floor.
struct FloorSled {
  PhysicsSystem world;
  std::shared_ptr<PhysicsObject> frame = std::make_shared<PhysicsObject>("frame");
  std::shared_ptr<PhysicsObject> rider = std::make_shared<PhysicsObject>("rider");
  std::shared_ptr<PhysicsObject> ski = std::make_shared<PhysicsObject>("ski");
  std::shared_ptr<PhysicsObject> band = std::make_shared<PhysicsObject>("band");
  std::vector<ParticlePtr> f, r;
  std::shared_ptr<ConstraintAngularSuspension> hinge;
  std::shared_ptr<Constraint180> fold;
  std::shared_ptr<Force> push;
  std::shared_ptr<Torque> twist;

  FloorSled() {
    world.gravity(Vector2d(0, -35));
    for (int i = 0; i < 10; ++i) f.push_back(frame->AddParticle(2.0 * std::cos(i * 0.6), 1.0 + 0.8 * std::sin(i * 0.6), 0.3));
    for (int i = 0; i < 10; ++i) frame->AddConstraint(std::make_shared<ConstraintStick>(f[i], f[(i + 1) % 10]));
    for (int i = 0; i < 5; ++i) frame->AddConstraint(std::make_shared<ConstraintStick>(f[i], f[i + 5]));
    hinge = std::make_shared<ConstraintAngularSuspension>(f[0], f[1], f[2]);
    frame->AddConstraint(hinge);
    frame->AddConstraint(std::make_shared<ConstraintDirectionalSuspension>(f[3], f[4], f[5], f[6]));
    frame->AddConstraint(std::make_shared<ConstraintDirectionalSuspensionTwoWay>(f[7], f[8], f[9]));

    for (int i = 0; i < 10; ++i) r.push_back(rider->AddParticle(0.3 * i - 1.0, 2.5 + 0.4 * std::sin(i * 1.3), 0.2));
    for (int i = 0; i + 1 < 10; ++i) rider->AddConstraint(std::make_shared<ConstraintStick>(r[i], r[i + 1]));
    for (int i = 0; i + 2 < 10; i += 2) rider->AddConstraint(std::make_shared<ConstraintSpringDamped>(r[i], r[i + 2], 36, 2));
    for (int i = 0; i + 2 < 10; i += 3) {
      auto limit = std::make_shared<Constraint180>(r[i], r[i + 1], r[i + 2]);
      limit->isActive(true);
      rider->AddConstraint(limit);
      if (!fold) fold = limit;
    }
    rider->AddConstraint(std::make_shared<ConstraintSpringDamped>(r[0], f[2], 100, 5));
    rider->AddConstraint(std::make_shared<ConstraintSpringDamped>(r[9], f[7], 100, 5));
    rider->AddConstraint(std::make_shared<ConstraintDamper>(r[4], f[0], 3));

    std::vector<ParticlePtr> s;
    for (int i = 0; i < 4; ++i) s.push_back(ski->AddParticle(2.0 + 0.4 * i, 0.1 + (i == 3 ? 0.15 : 0.0), 0.05));
    auto support = ski->AddParticle(2.5, 0.5, 0.05);
    for (int i = 0; i + 1 < 4; ++i) ski->AddConstraint(std::make_shared<ConstraintStick>(s[i], s[i + 1]));
    for (int i = 0; i < 4; ++i) ski->AddConstraint(std::make_shared<ConstraintStick>(support, s[i]));
    ski->AddConstraint(std::make_shared<ConstraintSpringDamped>(support, f[0], 200, 10));
    ski->SetCoordinateFrameDefines(s[1], s[2]);

    std::vector<ParticlePtr> b;
    for (int i = 0; i < 4; ++i) b.push_back(band->AddParticle(-0.5 - 0.5 * i, 0.2, 0.2));
    auto bandSupport = band->AddParticle(-1.2, 0.6, 0.1);
    auto pivot = band->AddParticle(-0.8, 0.7, 0.1);
    for (int i = 0; i < 4; ++i) band->AddConstraint(std::make_shared<ConstraintStick>(bandSupport, b[i]));
    for (int i = 1; i < 4; ++i) band->AddConstraint(std::make_shared<ConstraintStick>(b[i], b[i - 1]));
    band->AddConstraint(std::make_shared<ConstraintStick>(b[3], b[0]));
    band->AddConstraint(std::make_shared<ConstraintStick>(pivot, bandSupport));
    band->AddConstraint(std::make_shared<ConstraintSpringDamped>(pivot, f[5], 300, 10));
    band->AddConstraint(std::make_shared<ConstraintSpringDamped>(b[0], f[6], 300, 10));
    auto floor = std::make_shared<ConstraintFloor>(0.0);
    std::vector<ParticlePtr> low = s;
    low.insert(low.end(), b.begin(), b.end());
    floor->SetParticles(low);
    band->AddConstraint(floor);
    frame->SetCoordinateFrameDefines(f[0], f[5]);

    push = std::make_shared<Force>(r[5], Vector2d(1, 0.5), true);
    rider->AddForce(push);
    twist = std::make_shared<Torque>(f[3], f[8], "twist");
    frame->AddForce(twist);

    for (const auto& body : {frame, rider, ski, band}) world.AddPhysicsObject(body);
    world.SaveInitialState();
  }

  // Kicks, forces, a rotation, a skipped satisfaction, a reset, cleared velocities, a gravity
  // change and a switched-off hinge, at fixed updates.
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

struct GroundSled {
  PhysicsSystem world;
  std::shared_ptr<ParticleSki> ski = std::make_shared<ParticleSki>("ski");
  std::shared_ptr<SimpleCaterpillarBand> band = std::make_shared<SimpleCaterpillarBand>("band");
  std::shared_ptr<PhysicsObject> frame = std::make_shared<PhysicsObject>("frame");
  std::shared_ptr<RollCage> cage = std::make_shared<RollCage>("cage");
  std::shared_ptr<ConstraintCollisionParticleSki> skiContact;
  std::shared_ptr<ConstraintCollisionCaterpillarBand> bandContact;
  struct FrameParts {
    ParticlePtr footrest, front;
  } parts;
  struct CageRig {
    std::vector<Vector2d> joints{{-0.6, 1.4}, {0.0, 1.6}, {0.5, 1.3}};
  };

  GroundSled() {
    // Rolling hills, a step up at x = 40 and a flooded dip between 70 and 90.
    auto ground = Profile(400, 0.461574, [](double x) {
      double h = 1.5 * std::sin(x * 0.05) + 0.4 * std::sin(x * 0.31);
      if (x > 40) h += 0.4;
      if (x > 70 && x < 90) h -= 1.2 * std::sin((x - 70) * 3.14159265358979 / 20);
      return h;
    });
    const Vector2d at(10, ground->GetHeightAt(static_cast<int>(10 / 0.461574)) + 1.0);
    world.gravity(Vector2d(0, -35));
    const double s = 2.30787;
    ski->Init(at + Vector2d(1.2 * s, 0), SkiRig{}, 1.0, s, s);
    band->Init(at, BandRig{}, 2.0, s, s, s);
    parts.footrest = frame->AddParticle(at + Vector2d(-0.2 * s, 0.6 * s), 0.5);
    parts.front = frame->AddParticle(at + Vector2d(1.0 * s, 0.6 * s), 0.5);
    auto seat = frame->AddParticle(at + Vector2d(-1.2 * s, 0.7 * s), 0.5);
    frame->AddConstraint(std::make_shared<ConstraintStick>(parts.footrest, parts.front));
    frame->AddConstraint(std::make_shared<ConstraintStick>(seat, parts.footrest));
    frame->AddConstraint(std::make_shared<ConstraintStick>(seat, parts.front));
    auto fork = std::make_shared<ConstraintDirectionalSuspension>(parts.front, ski->center, parts.front, ski->center);
    fork->minLength = fork->restLength * 0.5;
    fork->maxLength = fork->restLength * 1.5;
    frame->AddConstraint(fork);
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(parts.front, ski->leftEdge(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(parts.front, ski->bend(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(parts.footrest, band->damperAttachmentRight(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintSpringDamped>(seat, band->damperAttachmentLeft(), 300, 10));
    frame->AddConstraint(std::make_shared<ConstraintStick>(seat, band->attachment));
    frame->AddConstraint(std::make_shared<ConstraintStick>(parts.footrest, band->attachment));
    frame->AddConstraint(std::make_shared<ConstraintCollisionObject>(frame.get(), ground, 0.75, 1));
    frame->SetCoordinateFrameDefines(seat, parts.front);
    cage->Init(at, CageRig{}, parts, s, s);
    cage->AddConstraint(std::make_shared<ConstraintCollisionParticles>(cage.get(), cage->particles, ground));

    skiContact = std::make_shared<ConstraintCollisionParticleSki>(ski.get(), ground, 0.01, 0.01);
    skiContact->SetPhysicsSettings(PhysicsSettings{});
    skiContact->materialMaxSinkDepth = 0.1;
    skiContact->materialDensity = 0.01;
    ski->AddConstraint(skiContact);
    bandContact = std::make_shared<ConstraintCollisionCaterpillarBand>(band.get(), ground, 0.01, 1);
    bandContact->SetPhysicsSettings(PhysicsSettings{});
    bandContact->materialMaxSinkDepth = 0.1;
    bandContact->materialDensity = 0.01;
    bandContact->materialRollDamp = 0.02;
    band->AddConstraint(bandContact);
    for (ConstraintCollisionObject* c : {static_cast<ConstraintCollisionObject*>(skiContact.get()),
                                         static_cast<ConstraintCollisionObject*>(bandContact.get())}) {
      c->materialFluidDrag = 0.3;
      c->materialSurfaceTension = 0.4;
    }

    world.AddPhysicsObject(ski);
    world.AddPhysicsObject(band);
    for (const WheelPtr& w : band->wheels) world.AddPhysicsObject(w);
    world.AddPhysicsObject(frame);
    world.AddPhysicsObject(cage);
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
    for (int i = 0; i < 12; ++i) p.push_back(chain->AddParticle(0.35 * i, 1.5 + 0.3 * std::sin(i * 0.9), 0.1 + 0.05 * (i % 4)));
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

    auto gate = std::make_shared<ConstraintCollisionEndgate>(chain.get(), std::make_shared<Quad>(Vector2d(0.5, 0.6), Vector2d(1.5, 0.0)), 0.5, 1);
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

    for (const PhysicsObjectPtr& body : std::vector<PhysicsObjectPtr>{chain, wheel, rollerBody, roller, driven, scrub}) {
      world.AddPhysicsObject(body);
    }
  }

  void Script(int i) {
    wheel->SetTorque(i % 120 < 60 ? -4.0 : 0.0);
    if (i % 120 >= 90) wheel->SetBrake(3.0);
    if (i % 100 < 50) driven->SetThrottleAmount(20.0);
    else if (i % 100 < 70) driven->SetBrake(800.0);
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
      {"floor sled", &RunScript<FloorSled>, 0x8f4d5dfd022b5626ull},
      {"ground sled", &RunScript<GroundSled>, 0x07b56769e912aac8ull},
      {"assortment", &RunScript<Assortment>, 0x9f2697e3df9299edull},
  };
  for (const Case& c : cases) {
    const Trace trace = c.run(600);
    EXPECT_TRUE(trace.finite()) << c.world;
    EXPECT_EQ(trace.hash(), c.hash) << c.world << ": 0x" << std::hex << trace.hash();
  }
}
