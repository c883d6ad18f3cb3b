// The career end-of-race screen headless at 1280x720, over the developer menu's start-up:
//   BM_EndRaceOpen   InitCareer with a three-rider preloaded podium (first place) to its first
//                    layer shown: wall time per opening (target: at most 100 ms, a stall a player
//                    sees at the finish), frames counted; the podium's drawn frame beside it
//                    (podium_frame_ms).
//   BM_EndRaceFrame  the rewards layer while two challenge rewards fly into each other and split
//                    into the three totals: one frame's update and drawing (median; target
//                    16.7 ms, 60 Hz).
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/dev/DevMenu.h"
#include "app/EntryPoint.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "engine/render/DeviceInfo.h"
#include "menus/endrace/EndRaceLayers.h"
#include "menus/endrace/EndRaceMenu.h"
#include "menus/endrace/PreloadedEndracePodium.h"
#include "shared/TempDir.h"

namespace {

using benchgame::Clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-endrace") {
    if (!Start("DevMenu")) return;
    graphics->Finish();
  }

  static UserTrackResult Rows() {
    UserTrackResult r;
    r.players.push_back({UserTrackResult::PlayerType::Player, 30.0f, "me", {}, {}});
    for (int i = 1; i < 4; ++i)
      r.players.push_back({UserTrackResult::PlayerType::Replay, 30.0f + i, "ghost" + std::to_string(i), {}, {}});
    return r;
  }
  static EndRaceChallenge Challenge(const std::string& id, int32_t soft) {
    EndRaceChallenge c;
    c.id = id;
    c.description = "challenge";
    c.isCompleted = true;
    c.storedProgress = 1;
    c.progressText = "1/1";
    c.reward = Reward(soft, 0, 10, 0, 0, 2);
    return c;
  }
  // The podium's three riders dressed, as the race's loading leaves them (not timed: the game
  // does this while the level loads).
  PreloadedEndracePodium* Preload() {
    PreloadedEndracePodium* podium = PreloadedEndracePodium::Create();
    const std::vector<ZarnNet::Glimra::UserData::Equipment> opponents(2);
    bool loaded = false;
    podium->LoadRiders(ZarnNet::Glimra::UserData::Equipment(), &opponents, nullptr).Finally([&loaded] {
      loaded = true;
    });
    for (int i = 0; i < 600 && !loaded; ++i) Frame();
    return podium;
  }
  // A first place with two completed challenges and the preloaded three-rider podium.
  EndRaceMenu* Open(bool* shown, PreloadedEndracePodium* podium) {
    CareerEndRace race;
    race.results = Rows();
    race.placement = 0;
    race.trackReward = Reward(100, 0, 20, 0, 0, 3);
    race.areTrackChallengesUnlocked = true;
    race.trackChallenges = {Challenge("1_1_1", 50), Challenge("1_1_2", 30)};
    race.challengesCompleted = {"1_1_1", "1_1_2"};
    race.preloadedPodium = podium;
    auto* screen = static_cast<EndRaceMenu*>(EndRaceMenu::CreateTemplate()->OpenCopy());
    screen->InitCareer(race).Done([shown] { *shown = true; });
    return screen;
  }
  void CloseAll() {
    EndRaceMenu::Reset();
    for (PreloadedEndracePodium* p : engine::FindObjectsOfType<PreloadedEndracePodium>(true))
      engine::DestroyImmediate(p->gameObject());
    for (int i = 0; i < 3; ++i) Frame();
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_EndRaceOpen(benchmark::State& state) {
  Screen& s = TheScreen();
  if (!s.problem.empty()) {
    state.SkipWithError(s.problem.c_str());
    return;
  }
  std::vector<double> podiumFrames;
  double frames = 0;
  for (auto _ : state) {
    bool shown = false;
    state.PauseTiming();
    PreloadedEndracePodium* preloaded = s.Preload();
    state.ResumeTiming();
    const auto start = Clock::now();
    s.Open(&shown, preloaded);
    int n = 0;
    while (!shown && n < 240) {
      s.Frame();
      ++n;
    }
    s.graphics->Finish();
    state.SetIterationTime(Ms(start) / 1000.0);
    frames += n;
    // The podium on screen: one drawn frame.
    const auto podium = Clock::now();
    s.Frame();
    s.graphics->Finish();
    podiumFrames.push_back(Ms(podium));
    state.PauseTiming();
    s.CloseAll();
    state.ResumeTiming();
  }
  std::sort(podiumFrames.begin(), podiumFrames.end());
  state.counters["frames"] = frames / static_cast<double>(state.iterations());
  if (!podiumFrames.empty()) state.counters["podium_frame_ms"] = podiumFrames[podiumFrames.size() / 2];
}
BENCHMARK(BM_EndRaceOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EndRaceFrame(benchmark::State& state) {
  Screen& s = TheScreen();
  if (!s.problem.empty()) {
    state.SkipWithError(s.problem.c_str());
    return;
  }
  bool shown = false;
  EndRaceMenu* screen = s.Open(&shown, s.Preload());
  // To the rewards layer: the podium's 4 s and the scoreboard's 2 s.
  for (int i = 0; i < 600 && screen->currentLayer() != screen->rewardLayer(); ++i) s.Frame();
  if (screen->currentLayer() != screen->rewardLayer()) {
    state.SkipWithError("the rewards layer did not show");
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    // The flights: 2 s wait, one flight into the other, then the split into the totals.
    if (screen->rewardLayer()->isShowingClaimButton) {
      state.PauseTiming();
      s.CloseAll();
      shown = false;
      screen = s.Open(&shown, s.Preload());
      for (int i = 0; i < 600 && screen->currentLayer() != screen->rewardLayer(); ++i) s.Frame();
      state.ResumeTiming();
    }
    const auto start = Clock::now();
    s.Frame();
    s.graphics->Finish();
    times.push_back(Ms(start));
    state.SetIterationTime(times.back() / 1000.0);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) state.counters["median_ms"] = times[times.size() / 2];
  s.CloseAll();
}
BENCHMARK(BM_EndRaceFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
