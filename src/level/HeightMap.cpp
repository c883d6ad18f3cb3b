/*
 * Lays out ground samples as a flat lead-in, a run of repeated laps and a flat lead-out, then
 * answers height queries on that array. Building replaces the array and resets its extents and
 * count, while the partial write changes samples but not the size. Averages and extremes give zero
 * when no sample is in range.
 */
#include "level/HeightMap.h"

#include <algorithm>
#include <stdexcept>

void HeightMap::SetHeightData(const std::vector<float>& lapSamples, int32_t start, int32_t end, int32_t lapCount) {
  if (lapSamples.empty() || start < 0 || end < 0 || lapCount < 0) {
    throw std::invalid_argument("HeightMap needs samples and non-negative counts");
  }
  const int64_t l = static_cast<int64_t>(lapSamples.size());
  // Neighbouring laps share a sample, so each lap adds l - 1 and the final + 1 closes the last
  // one. With 3 samples, start 2, end 1 and 2 laps this is 2 + 1 + 4 + 1 = 8. The 64-bit sum lets
  // the limit be checked before narrowing.
  const int64_t total = int64_t{start} + end + int64_t{lapCount} * (l - 1) + 1;
  if (total > INT32_MAX) throw std::invalid_argument("HeightMap too large");
  lapIndexCount = static_cast<int32_t>(l);
  heightData.assign(static_cast<size_t>(total), 0.0f);
  for (int32_t i = 0; i < start; ++i) heightData[static_cast<size_t>(i)] = lapSamples.front();
  startExtent = {0, start, start};
  for (int32_t lap = 0; lap < lapCount; ++lap) {
    // Each lap starts on the previous lap's last sample and overwrites it: at 2 and 4 in the
    // example.
    const int64_t from = start + int64_t{lap} * (l - 1);
    std::copy(lapSamples.begin(), lapSamples.end(), heightData.begin() + from);
  }
  const int64_t e = start + int64_t{lapCount} * (l - 1);
  // Index e holds the last lap's closing sample (6 in the example), so the lead-out begins one
  // later.
  for (int64_t i = e + 1; i <= e + end; ++i) heightData[static_cast<size_t>(i)] = lapSamples.back();
  endExtent.startIndex = static_cast<int32_t>(e);
  endExtent.endIndex = static_cast<int32_t>(e + end);
  count = static_cast<int32_t>(heightData.size());
}

void HeightMap::SetHeightData(int32_t startIndex, const std::vector<float>& data) {
  if (startIndex < 0 || static_cast<size_t>(startIndex) >= heightData.size()) return;
  const size_t n = std::min(data.size(), heightData.size() - static_cast<size_t>(startIndex));
  std::copy_n(data.begin(), n, heightData.begin() + startIndex);
}

std::optional<std::vector<float>> HeightMap::GetHeightData(int32_t startIndex, int32_t length) const {
  if (startIndex < 0 || static_cast<size_t>(startIndex) >= heightData.size() || length < 1) return std::nullopt;
  const size_t n = std::min(static_cast<size_t>(length), heightData.size() - static_cast<size_t>(startIndex));
  return std::vector<float>(heightData.begin() + startIndex, heightData.begin() + startIndex + static_cast<long>(n));
}

float HeightMap::GetLowPassHeightDataAt(int32_t xIndex, int32_t samples) const {
  // The window is centred on xIndex and clipped at both ends: samples = 4 averages five values
  // mid-array but three at index 0.
  const int64_t half = samples / 2;
  const int64_t from = std::max<int64_t>(0, xIndex - half);
  const int64_t to = std::min<int64_t>(static_cast<int64_t>(heightData.size()) - 1, xIndex + half);
  float sum = 0.0f;
  int64_t n = 0;
  for (int64_t i = from; i <= to; ++i) {
    sum += heightData[static_cast<size_t>(i)];
    ++n;
  }
  return n == 0 ? 0.0f : sum / static_cast<float>(n);
}

float HeightMap::FindLowestY() const {
  if (heightData.empty()) return 0.0f;
  return *std::min_element(heightData.begin(), heightData.end());
}

void HeightMap::FindExtremeY(float& min, float& max, int32_t ignoreAtStart) const {
  const size_t from = ignoreAtStart > 0 ? static_cast<size_t>(ignoreAtStart) : 0;
  if (from >= heightData.size()) {
    min = max = 0.0f;
    return;
  }
  min = max = heightData[from];
  for (size_t i = from; i < heightData.size(); ++i) {
    min = std::min(min, heightData[i]);
    max = std::max(max, heightData[i]);
  }
}
