// One frame of the longest built-in level at the start gate, 1280x720 headless: drawn and
// finished (glFinish) per iteration; with resolved:1 also resolved as a presented (or read) frame is. Reports the main
// thread's CPU time spent submitting, and fails when a frame after the first allocates on the heap or raises a GL
// error.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "level/manager/DevLevel.h"
#include "shared/HeapCount.h"

namespace {

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_RenderStartGateFrame(benchmark::State& state) {
  const auto tmp = std::filesystem::temp_directory_path() / ("glimra-render-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(tmp);
  engine::Application::SetPersistentDataPath(tmp.string());
  engine::Application::SetTemporaryCachePath(tmp.string());
  engine::Application::SetHeadless(true);
  engine::Engine::Reset();
  auto graphics = engine::Graphics::CreateHeadless(1280, 720);
  if (!graphics) {
    state.SkipWithError("no GL context");
    return;
  }
  if (!DevLevel::Start("norway_fjord") || !engine::Engine::StepUntil([] { return DevLevel::IsReady(); }, 2000)) {
    state.SkipWithError("the level did not build");
    return;
  }
  engine::Engine::StepFrames(2);
  engine::RenderSystem::SetErrorChecks(true);
  const bool resolved = state.range(0) != 0;
  auto frame = [&] {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
    if (resolved) graphics->ReadPixel(0, 0);  // a read finishes the picture, as a presented frame is
  };
  frame();  // uploads and programs
  graphics->Finish();

  double submit = 0;
  int errors = 0;
  const long long before = testkit::HeapAllocations();
  // All threads' CPU time (the rasteriser's workers too): steadier than the wall clock when the
  // machine is shared.
  const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    frame();
    submit += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
    errors += engine::RenderSystem::lastStats().glErrors;
    graphics->Finish();
  }
  const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
  const long long allocations = testkit::HeapAllocations() - before;
  const auto& stats = engine::RenderSystem::lastStats();
  const double n = static_cast<double>(state.iterations());
  state.counters["submit_ms"] = 1e3 * submit / n;
  state.counters["all_threads_cpu_ms"] = 1e3 * process / n;
  state.counters["triangles"] = stats.triangles;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["blended_draw_calls"] = stats.blendedDrawCalls;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.SetLabel(graphics->rendererName() + (graphics->antiAliasing() ? ", FXAA" : ", no anti-aliasing"));
  if (allocations > 0) state.SkipWithError("a frame after the first allocated on the heap");
  if (errors > 0) state.SkipWithError("a frame raised GL errors");
  engine::Engine::Reset();
  graphics.reset();
  std::filesystem::remove_all(tmp);
}
BENCHMARK(BM_RenderStartGateFrame)
    ->ArgName("resolved")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The floor under any frame: clearing the frame target and finishing.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine::Reset();
  auto graphics = engine::Graphics::CreateHeadless(1280, 720);
  if (!graphics) {
    state.SkipWithError("no GL context");
    return;
  }
  const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
    graphics->Finish();
  }
  state.counters["all_threads_cpu_ms"] =
      1e3 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) / static_cast<double>(state.iterations());
  state.SetLabel(graphics->antiAliasing() ? "FXAA" : "no anti-aliasing");
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
