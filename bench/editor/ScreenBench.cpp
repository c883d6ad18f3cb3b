// The track editor's screen headless at 1280x720, as `glimra --headless --dev-editor FILE`
// opens it, on a 3-lap track of 300 points with water basins:
//   BM_EditorFrame  one frame with a selection and the curve tool shown: the step, the layout
//                   and the draw list (target: step and layout at most 1 ms CPU), the draw
//                   list's submission and one silhouette rebuild over the view reported apart;
//   BM_EditorFrameWhoops  one frame with the whoops tool on a 100-unit selection all in view:
//                   the wave's preview, the layout and the draw list (target: at most 1 ms CPU);
//   BM_EditorOpen   Editor::Open to the editor's first frame drawn, the loading screen's fade
//                   included, after a first opening that compiled the programs (target 100 ms of
//                   the main thread's CPU), with its wall time and the CPU of the frame that
//                   makes the editor and its first own frame (editor_frames_cpu_ms).
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <cmath>
#include <ctime>
#include <fstream>

#include "core/Engine.h"
#include "level/LevelDataFormat.h"
#include "menus/editor/Editor.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "menus/editor/drafts/DraftMeta.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraUtil.h"
#include "ui/framework/LoadingScreen.h"

namespace {

using benchgame::Median;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double ThreadCpuSeconds() { return ThreadCpuMs() / 1e3; }

std::shared_ptr<LevelData> BenchLevel() {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  std::vector<TrackPointRef> points;
  for (int i = 0; i < 300; ++i) {
    const float x = 2.0f * static_cast<float>(i);
    const float y = 3.0f * std::sin(x * 0.105f) + 0.5f * std::sin(x * 0.7f);
    const bool water = i % 30 >= 10 && i % 30 < 16;
    points.push_back(
        MakeTrackPoint({x, y, 0}, {-0.7f, 0, 0}, {0.7f, 0, 0}, water ? TrackMaterial::Water : TrackMaterial::Packed));
  }
  const float first = points.front()->position.y;
  for (const TrackPointRef& p : points) p->position.y -= first;
  level->trackData->points = std::move(points);
  level->trackData->laps = 3;
  return level;
}

struct Screen : benchgame::HeadlessGame {
  Screen() : HeadlessGame("bench-editor-screen") {
    const std::string file = (dir.path() / "bench.data.glmx").string();
    const std::vector<uint8_t> bytes = LevelDataFormat::Write(*BenchLevel());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!Start("", {}, file)) return;
    for (int frame = 0; frame < 60; ++frame) Frame();
    if (!LevelEditor::Editor::hasInstance()) problem = "the editor did not open";
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_EditorFrame(benchmark::State& state) {
  Screen& game = TheScreen();
  if (!game.problem.empty()) {
    state.SkipWithError(game.problem.c_str());
    return;
  }
  LevelEditor::Editor& editor = *LevelEditor::Editor::instance();
  editor.selection().Select(40.0f, 52.0f, editor.track(), true);
  editor.context().OnSelectionChanged();
  for (int frame = 0; frame < 10; ++frame) game.Frame();
  benchgame::FrameSplits splits;
  std::vector<double> steps, rebuilds;
  LevelEditor::TrackSilhouette::Geometry geometry;
  const engine::Camera& camera = *editor.camera;
  for (auto _ : state) {
    splits.Time(game, &ThreadCpuSeconds);
    steps.push_back(splits.update.back() + splits.layout.back());
    const engine::Vector3 lb = ZarnothUtils::CameraUtil::ScreenToWorldPoint({0, 0}, camera);
    const engine::Vector3 rt = ZarnothUtils::CameraUtil::ScreenToWorldPoint({1280, 720}, camera);
    const double t = ThreadCpuMs();
    LevelEditor::TrackSilhouette::Build(editor.lastIntermediateData ? *editor.lastIntermediateData : editor.track(),
                                        lb.x, lb.y, rt.x, rt.y, geometry);
    rebuilds.push_back(ThreadCpuMs() - t);
  }
  splits.Report(state);
  state.counters["step_layout_ms"] = Median(steps);
  state.counters["silhouette_ms"] = Median(rebuilds) / 1000;
  state.counters["points"] = static_cast<double>(editor.track().points.size());
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_EditorFrameWhoops(benchmark::State& state) {
  Screen& game = TheScreen();
  if (!game.problem.empty()) {
    state.SkipWithError(game.problem.c_str());
    return;
  }
  LevelEditor::Editor& editor = *LevelEditor::Editor::instance();
  editor.hud->SetSelectedToolType(LevelEditor::SculptToolType::Whoops);
  editor.context().camera.x = 90;
  editor.camera->orthographicSize = 30;  // 106 units across at 16:9
  editor.selection().Deselect();
  editor.selection().Select(40.0f, 140.0f, editor.track(), true);
  editor.context().OnSelectionChanged();
  for (int frame = 0; frame < 10; ++frame) game.Frame();
  benchgame::FrameSplits splits;
  std::vector<double> steps;
  for (auto _ : state) {
    splits.Time(game, &ThreadCpuSeconds);
    steps.push_back(splits.update.back() + splits.layout.back());
  }
  splits.Report(state);
  state.counters["step_layout_ms"] = Median(steps);
  editor.hud->SetSelectedToolType(LevelEditor::SculptToolType::Curve);
}
BENCHMARK(BM_EditorFrameWhoops)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Opens the bench track again and steps until its first frame has been drawn; CPU and wall.
// Out of line, as CloseEditor is, so a profile of the benchmark tells opening from closing.
[[gnu::noinline]] bool OpenOnce(Screen& game, double& cpuMs, double& wallMs, double& ownMs) {
  auto meta = std::make_shared<LevelEditor::DraftMeta>(LevelEditor::DraftMeta::New());
  const auto level = BenchLevel();
  const double c0 = ThreadCpuMs(), w0 = benchgame::WallNow();
  bool opened = false;
  LevelEditor::Editor::Open(meta, *level, [&opened](LevelEditor::Editor&) { opened = true; });
  double before = 0;
  for (int frame = 0; frame < 600 && !opened; ++frame) {
    before = ThreadCpuMs();
    game.Frame();
  }
  if (!opened) return false;
  // The frame that made the editor, and its first frame of its own.
  game.Frame();
  game.graphics->Finish();
  ownMs = ThreadCpuMs() - before;
  cpuMs = ThreadCpuMs() - c0;
  wallMs = (benchgame::WallNow() - w0) * 1000;
  return true;
}

[[gnu::noinline]] bool CloseEditor(Screen& game) {
  bool closed = false;
  LevelEditor::Editor::Exit(false).Then([&closed] { closed = true; });
  for (int frame = 0; frame < 600 && !closed; ++frame) game.Frame();
  for (int frame = 0; frame < 40; ++frame) game.Frame();
  return closed && !LevelEditor::Editor::hasInstance();
}

void BM_EditorOpen(benchmark::State& state) {
  Screen& game = TheScreen();
  if (!game.problem.empty()) {
    state.SkipWithError(game.problem.c_str());
    return;
  }
  std::vector<double> cpu, wall, own;
  for (auto _ : state) {
    state.PauseTiming();
    if (LevelEditor::Editor::hasInstance() && !CloseEditor(game)) {
      state.SkipWithError("the editor did not close");
      return;
    }
    state.ResumeTiming();
    double c = 0, w = 0, o = 0;
    if (!OpenOnce(game, c, w, o)) {
      state.SkipWithError("the editor did not open");
      return;
    }
    cpu.push_back(c);
    wall.push_back(w);
    own.push_back(o);
  }
  state.counters["editor_frames_cpu_ms"] = Median(own) / 1000;
  state.counters["open_cpu_ms"] = Median(cpu) / 1000;
  state.counters["open_wall_ms"] = Median(wall) / 1000;
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
