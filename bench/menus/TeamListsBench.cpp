// The team play lists headless at 1280x720 over the main menu:
//   BM_ChatScroll       one frame's CPU while the one-to-one chat's 500 messages (of 100 texts,
//                       each measured once before the timing starts) scroll a row a frame, step,
//                       layout and draw list (target 1 ms);
//   BM_TeamBoardScroll  one frame's CPU while the team board's players list of 100 rows scrolls a
//                       row a frame (target 1 ms).
// Timed by the process's CPU; the frame's wall time (median) is reported beside.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <string>
#include <vector>

#include "core/Engine.h"
#include "engine/ui/ScrollRect.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/teams/TeamChat.h"
#include "menus/teams/TeamJamPopups.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"

namespace {

using benchgame::Median;
using benchgame::ProcessCpuNow;
using benchgame::WallNow;

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-team-lists") {
    if (!Start("MainMenu")) return;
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

// Scrolls `list` a row of `rowHeight` a frame, wrapping at its end, timing each frame's CPU.
void ScrollFrames(benchmark::State& state, Screen& screen, engine::RecyclingList& list, float rowHeight) {
  benchgame::FrameSplits splits;
  std::vector<double> wall;
  float at = 0;
  for (auto _ : state) {
    at += rowHeight;
    if (at > list.maxScrollPosition()) at = 0;
    list.SetScrollPosition(at);
    const double start = WallNow();
    state.SetIterationTime(splits.Time(screen, &ProcessCpuNow));
    wall.push_back(WallNow() - start);
    state.PauseTiming();
    screen.graphics->Finish();
    state.ResumeTiming();
  }
  state.counters["binds"] = static_cast<double>(list.bindCount());
  state.counters["wall_ms"] = Median(wall);
  splits.Report(state);
}

void BM_ChatScroll(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  ChatPopup* popup = ChatPopup::Open();
  MessageScroller* lines = popup && popup->chatWidget ? popup->chatWidget->messageScroller : nullptr;
  if (!lines || !lines->messageScrollView) {
    state.SkipWithError("the chat did not open");
    return;
  }
  popup->Init("bea", "bea", "bea");
  screen.Settle();
  for (int i = 0; i < 500; ++i) {
    const int text = i % 100;
    // One, two or three lines, a ticket request and a system line among them.
    const std::string words = std::string(static_cast<size_t>(10 + (text % 3) * 70), 'w') + std::to_string(text);
    if (text == 7)
      lines->AddSystemMessage("bea joined the team");
    else if (text == 11)
      lines->AddMessage("bea", "bea", ChatMessage::ticketRequestText);
    else
      lines->AddMessage(i % 2 ? "bea" : "me", i % 2 ? "bea" : "me", words);
  }
  // The measuring pass takes a text a frame: done before the timing.
  for (int i = 0; i < 2000 && !(lines->textsToProcess.empty() && !lines->isCalculateCellViewBusy); ++i) screen.Frame();
  for (int i = 0; i < 10; ++i) screen.Frame();
  const int measured = lines->measurings;
  ScrollFrames(state, screen, *lines->messageScrollView, static_cast<float>(lines->baseHeight));
  state.counters["messages"] = static_cast<double>(lines->messages.size());
  state.counters["measurings"] = static_cast<double>(measured);
  state.counters["measurings_while_scrolling"] = static_cast<double>(lines->measurings - measured);
  popup->Close();
  for (int i = 0; i < 60; ++i) screen.Frame();
}
BENCHMARK(BM_ChatScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

void BM_TeamBoardScroll(benchmark::State& state) {
  Screen& screen = TheScreen();
  if (!screen.problem.empty()) {
    state.SkipWithError(screen.problem.c_str());
    return;
  }
  TeamLeaderboardPopup* board = TeamLeaderboardPopup::Open();
  if (!board || !board->playerList) {
    state.SkipWithError("the team board did not open");
    return;
  }
  screen.Settle();
  for (int i = 0; i < 100; ++i) {
    TeamLeaderboardPopup::Score s;
    s.user.userId = "u" + std::to_string(i);
    s.user.username = "rider" + std::to_string(i);
    s.time = 50.0f + 0.25f * static_cast<float>(i);
    board->scores.push_back(s);
  }
  board->playerCount = 100;
  board->ShowTab(TeamLeaderboardPopup::Tab::Players);
  board->ShowScreen(TeamLeaderboardPopup::Screen::Leaderboard);
  board->playerList->SetItemCount(static_cast<int>(board->scores.size()) + 1);
  for (int i = 0; i < 10; ++i) screen.Frame();
  ScrollFrames(state, screen, *board->playerList, 80);
  state.counters["rows"] = static_cast<double>(board->scores.size());
  board->Close();
  for (int i = 0; i < 60; ++i) screen.Frame();
}
BENCHMARK(BM_TeamBoardScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
