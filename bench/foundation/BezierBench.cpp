// Height queries of the track: the point of a cubic segment at a given x.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/math/Bezier.h"

namespace {

struct P3 {
  float x, y, z;
};

struct Segment {
  P3 p0, p1, p2, p3;
};

std::vector<Segment> MakeTrack() {
  // A chain of hilly segments, some longer than 100 units so the scaled solve is exercised too.
  std::vector<Segment> track;
  float x = 0.0f;
  for (int i = 0; i < 64; ++i) {
    const float len = (i % 4 == 3) ? 140.0f : 12.0f + static_cast<float>(i % 5);
    const float y0 = static_cast<float>((i * 7) % 11), y1 = static_cast<float>((i * 5 + 3) % 11);
    track.push_back({{x, y0, 0}, {x + len * 0.3f, y0 + 4, 0}, {x + len * 0.7f, y1 - 4, 0}, {x + len, y1, 0}});
    x += len;
  }
  return track;
}

void BM_GetPointFromX(benchmark::State& state) {
  const std::vector<Segment> track = MakeTrack();
  size_t seg = 0;
  int step = 0;
  for (auto _ : state) {
    const Segment& s = track[seg];
    const float x = s.p0.x + (s.p3.x - s.p0.x) * (static_cast<float>(step) + 0.5f) / 97.0f;
    P3 point;
    bool ok = ZarnothUtils::Bezier::GetPointFromX(s.p0, s.p1, s.p2, s.p3, x, point);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(point);
    if (++step == 97) {
      step = 0;
      seg = (seg + 1) % track.size();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPointFromX);

void BM_GetTFromXStraight(benchmark::State& state) {
  float x = 0.01f;
  for (auto _ : state) {
    float t;
    bool ok = ZarnothUtils::Bezier::GetTFromX(0.0f, 1.0f, 2.0f, 3.0f, x, t);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(t);
    x += 0.01f;
    if (x >= 3.0f) x = 0.01f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTFromXStraight);

}  // namespace
