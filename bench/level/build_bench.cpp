// Loading and building the longest built-in level: CPU time of the whole build and of its
// heaviest frame.
#include <benchmark/benchmark.h>

#include <ctime>

#include "core/Application.h"
#include "core/Engine.h"
#include "level/builder/Level.h"
#include "level/environments/Environments.h"
#include "level/environments/Props.h"
#include "level/manager/LevelManager.h"
#include "shared/TempDir.h"

namespace {

// Counts processor time of all the process's threads, so work done on another thread still shows
// and time asleep doesn't. 2 s and 500,000,000 ns give 2.5.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_LoadAndBuildLongestLevel(benchmark::State& state) {
  const testkit::TempDir tmp("build-bench");
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  engine::Application::SetPersistentDataPath(tmp.string());
  engine::Application::SetTemporaryCachePath(tmp.string());
  LevelEnvironments::RegisterAll();
  LevelProps::InstallSpawner();  // as start-up does: the level's props are part of its build
  double worstFrame = 0, frames = 0, total = 0;
  for (auto _ : state) {
    // Each pass resets the engine and loads the metas anew with the clock stopped, leaving only
    // the level's own load and build in the timing.
    state.PauseTiming();
    engine::Engine::Reset();
    auto* manager = LevelManager::instance();
    engine::Handle<engine::Component> host(manager);
    bool metas = false;
    manager->LoadBundledLevelMetas(host).Then([&] { metas = true; });
    engine::Engine::StepUntil([&] { return metas; }, 30);
    state.ResumeTiming();

    const double start = CpuSeconds();
    // Held outside the callbacks because Build is given *data and finishes in a later callback,
    // after the one that received the data has returned.
    LevelDataRef data;
    Level* level = nullptr;
    bool built = false;
    LevelManager::LoadLevelData(host, "norway_fjord").Then([&](const LevelDataRef& d) {
      data = d;
      LevelManager::LoadLevel(*d, nullptr).Then([&](Level* l) {
        level = l;
        if (l) l->Build(*data, true, true).Then([&] { built = true; });
      });
    });
    int n = 0;
    // If LoadLevel gives null, built stays false, and the cap of 2,000 frames ends the wait and
    // leads to the error below.
    while (!built && n < 2000) {
      const double f0 = CpuSeconds();
      engine::Engine::StepFrame();
      worstFrame = std::max(worstFrame, CpuSeconds() - f0);
      ++n;
    }
    total += CpuSeconds() - start;
    frames += n;
    if (!built) state.SkipWithError("the level did not build");
  }
  // An average per pass, so 2.5 s over five passes shows as 500 ms; the worst frame is the single
  // heaviest of all passes.
  state.counters["cpu_ms_total"] = benchmark::Counter(total * 1000.0 / static_cast<double>(state.iterations()));
  state.counters["cpu_ms_worst_frame"] = benchmark::Counter(worstFrame * 1000.0);
  state.counters["frames"] = benchmark::Counter(frames / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LoadAndBuildLongestLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
