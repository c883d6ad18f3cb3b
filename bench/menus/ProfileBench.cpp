// The player's own profile headless at 1280x720 over the main menu with its top bar:
//   BM_ProfileOpen   the mini profile's press to the end of the first frame that draws the filled
//                    profile (the popup's template, the statistics, the country and level lines;
//                    the picture loads in the frames after): at most 100 ms of the game's own
//                    CPU, the first opening (shader compiles) left out; wall time reported.
//   BM_ProfileFrame  one frame's CPU with the profile up: the step, the canvases' layout and the
//                    draw list's submission (target 1 ms); the GPU's finish is outside the timing.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "menus/accounts/profile/ProfileWidget.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/popups/ProfilePopup.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/TopBarView.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

ProfilePopup* ShownProfile() {
  for (Popup<>* p : Popup<>::popupList())
    if (auto* found = dynamic_cast<ProfilePopup*>(p); found && !found->isDestroyed() &&
                                                      found->gameObject().activeInHierarchy() && found->profileWidget &&
                                                      found->profileWidget->isFilled())
      return found;
  return nullptr;
}

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-profile") {
    if (!Start("MainMenu")) return;
    TopBarView::Activate(true);
    for (int i = 0; i < 600 && !dynamic_cast<MainMenu*>(Menu<>::current()); ++i) Frame();
    Settle();
    if (!dynamic_cast<MainMenu*>(Menu<>::current())) {
      problem = "the main menu did not open";
      return;
    }
    // The first opening compiles the popup's programs.
    if (Open() < 0) {
      problem = "the profile did not open";
      return;
    }
    Close();
  }

  void Settle() {
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
  }
  // The mini profile's press, then frames until one draws the filled profile; the frames it
  // took, -1 when it never showed.
  int Open() {
    const auto& open = UIServices::Get().openOwnProfile;
    if (!open) return -1;
    open();
    for (int n = 1; n <= 120; ++n) {
      Frame();
      if (ShownProfile()) return n;
    }
    return -1;
  }
  void Close() {
    if (ProfilePopup* popup = ShownProfile()) popup->CloseImmediate();
    for (int i = 0; i < 120 && ShownProfile(); ++i) Frame();
    for (int i = 0; i < 30; ++i) Frame();
    graphics->Finish();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_ProfileOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> cpu, wall, frames;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = benchgame::ProcessCpuNow();
    const int n = screen.Open();
    cpu.push_back(benchgame::ProcessCpuNow() - c0);
    wall.push_back(Seconds(t0));
    state.SetIterationTime(cpu.back());
    state.PauseTiming();
    if (n < 0) {
      state.SkipWithError("the profile never showed");
      break;
    }
    frames.push_back(n);
    screen.Close();
    state.ResumeTiming();
  }
  state.counters["cpu_median_ms"] = Median(cpu);
  state.counters["wall_median_ms"] = Median(wall);
  // Median works in seconds to milliseconds: the frame counts come back as counts.
  state.counters["frames"] = Median(frames) / 1000;
}
BENCHMARK(BM_ProfileOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProfileFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  if (!ShownProfile() && screen.Open() < 0) {
    state.SkipWithError("the profile never showed");
    return;
  }
  for (int i = 0; i < 60; ++i) screen.Frame();
  benchgame::FrameSplits splits;
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = benchgame::ProcessCpuNow();
    splits.Time(screen, &benchgame::WallNow);
    cpu.push_back(benchgame::ProcessCpuNow() - c0);
    wall.push_back(Seconds(t0));
    state.SetIterationTime(cpu.back());
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  splits.Report(state);
  state.counters["cpu_median_ms"] = Median(cpu);
  state.counters["wall_median_ms"] = Median(wall);
}
BENCHMARK(BM_ProfileFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
