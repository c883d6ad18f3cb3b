// A mid-race frame with seven riders (the player on full throttle and six of the level's ghosts),
// headless at 1280x720, ten seconds after the start gate opened. The level is forest_first_tracks:
// norway_fjord ships without ghosts while its sleds stop on the track.
//  - BM_RaceFrameDraw: the frame drawn (sleds, riders, shadows, snow edges, name tags, the HUD)
//    and finished (glFinish) with the default settings (no anti-aliasing); reports the main
//    thread's submit time, all threads' CPU time, the machine's threads, the triangles and draw
//    calls, and its wall time against its floor: each frame is followed by a frame of the floor
//    (bench/DrawFloor.h) with the same draw calls, triangles and covered pixels, timed apart
//    (floor_ms, floor_ratio: medians; target at most 1.3).
//  - BM_DrawFloorRaceFrame: that floor alone, with the counts it was asked for and drew.
//  - BM_RaceFrameDrawFXAA: the same with the settings section's "graphicsFXAA" on (the FXAA
//    pass over the scene).
//  - BM_RaceFrameDrawNoBillboards: BM_RaceFrameDraw with the race's advert billboards (six with
//    the default remote settings) switched off, for the difference they make.
//  - BM_RaceGraphicsStep: one fixed step and frame of graphics for the seven riders: each
//    participant's graphics placed and posed from its snapshot (sled, suspension, rider pose,
//    reach and head aim, colliders, tag), then their shadow and snow-edge strips rebuilt.
#include <benchmark/benchmark.h>

#include "DrawFloor.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "app/dev/DevRace.h"
#include "ads/NativeBillboardAdZarn.h"
#include "app/RaceResources.h"
#include "app/ServiceWiring.h"
#include "app/EntryPoint.h"
#include "app/StartupChecks.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "engine/Graphics.h"
#include "core/Scene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderSystem.h"
#include "race/participant/Player.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/graphics/DrawQueue.h"
#include "race/presentation/graphics/PlayerShadow.h"
#include "race/presentation/graphics/TrackSnowEdge.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"

namespace {

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr const char* kLevel = "forest_first_tracks";

struct Race {
  std::unique_ptr<engine::Graphics> graphics;
  std::vector<Player*> players;
  std::string error;
};

// The race, once per process, run to ten seconds past the start.
Race& MidRace() {
  static Race race = [] {
    Race r;
    static testkit::TempDir dir{"bench-raceframe"};
    using engine::Application;
    Application::SetHeadless(true);
    Application::SetPersistentDataPath((dir.path() / "data").string());
    Application::SetTemporaryCachePath((dir.path() / "cache").string());
    r.graphics = engine::Graphics::CreateHeadless(1280, 720);
    if (!r.graphics) {
      r.error = "no GL context";
      return r;
    }
    glimra::app::WireServices();
    glimra::app::RegisterRaceResources(Application::ContentPath());
    if (auto problem = glimra::app::LoadLevelTable(Application::ContentPath())) {
      r.error = *problem;
      return r;
    }
    Tessolt::Promise<> startup = glimra::app::StartDeveloperStartup();
    startup.Fail([] {});
    engine::audio::AudioSystem::Start({false, Application::ContentPath() + "/Audio", ""});
    Audio::EnsureExistance();
    DevRace::Options options;
    options.levelId = kLevel;
    options.ghosts = 6;
    options.input = "hold";
    if (!DevRace::Start(options, startup) ||
        !engine::Engine::StepUntil([] { return DevRace::state() == DevRace::State::Racing; }, 3000)) {
      r.error = "the race did not start: " + DevRace::resultText();
      return r;
    }
    engine::Engine::StepFrames(600);
    r.players = engine::FindObjectsOfType<Player>();
    if (r.players.size() != 7) r.error = "expected seven riders, found " + std::to_string(r.players.size());
    return r;
  }();
  return race;
}

void DrawFrames(benchmark::State& state, bool fxaa, bool billboards = true) {
  Race& r = MidRace();
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  // The boards placed for the race; those switched off here come back on at the end.
  std::vector<engine::GameObject*> switchedOff;
  int boards = 0;
  for (auto* board : engine::FindObjectsOfType<NativeBillboardAdZarn>()) {
    ++boards;
    if (billboards) continue;
    board->gameObject().SetActive(false);
    switchedOff.push_back(&board->gameObject());
  }
  engine::Graphics& g = *r.graphics;
  // As the player's settings section holds it; the frame follows it from the next frame.
  bool& setting = PlayerData().settings.data.graphicsFXAA;
  const bool saved = setting;
  setting = fxaa;
  auto frame = [&] {
    g.BeginFrame();
    g.DrawScene();
    g.EndFrame();
  };
  frame();
  g.Finish();
  const benchfloor::Counts counts = benchfloor::CountFrame(g, frame);
  benchfloor::Floor floor(g, counts);
  floor.Frame();
  g.Finish();
  frame();
  g.Finish();
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  std::vector<double> walls, floors;
  double submit = 0, floorCpu = 0;
  const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    auto w0 = Clock::now();
    const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    frame();
    submit += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0;
    g.Finish();
    walls.push_back(since(w0));
    state.PauseTiming();
    const double f0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    w0 = Clock::now();
    floor.Frame();
    g.Finish();
    floors.push_back(since(w0));
    floorCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - f0;
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  const auto& stats = engine::RenderSystem::lastStats();
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double wall = median(walls), floorWall = median(floors);
  state.counters["wall_median_ms"] = 1e3 * wall;
  state.counters["floor_ms"] = 1e3 * floorWall;
  state.counters["floor_ratio"] = floorWall > 0 ? wall / floorWall : 0;
  state.counters["floor_all_threads_cpu_ms"] = 1e3 * floorCpu / n;
  state.counters["ui_draw_calls"] = engine::detail::LastUIRenderStats().batches;
  state.counters["covered_pixels"] = static_cast<double>(counts.pixels);
  state.counters["submit_ms"] = 1e3 * submit / n;
  state.counters["all_threads_cpu_ms"] = 1e3 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0 - floorCpu) / n;
  state.counters["threads"] = static_cast<double>(std::thread::hardware_concurrency());
  state.counters["triangles"] = stats.triangles;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["riders"] = static_cast<double>(r.players.size());
  state.counters["fxaa"] = g.antiAliasing() ? 1 : 0;
  state.counters["samples"] = g.samples();
  state.counters["billboards"] = billboards ? boards : 0;
  state.SetLabel(std::string(kLevel) + ", " + g.rendererName());
  setting = saved;
  for (auto* go : switchedOff) go->SetActive(true);
}

void BM_RaceFrameDraw(benchmark::State& state) { DrawFrames(state, false); }
BENCHMARK(BM_RaceFrameDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RaceFrameDrawNoBillboards(benchmark::State& state) { DrawFrames(state, false, false); }
BENCHMARK(BM_RaceFrameDrawNoBillboards)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RaceFrameDrawFXAA(benchmark::State& state) { DrawFrames(state, true); }
BENCHMARK(BM_RaceFrameDrawFXAA)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawFloorRaceFrame(benchmark::State& state) {
  Race& r = MidRace();
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  engine::Graphics& g = *r.graphics;
  benchfloor::MeasureFloor(state, g, [&g] {
    g.BeginFrame();
    g.DrawScene();
    g.EndFrame();
  });
  state.SetLabel(std::string(kLevel) + ", " + g.rendererName());
}
BENCHMARK(BM_DrawFloorRaceFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_RaceGraphicsStep(benchmark::State& state) {
  Race& r = MidRace();
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  std::vector<PlayerGraphics*> graphics;
  std::vector<PlayerShadow*> shadows;
  std::vector<TrackSnowEdge*> edges;
  for (Player* p : r.players) {
    if (!p->graphics) continue;
    graphics.push_back(p->graphics);
    for (PlayerShadow* s : {p->graphics->shadow, p->graphics->riderShadow})
      if (s) shadows.push_back(s);
    for (TrackSnowEdge* e : {p->graphics->trackSnowEdgeFar, p->graphics->trackSnowEdgeNear})
      if (e) edges.push_back(e);
  }
  double pose = 0, strips = 0;
  for (auto _ : state) {
    const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (size_t i = 0; i < graphics.size(); ++i) graphics[i]->UpdateGraphics(r.players[i]->snapshot);
    // What is posed when a frame is drawn; the strips are rebuilt below.
    drawqueue::Run();
    const double t1 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (PlayerShadow* s : shadows) s->Rebuild();
    for (TrackSnowEdge* e : edges) e->Rebuild();
    strips += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t1;
    pose += t1 - t0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["riders"] = static_cast<double>(graphics.size());
  state.counters["pose_us"] = 1e6 * pose / n;
  state.counters["strips_us"] = 1e6 * strips / n;
}
BENCHMARK(BM_RaceGraphicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
