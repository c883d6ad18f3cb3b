// The race core's per-step costs. BM_GhostPlay: one ghost's lookup of a 60-second run at 30
// snapshots a second, the race clock advancing by one 1/60 s fixed step per lookup (a blend
// between two stored snapshots most of the time, a cursor step every other lookup).
#include <benchmark/benchmark.h>

#include "race/replay/Replay.h"

namespace {

void BM_GhostPlay(benchmark::State& state) {
  Replay run;
  for (int i = 0; i < 1800; ++i) {
    PlayerSnapshot s;
    s.timestamp = static_cast<float>(i) / 30.0f;
    s.snowmobile.frame.position = {static_cast<float>(i) * 0.5f, 2.0f};
    s.snowmobile.frame.angle = static_cast<float>(i % 360);
    s.rider.angle = static_cast<float>((i * 7) % 360);
    run.snapshots.push_back(s);
  }
  const float end = run.recordingLength();
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    if (t > end) {
      // A new race on the same run: the cursor starts over.
      t = 0;
      run.snapshotIndex = 0;
    }
    benchmark::DoNotOptimize(run.Play(t).snowmobile.frame.position.x);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GhostPlay);

}  // namespace
