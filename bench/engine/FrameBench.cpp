// Cost of one headless frame with many live objects, each with a per-frame callback and a routine.
#include <benchmark/benchmark.h>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Routine.h"
#include "core/Time.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void Update() override { angle += engine::Time::deltaTime(); }
  void FixedUpdate() override { angle *= 0.999f; }
};

// Never returns: each pass suspends for 0.25 s, so the routine stays pending for as long as its
// object lives.
engine::Routine Waiter() {
  for (;;) co_await engine::WaitForSeconds{0.25f};
}

void BM_StepFrame(benchmark::State& state) {
  engine::Engine::Reset();
  for (int i = 0; i < state.range(0); ++i) {
    auto go = engine::GameObject::Create("o");
    go->AddComponent<Spinner>()->StartRoutine(Waiter());
  }
  // One step outside the timed loop, so work done only on the new objects' first frame is not
  // measured.
  engine::Engine::StepFrame();
  for (auto _ : state) engine::Engine::StepFrame();
  // An item is one object stepped for one frame: 50 iterations at Arg(100) count as 5000.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::Engine::Reset();
}
BENCHMARK(BM_StepFrame)->Arg(100)->Arg(1000)->Arg(10000);

void BM_CreateAndDestroy(benchmark::State& state) {
  engine::Engine::Reset();
  for (auto _ : state) {
    // Each object is destroyed before any step has run, so none lives through a whole frame.
    for (int i = 0; i < 100; ++i) engine::Destroy(engine::GameObject::Create("t"));
    engine::Engine::StepFrame();
  }
  state.SetItemsProcessed(state.iterations() * 100);
  engine::Engine::Reset();
}
BENCHMARK(BM_CreateAndDestroy);

}  // namespace
