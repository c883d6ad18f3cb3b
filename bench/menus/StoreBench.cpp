// The store screen headless at 1280x720 over the main menu, a new player's offers from the
// shipped catalogue:
//   BM_StoreMenuInit   Init to the list laid out: the catalogue's refresh, every card built and
//                      set up, the advert buttons, the ordering and one layout of the canvases
//                      (target: at most 100 ms of the game's own CPU; the first opening, which
//                      compiles the shaders, is left out); wall time reported.
//   BM_StoreMenuFrame  one frame's CPU with the store up: the step (every card's one-second look,
//                      impressions, the screen's timers), the canvases' layout and the draw list's
//                      submission (target 1 ms); the GPU's finish is outside the timing.
#include <benchmark/benchmark.h>
#include <time.h>

#include "HeadlessGame.h"

#include <vector>

#include "core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBuild.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeUtil.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/store/StoreMenu.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/TopBarView.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-store") {
    if (!Start("MainMenu")) return;
    TopBarView::Activate(true);
    // The store's offers need a server time: the clock's own, as a start that has one.
    ZarnothUtils::TimeUtil::UpdateServerTime(ZarnothUtils::DateTime::UtcNow());
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
    for (int i = 0; i < 600 && !dynamic_cast<MainMenu*>(Menu<>::current()); ++i) Frame();
    Settle();
    if (!dynamic_cast<MainMenu*>(Menu<>::current())) {
      problem = "the main menu did not open";
      return;
    }
    store = Menu<StoreMenu>::Open();
    if (!store) {
      problem = "the store did not open";
      return;
    }
    Settle();
    // The first build compiles the cards' programs and loads their sprites.
    if (!Init()) problem = "the store's list did not fill";
    graphics->Finish();
  }

  void Settle() {
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
  }
  // Init, frames until it resolves, then the canvases laid out.
  bool Init() {
    bool ready = false, failed = false;
    store->Init().Done([&] { ready = true; });
    for (int i = 0; i < 120 && !ready && !failed; ++i) engine::Engine::StepFrame();
    engine::Canvas::ForceUpdateCanvases();
    return ready && !store->addedStoreOfferWidgets.empty();
  }

  StoreMenu* store = nullptr;
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_StoreMenuInit(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    const bool filled = screen.Init();
    cpu.push_back(CpuSeconds() - c0);
    wall.push_back(Seconds(t0));
    state.SetIterationTime(cpu.back());
    if (!filled) {
      state.SkipWithError("the store's list did not fill");
      break;
    }
  }
  state.counters["cards"] = static_cast<double>(screen.store->addedStoreOfferWidgets.size());
  state.counters["cpu_median_ms"] = Median(cpu);
  state.counters["wall_median_ms"] = Median(wall);
}
BENCHMARK(BM_StoreMenuInit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StoreMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  for (int i = 0; i < 60; ++i) screen.Frame();
  std::vector<double> update, layout, submit, cpu;
  for (auto _ : state) {
    const double c0 = CpuSeconds();
    auto t = Clock::now();
    engine::Engine::StepFrame();
    update.push_back(Seconds(t));
    t = Clock::now();
    engine::Canvas::ForceUpdateCanvases();
    layout.push_back(Seconds(t));
    t = Clock::now();
    screen.Draw();
    submit.push_back(Seconds(t));
    cpu.push_back(CpuSeconds() - c0);
    state.SetIterationTime(cpu.back());
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["cards"] = static_cast<double>(screen.store->addedStoreOfferWidgets.size());
  state.counters["cpu_median_ms"] = Median(cpu);
  state.counters["update_ms"] = Median(update);
  state.counters["layout_ms"] = Median(layout);
  state.counters["submit_ms"] = Median(submit);
  // What the submission hands the driver, which does most of its work.
  state.counters["draw_calls"] = engine::RenderSystem::lastStats().drawCalls;
  state.counters["ui_batches"] = engine::detail::LastUIRenderStats().batches;
  state.counters["ui_quads"] = engine::detail::LastUIRenderStats().quads;
}
// 660 frames: past the screen's ten-second re-ordering and eleven of the cards' looks.
BENCHMARK(BM_StoreMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(660);

}  // namespace
