// Every shipped garage table and data asset parsed into the catalogues from bytes already in
// memory (the files are read once, before timing). Target: 5 ms in total.
#include <benchmark/benchmark.h>

#include "garage/GarageContent.h"

namespace {

void BM_ParseAllGarageTables(benchmark::State& state) {
  std::vector<std::string> errors;
  const auto files = GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR, &errors);
  if (!errors.empty()) {
    state.SkipWithError(errors.front().c_str());
    return;
  }
  size_t bytes = 0;
  for (const auto& [name, data] : files) bytes += data.size();
  for (auto _ : state) {
    auto failures = GarageContent::Load(files);
    benchmark::DoNotOptimize(failures);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(files.size());
  GarageContent::ClearAll();
}
BENCHMARK(BM_ParseAllGarageTables)->Unit(benchmark::kMillisecond);

}  // namespace
