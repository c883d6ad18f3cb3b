// One track edit done and undone through the change log, as the editor runs it: a delete in the
// middle of a 3-lap track of 300 points with water basins, then its undo. Both rewrite the
// track, drop redundant points and balance the water; the do and the undo are timed apart in
// thread CPU (target 1 ms each).
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

#include "menus/editor/geometry/EditorClipboard.h"

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::shared_ptr<LevelData> BenchLevel() {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  std::vector<TrackPointRef> points;
  for (int i = 0; i < 300; ++i) {
    const float x = 2.0f * static_cast<float>(i);
    // Rolling ground with a basin every 60 units, marked as water from its bank.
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

void BM_ChangeDoUndo(benchmark::State& state) {
  LevelEditor::EditContext editor(BenchLevel());
  LevelEditor::ChangeLog log(editor);
  LevelEditor::EditorClipboard clipboard(editor, log);
  double doMs = 0, undoMs = 0;
  for (auto _ : state) {
    editor.selection.Select(301.0f, 309.0f, true);
    const double t0 = ThreadCpuMs();
    clipboard.Delete(false);
    const double t1 = ThreadCpuMs();
    log.Undo();
    const double t2 = ThreadCpuMs();
    doMs += t1 - t0;
    undoMs += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["do_cpu_ms"] = doMs / n;
  state.counters["undo_cpu_ms"] = undoMs / n;
  state.counters["points"] = static_cast<double>(editor.track().points.size());
}
BENCHMARK(BM_ChangeDoUndo)->Unit(benchmark::kMicrosecond);

}  // namespace
