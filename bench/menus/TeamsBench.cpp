// The team screens headless at 1280x720 over the main menu:
//   BM_TeamFinderScroll  one frame's CPU while the finder's list of 200 teams scrolls a row a
//                        frame (the rows rebound as they come into view), step, layout and draw
//                        list (target 1 ms);
//   BM_TeamMenuFrame     one frame's CPU of the team menu showing a team of 50 members on its
//                        team info tab (target 1 ms);
//   BM_TeamMenuOpen      opening the team menu until its transition ends and the team is drawn
//                        (target 100 ms; the shaders were compiled by the main menu already);
//                        CPU timed, the wall's reported.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/teams/TeamFinderMenu.h"
#include "menus/teams/TeamMenu.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"

namespace {

using benchgame::Median;
using benchgame::ProcessCpuNow;
using benchgame::WallNow;
using Team = ZarnNet::API::Keltrin::Team;
using Member = ZarnNet::API::Keltrin::KeltrinTeamMember;

// A game started once and brought to the main menu, which the team screens open over. If that menu
// is not the current one after 60 frames, `problem` is set, and each benchmark tests it first and
// skips with its text.
struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-teams") {
    if (!Start("MainMenu")) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!dynamic_cast<MainMenu*>(Menu<>::current())) problem = "the main menu did not open";
    graphics->Finish();
  }
  void Settle() {
    // The bound of 600 frames keeps a transition that never ends from hanging the run; the method
    // then returns just the same, without reporting it.
    for (int i = 0; i < 600 && MenuTransition::isTransitioning(); ++i) Frame();
  }
};

// Built on the first call and shared by the benchmarks here, so the start-up is paid before a
// timed loop begins. Since they share it, each one has to close its menu and settle before it
// returns, or the next would open over it.
Screen& TheScreen() {
  static Screen screen;
  return screen;
}

// Every field follows from the index, so runs compare like with like. Team 7 gets type 1, 8
// members, rank 7 and power 700; the member count runs from 1 to 50 and starts again at team 50.
Team MakeTeam(int i) {
  Team t;
  t.teamId = "t" + std::to_string(i);
  t.teamName = "Team " + std::to_string(i);
  t.type = i % 3;
  t.memberCount = 1 + i % 50;
  t.teamRank = i;
  t.avgBikePower = 100 * i;
  t.teamLogo = "Bear_TeamIcon";
  t.teamBackgroundColor = "1B2A49";
  t.teamIconColor = "F1C40F";
  return t;
}

// Team 7 would have 8 members by MakeTeam's rule; the count is raised to 50 to agree with the list
// from Members().
Team ShownTeam() {
  Team t = MakeTeam(7);
  t.memberCount = 50;
  return t;
}

std::vector<Member> Members() {
  std::vector<Member> members(50);
  for (int i = 0; i < 50; ++i) {
    members[static_cast<size_t>(i)].userId = "u" + std::to_string(i);
    members[static_cast<size_t>(i)].username = "rider" + std::to_string(i);
    // Rank 0 goes to the first member, 1 to the next three and 2 to the other 46.
    members[static_cast<size_t>(i)].memberRank = static_cast<Member::MemberRank>(i == 0 ? 0 : i < 4 ? 1 : 2);
  }
  return members;
}

void BM_TeamFinderScroll(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  TeamFinderMenu* finder = TeamFinderMenu::Open();
  if (!finder || !finder->list) {
    state.SkipWithError("the finder did not open");
    return;
  }
  screen.Settle();
  for (int i = 0; i < 200; ++i) finder->teams.push_back(MakeTeam(i));
  if (finder->loading) finder->loading->SetActive(false);
  finder->Reload();
  for (int i = 0; i < 10; ++i) screen.Frame();
  benchgame::FrameSplits splits;
  float at = 0;
  for (auto _ : state) {
    at += finder->rowHeight;
    // Past the end the list jumps back to the top, and that frame is timed like the others.
    if (at > finder->list->maxScrollPosition()) at = 0;
    finder->list->SetScrollPosition(at);
    state.SetIterationTime(splits.Time(screen, &ProcessCpuNow));
    state.PauseTiming();
    // Waiting here, after the frame's time is taken, keeps its leftover drawing work from being
    // counted in the next frame's process CPU.
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["teams"] = static_cast<double>(finder->teams.size());
  state.counters["binds"] = static_cast<double>(finder->list->bindCount());
  splits.Report(state);
  finder->CloseImmediate();
  screen.Settle();
}
// 240 steps of a row over 200 teams run past the list's end, so the wrap is part of the
// measurement.
BENCHMARK(BM_TeamFinderScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

// Init comes first, so the made team and members replace whatever it leaves in those fields; the
// refresh then shows them. Returns once the transition has settled, or null if the menu did not
// open.
TeamMenu* OpenTeam(Screen& screen, const std::vector<Member>& members) {
  TeamMenu* menu = TeamMenu::Open();
  if (!menu) return nullptr;
  menu->Init("t7");
  menu->team = ShownTeam();
  menu->members = members;
  menu->ShowScreen(TeamMenu::Screen::Team);
  menu->RefreshCurrentlyShownTeam();
  screen.Settle();
  return menu;
}

void BM_TeamMenuFrame(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  const std::vector<Member> members = Members();
  TeamMenu* menu = OpenTeam(screen, members);
  if (!menu) {
    state.SkipWithError("the team menu did not open");
    return;
  }
  menu->ShowTab(TeamMenu::Tab::TeamInfo);
  for (int i = 0; i < 60; ++i) screen.Frame();
  menu->RefreshCurrentlyShownTeam();
  benchgame::FrameSplits splits;
  for (auto _ : state) {
    state.SetIterationTime(splits.Time(screen, &ProcessCpuNow));
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  splits.Report(state);
  menu->CloseImmediate();
  screen.Settle();
}
BENCHMARK(BM_TeamMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_TeamMenuOpen(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  const std::vector<Member> members = Members();
  std::vector<double> wall;
  for (auto _ : state) {
    // Both clocks start before the opening and stop after one more frame, so the time spans every
    // frame that the transition takes.
    const double cpu = ProcessCpuNow(), w = WallNow();
    TeamMenu* menu = OpenTeam(screen, members);
    screen.Frame();
    state.SetIterationTime(ProcessCpuNow() - cpu);
    wall.push_back(WallNow() - w);
    state.PauseTiming();
    if (!menu) {
      state.SkipWithError("the team menu did not open");
      break;
    }
    // Each pass must start from the main menu again, so the closing and its transition run here,
    // after both clocks were read.
    menu->CloseImmediate();
    screen.Settle();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["wall_ms"] = Median(wall);
}
BENCHMARK(BM_TeamMenuOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
