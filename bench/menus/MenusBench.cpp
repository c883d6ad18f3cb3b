// The main menu headless at 1280x720 over the menu background (a 4,000 MB device), as
// `glimra --headless --dev-menu MainMenu` shows it, with the top bar's counters counting:
//   BM_MainMenuFrame  one frame's drawing, finished (median; target 8 ms), with the menus' CPU
//                     beside it (update_ms: the frame's step with the menu's and the bar's work,
//                     layout_ms: the canvases' layout). The wallet gains currency every second
//                     (outside the timing), so the counters keep moving. Each frame is followed
//                     by a frame of its floor (bench/DrawFloor.h), timed apart: floor_ms and
//                     floor_ratio (medians);
//   BM_DrawFloorMainMenuFrame  that floor alone: the main menu frame's draw calls, triangles and
//                     covered pixels with trivial shaders.
#include <benchmark/benchmark.h>

#include "DrawFloor.h"
#include "HeadlessGame.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/dev/DevMenu.h"
#include "app/EntryPoint.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "engine/Graphics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/DeviceInfo.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "menus/mainmenu/MainMenu.h"
#include "race/presentation/audio/Audio.h"
#include "shared/TempDir.h"
#include "ui/framework/Menu.h"
#include "menuscene/MenuBackground.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-menus") {
    if (!Start("MainMenu")) return;
    for (int frame = 0; frame < 120; ++frame) Frame();
    if (!MenuBackground::current() || !dynamic_cast<MainMenu*>(Menu<>::current()))
      problem = "the main menu did not open over its background";
    graphics->Finish();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_MainMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  const benchfloor::Counts counts = benchfloor::CountFrame(*screen.graphics, [&screen] { screen.Draw(); });
  benchfloor::Floor floor(*screen.graphics, counts);
  floor.Frame();
  screen.graphics->Finish();
  std::vector<double> draw, update, layout, floors;
  int64_t frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (frame++ % 60 == 0) PlayerData().wallet().EarnSoft(12345, "bench");
    auto t = Clock::now();
    engine::Engine::StepFrame();
    update.push_back(Seconds(t));
    t = Clock::now();
    engine::Canvas::ForceUpdateCanvases();
    layout.push_back(Seconds(t));
    state.ResumeTiming();
    t = Clock::now();
    screen.Draw();
    screen.graphics->Finish();
    const double spent = Seconds(t);
    draw.push_back(spent);
    state.SetIterationTime(spent);
    state.PauseTiming();
    t = Clock::now();
    floor.Frame();
    screen.graphics->Finish();
    floors.push_back(Seconds(t));
    state.ResumeTiming();
  }
  state.counters["draw_median_ms"] = Median(draw);
  state.counters["floor_ms"] = Median(floors);
  state.counters["floor_ratio"] = Median(floors) > 0 ? Median(draw) / Median(floors) : 0;
  state.counters["covered_pixels"] = static_cast<double>(counts.pixels);
  state.counters["update_ms"] = Median(update);
  state.counters["layout_ms"] = Median(layout);
  state.counters["draw_calls"] = engine::RenderSystem::lastStats().drawCalls;
}

BENCHMARK(BM_MainMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_DrawFloorMainMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  benchfloor::MeasureFloor(state, *screen.graphics, [&screen] { screen.Draw(); });
}
BENCHMARK(BM_DrawFloorMainMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
