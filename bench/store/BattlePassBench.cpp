// The battle pass screen headless at 1280x720 over the developer battle pass menu, the shipped
// season "bp1" loaded for a new player:
//   BM_BattlePassFrame  one frame's CPU with the screen up and a tier's preview showing (arg 0:
//                       tier 3, a helmet on the rider preview; arg 1: tier 1, soft currency in the
//                       reward widget): the step and the canvases' layout and draw lists (target
//                       1 ms, the screen's share of a 60 Hz frame); the whole frame's submission
//                       (the preview's camera included), its triangles and draw calls beside it.
//   BM_BattlePassOpen   "Open" to the end of the first drawn frame that shows the card list
//                       (target 100 ms wall: a press answered within a tenth of a second); beside
//                       it the frames of the menus' hand-over before the screen enters and the
//                       wall and CPU time of the screen's own first frame (entry, list, draw).
#include <benchmark/benchmark.h>
#include <time.h>

#include "HeadlessGame.h"

#include <string>
#include <vector>

#include "app/dev/DevBattlePass.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/store/BattlePassMenu.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "shared/FreshRemoteSettings.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"

namespace {

using benchgame::Clock;
using benchgame::Median;
using benchgame::Seconds;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-battlepass") {
    if (!Start("DevBattlePass")) return;
    for (int i = 0; i < 600 && !DownloadableAssetManager::hasDownloadedMainAssets(); ++i) Frame();
    ZarnothUtils::TimeUtil::UpdateServerTime(ZarnothUtils::DateTime::UtcNow());
    ZarnothUtils::TimeUtil::SetHasServerTime(true);
    if (!glimra::testkit::FetchRemoteValues(
            R"({"battle_pass_name":"bp1","battle_pass_season_start_date":"2024-01-01 00:00",
                "battle_pass_season_end_date":"2099-01-01 00:00",
                "battle_pass_season_grace_period_end_date":"2099-02-01 00:00"})")) {
      problem = "the season's settings were refused";
      return;
    }
    auto* dev = dynamic_cast<DevBattlePass*>(Menu<>::current());
    if (!dev) {
      problem = "the developer battle pass menu is not open";
      return;
    }
    dev->Load();
    for (int i = 0; i < 60 && !BattlePassCSVLoader::IsLoaded(); ++i) Frame();
    if (!BattlePassCSVLoader::IsLoaded()) problem = "the season did not load";
    graphics->Finish();
  }
  void Settle() {
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
  }
  BattlePassMenu* OpenScreen() {
    BattlePassMenu* menu = BattlePassMenu::OpenIfLoaded();
    Settle();
    return menu;
  }
  void CloseScreen(BattlePassMenu* menu) {
    if (menu) menu->CloseImmediate();
    for (int i = 0; i < 5; ++i) Frame();
    graphics->Finish();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_BattlePassFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  BattlePassMenu* menu = screen.OpenScreen();
  if (!menu) {
    state.SkipWithError("the battle pass screen did not open");
    return;
  }
  const int32_t tier = state.range(0) == 0 ? 3 : 1;
  menu->SelectTier(tier);
  // The list's move, the rider's dressing, the fade and the camera's flight are over by then.
  for (int i = 0; i < 240; ++i) screen.Frame();
  screen.graphics->Finish();
  if (menu->selectedTier != tier) {
    state.SkipWithError("the tier was not selected");
    return;
  }
  std::vector<double> update, layout, submit;
  for (auto _ : state) {
    double t = CpuSeconds();
    engine::Engine::StepFrame();
    update.push_back(CpuSeconds() - t);
    t = CpuSeconds();
    engine::Canvas::ForceUpdateCanvases();
    layout.push_back(CpuSeconds() - t);
    t = CpuSeconds();
    screen.Draw();
    submit.push_back(CpuSeconds() - t);
    state.SetIterationTime(update.back() + layout.back());
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  const auto& stats = engine::RenderSystem::lastStats();
  state.counters["update_ms"] = Median(update);
  state.counters["layout_ms"] = Median(layout);
  state.counters["submit_ms"] = Median(submit);
  state.counters["triangles"] = stats.triangles;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["cameras"] = stats.cameras;
  state.SetLabel(state.range(0) == 0 ? "rider preview (tier 3)" : "reward widget (tier 1)");
  screen.CloseScreen(menu);
}

// 240 frames: four of the screen's one-second ticks.
BENCHMARK(BM_BattlePassFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_BattlePassOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> own, ownCpu;
  int frames = 0, handover = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    BattlePassMenu* menu = BattlePassMenu::OpenIfLoaded();
    auto shown = [menu] {
      return menu && menu->gameObject().activeInHierarchy() && menu->scroller &&
             !menu->scroller->VisibleCards().empty();
    };
    // The first drawn frame with the screen shown and its cards in place; the frames before it
    // are the leaving menu's closing animation, which is not the screen's.
    int n = 0;
    double lastFrame = 0, lastCpu = 0;
    do {
      const auto f0 = Clock::now();
      const double c0 = CpuSeconds();
      screen.Frame();
      screen.graphics->Finish();
      lastFrame = Seconds(f0);
      lastCpu = CpuSeconds() - c0;
      ++n;
    } while (n < 120 && !shown());
    state.SetIterationTime(Seconds(t0));
    own.push_back(lastFrame);
    ownCpu.push_back(lastCpu);
    frames = n;
    handover = n - 1;
    state.PauseTiming();
    screen.CloseScreen(menu);
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["handover_frames"] = handover;
  state.counters["screen_frame_ms"] = Median(own);
  state.counters["screen_frame_cpu_ms"] = Median(ownCpu);
}

BENCHMARK(BM_BattlePassOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
