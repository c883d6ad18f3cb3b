// Computer riders racing "norway_fjord" through the developer race harness (the participant
// step, the riders' decisions and the landing predictor; nothing drawn).
// BM_EightRidersFixedStep: one fixed step of the race with 8 FuzzyAI riders (one engine frame
// of 1/60 s holds one fixed step: FixedUpdate and the rigid-body step), from the first racing
// frame on; counters give the median and slowest fixed step and the whole frame's, in ms.
// BM_HeadlessRace/N: N riders from the open gate to the last finish (or the harness's limit);
// `x_real_time` is race seconds per wall second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "app/dev/DevAi.h"
#include "core/Engine.h"
#include "race/core/GameMode.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kLevel = "norway_fjord";
// Level building and the start-up chain, in frames.
constexpr int kLoadFrames = 60 * 60;

bool Prepared() {
  static const bool ok = [] {
    std::random_device rd;
    const fs::path data =
        fs::temp_directory_path() / ("glimra-bench-ai-" + std::to_string(rd()) + std::to_string(rd()));
    // The prepared content is the run's own: removed when the program ends.
    static const struct Cleanup {
      fs::path dir;
      ~Cleanup() {
        std::error_code ec;
        fs::remove_all(dir, ec);
      }
    } cleanup{data};
    std::string error;
    if (!DevAi::PrepareOffline(GLIMRA_SOURCE_DATA_DIR, data.string(), error)) {
      std::fprintf(stderr, "bench_race_ai: %s\n", error.c_str());
      return false;
    }
    return true;
  }();
  return ok;
}

// A race of `riders` fuzzy riders, loaded and started; false with the reason skipped.
bool StartRace(benchmark::State& state, int riders) {
  if (!Prepared()) {
    state.SkipWithError("the content could not be prepared");
    return false;
  }
  DevAi::ResetScene();
  DevAi::Config config;
  config.levelId = kLevel;
  config.riders = riders;
  if (!DevAi::Start(config, DevAi::offlineStartup()) ||
      !engine::Engine::StepUntil([] { return DevAi::state() != DevAi::State::Loading; }, kLoadFrames) ||
      DevAi::state() != DevAi::State::Racing) {
    state.SkipWithError(("the race did not start: " + DevAi::error()).c_str());
    return false;
  }
  return true;
}

void BM_EightRidersFixedStep(benchmark::State& state) {
  if (!StartRace(state, 8)) return;
  std::vector<double> fixedMs, frameMs;
  fixedMs.reserve(1 << 16);
  frameMs.reserve(1 << 16);
  for (auto _ : state) {
    if (DevAi::state() == DevAi::State::Done) DevAi::Rerun({});
    const auto t0 = Clock::now();
    engine::Engine::StepFrame();
    const double frame = std::chrono::duration<double>(Clock::now() - t0).count();
    const double fixed = engine::Engine::lastFixedStepsSeconds();
    state.SetIterationTime(fixed);
    fixedMs.push_back(fixed * 1000);
    frameMs.push_back(frame * 1000);
  }
  DevAi::Stop();
  std::sort(fixedMs.begin(), fixedMs.end());
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["fixed_median_ms"] = fixedMs[fixedMs.size() / 2];
  state.counters["fixed_worst_ms"] = fixedMs.back();
  state.counters["frame_median_ms"] = frameMs[frameMs.size() / 2];
  state.counters["frame_worst_ms"] = frameMs.back();
}
BENCHMARK(BM_EightRidersFixedStep)->UseManualTime()->Iterations(60 * 60)->Unit(benchmark::kMicrosecond);

void BM_HeadlessRace(benchmark::State& state) {
  const int riders = static_cast<int>(state.range(0));
  if (!StartRace(state, riders)) return;
  double raceSeconds = 0, wallSeconds = 0;
  bool first = true;
  for (auto _ : state) {
    if (!first) DevAi::Rerun({});
    first = false;
    const auto t0 = Clock::now();
    DevAi::StepToEnd(static_cast<int>(DevAi::kMaxRaceSeconds * 60) + 60);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(wall);
    wallSeconds += wall;
    raceSeconds += DevAi::mode()->gameCore->raceClock.pausableTime;
  }
  DevAi::Stop();
  state.counters["race_s"] = raceSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wallSeconds > 0 ? raceSeconds / wallSeconds : 0;
}
BENCHMARK(BM_HeadlessRace)->Arg(1)->Arg(8)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
