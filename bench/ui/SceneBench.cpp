// The menu background headless on a 4,000 MB device (1024-pixel textures), as
// `glimra --headless --device-memory 4000 --dev-menu DevSceneMenu` runs it:
//   BM_MenuBackgroundLoad  `MenuBackground::Load` to resolved, frames stepped but none drawn
//                          (target: at most 0.6 s; start-up's 1 s to the main menu includes it);
//   BM_MenuFrame3D         the main-menu view (sled and rider) under the scene menu at 1280x720:
//                          one frame's drawing, finished (median; target 8 ms), with the frame's
//                          triangles; arg 1: the all-sleds view;
//   BM_WidgetsFrame        the widgets menu over it: one frame's drawing (target 8 ms), with
//                          the frame's CPU beside it (update_ms, layout_ms; target at most 1 ms);
//   BM_DrawFloorMenuFrame  the floor under the main-menu view's frame (bench/DrawFloor.h): its
//                          draw calls, triangles and covered pixels with trivial shaders.
// The two frames report their drawing against their floor, each floor frame drawn right after
// a real one (floor_ms, floor_ratio: medians).
#include <benchmark/benchmark.h>

#include "DrawFloor.h"
#include "HeadlessGame.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "app/dev/DevMenu.h"
#include "app/dev/DevMenuScreens.h"
#include "app/dev/DevScene.h"
#include "app/EntryPoint.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "engine/Graphics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/render/DeviceInfo.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "race/presentation/audio/Audio.h"
#include "shared/TempDir.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "menuscene/MenuBackground.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-ui-scene") {
    if (!Start("DevSceneMenu")) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!MenuBackground::current()) problem = "the developer scene menu did not open over its background";
    graphics->Finish();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
    graphics->Finish();
  }
  bool Click(const char* name) {
    const std::optional<engine::Vector2> at = DevMenuHarness::ClickPoint(name);
    if (!at) return false;
    engine::Input::InjectTouch(9, engine::TouchPhase::Began, *at);
    Frame();
    engine::Input::InjectTouch(9, engine::TouchPhase::Ended, *at);
    Frame();
    return true;
  }
  // Drawn frames, each finished: the drawing's median and the CPU's before it.
  void MeasureFrames(benchmark::State& state) {
    const benchfloor::Counts counts = benchfloor::CountFrame(*graphics, [this] { Draw(); });
    benchfloor::Floor floor(*graphics, counts);
    floor.Frame();
    graphics->Finish();
    std::vector<double> draw, update, layout, floors;
    for (auto _ : state) {
      state.PauseTiming();
      auto t = Clock::now();
      engine::Engine::StepFrame();
      update.push_back(Seconds(t));
      t = Clock::now();
      engine::Canvas::ForceUpdateCanvases();
      layout.push_back(Seconds(t));
      state.ResumeTiming();
      t = Clock::now();
      Draw();
      graphics->Finish();
      const double spent = Seconds(t);
      draw.push_back(spent);
      state.SetIterationTime(spent);
      state.PauseTiming();
      t = Clock::now();
      floor.Frame();
      graphics->Finish();
      floors.push_back(Seconds(t));
      state.ResumeTiming();
    }
    state.counters["draw_median_ms"] = Median(draw);
    state.counters["floor_ms"] = Median(floors);
    state.counters["floor_ratio"] = Median(floors) > 0 ? Median(draw) / Median(floors) : 0;
    state.counters["covered_pixels"] = static_cast<double>(counts.pixels);
    state.counters["update_ms"] = Median(update);
    state.counters["layout_ms"] = Median(layout);
    state.counters["triangles"] = engine::RenderSystem::lastStats().triangles;
    state.counters["draw_calls"] = engine::RenderSystem::lastStats().drawCalls;
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_MenuBackgroundLoad(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool unloaded = false;
    MenuBackground::Unload().Finally([&unloaded] { unloaded = true; });
    for (int i = 0; i < 120 && !unloaded; ++i) engine::Engine::StepFrame();
    engine::Engine::StepFrame();
    state.ResumeTiming();
    const auto begin = Clock::now();
    bool loaded = false;
    MenuBackground::Load().Finally([&loaded] { loaded = true; });
    frames = 0;
    for (; frames < 600 && !loaded; ++frames) engine::Engine::StepFrame();
    state.SetIterationTime(Seconds(begin));
    if (!loaded || !MenuBackground::current()) {
      state.SkipWithError("the background did not load within 600 frames");
      break;
    }
  }
  state.counters["frames"] = frames;
  if (MenuBackground* b = MenuBackground::current()) b->ReturnToCurrentBike();
  screen.Frames(120);
}

void BM_MenuFrame3D(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  const bool allSleds = state.range(0) != 0;
  if (!screen.Click(allSleds ? DevSceneMenu::kAllSleds : DevSceneMenu::kRider)) {
    state.SkipWithError("no scene menu button to press");
    return;
  }
  // The camera's move and the sleds' drawing settle first.
  screen.Frames(360);
  screen.MeasureFrames(state);
  state.counters["sleds"] = MenuBackground::current() ? MenuBackground::current()->shownSledCount() : 0;
  screen.Click(DevSceneMenu::kRider);
  screen.Frames(120);
}

void BM_WidgetsFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  static bool opened = [&screen] {
    if (DevMenuScreens::OpenOverMainMenu("DevWidgetsMenu")) return false;
    for (int i = 0; i < 120 && MenuTransition::isTransitioning(); ++i) screen.Frame();
    screen.Frames(60);
    return !DevScene::WidgetLines().empty();
  }();
  if (!opened) {
    state.SkipWithError("the widgets menu did not open");
    return;
  }
  screen.MeasureFrames(state);
}

void BM_DrawFloorMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  if (!screen.Click(DevSceneMenu::kRider)) {
    state.SkipWithError("no scene menu button to press");
    return;
  }
  screen.Frames(360);
  benchfloor::MeasureFloor(state, *screen.graphics, [&screen] { screen.Draw(); });
}

BENCHMARK(BM_MenuBackgroundLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MenuFrame3D)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);
// Before the widgets menu, which stays open over the scene menu.
BENCHMARK(BM_DrawFloorMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_WidgetsFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
