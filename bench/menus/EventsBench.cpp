// The events menu headless at 1280x720 over the main menu:
//   BM_EventsMenuBuild  twenty listed events made into cards (the download's success step: the
//                       list sorted, a card each, both tabs laid out; target 100 ms own CPU)
//   BM_EventsMenuFrame  one frame's CPU with the twenty cards up: the step (countdowns, the
//                       centring of the cards, the panel) and the canvases' layout (target 1 ms)
// Wall time is reported beside the main thread's CPU time.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "foundation/time/TimeUtil.h"
#include "menus/events/EventsMenu.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;

// The main thread's own CPU: the menus run on it; the process's other threads (audio,
// uploads) are not the screen's.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<std::shared_ptr<RaceEvent>> Events(const DateTime& now) {
  std::vector<std::shared_ptr<RaceEvent>> events;
  for (int i = 0; i < 20; ++i) {
    auto e = std::make_shared<RaceEvent>();
    e->id = 9000 + i;
    e->rawName = "Jam " + std::to_string(i);
    e->boardId = "bench" + std::to_string(i);
    e->eventNumber = i;
    e->typeEnum = i % 3 == 0 ? RaceEvent::Type::Flash : RaceEvent::Type::Jam;
    e->tracks = {"forest_loop", "forest_first_tracks"};
    // Running, upcoming and ended ones, so both tabs fill.
    e->startDateTime = now + TimeSpan::FromDays(i % 4 == 1 ? 1 : -3);
    e->endDateTime = now + TimeSpan::FromDays(i % 4 == 2 ? -1 : 3 + i);
    events.push_back(e);
  }
  return events;
}

struct Screen : benchgame::HeadlessGame {
  EventsMenu* menu = nullptr;

  Screen() : HeadlessGame("bench-events") {
    if (!Start("MainMenu")) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    menu = Menu<EventsMenu>::Open();
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
    if (!menu || Menu<>::current() != menu) {
      problem = "the events menu did not open";
      return;
    }
    Build();
    for (int i = 0; i < 30; ++i) Frame();
  }
  void Build() { menu->BuildCards(Events(ZarnothUtils::TimeUtil::serverTime()), ZarnothUtils::TimeUtil::serverTime()); }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_EventsMenuBuild(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    const double c = CpuSeconds();
    const auto t = Clock::now();
    screen.Build();
    engine::Canvas::ForceUpdateCanvases();
    wall.push_back(Seconds(t));
    cpu.push_back(CpuSeconds() - c);
    state.SetIterationTime(cpu.back());
    state.PauseTiming();
    // The old cards go at the end of a frame.
    engine::Engine::StepFrame();
    state.ResumeTiming();
  }
  state.counters["cpu_median_ms"] = Median(cpu);
  state.counters["wall_median_ms"] = Median(wall);
  state.counters["cards"] =
      static_cast<double>(screen.menu->eventCardActiveEntries.size() + screen.menu->eventCardHistoryEntries.size());
}

void BM_EventsMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    const double c = CpuSeconds();
    const auto t = Clock::now();
    engine::Engine::StepFrame();
    engine::Canvas::ForceUpdateCanvases();
    wall.push_back(Seconds(t));
    cpu.push_back(CpuSeconds() - c);
    state.SetIterationTime(cpu.back());
  }
  state.counters["cpu_median_ms"] = Median(cpu);
  state.counters["wall_median_ms"] = Median(wall);
}

BENCHMARK(BM_EventsMenuBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_EventsMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
