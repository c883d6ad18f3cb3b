// The shipped store catalogue: its two tables read from bytes already in memory, and the
// per-offer tests every refresh of the current offers runs (segment and country, the A/B gate,
// availability) for a fresh player over the whole catalogue. The refresh runs in the frame a
// menu or the store opens, so the tests' share stays well under 1 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/Log.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "foundation/time/TimeUtil.h"
#include "shared/FreshProgression.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataSections.h"

namespace {

std::vector<uint8_t> Read(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void LoadRewards() {
  glimra::testkit::FreshProgression();
  for (const auto& table : CSVRewardManager::generalFiles)
    (void)CSVRewardManager::ReadTable(table, Read(table.fileName));
  CSVRewardManager::AddProPassEntries();
}

void BM_LoadStoreTables(benchmark::State& state) {
  const auto graphics = Read(StoreManager::kGraphicsFile);
  const auto layout = Read(StoreManager::kLayoutFile);
  for (auto _ : state) {
    Progression().store = {};
    auto loaded = StoreManager::LoadFromBytes(&graphics, layout);
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["offers"] = static_cast<double>(StoreManager::GetAllStoreOffers().size());
  Progression().store = {};
}
BENCHMARK(BM_LoadStoreTables)->Unit(benchmark::kMicrosecond);

void BM_SegmentShippedCatalogue(benchmark::State& state) {
  engine::LogCapture quiet;
  glimra::testkit::FreshUserData();
  LoadRewards();
  const auto graphics = Read(StoreManager::kGraphicsFile);
  Progression().store = {};
  if (!StoreManager::LoadFromBytes(&graphics, Read(StoreManager::kLayoutFile))) {
    state.SkipWithError("the shipped tables do not load");
    return;
  }
  int shown = 0;
  for (auto _ : state) {
    shown = 0;
    StoreManager::viableDailyDealOffers().clear();
    const auto facts = StoreManager::GetSegmentationMetricsData();
    for (const auto& o : StoreManager::GetAllStoreOffers())
      if (StoreManager::PassesAbTest(*o) && StoreManager::IsWithinSegmentationMetrics(*o, facts) &&
          StoreManager::IsAvailable(*o))
        ++shown;
    benchmark::DoNotOptimize(shown);
  }
  state.counters["shown"] = shown;
  glimra::testkit::FreshProgression();
}
BENCHMARK(BM_SegmentShippedCatalogue)->Unit(benchmark::kMicrosecond);

bool LoadShipped() {
  const auto graphics = Read(StoreManager::kGraphicsFile);
  Progression().store = {};
  return static_cast<bool>(StoreManager::LoadFromBytes(&graphics, Read(StoreManager::kLayoutFile)));
}

// Every catalogue offer's windows on the rotation, as start-up computes them.
void BM_InitAllTimeSpans(benchmark::State& state) {
  engine::LogCapture quiet;
  if (!LoadShipped()) {
    state.SkipWithError("the shipped tables do not load");
    return;
  }
  for (auto _ : state) StoreManager::InitAllTimeSpans();
  Progression().store = {};
}
BENCHMARK(BM_InitAllTimeSpans)->Unit(benchmark::kMicrosecond);

// A veteran's update of the current offers once they are on show: the work of the frame a menu
// or the store opens in.
void BM_UpdateStoreOffers(benchmark::State& state) {
  engine::LogCapture quiet;
  glimra::testkit::FreshUserData();
  PlayerData().storeInfo.isLoaded = true;
  LoadRewards();
  if (!LoadShipped()) {
    state.SkipWithError("the shipped tables do not load");
    return;
  }
  StoreManager::InitAllTimeSpans();
  ZarnothUtils::TimeUtil::UpdateServerTime(
      ZarnothUtils::DateTime(2024, 1, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc));
  // A veteran's sections; the career and the garage are the facts' own.
  auto& data = PlayerData();
  data.playerProgression.data.SetLevel(40);
  data.stats.data.loginStreak = 30;
  data.stats.data.isSpender = true;
  data.profile.data.nationKey = "us";
  StoreManager::SegmentationData veteran = StoreManager::GetSegmentationMetricsData();
  veteran.highestUnlockedZone = 6;
  veteran.tracksCompletedInHighestZone = 10;
  veteran.bestOwnedBikeTier = 8;
  StoreManager::UpdateStoreOffers(veteran);
  for (auto _ : state) benchmark::DoNotOptimize(StoreManager::UpdateStoreOffers(veteran));
  state.counters["current"] = static_cast<double>(PlayerData().storeInfo.data.currentStoreOffers.size());
  glimra::testkit::FreshProgression();
}
BENCHMARK(BM_UpdateStoreOffers)->Unit(benchmark::kMicrosecond);

}  // namespace
