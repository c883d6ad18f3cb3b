// Building the track caches of a 2,000-unit track at the level builder's step of 0.2.
#include <benchmark/benchmark.h>

#include "BenchTrack.h"

namespace {

// One track serves all passes, so from the second on BuildCache runs on a track that already has
// its caches.
void BM_HeightAndBackgroundCache(benchmark::State& state) {
  auto track = MakeBenchTrack();
  for (auto _ : state) {
    track->BuildCache(0.2f);
    benchmark::DoNotOptimize(track->cachedBackgroundHeights.data());
  }
  state.counters["samples"] = static_cast<double>(track->cachedHeights.size());
}
BENCHMARK(BM_HeightAndBackgroundCache)->Unit(benchmark::kMillisecond);

void BM_HeightCacheOnly(benchmark::State& state) {
  auto track = MakeBenchTrack();
  // Set by hand because RebuildCache is given only a range, and BuildCache, which takes the step,
  // is not called here.
  track->cachedHeightsStep = 0.2f;
  for (auto _ : state) {
    // Emptied so that each pass fills the whole range from nothing.
    track->cachedHeights.clear();
    track->cachedTrackPoints.clear();
    track->RebuildCache(0, track->totalTrackLength());
    benchmark::DoNotOptimize(track->cachedHeights.data());
  }
}
BENCHMARK(BM_HeightCacheOnly)->Unit(benchmark::kMillisecond);

void BM_MaterialMapAndSlopes(benchmark::State& state) {
  auto track = MakeBenchTrack();
  // Done once outside the loop, so only the map and the slopes are timed.
  track->BuildCache(0.2f);
  for (auto _ : state) {
    track->GenerateTrackMaterialMap(2);
    std::vector<float> slopes = track->GenerateSlopeMap();
    benchmark::DoNotOptimize(slopes.data());
  }
}
BENCHMARK(BM_MaterialMapAndSlopes)->Unit(benchmark::kMillisecond);

void BM_MaterialProportionsQuery(benchmark::State& state) {
  auto track = MakeBenchTrack();
  track->GenerateTrackMaterialMap(2);
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(track->GetMaterialProportions(x));
    // Crosses the track in about 5,400 queries, the last landing just past 2,000, then starts
    // again at 0.
    x = x > 2000 ? 0 : x + 0.37f;
  }
}
BENCHMARK(BM_MaterialProportionsQuery);

}  // namespace
