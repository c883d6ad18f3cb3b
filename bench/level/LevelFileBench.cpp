// Reading and writing a level data file: a 2,000-unit track with its height cache and six
// embedded one-minute replays (30 snapshots a second).
#include <benchmark/benchmark.h>

#include "BenchTrack.h"
#include "core/Log.h"
#include "level/LevelDataFormat.h"
#include "race/replay/Replay.h"

namespace {

// The snapshots cover 0 to 59.97 seconds. The seed shifts the ski contacts, the angles and the
// time passed to FinalizeReplay, so the replays of one level are not copies of one another though
// they have equally many snapshots.
std::shared_ptr<Replay> MinuteReplay(int seed) {
  auto r = std::make_shared<Replay>();
  for (int i = 0; i < 1800; ++i) {
    PlayerSnapshot s;
    const float t = static_cast<float>(i) / 30.0f;
    s.timestamp = t;
    s.lap = 0;
    // One snapshot in four has no front ski contact: with seed 0 at i = 0, 4, 8, with seed 1 at 3,
    // 7, 11.
    s.hasFrontSkiContact = (i + seed) % 4 != 0;
    s.hasRearBandContact = true;
    s.centerOfMass = {t * 30, 2};
    s.snowmobile.frame.position = {t * 30, 1.5f + 0.01f * static_cast<float>(i % 50)};
    s.snowmobile.frame.velocity = {30, 0.2f};
    s.snowmobile.frame.angle = static_cast<float>((i * 3 + seed) % 360);
    s.snowmobile.frontSki.position = {t * 30 + 1, 1};
    s.snowmobile.rearBand.rearWheelPosition = {t * 30 - 1, 1};
    s.rider.position = {t * 30, 2.5f};
    s.input.throttle = true;
    s.groundedForTime = t;
    r->snapshots.push_back(s);
  }
  r->whips.emplace_back();
  r->nitroEvents.emplace_back();
  r->header.didFinish = true;
  r->header.distanceTraveled = 1800;
  r->FinalizeReplay(60.0f + static_cast<float>(seed), false);
  return r;
}

std::shared_ptr<LevelData> BenchLevel() {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  level->trackData = MakeBenchTrack();
  // Built before the level is handed out, so the cost of the cache stays out of both benchmarks'
  // loops.
  level->trackData->BuildCache(0.2f);
  for (int i = 0; i < 6; ++i) level->replays.push_back(MinuteReplay(i));
  return level;
}

void BM_WriteLevelFile(benchmark::State& state) {
  auto level = BenchLevel();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out = LevelDataFormat::Write(*level);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteLevelFile)->Unit(benchmark::kMillisecond);

void BM_ReadLevelFile(benchmark::State& state) {
  // Discards log messages, so printing them doesn't add to the read time.
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  Replay::InstallLevelCodec();
  auto level = BenchLevel();
  const std::vector<uint8_t> bytes = LevelDataFormat::Write(*level);
  for (auto _ : state) {
    // Each read gets its own meta, so no pass starts from what an earlier one filled in. The
    // result is released at the end of the pass, inside the timing.
    auto read = LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
    benchmark::DoNotOptimize(read.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_ReadLevelFile)->Unit(benchmark::kMillisecond);

}  // namespace
