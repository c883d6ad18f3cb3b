// The daily goals menu headless at 1280x720 over the main menu and its background, the goals
// unlocked and a day's set drawn from the shipped tables:
//   BM_DailyGoalsMenuFrame  one frame's CPU with the menu up: the step (entries, the one-second
//                           tick, the subtitle's timer), the canvases' layout and the draw list's
//                           submission (target 1 ms, the screen's share of a 60 Hz frame); the
//                           GPU's finish is outside the timing.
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
#include "menus/mainmenu/MainMenu.h"
#include "menus/missions/DailyGoalsMenu.h"
#include "progression/missions/CareerQueries.h"
#include "progression/missions/MissionManager.h"
#include "race/presentation/audio/Audio.h"
#include "shared/TempDir.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-daily-goals-menu") {
    if (!Start("MainMenu", [] { missions::career::SetDebugUnlockDailyGoals(true); })) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!dynamic_cast<MainMenu*>(Menu<>::current())) {
      problem = "the main menu did not open";
      return;
    }
    MissionManager::instance().RefreshDailyGoals();
    if (MissionManager::instance().dailyGoals().empty()) {
      problem = "no daily goals were drawn";
      return;
    }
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

void BM_DailyGoalsMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  DailyGoalsMenu* menu = Menu<DailyGoalsMenu>::Open();
  if (!menu) {
    state.SkipWithError("the daily goals menu did not open");
    return;
  }
  menu->Init();
  screen.Settle();
  for (int i = 0; i < 60; ++i) screen.Frame();
  if (menu->dailyGoalWidgets.empty()) {
    state.SkipWithError("the menu shows no goals");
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
  state.counters["goals"] = static_cast<double>(menu->dailyGoalWidgets.size());
  state.counters["update_ms"] = Median(update);
  state.counters["layout_ms"] = Median(layout);
  state.counters["submit_ms"] = Median(submit);
}

// 240 frames: four of the menu's one-second ticks.
BENCHMARK(BM_DailyGoalsMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
