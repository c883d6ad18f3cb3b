// One 1/60 s update of a sled-sized world: four bodies, about 30 particles and 60 constraints.
// The world is the one whose scripted trajectory the golden-trace test pins.
#include <benchmark/benchmark.h>

#include "shared/SledRigs.h"

namespace {

void BM_SledWorldUpdate(benchmark::State& state) {
  testkit::FloorSled sled;
  for (auto _ : state) {
    sled.world.UpdatePhysics(1.0 / 60);
    benchmark::DoNotOptimize(sled.world.centerOfMass());
  }
  int particles = 0, constraints = 0;
  for (const auto& body : sled.world.physicsObjects()) {
    particles += static_cast<int>(body->particles.size());
    constraints += static_cast<int>(body->constraints.size());
  }
  state.counters["particles"] = particles;
  state.counters["constraints"] = constraints;
  state.counters["bodies"] = static_cast<double>(sled.world.physicsObjects().size());
}
BENCHMARK(BM_SledWorldUpdate);

}  // namespace
