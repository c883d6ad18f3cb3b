// The daily dash menu headless at 1280x720 over the main menu, a season of 31 days and 25
// rewards in memory (no content host: the day is shown from the season given, not downloaded):
//   BM_DailyDashMenuShow   the menu opened and the day shown from the season in memory to laid
//                          out: its tiles and standings made, the canvases' layout (own CPU,
//                          target 100 ms); wall reported.
//   BM_DailyDashMenuFrame  one frame's CPU with the menu up: the step (the strip, the one-second
//                          timer) and the layout (target 1 ms); the draw list's submission of the
//                          whole frame reported beside them.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <ctime>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "foundation/time/TimeUtil.h"
#include "menus/dailydash/DailyDashMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "userdata/sections/DailyDash.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;
using ZarnothUtils::DateTime;

const DateTime kDay(2024, 3, 14);

DailyDashSeason Season() {
  DailyDashSeason season;
  season.date = DateTime(2024, 3, 1);
  for (int d = 1; d <= 31; ++d) {
    DailyDashDay day;
    day.date = DateTime(2024, 3, d);
    day.opponentTimes = {36.5f, 37.0f, 37.2f, 38.6f, 40.0f, 42.2f};
    season.days.push_back(day);
  }
  for (int i = 0; i < 25; ++i) season.rewards.push_back("soft=" + std::to_string(150 + 50 * i));
  return season;
}

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-daily-dash-menu") {
    if (!Start("MainMenu")) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!dynamic_cast<MainMenu*>(Menu<>::current())) {
      problem = "the main menu did not open";
      return;
    }
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
    ZarnNet::Glimra::UserData::DailyDashClock::SetFixedNow(DateTime(2024, 3, 14, 12, 0, 0));
    graphics->Finish();
  }
  void Settle() {
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
  }
  // The menu with the season's day shown, laid out.
  DailyDashMenu* Show(const DailyDashSeason& season) {
    DailyDashMenu* menu = Menu<DailyDashMenu>::OpenImmediate();
    if (!menu) return nullptr;
    menu->displaySeason = season;
    menu->displayDay = *season.GetDay(kDay);
    menu->ShowDay(kDay, "");
    engine::Canvas::ForceUpdateCanvases();
    return menu;
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_DailyDashMenuShow(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  const DailyDashSeason season = Season();
  std::vector<double> wall, cpu;
  size_t tiles = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    const double c = benchgame::ProcessCpuNow();
    DailyDashMenu* menu = screen.Show(season);
    cpu.push_back(benchgame::ProcessCpuNow() - c);
    wall.push_back(Seconds(t));
    state.SetIterationTime(cpu.back());
    state.PauseTiming();
    if (!menu) {
      state.SkipWithError("the daily dash menu did not open");
      return;
    }
    tiles = menu->rewardList.size();
    menu->CloseImmediate();
    screen.Frame();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["cpu_ms"] = Median(cpu);
  state.counters["wall_ms"] = Median(wall);
}

void BM_DailyDashMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  DailyDashMenu* menu = screen.Show(Season());
  if (!menu) {
    state.SkipWithError("the daily dash menu did not open");
    return;
  }
  screen.Settle();
  for (int i = 0; i < 60; ++i) screen.Frame();
  benchgame::FrameSplits frames;
  std::vector<double> wall;
  for (auto _ : state) {
    const auto t = Clock::now();
    state.SetIterationTime(frames.Time(screen, benchgame::ProcessCpuNow));
    wall.push_back(Seconds(t));
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  // The screen's own share is the step and the layout; the submission draws the whole frame.
  frames.Report(state);
  state.counters["wall_ms"] = Median(wall);
}

BENCHMARK(BM_DailyDashMenuShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// 240 frames: four of the menu's one-second ticks.
BENCHMARK(BM_DailyDashMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
