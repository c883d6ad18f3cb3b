// Track caches: sample counts, interpolation, partial rebuilds, water, the background profile, the
// slope and material maps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "level/HeightMap.h"
#include "level/TrackData.h"
#include "level/TrackTestUtil.h"
#include "shared/Invariant.h"
#include "shared/FreshLevel.h"

using tracktest::P;
using tracktest::Polyline;
using tracktest::Track;

namespace {
constexpr float kLowest = -std::numeric_limits<float>::max();
}

TEST(TrackCache, SampleCountFollowsTheTotalLength) {
  // 1,234.5 units at step 0.2: ceil(6172.5) + 1 samples.
  auto t = Track({{0, 0}, {1234.5f, 0}});
  EXPECT_EQ(t->SampleCountFor(0.2f), 6174);
  t->BuildCache(0.2f);
  EXPECT_EQ(t->cachedHeights.size(), 6174u);
  EXPECT_EQ(t->cachedTrackPoints.size(), 6174u);
  EXPECT_EQ(t->cachedBackgroundHeights.size(), 6174u);
  EXPECT_TRUE(t->hasCache());
  EXPECT_INVARIANT(t->SampleCountFor(0.0f));
}

TEST(TrackCache, CachedElevationInterpolatesBetweenSamples) {
  auto t = Track({{0, 0}, {20, 10}, {40, 0}});
  t->BuildCache(0.2f);
  for (float x : {0.0f, 0.1f, 5.33f, 20.0f, 27.7f, 39.9f}) {
    EXPECT_NEAR(t->GetCachedElevation(x), t->GetElevation(x), 2e-3) << x;
  }
  EXPECT_EQ(t->GetCachedElevation(-4), t->cachedHeights.front());
  EXPECT_EQ(t->GetCachedElevation(std::nanf("")), t->cachedHeights.front());
  EXPECT_EQ(t->GetCachedElevation(1e9f), t->cachedHeights.back());
  EXPECT_FLOAT_EQ(t->lowestHeight, 0);
  EXPECT_NEAR(t->highestHeight, 10, 1e-4);
  EXPECT_EQ(t->GetCachedTrackPoint(25), t->points[1]);
  EXPECT_EQ(t->GetCachedTrackPoint(1e9f), t->cachedTrackPoints.back());
}

TEST(TrackCache, EmptyCacheQueriesThrow) {
  TrackData t;
  EXPECT_INVARIANT(t.GetBackgroundElevation(1));
  EXPECT_INVARIANT(t.GetCachedTrackPoint(1));
  EXPECT_INVARIANT(t.GenerateSlopeMap());
  t.BuildCache(1.0f);
  t.InvalidateCache();
  EXPECT_FALSE(t.hasCache());
  EXPECT_INVARIANT(t.GetBackgroundElevation(1));
}

TEST(TrackCache, RebuildCacheRecomputesOnlyTheRange) {
  auto t = Track({{0, 0}, {10, 0}});
  t->BuildCache(1.0f);
  t->points[1]->position.y = 10;  // edit: slope 0 -> 1
  t->RebuildCache(4, 6);
  EXPECT_NEAR(t->cachedHeights[5], 5, 1e-3);
  EXPECT_EQ(t->cachedHeights[8], 0) << "outside the range keeps the old sample";
}

TEST(TrackCache, WaterListAndSurface) {
  auto dry = Track({{0, 0}, {50, 0}});
  dry->BuildCache(0.5f);
  ASSERT_EQ(dry->cachedWaterHeights.size(), 1u);
  EXPECT_EQ(dry->cachedWaterHeights[0].x, kLowest);
  for (float x : {0.0f, 25.0f, 49.0f}) EXPECT_EQ(dry->GetWaterSurfaceLevel(x), kLowest);

  // Two laps, each climbing 4; a pool from x 10 (rim height 2) dipping to -3 and out at 30.
  auto wet = Track({{0, 0}, {10, 2, TrackMaterial::Water}, {20, -3, TrackMaterial::Water}, {30, 2}, {40, 4}}, 2);
  wet->BuildCache(0.5f);
  ASSERT_EQ(wet->cachedWaterHeights.size(), 2u);
  EXPECT_EQ(wet->cachedWaterHeights[1], (level::Vec2{10, 2}));
  EXPECT_FLOAT_EQ(wet->GetWaterSurfaceLevel(15), 2);
  EXPECT_FLOAT_EQ(wet->GetWaterSurfaceLevel(40 + 25), 2 + 4) << "second lap is raised by the lap's climb";
  EXPECT_EQ(wet->GetWaterSurfaceLevel(5), kLowest);
  EXPECT_FLOAT_EQ(wet->GetCachedTopSurfaceLevel(15), 2);
  EXPECT_NEAR(wet->GetCachedTopSurfaceLevel(35), 3, 1e-3);
}

TEST(TrackCache, BackgroundOfFlatGroundEqualsTheGround) {
  auto t = Track({{0, 3}, {300, 3}});
  t->BuildCache(0.2f);
  for (size_t i = 0; i < t->cachedBackgroundHeights.size(); i += 97) {
    EXPECT_NEAR(t->cachedBackgroundHeights[i], 3, 1e-3) << i;
  }
  EXPECT_NEAR(t->GetBackgroundElevation(150.1f), 3, 1e-3);
}

TEST(TrackCache, BackgroundNeverRisesAboveTheGround) {
  auto t = Track({{0, 0}, {40, 30}, {60, -10}, {80, 25}, {200, 0}});
  t->BuildCache(0.2f);
  bool belowSomewhere = false;
  for (size_t i = 0; i < t->cachedHeights.size(); ++i) {
    ASSERT_LE(t->cachedBackgroundHeights[i], t->cachedHeights[i] + 1e-3f) << i;
    belowSomewhere = belowSomewhere || t->cachedBackgroundHeights[i] < t->cachedHeights[i] - 1.0f;
  }
  EXPECT_TRUE(belowSomewhere) << "the narrow pit is bridged, not followed";
}

TEST(TrackCache, BandedBackgroundEqualsTheFullSweep) {
  struct Case {
    const char* what;
    std::unique_ptr<TrackData> track;
  };
  std::vector<Case> cases;
  cases.push_back({"hills and a pit", Track({{0, 0}, {40, 30}, {60, -10}, {80, 25}, {200, 0}})});
  cases.push_back(
      {"water pool",
       Track({{0, 2}, {10, 2, TrackMaterial::Water}, {20, -4, TrackMaterial::Water}, {30, 2}, {90, 5}}, 2)});
  cases.push_back({"tall cliff", Track({{0, 0}, {5, 300}, {10, 300}, {15, -200}, {60, 0}})});
  cases.push_back({"flat", Track({{0, 1}, {50, 1}})});
  for (Case& c : cases) {
    LevelRun().backgroundBandSearch = false;
    c.track->BuildCache(0.2f);
    const std::vector<float> full = c.track->cachedBackgroundHeights;
    LevelRun().backgroundBandSearch = true;
    c.track->BuildBackgroundHeights();
    EXPECT_EQ(c.track->cachedBackgroundHeights, full) << c.what;
  }
  LevelRun().backgroundBandSearch = true;
}

TEST(TrackCache, SlopeMapIsHalfOnFlatGround) {
  auto t = Track({{0, 0}, {30, 0}});
  t->BuildCache(0.2f);
  const std::vector<float> slopes = t->GenerateSlopeMap();
  ASSERT_EQ(slopes.size(), t->cachedHeights.size());
  for (float s : slopes) ASSERT_NEAR(s, 0.5f, 1e-6);
  // A 45 degree climb turns the normal to 135 degrees.
  auto up = Track({{0, 0}, {30, 30}});
  up->BuildCache(0.2f);
  EXPECT_NEAR(up->GenerateSlopeMap()[70], 0.75f, 1e-3);
}

TEST(TrackCache, MaterialMapOfAPowderLap) {
  // Two laps, so the cell at the lap's last point reads the next lap's powder.
  auto t = Track({{0, 0, TrackMaterial::Powder}, {20, 0, TrackMaterial::Powder}}, 2);
  t->GenerateTrackMaterialMap(2);
  ASSERT_EQ(t->materialMapMain.size(), 101u);
  EXPECT_EQ(t->materialMapMain[50], TrackMaterialProportions::FromBytes(0, 255, 0, 0, 0));
  EXPECT_EQ(t->materialMapMain[14].packed, 0);
  EXPECT_GT(t->materialMapMain[13].packed, 0) << "the blur reaches past the lap ends";
  EXPECT_GT(t->materialMapMain[0].packed, 0);
  EXPECT_GT(t->materialMapMain[100].packed, 0);
  // Cell 0: the kernel's left half (weights 1..14, total 105) falls outside the lap.
  EXPECT_EQ(t->materialMapMain[0].packed, static_cast<uint8_t>(105.0f / 225.0f * 255.0f));
  // The warp maps wrap around the lap, so a lap followed by another sees powder on both sides.
  EXPECT_EQ(t->materialMapWarpFarRight[14], TrackMaterialProportions::FromBytes(0, 255, 0, 0, 0));
  EXPECT_EQ(t->materialMapWarpFarLeft[0], TrackMaterialProportions::FromBytes(0, 255, 0, 0, 0));
}

TEST(TrackCache, MaterialProportionsFadeAtTheTrackEnds) {
  auto t = Track({{0, 0, TrackMaterial::Powder}, {100, 0, TrackMaterial::Powder}});
  t->startPoints = Polyline({{0, 0}, {10, 0}});
  t->GenerateTrackMaterialMap(2);
  const TrackMaterialProportions first = t->materialMapMain[0];
  const TrackMaterialProportions half =
      TrackMaterialProportions::Lerp(first, TrackMaterialProportions::AllPacked(), 0.5f);
  EXPECT_EQ(t->GetMaterialProportions(10 - 2), half) << "2 units before the lap: halfway";
  EXPECT_EQ(t->GetMaterialProportions(10 - 4), TrackMaterialProportions::AllPacked());
  EXPECT_EQ(t->GetMaterialProportions(10 - 7), TrackMaterialProportions::AllPacked());
  EXPECT_EQ(t->GetMaterialProportions(60), t->materialMapMain[250]);
  EXPECT_EQ(t->GetMaterialProportions(110 + 5), TrackMaterialProportions::AllPacked());
  t->laps = 0;
  EXPECT_EQ(t->GetMaterialProportions(60), TrackMaterialProportions::AllPacked());
}

TEST(TrackCache, MaterialProportionsUseTheWarpMapsBetweenLaps) {
  auto t = Track({{0, 0, TrackMaterial::Ice}, {10, 0, TrackMaterial::Powder}, {20, 0, TrackMaterial::Ice}}, 2);
  t->GenerateTrackMaterialMap(2);
  const int n = static_cast<int>(t->materialMapMain.size());
  EXPECT_EQ(t->GetMaterialProportions(20 + 0.1f), t->materialMapWarpFarLeft[0]);
  EXPECT_EQ(t->GetMaterialProportions(19.95f), t->materialMapWarpFarRight[(99 - (n - 15))]);
  EXPECT_EQ(t->GetMaterialProportions(19.95f + 20), t->materialMapMain[99]) << "the last lap has no lap after it";
}

TEST(TrackMaterialProportions, ConstructionIndexerAndLerp) {
  const TrackMaterialProportions m(0.5f, 2.0f, -1.0f, 0.25f, 1.0f);
  EXPECT_EQ(m, TrackMaterialProportions::FromBytes(127, 255, 0, 63, 255));
  EXPECT_FLOAT_EQ(m[1], 1.0f);
  EXPECT_FLOAT_EQ(m[7], m.packed01());
  const auto half =
      TrackMaterialProportions::Lerp(TrackMaterialProportions::AllPacked(), TrackMaterialProportions::AllRamp(), 0.5f);
  EXPECT_EQ(half, TrackMaterialProportions::FromBytes(127, 0, 0, 127, 0));
  EXPECT_EQ(
      TrackMaterialProportions::Lerp(TrackMaterialProportions::AllPacked(), TrackMaterialProportions::AllRamp(), 7),
      TrackMaterialProportions::AllRamp());
  const auto c = m.ToColor32();
  EXPECT_EQ(c.a, 255);
  EXPECT_EQ(c.b, 0);
}

TEST(HeightMap, SetHeightDataLaysLapsEndToEnd) {
  HeightMap map;
  map.SetHeightData({1, 2, 3}, 2, 1, 2);
  // start 2, laps share their joining sample, end 1.
  EXPECT_EQ(map.heightData, (std::vector<float>{1, 1, 1, 2, 1, 2, 3, 3}));
  EXPECT_EQ(map.count, 8);
  EXPECT_EQ(map.lapIndexCount, 3);
  EXPECT_EQ(map.startExtent.endIndex, 2);
  EXPECT_EQ(map.endExtent.startIndex, 6);
  EXPECT_EQ(map.endExtent.endIndex, 7);

  map.SetHeightData(6, {9, 9, 9});
  EXPECT_EQ(map.heightData.back(), 9);
  EXPECT_EQ(map.heightData.size(), 8u);
  EXPECT_FALSE(map.GetHeightData(8, 2));
  EXPECT_FALSE(map.GetHeightData(0, 0));
  EXPECT_EQ(*map.GetHeightData(5, 10), (std::vector<float>{2, 9, 9}));
  EXPECT_FLOAT_EQ(map.GetLowPassHeightDataAt(0, 4), (1 + 1 + 1) / 3.0f);
  EXPECT_FLOAT_EQ(map.FindLowestY(), 1);
  float lo, hi;
  map.FindExtremeY(lo, hi, 3);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 9);
  map.FindExtremeY(lo, hi, 100);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}
