// BM_DevRaceWithGhosts: the whole developer race as the game runs it headless, drawing off and
// the audio silent, on "norway_fjord": the local rider on full throttle against five of the level's ghosts, from
// the level load to the end screen. It reports the multiple of real time, the microseconds a
// fixed step takes (median and worst) and the steps run, and the step as a multiple of the Box2D
// yardstick's step (physics/Box2DChain.h) timed in the same process right after the race, so a
// loaded machine slows both alike. One race per process: the run is the measurement.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/dev/DevRace.h"
#include "physics/Box2DChain.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/EntryPoint.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "race/presentation/audio/Audio.h"
#include "shared/TempDir.h"

namespace {

constexpr const char* kLevel = "norway_fjord";

void BM_DevRaceWithGhosts(benchmark::State& state) {
  testkit::TempDir dir{"bench-devrace"};
  using engine::Application;
  Application::SetHeadless(true);
  Application::SetPersistentDataPath((dir.path() / "data").string());
  Application::SetTemporaryCachePath((dir.path() / "cache").string());
  glimra::app::WireServices();
  glimra::app::RegisterRaceResources(Application::ContentPath());
  if (auto problem = glimra::app::LoadLevelTable(Application::ContentPath())) {
    state.SkipWithError(problem->c_str());
    return;
  }
  Tessolt::Promise<> startup = glimra::app::StartDeveloperStartup();
  startup.Fail([] {});
  engine::audio::AudioSystem::Start({false, Application::ContentPath() + "/Audio", ""});
  Audio::EnsureExistance();
  DevRace::Options options;
  options.levelId = kLevel;
  options.ghosts = 5;
  options.input = "hold";
  if (!DevRace::Start(options, startup)) {
    state.SkipWithError("the race did not start");
    return;
  }
  std::vector<double> stepMicros;
  stepMicros.reserve(60 * 600);
  double totalSeconds = 0;
  for (auto _ : state) {
    while (!DevRace::IsDone()) {
      // The frame that finishes loading and puts the riders in is the load's, not the race's.
      const bool racing = DevRace::state() == DevRace::State::Racing;
      const auto begin = std::chrono::steady_clock::now();
      engine::Engine::StepFrame();  // one 1/60 s fixed step a frame
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
      if (racing) stepMicros.push_back(us);
      totalSeconds += us / 1e6;
      if (stepMicros.size() > 60 * 700) break;
    }
  }
  if (DevRace::exitCode() != 0 || stepMicros.empty()) {
    state.SkipWithError(DevRace::resultText().c_str());
    return;
  }
  double raced = 0;
  for (double us : stepMicros) raced += us;
  std::vector<double> sorted = stepMicros;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  const double median = sorted[sorted.size() / 2];
  const double worst = *std::max_element(stepMicros.begin(), stepMicros.end());
  state.counters["real_time_multiple"] = (static_cast<double>(stepMicros.size()) / 60.0) / (raced / 1e6);
  state.counters["step_us_median"] = median;
  state.counters["step_us_worst"] = worst;
  state.counters["steps"] = static_cast<double>(stepMicros.size());
  state.counters["wall_s_with_load"] = totalSeconds;
  engine::Engine::Shutdown();
  engine::audio::AudioSystem::Shutdown();
  benchanchor::Box2DChain anchor;
  std::vector<double> anchorMicros;
  for (int i = 0; i < 3000; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    anchor.Step();
    anchorMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
  }
  std::nth_element(anchorMicros.begin(), anchorMicros.begin() + static_cast<long>(anchorMicros.size() / 2),
                   anchorMicros.end());
  const double anchorMedian = anchorMicros[anchorMicros.size() / 2];
  state.counters["anchor_step_us"] = anchorMedian;
  // The target: a median step within 7 of the yardstick's.
  state.counters["step_per_anchor"] = median / anchorMedian;
  state.counters["mean_step_per_anchor"] = (raced / static_cast<double>(stepMicros.size())) / anchorMedian;
}
BENCHMARK(BM_DevRaceWithGhosts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
