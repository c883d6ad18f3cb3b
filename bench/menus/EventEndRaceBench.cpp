// The event end-of-race screen headless at 1280x720 over the main menu:
//   BM_EventEndRaceOpen  from the finish (the hidden screen the mode made at the race's entry is
//                        opened) until its opening transition has run: the main thread's own CPU
//                        (target 100 ms), with the wall time and the frames beside it.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <ctime>
#include <vector>

#include "core/GameObject.h"
#include "core/Object.h"
#include "foundation/time/TimeUtil.h"
#include "menus/events/EventEndRaceMenu.h"
#include "race/core/PausePopup.h"
#include "race/modes/EventMode.h"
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
  e.userStats = RaceEvent::UserStats{};
  return e;
}

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-event-endrace") {
    if (!Start("MainMenu")) return;
    RegisterRacePopups();
    EventEndRaceMenu::RegisterTemplate();
    for (int frame = 0; frame < 60; ++frame) Frame();
  }
  // The mode as a won run leaves it, and its end screen made hidden as at the race's entry.
  EventEndRaceMenu* Prepare() {
    mode = engine::GameObject::Create("mode")->AddComponent<EventMode>();
    mode->raceEvent = Jam();
    mode->yourLatestTime = 64.773f;
    mode->yourBestTimeThisSession = 64.773f;
    return EventEndRaceMenu::CreateEndRaceMenu(*mode);
  }
  void CloseAll(EventEndRaceMenu* menu) {
    menu->Destroy();
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
    engine::Destroy(&mode->gameObject());
    for (int i = 0; i < 3; ++i) Frame();
  }
  EventMode* mode = nullptr;
};

void BM_EventEndRaceOpen(benchmark::State& state) {
  static Screen screen;
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> cpu, wall;
  double frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EventEndRaceMenu* menu = screen.Prepare();
    state.ResumeTiming();
    if (!menu) {
      state.SkipWithError("no end screen was made");
      return;
    }
    const double c = CpuSeconds();
    const auto t = Clock::now();
    menu->OpenAfterFinish();
    int n = 0;
    while (n < 600 && (MenuTransition::isTransitioning() || Menu<>::current() != menu)) {
      screen.Frame();
      ++n;
    }
    wall.push_back(Seconds(t));
    cpu.push_back(CpuSeconds() - c);
    state.SetIterationTime(cpu.back());
    frames += n;
    if (Menu<>::current() != menu) {
      state.SkipWithError("the end screen did not open");
      return;
    }
    state.PauseTiming();
    screen.CloseAll(menu);
    state.ResumeTiming();
  }
  state.counters["cpu_median_ms"] = Median(cpu);
  state.counters["wall_median_ms"] = Median(wall);
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
}

BENCHMARK(BM_EventEndRaceOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
