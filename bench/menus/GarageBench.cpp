// The sled garage headless at 1280x720 over the main menu and its background:
//   BM_BikeMenuOpen   the process's CPU from the garage button's press to the garage's first frame
//                     (the template made, the menu entered, one step, layout and draw list; target
//                     100 ms); the carousel's sleds still load after it. Wall time beside it.
//   BM_BikeMenuFrame  one frame's CPU with the engine's upgrade on its way (the panel's countdown,
//                     the delivery check, the decks): step, layout and draw-list submission
//                     (target 1 ms); the GPU's finish is outside the timing.
#include <benchmark/benchmark.h>

#include <ctime>

#include "HeadlessGame.h"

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
#include "menus/garage/BikeMenu.h"
#include "menus/garage/GarageBikePartUpgradePanel.h"
#include "menus/garage/GarageSledPartButtons.h"
#include "menus/mainmenu/MainMenu.h"
#include "race/presentation/audio/Audio.h"
#include "shared/TempDir.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-garage") {
    if (!Start("MainMenu")) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!dynamic_cast<MainMenu*>(Menu<>::current())) problem = "the main menu did not open";
    PlayerData().wallet().EarnSoft(100000, std::string("bench"));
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

void BM_BikeMenuOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds();
    const auto t = Clock::now();
    BikeMenu* menu = Menu<BikeMenu>::Open();
    engine::Engine::StepFrame();
    engine::Canvas::ForceUpdateCanvases();
    screen.Draw();
    cpu.push_back(ProcessCpuSeconds() - c0);
    wall.push_back(Seconds(t));
    state.SetIterationTime(cpu.back());
    state.PauseTiming();
    screen.graphics->Finish();
    if (!menu) {
      state.SkipWithError("the garage did not open");
      return;
    }
    screen.Settle();
    menu->OnClickClose();
    screen.Settle();
    for (int i = 0; i < 30; ++i) screen.Frame();
    state.ResumeTiming();
  }
  state.counters["cpu_ms"] = Median(cpu);
  state.counters["wall_ms"] = Median(wall);
}
BENCHMARK(BM_BikeMenuOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BikeMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  BikeMenu* menu = Menu<BikeMenu>::Open();
  if (!menu) {
    state.SkipWithError("the garage did not open");
    return;
  }
  screen.Settle();
  for (int i = 0; i < 600 && menu->waitingForSledsToLoad(); ++i) screen.Frame();
  menu->sledPartButtons->SelectPart(BikePartType::Engine);
  menu->upgradePanel->OnClickSoft();
  for (int i = 0; i < 30; ++i) screen.Frame();
  if (menu->upgradePanel->status() != GarageBikePartUpgradePanel::Status::Delivering) {
    const std::string why =
        "the engine is not on its way: " + menu->StatusLine() + ", " + menu->upgradePanel->StatusLine();
    state.SkipWithError(why.c_str());
    return;
  }
  std::vector<double> update, layout, submit;
  for (auto _ : state) {
    auto t = Clock::now();
    engine::Engine::StepFrame();
    update.push_back(Seconds(t));
    t = Clock::now();
    engine::Canvas::ForceUpdateCanvases();
    layout.push_back(Seconds(t));
    t = Clock::now();
    screen.Draw();
    submit.push_back(Seconds(t));
    state.SetIterationTime(update.back() + layout.back() + submit.back());
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["update_ms"] = Median(update);
  state.counters["layout_ms"] = Median(layout);
  state.counters["submit_ms"] = Median(submit);
}
// 240 frames: the delivery check runs four times.
BENCHMARK(BM_BikeMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
