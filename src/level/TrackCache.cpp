// Sampled caches of TrackData: heights, left points, water stretches, background and material maps.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "core/Assert.h"
#include "foundation/math/Bezier.h"
#include "foundation/math/MathUtil.h"
#include "level/TrackData.h"
#include "level/LevelObjects.h"

using level::Vec2;
using level::Vec3;
using ZarnothUtils::Bezier;

namespace {

const char* const kNoCache = "Cache has not been built yet";
// The lowest finite float stands for "no water here". Being finite, it still yields an ordinary
// float when a lap's climb is added to it.
constexpr float kLowest = -std::numeric_limits<float>::max();

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Tested as a negated "less or equal", so a NaN count is refused along with one that is too large.
// Callers run it before converting the count to an integer, because that conversion is undefined
// for a value out of range.
void CheckSampleCount(double count) {
  if (!(count <= static_cast<double>(TrackData::maxCacheSamples))) {
    throw std::runtime_error("Track is too long to sample");
  }
}

}  // namespace

// Samples sit at 0, step, 2 * step and so on, with one more to cover the end. A 100 unit track at
// step 0.5 gives 200 intervals and 201 samples. A negative length gives 0.
int64_t TrackData::SampleCountFor(float step) const {
  GLIMRA_ASSERT(step > 0.0f, "Cache step must be positive");
  const float inv = 1.0f / step;
  const float scaled = totalTrackLength() * inv;
  CheckSampleCount(scaled);
  if (scaled < 0.0f) return 0;
  return static_cast<int64_t>(std::ceil(scaled)) + 1;
}

void TrackData::ResetCacheForBuild(float step) {
  const int64_t count = SampleCountFor(step);  // validates before anything is touched
  cachedTrackPoints.clear();
  cachedHeights.clear();
  cachedHeightsStep = step;
  // Starting from opposite infinities lets the first sample replace both extremes.
  lowestHeight = std::numeric_limits<float>::infinity();
  highestHeight = -std::numeric_limits<float>::infinity();
  // This is only a capacity hint, capped by the validated count. RebuildCache still appends the
  // samples one by one.
  const double reserve =
      ZarnothUtils::MathUtil::RoundHalfToEven(static_cast<double>(totalTrackLength() * (1.0f / step)));
  const size_t n = reserve > 0.0 ? static_cast<size_t>(reserve) : 0;
  cachedHeights.reserve(std::min<size_t>(n, static_cast<size_t>(count)));
  cachedTrackPoints.reserve(std::min<size_t>(n, static_cast<size_t>(count)));
}

// The order matters. RebuildCache sorts the points and fills the heights and lowestHeight, the
// water list is then read from the sorted points, and the background needs all of these.
void TrackData::BuildCache(float step) {
  ResetCacheForBuild(step);
  RebuildCache(0.0f, totalTrackLength());
  BuildCachedWaterHeights();
  BuildBackgroundHeights();
}

// Resamples the stretch from leftX to rightX in place, widened outward to whole samples: at step
// 0.5, 20 to 40 covers indices 40 to 80, both included. A step must already be set, since it is
// taken from cachedHeightsStep. The height extremes only widen here; ResetCacheForBuild is what
// starts them afresh.
void TrackData::RebuildCache(float leftX, float rightX) {
  SortPoints();
  const float step = cachedHeightsStep;
  GLIMRA_ASSERT(step > 0.0f, "Cache step must be positive");
  const float inv = 1.0f / step;
  const float firstF = std::floor(leftX * inv);
  const float lastF = std::ceil(rightX * inv);
  CheckSampleCount(lastF);
  if (!(lastF >= 0.0f)) return;
  // A left edge before the track starts at sample 0, since a negative index has no slot.
  const int64_t first = firstF > 0.0f ? static_cast<int64_t>(firstF) : 0;
  const int64_t last = static_cast<int64_t>(lastF);
  if (last < first) return;
  // Samples are taken in increasing index order, so one cursor finds all their left points.
  LeftOfPosCursor cursor;
  auto sample = [this, step, &cursor](int64_t i, float& h, TrackPointRef& p) {
    const float x = step * static_cast<float>(i);
    h = GetElevation(x);
    p = GetTrackPointLeftOfPos(x, cursor);
    if (h < lowestHeight) lowestHeight = h;
    if (h > highestHeight) highestHeight = h;
  };
  for (int64_t i = first; i <= last; ++i) {
    float h = 0.0f;
    TrackPointRef p;
    // If the cache ends before this stretch, the gap is sampled first, so that index i always
    // means position i * step. The gap lies left of i, which keeps the cursor's positions
    // increasing.
    while (static_cast<int64_t>(cachedHeights.size()) < i) {
      sample(static_cast<int64_t>(cachedHeights.size()), h, p);
      cachedHeights.push_back(h);
      cachedTrackPoints.push_back(p);
    }
    sample(i, h, p);
    const size_t idx = static_cast<size_t>(i);
    if (idx < cachedHeights.size()) {
      cachedHeights[idx] = h;
    } else {
      cachedHeights.push_back(h);
    }
    if (idx < cachedTrackPoints.size()) {
      cachedTrackPoints[idx] = p;
    } else {
      cachedTrackPoints.push_back(p);
    }
  }
}

// Makes one entry for each height sample, so both lists share the same index. Without a positive
// step no position can be worked out, and the list stays empty.
void TrackData::RebuildCachedTrackPoints() {
  cachedTrackPoints.clear();
  if (!(cachedHeightsStep > 0.0f)) return;
  cachedTrackPoints.reserve(cachedHeights.size());
  LeftOfPosCursor cursor;
  for (size_t i = 0; i < cachedHeights.size(); ++i)
    cachedTrackPoints.push_back(GetTrackPointLeftOfPos(cachedHeightsStep * static_cast<float>(i), cursor));
}

// Clears the sample lists, after which hasCache() is false. The step, the height extremes and the
// material maps keep their values.
void TrackData::InvalidateCache() {
  cachedHeights.clear();
  cachedTrackPoints.clear();
  cachedWaterHeights.clear();
  cachedBackgroundHeights.clear();
}

// Stores one entry for each run of neighbouring water points, at the run's first point. Packed,
// Water, Water, Ice, Water at x 0, 10, 20, 30, 40 gives entries at 10 and 40. The points must be
// sorted, because the lookup stops at the first entry beyond its position.
void TrackData::BuildCachedWaterHeights() {
  cachedWaterHeights.clear();
  // The leading entry lies left of every real position, so the lookup has a value to fall back on,
  // and a list that has been built is not empty.
  cachedWaterHeights.emplace_back(kLowest, kLowest);
  bool inRun = false;
  for (const TrackPointRef& p : points) {
    const bool water = p->material == TrackMaterial::Water;
    if (water && !inRun) cachedWaterHeights.emplace_back(p->position.x, p->position.y);
    inRun = water;
  }
}

// Reduces x to a position within one lap, then takes the last water entry at or before it, raised
// by the climb of the laps already passed. With a start extent of 100, laps of 100 and x = 250,
// base moves from 100 to 200, raise becomes one climb, and the list is searched at 50.
float TrackData::GetWaterSurfaceLevel(float x) const {
  if (cachedWaterHeights.empty() || GetMaterial(x) != TrackMaterial::Water) return kLowest;
  float base = startExtentLength();
  float raise = 0.0f;
  const float lapLen = lapLength();
  const float climb = points.empty() ? 0.0f : points.back()->position.y - points.front()->position.y;
  // At most laps - 1 laps are taken off, so a position past the last lap stays measured from that
  // lap's start.
  for (int lap = 1; lap < laps;) {
    if (x - base > lapLen) {
      base += lapLen;
      raise += climb;
      ++lap;
    } else {
      break;
    }
  }
  float result = kLowest;
  for (const Vec2& entry : cachedWaterHeights) {
    if (entry.x > x - base) break;
    result = raise + entry.y;
  }
  return result;
}

float TrackData::GetCachedTopSurfaceLevel(float x) const {
  if (GetMaterial(x) == TrackMaterial::Water) return GetWaterSurfaceLevel(x);
  return GetCachedElevation(x);
}

// Builds a smooth profile that stays under the track. A wide bell is hung with its top at each
// sample, lowered until it no longer pokes through the ground or water surface, and the background
// becomes the upper envelope of all the bells. It reads cachedHeights, lowestHeight and the water
// list, so those come first.
void TrackData::BuildBackgroundHeights() {
  cachedBackgroundHeights.clear();
  const float step = cachedHeightsStep;
  const size_t count = cachedHeights.size();
  if (count == 0) return;
  GLIMRA_ASSERT(step > 0.0f, "Cache step must be positive");
  // Bounds the stencil before it is allocated. It also refuses steps below about 0.00012, so u +=
  // step in the loop below still moves on in float precision near 1000.
  CheckSampleCount(2000.0 / static_cast<double>(step));

  std::vector<float> reference(count);
  for (size_t i = 0; i < count; ++i) {
    const float x = step * static_cast<float>(i);
    reference[i] = GetMaterial(x) == TrackMaterial::Water ? GetWaterSurfaceLevel(x) : cachedHeights[i];
  }

  // The bell hung under every sample.
  const Vec3 b0{-1000, 0, 0}, b1{500, 500, 0}, b2{-500, 500, 0}, b3{1000, 0, 0};
  std::vector<float> stencil;
  stencil.reserve(static_cast<size_t>(2000.0f / step) + 2);
  for (float u = -1000.0f; u <= 1000.0f; u += step) {
    Vec3 p;
    Bezier::GetPointFromX(b0, b1, b2, b3, u, p);
    stencil.push_back(p.y);
  }
  // The top is taken from the samples and not from the curve, so the smallest drop below it is
  // exactly 0.
  float stencilTop = kLowest;
  for (float s : stencil) stencilTop = std::max(stencilTop, s);

  // Heights are now measured from the lowest sample, which lets the background start at 0 and
  // makes the band argument below hold.
  for (float& r : reference) r -= lowestHeight;
  std::vector<float> background(count, 0.0f);

  const int64_t sampleCount = static_cast<int64_t>(count);
  const int64_t stencilCount = static_cast<int64_t>(stencil.size());
  // The stencil index that lies over the sample itself: at step 1 there are 2001 entries, and
  // index 1000 is offset 0.
  const int64_t half = stencilCount / 2;

  // A stencil entry k can only matter for a peak where stencilTop - stencil[k] < peak: elsewhere
  // its value s is at most 0, so it neither overshoots (background >= 0 >= s and background never
  // passes a non-negative reference) nor raises the background. With prefix and suffix minima of
  // those drops, each round needs only the band of entries that can matter; the result is the
  // same as sweeping the whole stencil.
  std::vector<float> drop(stencil.size());
  // The shortcut relies on finite drops and finite, non-negative references. One value that breaks
  // this switches to the full sweep.
  bool band = LevelRun().backgroundBandSearch;
  for (size_t k = 0; k < stencil.size(); ++k) {
    drop[k] = stencilTop - stencil[k];
    band = band && std::isfinite(drop[k]);
  }
  for (float r : reference) band = band && std::isfinite(r) && r >= 0.0f;
  // The running minima are monotonic even where the drops are not: leftMin never rises and
  // rightMin never falls. That is what allows the binary searches in activeBand.
  std::vector<float> leftMin(drop.size()), rightMin(drop.size());
  if (band && !drop.empty()) {
    leftMin[0] = drop[0];
    for (size_t k = 1; k < drop.size(); ++k) leftMin[k] = std::min(leftMin[k - 1], drop[k]);
    rightMin[drop.size() - 1] = drop.back();
    for (size_t k = drop.size() - 1; k-- > 0;) rightMin[k] = std::min(rightMin[k + 1], drop[k]);
  }
  auto activeBand = [&](float peak, int64_t& lo, int64_t& hi) {
    if (!band) {
      lo = 0;
      hi = stencilCount;
      return;
    }
    // lo is the first entry whose drop is below the peak, and hi is one past the last. Drops 5, 2,
    // 0, 2, 5 with peak 3 give lo = 1 and hi = 4. A peak of 0 or less gives an empty range, so
    // nothing overshoots and nothing is raised.
    lo = std::partition_point(leftMin.begin(), leftMin.end(), [peak](float d) { return d >= peak; }) - leftMin.begin();
    hi =
        std::partition_point(rightMin.begin(), rightMin.end(), [peak](float d) { return d < peak; }) - rightMin.begin();
  };

  for (int64_t i = 0; i < sampleCount; ++i) {
    float peak = reference[static_cast<size_t>(i)];
    // Clips the stencil at both track ends so that j stays a valid sample index. With half = 1000
    // and i = 300, k starts at 700, where j is 0.
    const int64_t kBegin = std::max<int64_t>(0, half - i);
    const int64_t kEnd = std::min<int64_t>(stencilCount, sampleCount - (i - half));
    float depth = 0.0f;
    // One lowering by the worst overshoot is normally enough, and further rounds absorb rounding.
    // With peak 10, a drop of 1 and a reference of 5 there, s is 9 and overshoots by 4; at peak 6
    // it is 5 and fits. A sample that never fits within the rounds adds nothing.
    for (int round = 0; round < 100; ++round) {
      int64_t lo = 0, hi = 0;
      activeBand(peak, lo, hi);
      const int64_t kb = std::max(kBegin, lo), ke = std::min(kEnd, hi);
      bool overshot = false;
      for (int64_t k = kb; k < ke; ++k) {
        const size_t j = static_cast<size_t>(i - half + k);
        const float s = peak - (stencilTop - stencil[static_cast<size_t>(k)]);
        const float overshoot = std::max(background[j], s) - reference[j];
        if (overshoot > 0.0f) {
          overshot = true;
          depth = std::max(depth, overshoot);
        }
      }
      // The background is written only once the whole bell fits, so a rejected peak leaves no
      // trace.
      if (!overshot) {
        for (int64_t k = kb; k < ke; ++k) {
          const size_t j = static_cast<size_t>(i - half + k);
          const float s = peak - (stencilTop - stencil[static_cast<size_t>(k)]);
          background[j] = std::max(background[j], s);
        }
        break;
      }
      peak -= depth;
    }
  }
  for (float& b : background) b += lowestHeight;
  cachedBackgroundHeights = std::move(background);
}

// Interpolates linearly between the two samples around x: at step 0.5, x = 1.2 gives f = 2.4, so
// sample 2 plus 0.4 of the way to sample 3. Negative and NaN positions give the first sample.
// Stopping at the last index keeps i + 1 in range.
float TrackData::GetCachedElevation(float x) const {
  GLIMRA_ASSERT(!cachedHeights.empty(), kNoCache);
  if (!(x >= 0.0f)) return cachedHeights.front();
  const float f = x / cachedHeightsStep;
  const float lastIndex = static_cast<float>(cachedHeights.size() - 1);
  if (!(f < lastIndex)) return cachedHeights.back();
  const size_t i = static_cast<size_t>(f);
  const float frac = f - static_cast<float>(i);
  return cachedHeights[i] + (cachedHeights[i + 1] - cachedHeights[i]) * frac;
}

// Negative and NaN positions read as 0, and positions in or past the last cell return the last
// sample unblended.
float TrackData::GetBackgroundElevation(float x) const {
  GLIMRA_ASSERT(!cachedBackgroundHeights.empty(), kNoCache);
  const float f = (x > 0.0f ? x : 0.0f) / cachedHeightsStep;
  const size_t count = cachedBackgroundHeights.size();
  if (!(f < static_cast<float>(count))) return cachedBackgroundHeights.back();
  const size_t i = static_cast<size_t>(f);
  if (i >= count) return cachedBackgroundHeights.back();
  if (i + 1 >= count) return cachedBackgroundHeights[i];
  const float a = cachedBackgroundHeights[i];
  return a + (cachedBackgroundHeights[i + 1] - a) * Clamp01(f - static_cast<float>(i));
}

// Takes the entry of the sample at or before x without blending: at step 0.5, x = 1.4 reads the
// sample at 1.0. A control point passed since that sample therefore shows only from the next one.
TrackPointRef TrackData::GetCachedTrackPoint(float x) const {
  GLIMRA_ASSERT(!cachedTrackPoints.empty() && cachedHeightsStep > 0.0f, kNoCache);
  const float f = (x > 0.0f ? x : 0.0f) / cachedHeightsStep;
  if (!(f < static_cast<float>(cachedHeights.size()))) return cachedTrackPoints.back();
  const size_t i = static_cast<size_t>(f);
  if (i >= cachedHeights.size() || i >= cachedTrackPoints.size()) return cachedTrackPoints.back();
  return cachedTrackPoints[i];
}

std::vector<float> TrackData::GenerateSlopeMap() const {
  GLIMRA_ASSERT(!cachedHeights.empty() && cachedHeightsStep > 0.0f, kNoCache);
  std::vector<float> slopes(cachedHeights.size());
  for (size_t i = 0; i < slopes.size(); ++i) {
    const Vec3 n = GetNormal(static_cast<float>(i) * cachedHeightsStep);
    slopes[i] = static_cast<float>(std::atan2(n.y, n.x) / std::numbers::pi_v<float>);
  }
  return slopes;
}

// Blends each cell's material with its neighbours. The main map treats cells beyond the lap as
// material 0, while the two warp maps wrap around the seam, so that one lap runs smoothly into the
// next.
void TrackData::GenerateTrackMaterialMap(float /*blendDistance*/) {
  if (points.empty()) throw std::runtime_error("TrackData contains no points");
  const float span = (points.back()->position.x - points.front()->position.x) / materialCellSize;
  CheckSampleCount(span);
  const int n = span > 0.0f ? static_cast<int>(span) + 1 : 1;
  const float start = startExtentLength();
  auto materialOfCell = [this, start](int j) {
    // The added 0.1 is half a cell, so the material is read mid-cell and not on an edge.
    return GetMaterial(start + static_cast<float>(j) * materialCellSize + 0.1f);
  };
  std::vector<TrackMaterial> cells(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) cells[static_cast<size_t>(j)] = materialOfCell(j);
  // A lap with fewer cells than the blend reaches can ask for an index outside the table, which is
  // then looked up on the track directly.
  auto cellMaterial = [&](int s) { return (s >= 0 && s < n) ? cells[static_cast<size_t>(s)] : materialOfCell(s); };

  // The weights run 1 to 15 and back to 1, which sums to 225. In the last cell before a material
  // change, the own side weighs 120 and the other 105.
  constexpr int kWidth = 29;
  constexpr float kTotal = 225.0f;
  halfWidth = 14;
  auto weight = [](int k) { return 15 - std::abs(k - 14); };
  auto finish = [kTotal](const int sums[5]) {
    auto share = [kTotal](int s) { return static_cast<uint8_t>(Clamp01(static_cast<float>(s) / kTotal) * 255.0f); };
    return TrackMaterialProportions::FromBytes(share(sums[0]), share(sums[1]), share(sums[2]), share(sums[3]),
                                               share(sums[4]));
  };

  materialMapMain.assign(static_cast<size_t>(n), TrackMaterialProportions{});
  for (int j = 0; j < n; ++j) {
    int sums[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < kWidth; ++k) {
      const int s = j + k - 14;
      const int m = (s >= 0 && s < n) ? static_cast<int>(cells[static_cast<size_t>(s)]) : 0;
      sums[IsKnownTrackMaterial(m) ? m : 0] += weight(k);
    }
    materialMapMain[static_cast<size_t>(j)] = finish(sums);
  }
  for (int b = 0; b < materialWarpCount; ++b) {
    // Entry 0 is cell n - 15, and GetMaterialProportions subtracts the same offset when it reads
    // this map.
    const int j = n - materialWarpCount + b;
    int sums[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < kWidth; ++k) {
      const int s = (j + k - 14) % n;  // remainder keeps the dividend's sign
      const int m = static_cast<int>(cellMaterial(s));
      sums[IsKnownTrackMaterial(m) ? m : 0] += weight(k);
    }
    materialMapWarpFarRight[static_cast<size_t>(b)] = finish(sums);
  }
  for (int c = 0; c < materialWarpCount; ++c) {
    int sums[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < kWidth; ++k) {
      int s = c + k - 14;
      if (s < 0) s += n;
      const int m = static_cast<int>(cellMaterial(s));
      sums[IsKnownTrackMaterial(m) ? m : 0] += weight(k);
    }
    materialMapWarpFarLeft[static_cast<size_t>(c)] = finish(sums);
  }
}

// Finds the lap that holds x and picks the map for that spot. The lap's first cells use the left
// warp map unless it is the first lap, and its last cells use the right one unless it is the last
// lap. Outside the laps the mix fades to all packed over 20 cells, or 4 units.
TrackMaterialProportions TrackData::GetMaterialProportions(float x) const {
  const TrackMaterialProportions allPacked = TrackMaterialProportions::AllPacked();
  if (laps < 1 || points.empty() || materialMapMain.empty()) return allPacked;
  const int mainCount = static_cast<int>(materialMapMain.size());
  auto mainAt = [&](int i) { return materialMapMain[static_cast<size_t>(std::clamp(i, 0, mainCount - 1))]; };
  auto cellOf = [](float v) {
    const float f = v / materialCellSize;
    // Converting a float outside int range is undefined, so such values are replaced first. Half
    // of the int limits leaves room for the small offsets added later.
    if (!(f > -2147483520.0f && f < 2147483520.0f))
      return f < 0.0f ? std::numeric_limits<int>::min() / 2 : std::numeric_limits<int>::max() / 2;
    return static_cast<int>(f);  // toward zero
  };
  float base = startExtentLength();
  const float first = points.front()->position.x;
  const float last = points.back()->position.x;
  const int lastIndex = cellOf(last);
  const float lapLen = lapLength();
  TrackMaterialProportions result = allPacked;
  for (int lap = 0; lap < laps; ++lap) {
    const float lapX = x - base;
    const int h = cellOf(lapX);
    if (first <= lapX && lapX < last) {
      if (laps == 1) {
        result = mainAt(h);
      } else if (lap > 0 && h <= halfWidth) {
        result = materialMapWarpFarLeft[static_cast<size_t>(std::clamp(h, 0, materialWarpCount - 1))];
      } else if (lap < laps - 1 && h >= mainCount - halfWidth - 1) {
        const int idx = h - (mainCount - halfWidth - 1);
        result = materialMapWarpFarRight[static_cast<size_t>(std::clamp(idx, 0, materialWarpCount - 1))];
      } else {
        result = mainAt(h);
      }
    } else if (lapX < first && lap == 0) {
      // Five cells before the first lap, h is -5 and k is 15, which gives a blend factor of 0.25.
      // From 20 cells out the result stays all packed.
      const int k = h + 20;
      if (k >= 1) return TrackMaterialProportions::Lerp(mainAt(0), allPacked, 1.0f - static_cast<float>(k) / 20.0f);
    } else if (lapX >= last && lap == laps - 1) {
      const int d = h - lastIndex;
      if (d >= 0 && d <= 19) {
        return TrackMaterialProportions::Lerp(mainAt(lastIndex), allPacked, static_cast<float>(d) / 20.0f);
      }
    }
    base += lapLen;
  }
  return result;
}
