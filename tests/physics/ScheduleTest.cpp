// The scheduled world pass against a plain loop that integrates each body and calls every
// constraint's virtual Satisfy in the listed order: random constraint graphs, with barrier
// kinds, switched-off constraints and structure changes mid-run, must end in the same bits.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "physics/CaterpillarBand.h"
#include "physics/Collision.h"
#include "physics/ConstraintCollisionObject.h"
#include "physics/Constraints.h"
#include "physics/ParticleSki.h"
#include "physics/PhysicsSystem.h"
#include "physics/PlainBodies.h"
#include "physics/Suspensions.h"
#include "physics/Wheel.h"

using namespace VerletPhysics;

namespace {

// A body subclass: its own integration is a barrier.
class NudgedBody : public PhysicsObject {
 public:
  using PhysicsObject::PhysicsObject;
  void Integrate(double tpf) override {
    PhysicsObject::Integrate(tpf);
    if (!particles.empty()) particles.back()->position.x += 1e-3 * tpf;
  }
};

// A stick subclass: same fields, its own Satisfy, so a barrier.
class HalfStick : public ConstraintStick {
 public:
  using ConstraintStick::ConstraintStick;
  void Satisfy(double tpf) override {
    if (!active_) return;
    const Vector2d d = particle1->position - particle0->position;
    currentLength = d.length();
    particle1->position -= d * (0.25 * (currentLength - restLength) / currentLength) * (tpf * 1020.0);
  }
};

// Reads another constraint's measured length, as the suspensions' users do.
class LengthFollower : public ConstraintBase {
 public:
  LengthFollower(std::shared_ptr<ConstraintStick> stick, ParticlePtr p) : stick_(std::move(stick)), p_(std::move(p)) {}
  void Satisfy(double) override {
    if (active_ && stick_->currentLength > 0.0) p_->position.y += 1e-3 * (stick_->currentLength - stick_->restLength);
  }

 private:
  std::shared_ptr<ConstraintStick> stick_;
  ParticlePtr p_;
};

// Switches another constraint on and off during the passes.
class Toggler : public ConstraintBase {
 public:
  explicit Toggler(ConstraintPtr target) : target_(std::move(target)) {}
  void Satisfy(double) override {
    if (++calls_ % 7 == 0) target_->isActive(!target_->isActive());
  }

 private:
  ConstraintPtr target_;
  int calls_ = 0;
};

// A body subclass that integrates as PhysicsObject does; registered as such part-way through.
class LateRegisteredBody : public PhysicsObject {
 public:
  using PhysicsObject::PhysicsObject;
};
// Registered from the start.
class RegisteredBody : public PhysicsObject {
 public:
  using PhysicsObject::PhysicsObject;
};

// One of the two-particle classes beside the common ones, each with its own Satisfy.
ConstraintPtr OtherTwoParticle(int kind, const ParticlePtr& a, const ParticlePtr& b, double k, double damping) {
  switch (kind) {
    case 0:
      return std::make_shared<ConstraintDummyStick>(a, b);
    case 1:
      return std::make_shared<ConstraintPushingStick>(a, b);
    case 2:
      return std::make_shared<ConstraintPullingStick>(a, b);
    case 3: {
      auto h = std::make_shared<ConstraintHoleshotDevice>(a, b);
      h->releasable = true;
      return h;
    }
    case 4:
      return std::make_shared<ConstraintPushingSpring>(a, b, k);
    case 5:
      return std::make_shared<ConstraintPullingSpring>(a, b, k);
    case 6:
      return std::make_shared<ConstraintPushingSpringDamped>(a, b, k, damping);
    case 7:
      return std::make_shared<ConstraintPullingSpringDamped>(a, b, k, damping);
    default:
      return std::make_shared<ConstraintAssymetricDamper>(a, b, damping * 0.1, damping * 0.2);
  }
}

struct RandomWorld {
  PhysicsSystem world;
  std::vector<PhysicsObjectPtr> bodies;
  std::vector<ParticlePtr> all;
  std::vector<std::shared_ptr<ConstraintStick>> sticks;
  std::vector<std::shared_ptr<Wheel>> wheels;
  std::mt19937 rng;

  std::vector<std::shared_ptr<ConstraintCollisionObject>> collisions;
  int callbackCalls = 0;

  explicit RandomWorld(unsigned seed, bool withGround = false) : rng(seed) {
    RegisterPlainBody<RegisteredBody>();
    world.gravity(Vector2d(0, -20));
    const int bodyCount = Int(1, 4);
    for (int b = 0; b < bodyCount; ++b) {
      PhysicsObjectPtr body;
      switch (Int(0, 5)) {
        case 0:
          body = std::make_shared<NudgedBody>("n");
          break;
        case 1:
          body = std::make_shared<RegisteredBody>("r");
          break;
        case 2:
          body = std::make_shared<LateRegisteredBody>("l");
          break;
        default:
          body = std::make_shared<PhysicsObject>("b");
          break;
      }
      bodies.push_back(body);
      const int n = Int(2, 9);
      for (int i = 0; i < n; ++i) all.push_back(body->AddParticle(Real(-3, 3), Real(0, 4), Real(0.1, 2)));
    }
    // A particle that sits in two bodies' lists is integrated twice a pass.
    if (bodies.size() > 1 && Int(0, 1) == 0) bodies[1]->AddParticle(bodies[0]->particles[0]);
    for (const PhysicsObjectPtr& body : bodies) {
      const int n = Int(3, 25);
      for (int i = 0; i < n; ++i) AddRandomConstraint(*body);
      world.AddPhysicsObject(body);
      // Wheels whose centre is another body's particle, between the bodies, turning and braking.
      if (Int(0, 2) == 0) {
        auto wheel = std::make_shared<Wheel>("w");
        wheel->Init(Vector2d(Real(-3, 3), Real(0, 4)), Real(0.1, 2), Real(0.2, 1), 1.0, 0.995, 0.9998);
        body->AddParticle(wheel->center);
        all.push_back(wheel->center);
        wheel->SetTorque(Real(-50, 50));
        if (Int(0, 1) == 0) wheel->SetBrake(Real(0, 20));
        wheels.push_back(wheel);
        world.AddPhysicsObject(wheel);
      }
    }
    if (withGround) AddGroundAndCollisions();
  }

  // A bumpy ground under the bodies, a ski and a band body tied into the graph, and every
  // collision class on them, one of them with a contact callback and one on a box.
  void AddGroundAndCollisions() {
    auto samples = std::make_shared<std::vector<float>>();
    for (int i = 0; i < 40; ++i) samples->push_back(static_cast<float>(Real(-1.5, 0.5)));
    auto ground = std::make_shared<CollisionHeightMap>(samples, Vector2d(0.5, 1.0));
    auto box = std::make_shared<Quad>(Vector2d(Real(-2, 0), Real(1, 2)), Vector2d(Real(0.5, 2), Real(-1, 0.5)));
    const Vector2d at(Real(2, 8), Real(0.5, 2));

    RegisterPlainBody<ParticleSki>();
    RegisterPlainBody<SimpleCaterpillarBand>();
    auto ski = std::make_shared<ParticleSki>("ski");
    ski->Build(at, {Vector2d(-0.6, 0), Vector2d(-0.2, -0.05), Vector2d(0.3, 0), Vector2d(0.6, 0.2), Vector2d(0, 0.3)},
               0.5, 1, 1);
    auto band = std::make_shared<SimpleCaterpillarBand>("band");
    band->Build(at + Vector2d(-2, 0), Vector2d(0, 0.5), Vector2d(0.2, 0.3),
                {Vector2d(0.6, 0), Vector2d(0, -0.1), Vector2d(-0.6, 0)}, 0.15, 3, 1, 1, 1);
    for (const ParticlePtr& p : ski->particles) all.push_back(p);
    for (const ParticlePtr& p : band->particles) all.push_back(p);
    world.AddPhysicsObject(ski);
    world.AddPhysicsObject(band);
    for (const WheelPtr& w : band->wheels) {
      w->SetTorque(Real(-50, 50));
      wheels.push_back(w);
      world.AddPhysicsObject(w);
    }
    for (int i = 0; i < 3; ++i) AddRandomConstraint(*ski);
    for (int i = 0; i < 3; ++i) AddRandomConstraint(*band);

    auto skiGround = std::make_shared<ConstraintCollisionParticleSki>(ski.get(), ground, 0.2, 0.5);
    auto bandGround = std::make_shared<ConstraintCollisionCaterpillarBand>(band.get(), ground, 0.01, 1.0);
    bandGround->maxFrictionCap = 0.05;
    bandGround->groundToWheelWeightRatio = 0.5;
    skiGround->waterSurfaceLevel = bandGround->waterSurfaceLevel = Real(-2, 0);
    skiGround->materialDensity = bandGround->materialDensity = 0.5;
    skiGround->materialMaxSinkDepth = bandGround->materialMaxSinkDepth = 0.1;
    collisions.push_back(skiGround);
    collisions.push_back(bandGround);
    for (const PhysicsObjectPtr& body : bodies) {
      std::shared_ptr<ConstraintCollisionObject> c;
      switch (Int(0, 3)) {
        case 0:
          c = std::make_shared<ConstraintCollisionObject>(body.get(), ground, Real(0, 1), Real(0, 2));
          break;
        case 1:
          c = std::make_shared<ConstraintCollisionParticles>(body.get(), PickDistinct(*body, 3), ground);
          break;
        case 2: {
          auto gate = std::make_shared<ConstraintCollisionEndgate>(body.get(), box, 0.01, 0.5);
          for (const ParticlePtr& p : PickDistinct(*body, 3)) gate->AddCollisionPoint(p, Real(0.05, 0.5));
          c = gate;
          break;
        }
        default:
          c = std::make_shared<ConstraintCollisionObject>(body.get(), ground, 0.5, 1.0);
          c->collisionCallback = [this](const IntersectionResult& hit) {
            ++callbackCalls;
            // Reaches into the ski's nodes: only sound where it stands in the listed order.
            ski_->skiNodes[0]->position.y += 1e-4 * hit.t;
          };
          break;
      }
      collisions.push_back(c);
    }
    ski_ = ski;
    // Frame-like: the collisions sit in one body's list, after its constraints and before the
    // later bodies' constraints on the same particles.
    PhysicsObject& host = *bodies[static_cast<size_t>(Int(0, static_cast<int>(bodies.size()) - 1))];
    for (const auto& c : collisions) host.AddPreciseConstraint(c);
  }
  std::shared_ptr<ParticleSki> ski_;

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  // Mostly the body's own particles, sometimes another body's.
  ParticlePtr Pick(const PhysicsObject& body) {
    if (Int(0, 4) == 0 || body.particles.empty())
      return all[static_cast<size_t>(Int(0, static_cast<int>(all.size()) - 1))];
    return body.particles[static_cast<size_t>(Int(0, static_cast<int>(body.particles.size()) - 1))];
  }
  // Distinct particles: a zero-length constraint turns the world into NaNs.
  std::vector<ParticlePtr> PickDistinct(const PhysicsObject& body, size_t count) {
    std::vector<ParticlePtr> out;
    while (out.size() < count) {
      ParticlePtr p = Pick(body);
      bool dup = false;
      for (const ParticlePtr& q : out) dup = dup || q == p || q->position == p->position;
      if (!dup) out.push_back(p);
    }
    return out;
  }

  void AddRandomConstraint(PhysicsObject& body) {
    if (all.size() < 4) return;
    const auto p = PickDistinct(body, 4);
    ConstraintPtr c;
    switch (Int(0, 15)) {
      case 14:
      case 15:
        c = OtherTwoParticle(Int(0, 8), p[0], p[1], Real(5, 60), Real(0, 8));
        break;
      case 0:
      case 1:
      case 2: {
        auto s = std::make_shared<ConstraintStick>(p[0], p[1]);
        sticks.push_back(s);
        c = s;
        break;
      }
      case 3:
      case 4:
        c = std::make_shared<ConstraintSpringDamped>(p[0], p[1], Real(10, 300), Real(0, 10));
        break;
      case 5:
        c = std::make_shared<ConstraintDamper>(p[0], p[1], Real(0.5, 5));
        break;
      case 6: {
        auto f = std::make_shared<Constraint180>(p[0], p[1], p[2]);
        f->isActive(Int(0, 1) == 0);
        c = f;
        break;
      }
      case 7:
        c = std::make_shared<ConstraintAngularSuspension>(p[0], p[1], p[2]);
        break;
      case 8:
        // Along its own strut: across a random direction it folds through zero length.
        c = std::make_shared<ConstraintDirectionalSuspension>(p[0], p[1], p[0], p[1]);
        break;
      case 9:
        c = std::make_shared<ConstraintDirectionalSuspensionTwoWay>(p[0], p[1], p[2]);
        break;
      case 10:
        c = Int(0, 1) ? ConstraintPtr(std::make_shared<HalfStick>(p[0], p[1]))
                      : ConstraintPtr(std::make_shared<ConstraintSpring>(p[0], p[1], 20));
        break;
      case 11:
        c = Int(0, 1) ? ConstraintPtr(std::make_shared<ConstraintVerticalWall>(Real(-2, 2), p[0], Int(0, 1) == 0))
                      : ConstraintPtr(std::make_shared<ConstraintPosition>(p[0]->position, p[0]));
        break;
      case 12:
        if (!sticks.empty()) {
          c = std::make_shared<LengthFollower>(sticks[static_cast<size_t>(Int(0, static_cast<int>(sticks.size()) - 1))],
                                               p[0]);
        } else {
          c = std::make_shared<ConstraintStickDamper>(p[0], p[1], 0.5);
        }
        break;
      default:
        if (!body.constraints.empty()) {
          c = std::make_shared<Toggler>(
              body.constraints[static_cast<size_t>(Int(0, static_cast<int>(body.constraints.size()) - 1))]);
        } else {
          c = std::make_shared<ConstraintStick>(p[0], p[1]);
        }
        break;
    }
    if (Int(0, 5) == 0) c->isActive(false);
    body.AddPlainConstraint(c);
  }

  // The same random edits in both worlds (they were built alike, so indices agree).
  void ChangeStructure() {
    PhysicsObject& body = *bodies[static_cast<size_t>(Int(0, static_cast<int>(bodies.size()) - 1))];
    switch (Int(0, 4)) {
      case 0:
        for (int i = 0; i < 3; ++i) AddRandomConstraint(body);
        break;
      case 1:
        if (!body.constraints.empty())
          body.RemoveConstraint(
              body.constraints[static_cast<size_t>(Int(0, static_cast<int>(body.constraints.size()) - 1))]);
        break;
      case 2:
        // A constraint's particle replaced in place.
        if (!sticks.empty()) {
          auto& s = *sticks[static_cast<size_t>(Int(0, static_cast<int>(sticks.size()) - 1))];
          ParticlePtr q = all[static_cast<size_t>(Int(0, static_cast<int>(all.size()) - 1))];
          if (q != s.particle0 && q->position != s.particle0->position) {
            s.particle1 = q;
            StructureChanged();
          }
        }
        break;
      case 3: {
        all.push_back(body.AddParticle(Real(-3, 3), Real(0, 4), Real(0.1, 2)));
        auto s = std::make_shared<ConstraintStick>(all.back(), body.particles.back());
        sticks.push_back(s);
        body.AddConstraint(s);
        break;
      }
      default:
        if (!body.constraints.empty()) {
          IConstraint& c =
              *body.constraints[static_cast<size_t>(Int(0, static_cast<int>(body.constraints.size()) - 1))];
          c.isActive(!c.isActive());
        }
        break;
    }
  }

  // What a ground collision reaches changed in place: a particle or point added to its list,
  // its contact callback set or cleared, its ground swapped.
  void ChangeCollisions() {
    if (collisions.size() < 3) return;
    ConstraintCollisionObject& c = *collisions[static_cast<size_t>(Int(2, static_cast<int>(collisions.size()) - 1))];
    const ParticlePtr& q = all[static_cast<size_t>(Int(0, static_cast<int>(all.size()) - 1))];
    if (auto* list = dynamic_cast<ConstraintCollisionParticles*>(&c)) {
      list->particlesArray.push_back(q);
    } else if (auto* gate = dynamic_cast<ConstraintCollisionEndgate*>(&c)) {
      gate->AddCollisionPoint(q, Real(0.05, 0.5));
    } else if (Int(0, 1) == 0) {
      if (c.collisionCallback) {
        c.collisionCallback = nullptr;
      } else {
        c.collisionCallback = [this](const IntersectionResult& hit) {
          ++callbackCalls;
          ski_->skiNodes[1]->position.y += 1e-4 * hit.t;
        };
      }
    } else {
      const double left = Real(-1.5, 0), right = Real(-1.5, 0);
      c.collisionStructure = std::make_shared<Line>(Vector2d(-20, left), Vector2d(20, right));
    }
    // Direct writes to what a schedule is built from.
    StructureChanged();
  }

  // NaNs as one value: the sign and payload of a NaN follow the operand order the compiler
  // picks for a commutative operation, which says nothing about the order of corrections.
  std::vector<double> Bits() const {
    std::vector<double> out;
    auto add = [&](double v) { out.push_back(std::isnan(v) ? std::numeric_limits<double>::quiet_NaN() : v); };
    for (const ParticlePtr& p : all) {
      add(p->position.x);
      add(p->position.y);
      add(p->oldPosition.x);
      add(p->oldPosition.y);
    }
    for (const auto& s : sticks) add(s->currentLength);
    for (const auto& w : wheels) {
      add(w->angle);
      add(w->oldAngle);
      add(w->oldCollisionPosition.x);
      add(w->previousSinkDepth);
    }
    for (const auto& c : collisions) {
      add(c->isInContact);
      add(c->lastCollision.t);
    }
    add(callbackCalls);
    return out;
  }
};

// PhysicsSystem::UpdatePhysics with the passes spelled out in the listed order.
void ReferenceUpdate(PhysicsSystem& world) {
  const auto& bodies = world.physicsObjects();
  const double dt = world.maximumTimeStep();
  const double whole = dt * PhysicsSystem::kPassesPerUpdate;
  for (const PhysicsObjectPtr& body : bodies) {
    body->BeforePhysicsStep(whole);
    body->AddAccelerationOnAllParticles(body->gravity);
  }
  for (const PhysicsObjectPtr& body : bodies) body->ApplyForces();
  for (int pass = 0; pass < PhysicsSystem::kPassesPerUpdate; ++pass) {
    for (const PhysicsObjectPtr& body : bodies) {
      body->Integrate(dt);
      for (size_t i = body->constraints.size(); i-- > 0;) body->constraints[i]->Satisfy(dt);
    }
  }
  for (const PhysicsObjectPtr& body : bodies) {
    body->UpdateTransform();
    body->AfterPhysicsStep(whole);
    body->SetAccelerationOnAllParticles(Vector2d::zero);
  }
}

}  // namespace

TEST(PassScheduleTest, RandomGraphsGiveTheBitsOfTheListedOrder) {
  int finiteRuns = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    RandomWorld scheduled(seed), reference(seed);
    for (int update = 0; update < 60; ++update) {
      if (update % 15 == 14) {
        scheduled.ChangeStructure();
        reference.ChangeStructure();
      }
      if (update == 30) RegisterPlainBody<LateRegisteredBody>();
      if (update == 45 && scheduled.bodies.size() > 1) {
        scheduled.world.RemovePhysicsObject(scheduled.bodies.front().get());
        reference.world.RemovePhysicsObject(reference.bodies.front().get());
      }
      scheduled.world.UpdatePhysics(1.0 / 60);
      ReferenceUpdate(reference.world);
    }
    const std::vector<double> a = scheduled.Bits(), b = reference.Bits();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << "seed " << seed;
    bool finite = true;
    for (double v : a) finite = finite && std::isfinite(v);
    finiteRuns += finite;
  }
  // Worlds that blew up to NaN compare nothing useful; most must stay finite.
  EXPECT_GT(finiteRuns, 40) << finiteRuns;
}

// The ground collisions run next to the constraints and integrations that share no particle
// (or wheel) with them; a collision with a contact callback stays where it is listed, and a
// change to what a collision reaches reorders the passes.
TEST(PassScheduleTest, GroundCollisionsGiveTheBitsOfTheListedOrder) {
  int finiteRuns = 0, contactRuns = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    RandomWorld scheduled(seed, true), reference(seed, true);
    bool contact = false;
    for (int update = 0; update < 60; ++update) {
      if (update % 15 == 14) {
        scheduled.ChangeStructure();
        reference.ChangeStructure();
      }
      if (update % 10 == 6) {
        scheduled.ChangeCollisions();
        reference.ChangeCollisions();
      }
      scheduled.world.UpdatePhysics(1.0 / 60);
      ReferenceUpdate(reference.world);
      for (const auto& c : scheduled.collisions) contact = contact || c->isInContact;
    }
    const std::vector<double> a = scheduled.Bits(), b = reference.Bits();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << "seed " << seed;
    bool finite = true;
    for (double v : a) finite = finite && std::isfinite(v);
    finiteRuns += finite;
    contactRuns += contact;
  }
  EXPECT_GT(finiteRuns, 25) << finiteRuns;
  // The worlds must reach the ground for the collisions to be tried at all.
  EXPECT_GT(contactRuns, 30) << contactRuns;
}

namespace {

// A rigid triangle flying at an end-gate box from far away along x.
struct Flight {
  PhysicsSystem world;
  std::shared_ptr<PhysicsObject> body = std::make_shared<PhysicsObject>("b");
  std::shared_ptr<ConstraintCollisionEndgate> gate;

  Flight(double gateX, double speed) {
    world.gravity(Vector2d(0, -2));
    body->damp = 0.999999;
    const Vector2d at[3] = {{0, 0}, {1, 0}, {0.5, 0.8}};
    for (const Vector2d& p : at) body->AddParticle(p, 1.0)->oldPosition = p - Vector2d(speed, 0);
    for (int i = 0; i < 3; ++i)
      body->AddConstraint(std::make_shared<ConstraintStick>(body->particles[i], body->particles[(i + 1) % 3]));
    gate = std::make_shared<ConstraintCollisionEndgate>(
        body.get(), std::make_shared<Quad>(Vector2d(gateX, 3), Vector2d(gateX + 5, -3)), 0.01, 0.5);
    for (const ParticlePtr& p : body->particles) gate->AddCollisionPoint(p, 0.3);
    body->AddConstraint(gate);
    world.AddPhysicsObject(body);
  }
  std::vector<double> Bits() const {
    std::vector<double> out;
    for (const ParticlePtr& p : body->particles) {
      out.insert(out.end(), {p->position.x, p->position.y, p->oldPosition.x, p->oldPosition.y});
    }
    out.insert(out.end(), {static_cast<double>(gate->isInContact), gate->lastCollision.t, gate->timeSinceContact});
    return out;
  }
};

}  // namespace

// While the gate is out of a whole update's reach its passes test nothing; the flight still
// meets the box, and every update gives the bits of the listed order.
TEST(PassScheduleTest, FarEndGateGivesTheBitsOfTheListedOrder) {
  const double dt = 1.0 / 1020;
  Flight scheduled(300, 0.3), reference(300, 0.3);
  int outOfReach = 0;
  bool contact = false;
  for (int update = 0; update < 90; ++update) {
    outOfReach += scheduled.gate->OutOfReach(dt, PhysicsSystem::kPassesPerUpdate);
    scheduled.world.UpdatePhysics(1.0 / 60);
    ReferenceUpdate(reference.world);
    const std::vector<double> a = scheduled.Bits(), b = reference.Bits();
    ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << "update " << update;
    contact = contact || scheduled.gate->isInContact;
  }
  EXPECT_GT(outOfReach, 20);
  EXPECT_TRUE(contact) << "the flight must reach the box";
}

TEST(PassScheduleTest, EndGateBoundRejectsOnlyWhatCannotReachTheBox) {
  const double dt = 1.0 / 1020;
  struct Case {
    const char* what;
    double gateX;
    double speed;
    bool nan;
    bool active;
    bool box;
    bool outOfReach;
  };
  const Case cases[] = {
      {"far and slow", 300, 0.3, false, true, true, true},
      // 50 units and twice the spread beside the motion: 30 units away is in reach.
      {"near", 30, 0.0, false, true, true, false},
      // Four times 17 passes of 2 units a pass reach past 150 units.
      {"far but fast", 150, 2.0, false, true, true, false},
      {"a point at NaN", 300, 0.3, true, true, true, false},
      {"switched off", 300, 0.3, false, false, true, false},
      {"a ground that is not a box", 300, 0.3, false, true, false, false},
  };
  for (const Case& c : cases) {
    Flight f(c.gateX, c.speed);
    if (c.nan) f.body->particles[1]->position.y = std::numeric_limits<double>::quiet_NaN();
    f.gate->isActive(c.active);
    if (!c.box) f.gate->collisionStructure = std::make_shared<Line>(Vector2d(-1, 0), -c.gateX);
    EXPECT_EQ(f.gate->OutOfReach(dt, PhysicsSystem::kPassesPerUpdate), c.outOfReach) << c.what;
  }
}
