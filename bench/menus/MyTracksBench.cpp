// The track library headless at 1280x720 over the main menu and its background, the player's
// drafts tab listing 200 drafts:
//   BM_MyTracksOpen   the CPU from the loader's call to the drafts tab built and its first frame
//                     laid out and drawn (target 100 ms); a first opening before the timing
//                     compiles the shaders; the wall is reported.
//   BM_MyTracksFrame  one frame's CPU with the tab up: the step, the layout and the draw list's
//                     submission (target 1 ms), counted on the main thread, where the screen's
//                     own work runs; the whole process's CPU (the software rasteriser's threads
//                     too) and the wall are reported.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBuild.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/mytracks/MyTracksMenu.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"

namespace {

using benchgame::Median;
using benchgame::ProcessCpuNow;
using benchgame::ThreadCpuNow;
using benchgame::WallNow;
using LevelEditor::DraftManager;
using LevelEditor::DraftMeta;
using LevelEditor::MyTracksMenu;

constexpr int kDrafts = 200;

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-my-tracks") {
    if (!Start("MainMenu")) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    DraftManager* store = DraftManager::instance();
    if (!store) {
      problem = "no draft store";
      return;
    }
    for (int i = 0; i < kDrafts; ++i) {
      auto meta = std::make_shared<DraftMeta>(DraftMeta::New());
      meta->name = "Track " + std::to_string(i);
      store->manifest.push_back(meta);
    }
    ++store->modificationCount;
    // The first opening compiles the shaders the library draws with.
    MyTracksMenu* first = Open();
    if (!first) return;
    Close(*first);
    graphics->Finish();
  }

  MyTracksMenu* Open() {
    MyTracksMenu* menu = LevelEditor::LevelEditorMenuLoader::OpenMyTracksMenu();
    if (!menu) {
      problem = "the library did not open";
      return nullptr;
    }
    Settle();
    if (!menu->SwitchToTab("Drafts") || menu->draftsTab->recordCount() != kDrafts) {
      problem = "the drafts tab does not list the drafts";
      return nullptr;
    }
    Frame();
    return menu;
  }

  void Close(MyTracksMenu& menu) {
    menu.OnClickClose();
    Settle();
  }

  void Settle() {
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_MyTracksOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> wall;
  for (auto _ : state) {
    const double cpu0 = ProcessCpuNow(), wall0 = WallNow();
    MyTracksMenu* menu = LevelEditor::LevelEditorMenuLoader::OpenMyTracksMenu();
    if (!menu || !menu->SwitchToTab("Drafts")) {
      state.SkipWithError("the library did not open");
      return;
    }
    engine::Engine::StepFrame();
    engine::Canvas::ForceUpdateCanvases();
    screen.Draw();
    state.SetIterationTime(ProcessCpuNow() - cpu0);
    wall.push_back(WallNow() - wall0);
    state.PauseTiming();
    screen.graphics->Finish();
    screen.Settle();
    screen.Close(*menu);
    state.ResumeTiming();
  }
  state.counters["wall_ms"] = Median(wall);
}

void BM_MyTracksFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  MyTracksMenu* menu = screen.Open();
  if (!menu) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) screen.Frame();
  benchgame::FrameSplits cpu, wall;
  std::vector<double> process;
  for (auto _ : state) {
    const double w0 = WallNow(), p0 = ProcessCpuNow();
    state.SetIterationTime(cpu.Time(screen, ThreadCpuNow));
    process.push_back(ProcessCpuNow() - p0);
    wall.update.push_back(WallNow() - w0);
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  cpu.Report(state);
  state.counters["process_cpu_ms"] = Median(process);
  const engine::detail::UIRenderStats& drawn = engine::detail::LastUIRenderStats();
  state.counters["batches"] = drawn.batches;
  state.counters["canvases"] = drawn.canvases;
  state.counters["wall_ms"] = Median(wall.update);
  screen.Close(*menu);
}

BENCHMARK(BM_MyTracksOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MyTracksFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
