// The duel screens headless at 1280x720 over the main menu:
//   BM_DuelEndRaceFrame  one frame's CPU of the duel end-of-race screen while both best times
//                        change every frame and the lead passes back and forth, so the panels
//                        keep moving (target 1 ms: step and layout);
//   BM_DuelBoardScroll   one frame's CPU of the duel leaderboard menu's list of 100 rows
//                        scrolling a row a frame (the rows rebound as they come into view)
//                        (target 1 ms: step and layout);
//   BM_DuelTabOpen       the duels' developer menu showing the duel page until its first frame
//                        is drawn (target 100 ms; the shaders were compiled by the main menu);
//                        CPU timed, the wall's reported.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <string>
#include <vector>

#include "app/dev/DevDuels.h"
#include "core/GameObject.h"
#include "core/Object.h"
#include "engine/ui/ScrollRect.h"
#include "menus/duels/VersusEndRaceMenu.h"
#include "menus/duels/VersusLeaderboard.h"
#include "menus/duels/VersusTab.h"
#include "menus/mainmenu/MainMenu.h"
#include "race/core/PausePopup.h"
#include "race/modes/versus/VersusMode.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"

namespace {

using benchgame::Median;
using benchgame::ProcessCpuNow;
using benchgame::WallNow;
using Challenge = ZarnNet::API::Keltrin::Versus::Challenge;

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-duel-menus") {
    if (!Start("MainMenu")) return;
    RegisterRacePopups();
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!dynamic_cast<MainMenu*>(Menu<>::current())) problem = "the main menu did not open";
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

Challenge Side(double time, int32_t before, int32_t change) {
  Challenge c;
  c.id = "c" + std::to_string(before);
  c.finishTime = time;
  c.trophiesBeforeChallenge = before;
  c.trophiesWonOrLost = change;
  c.challengeSeconds = 120;
  return c;
}

void BM_DuelEndRaceFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  auto* mode = engine::GameObject::Create("mode")->AddComponent<VersusMode>();
  mode->m_challenge = Side(20.0, 20, 0);
  mode->m_opponentChallenge = Side(21.0, 40, 0);
  VersusEndRaceMenu* menu = VersusEndRaceMenu::CreateEndRaceMenu(*mode);
  if (!menu) {
    state.SkipWithError("no duel end screen was made");
    return;
  }
  menu->OpenAfterFinish();
  screen.Settle();
  for (int i = 0; i < 10; ++i) screen.Frame();
  benchgame::FrameSplits splits;
  int frame = 0;
  for (auto _ : state) {
    // Both times better each frame, the lead changing every 30 frames.
    ++frame;
    const bool playerAhead = (frame / 30) % 2 == 0;
    const double base = 40.0 - 0.001 * frame;
    mode->m_challenge->finishTime = playerAhead ? base - 0.5 : base + 0.5;
    mode->m_opponentChallenge->finishTime = base;
    state.SetIterationTime(splits.Time(screen, &ProcessCpuNow));
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["leader_changes"] = static_cast<double>(frame / 30);
  splits.Report(state);
  menu->Destroy();
  screen.Settle();
  engine::Destroy(&mode->gameObject());
  for (int i = 0; i < 3; ++i) screen.Frame();
}
BENCHMARK(BM_DuelEndRaceFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

std::vector<VersusLeaderboardRules::Score> Rows(int n) {
  std::vector<VersusLeaderboardRules::Score> rows;
  for (int i = 1; i <= n; ++i) {
    ZarnNet::API::User user;
    user.userId = "u" + std::to_string(i);
    user.username = "rider" + std::to_string(i);
    rows.emplace_back(i, 2000 - 10 * i, user);
    if (i % 3 == 0) rows.back().teamName = "Team " + std::to_string(i);
  }
  return rows;
}

void BM_DuelBoardScroll(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  VersusLeaderboardMenu* menu = Menu<VersusLeaderboardMenu>::Open();
  if (!menu || !menu->scroller) {
    state.SkipWithError("the duel leaderboard did not open");
    return;
  }
  screen.Settle();
  menu->scroller->chosenTrophies = -1;
  menu->scroller->Show(Rows(100));
  for (int i = 0; i < 10; ++i) screen.Frame();
  engine::RecyclingList* list = menu->scroller->scroller;
  benchgame::FrameSplits splits;
  float at = 0;
  for (auto _ : state) {
    at += VersusLeaderboardScroller::rowHeight;
    if (at > list->maxScrollPosition()) at = 0;
    list->SetScrollPosition(at);
    state.SetIterationTime(splits.Time(screen, &ProcessCpuNow));
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(menu->scroller->scores.size());
  state.counters["binds"] = static_cast<double>(list->bindCount());
  state.counters["pool"] = static_cast<double>(list->poolSize());
  splits.Report(state);
  menu->CloseImmediate();
  screen.Settle();
}
BENCHMARK(BM_DuelBoardScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_DuelTabOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  std::vector<double> wall;
  for (auto _ : state) {
    const double cpu = ProcessCpuNow(), w = WallNow();
    DevDuels* menu = Menu<DevDuels>::Open();
    screen.Settle();
    if (menu) menu->OnClickAction(DevDuels::kDuelTab);
    screen.Frame();
    state.SetIterationTime(ProcessCpuNow() - cpu);
    wall.push_back(WallNow() - w);
    state.PauseTiming();
    if (!menu || !menu->tab || !menu->tab->gameObject().activeInHierarchy()) {
      state.SkipWithError("the duel page did not show");
      break;
    }
    menu->CloseImmediate();
    screen.Settle();
    for (int i = 0; i < 3; ++i) screen.Frame();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["wall_ms"] = Median(wall);
}
BENCHMARK(BM_DuelTabOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
