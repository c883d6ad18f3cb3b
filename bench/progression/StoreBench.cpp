// The shipped store catalogue: its two tables read from bytes already in memory, and the
// per-offer tests every refresh of the current offers runs (segment and country, the A/B gate,
// availability) for a fresh player over the whole catalogue. The refresh runs in the frame a
// menu or the store opens, so the tests' share stays well under 1 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/Log.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/StoreManager.h"
#include "shared/FreshUserData.h"

namespace {

std::vector<uint8_t> Read(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void LoadRewards() {
  CSVRewardManager::Reset();
  for (const auto& table : CSVRewardManager::generalFiles) {
    auto csv = std::make_shared<ZarnothUtils::CSVReaderStreamingAssets>(table.fileName, table.cellsPerLine);
    (void)csv->RunRows(Read(table.fileName),
                       [](ZarnothUtils::CSVReaderStreamingAssets& c) { CSVRewardManager::ReadGeneralRewards(c); });
  }
  CSVRewardManager::AddProPassEntries();
}

void BM_LoadStoreTables(benchmark::State& state) {
  const auto graphics = Read(StoreManager::kGraphicsFile);
  const auto layout = Read(StoreManager::kLayoutFile);
  for (auto _ : state) {
    StoreManager::Clear();
    auto loaded = StoreManager::LoadFromBytes(&graphics, layout);
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["offers"] = static_cast<double>(StoreManager::GetAllStoreOffers().size());
  StoreManager::Clear();
}
BENCHMARK(BM_LoadStoreTables)->Unit(benchmark::kMicrosecond);

void BM_SegmentShippedCatalogue(benchmark::State& state) {
  engine::LogCapture quiet;
  glimra::testkit::FreshUserData();
  LoadRewards();
  const auto graphics = Read(StoreManager::kGraphicsFile);
  StoreManager::Clear();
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
  StoreManager::Clear();
  CSVRewardManager::Reset();
}
BENCHMARK(BM_SegmentShippedCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
