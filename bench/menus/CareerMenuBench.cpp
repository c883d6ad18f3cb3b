// The career menu headless at 1280x720 over the main menu and its background, zone 3 known (its
// 24 level ids and metas, the zone owned, its first track remembered):
//   BM_CareerMenuOpen   from the hub's click to the first frame drawn with the menu (target
//                       100 ms: a tap answered within a tenth of a second)
//   BM_CareerMenuFrame  one frame's CPU with the menu up: the step (carousel, panel), the
//                       canvases' layout and the draw list's submission (target 1 ms, the screen's
//                       share of a 60 Hz frame); the GPU's finish is outside the timing.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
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
#include "engine/ui/Canvas.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "menus/career/CareerMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "progression/career/CareerTrackDataManager.h"
#include "race/presentation/audio/Audio.h"
#include "shared/TempDir.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-career-menu") {
    if (!Start("MainMenu")) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!dynamic_cast<MainMenu*>(Menu<>::current())) {
      problem = "the main menu did not open";
      return;
    }
    // Zone 3 as a fetch leaves it.
    std::vector<std::string> ids;
    for (int i = 1; i <= 24; ++i) {
      ids.push_back("bench_z3_" + std::to_string(i));
      auto meta = std::make_shared<LevelMeta>();
      meta->id = ids.back();
      meta->name = "Bench track " + std::to_string(i);
      LevelManager::Cache(meta);
    }
    auto fetched = CareerTrackDataManager::trackPackIdToLevelIds();
    fetched[CareerTrackDataManager::GetTrackPack(3)] = ids;
    CareerTrackDataManager::SetFetched(fetched);
    CareerTrackDataManager::InitZoneProgress(3, ids);
    PlayerData().wallet().UnlockZone(3, std::string("bench"));
    CareerMenu::RememberTrack(3, 0);
    graphics->Finish();
  }

  void Settle() {
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_CareerMenuOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> open;
  for (auto _ : state) {
    const auto t = Clock::now();
    CareerMenu* menu = Menu<CareerMenu>::Open();
    engine::Engine::StepFrame();
    screen.Draw();
    screen.graphics->Finish();
    const double spent = Seconds(t);
    open.push_back(spent);
    state.SetIterationTime(spent);
    state.PauseTiming();
    if (!menu) {
      state.SkipWithError("the career menu did not open");
      break;
    }
    screen.Settle();
    menu->CloseImmediate();
    screen.Settle();
    state.ResumeTiming();
  }
  state.counters["open_median_ms"] = Median(open);
}

void BM_CareerMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  CareerMenu* menu = Menu<CareerMenu>::Open();
  if (!menu) {
    state.SkipWithError("the career menu did not open");
    return;
  }
  screen.Settle();
  for (int i = 0; i < 60; ++i) screen.Frame();
  benchgame::FrameSplits frames;
  int64_t frame = 0;
  for (auto _ : state) {
    // The carousel moves now and then, so the panel slides and the entries rescale.
    if (++frame % 90 == 0) menu->MoveSelection(frame % 180 == 0 ? -1 : 1);
    state.SetIterationTime(frames.Time(screen, benchgame::WallNow));
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  frames.Report(state);
}

BENCHMARK(BM_CareerMenuOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CareerMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
