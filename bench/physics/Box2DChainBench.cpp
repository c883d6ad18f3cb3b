// A yardstick for the sled's step: one 1/60 s step of a rigid-body chain of 16 bodies and 15
// revolute joints lying on a ground chain of 10,000 pieces (Box2DChain.h).
#include <benchmark/benchmark.h>

#include "physics/Box2DChain.h"

namespace {

void BM_Box2DChainOnGround(benchmark::State& state) {
  benchanchor::Box2DChain chain;
  for (auto _ : state) {
    chain.Step();
    benchmark::DoNotOptimize(chain.last->GetPosition());
  }
  state.counters["contacts"] = static_cast<double>(chain.world->GetContactCount());
}
BENCHMARK(BM_Box2DChainOnGround)->Unit(benchmark::kMicrosecond);

}  // namespace
