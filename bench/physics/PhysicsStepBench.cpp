// One 1/60 s update of a sled-sized world: four bodies, about 30 particles and 60 constraints.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "physics/Constraints.h"
#include "physics/PhysicsSystem.h"
#include "physics/Suspensions.h"
#include "physics/Wheel.h"

using namespace VerletPhysics;

namespace {

struct SledWorld {
  PhysicsSystem world;
  int particles = 0;
  int constraints = 0;

  SledWorld() {
    world.gravity(Vector2d(0, -35));
    auto frame = std::make_shared<PhysicsObject>("frame");
    auto rider = std::make_shared<PhysicsObject>("rider");
    auto ski = std::make_shared<PhysicsObject>("ski");
    auto band = std::make_shared<PhysicsObject>("band");

    // Frame: a ring of ten particles braced across, with the front suspension.
    std::vector<ParticlePtr> f;
    for (int i = 0; i < 10; ++i) f.push_back(frame->AddParticle(2.0 * std::cos(i * 0.6), 1.0 + 0.8 * std::sin(i * 0.6), 0.3));
    for (int i = 0; i < 10; ++i) frame->AddConstraint(std::make_shared<ConstraintStick>(f[i], f[(i + 1) % 10]));
    for (int i = 0; i < 5; ++i) frame->AddConstraint(std::make_shared<ConstraintStick>(f[i], f[i + 5]));
    frame->AddConstraint(std::make_shared<ConstraintAngularSuspension>(f[0], f[1], f[2]));
    frame->AddConstraint(std::make_shared<ConstraintDirectionalSuspension>(f[3], f[4], f[5], f[6]));
    frame->AddConstraint(std::make_shared<ConstraintDirectionalSuspensionTwoWay>(f[7], f[8], f[9]));

    // Rider: a chain of limbs with muscles and fold limits.
    std::vector<ParticlePtr> r;
    for (int i = 0; i < 10; ++i) r.push_back(rider->AddParticle(0.3 * i - 1.0, 2.5 + 0.4 * std::sin(i * 1.3), 0.2));
    for (int i = 0; i + 1 < 10; ++i) rider->AddConstraint(std::make_shared<ConstraintStick>(r[i], r[i + 1]));
    for (int i = 0; i + 2 < 10; i += 2) rider->AddConstraint(std::make_shared<ConstraintSpringDamped>(r[i], r[i + 2], 36, 2));
    for (int i = 0; i + 2 < 10; i += 3) {
      auto fold = std::make_shared<Constraint180>(r[i], r[i + 1], r[i + 2]);
      fold->isActive(true);
      rider->AddConstraint(fold);
    }
    rider->AddConstraint(std::make_shared<ConstraintSpringDamped>(r[0], f[2], 100, 5));
    rider->AddConstraint(std::make_shared<ConstraintSpringDamped>(r[9], f[7], 100, 5));
    rider->AddConstraint(std::make_shared<ConstraintDamper>(r[4], f[0], 3));

    // Ski: four nodes and a support, all rigid.
    std::vector<ParticlePtr> s;
    for (int i = 0; i < 4; ++i) s.push_back(ski->AddParticle(2.0 + 0.4 * i, 0.1 + (i == 3 ? 0.15 : 0.0), 0.05));
    auto support = ski->AddParticle(2.5, 0.5, 0.05);
    for (int i = 0; i + 1 < 4; ++i) ski->AddConstraint(std::make_shared<ConstraintStick>(s[i], s[i + 1]));
    for (int i = 0; i < 4; ++i) ski->AddConstraint(std::make_shared<ConstraintStick>(support, s[i]));
    ski->AddConstraint(std::make_shared<ConstraintSpringDamped>(support, f[0], 200, 10));

    // Band: four wheel centres, a support and a pivot.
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

    for (const auto& body : {frame, rider, ski, band}) {
      world.AddPhysicsObject(body);
      particles += static_cast<int>(body->particles.size());
      constraints += static_cast<int>(body->constraints.size());
    }
  }
};

void BM_SledWorldUpdate(benchmark::State& state) {
  SledWorld sled;
  for (auto _ : state) {
    sled.world.UpdatePhysics(1.0 / 60);
    benchmark::DoNotOptimize(sled.world.centerOfMass());
  }
  state.counters["particles"] = sled.particles;
  state.counters["constraints"] = sled.constraints;
  state.counters["bodies"] = static_cast<double>(sled.world.physicsObjects().size());
}
BENCHMARK(BM_SledWorldUpdate);

}  // namespace
