// One event's screen headless at 1280x720 over the main menu:
//   BM_EventTracksMenuFrame  one frame's CPU with the track page up: two cards in the carousel
//                            (their race widgets, the centring and snap), the track panel with
//                            its board, and the canvases' layout (target 1 ms)
// Wall time is reported beside the main thread's CPU time.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <ctime>
#include <vector>

#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "foundation/time/TimeUtil.h"
#include "menus/events/EventTracksMenu.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;
using ZarnothUtils::TimeSpan;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

RaceEvent Jam() {
  const auto now = ZarnothUtils::TimeUtil::serverTime();
  RaceEvent e;
  e.id = 9001;
  e.rawName = "Winter Jam";
  e.boardId = "bench9001";
  e.typeEnum = RaceEvent::Type::Jam;
  e.tracks = {"forest_loop", "forest_first_tracks"};
  e.startDateTime = now - TimeSpan::FromDays(1);
  e.endDateTime = now + TimeSpan::FromDays(1);
  e.sessionSeconds = 600;
  return e;
}

struct Screen : benchgame::HeadlessGame {
  EventTracksMenu* menu = nullptr;

  Screen() : HeadlessGame("bench-event-tracks") {
    if (!Start("MainMenu")) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    menu = EventTracksMenu::OpenFor(Jam());
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
    if (!menu || Menu<>::current() != menu) {
      problem = "the event's screen did not open";
      return;
    }
    for (int i = 0; i < 60; ++i) Frame();
    // Offline: the cards from no metadata, the session counts as an entry would give them.
    menu->BuildCards({});
    menu->event()->userStats = RaceEvent::UserStats{};
    menu->TryShowTrackScreen();
    for (int i = 0; i < 120; ++i) Frame();
    if (menu->page() != EventTracksMenu::Page::Loaded) problem = "the track page did not show";
  }
};

void BM_EventTracksMenuFrame(benchmark::State& state) {
  static Screen screen;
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
  state.counters["cards"] = static_cast<double>(screen.menu->tracks.size());
}

BENCHMARK(BM_EventTracksMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
