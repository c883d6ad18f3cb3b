#pragma once
// The track: a side-view ground profile of cubic Bezier segments through control points. One lap
// of main points is driven `laps` times; a flat start extent lies before the first lap and an end
// extent after the last. A track x is the distance from the first point of the start extent.
//
// TrackData answers the exact curve questions and owns the sampled caches built from them (height
// samples, the control point left of each sample, water stretches, the background profile and the
// blended material maps).

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "level/TrackMaterial.h"
#include "level/TrackPoint.h"
#include "level/TrackPropData.h"
#include "level/Vec.h"

namespace engine {
class Routine;
}

class TrackData {
 public:
  static constexpr float minTrackLength = 30.0f;
  static constexpr float maxLapOffsetPrecent = 0.9f;
  static constexpr float materialCellSize = 0.2f;
  static constexpr int materialWarpCount = 15;
  // More samples than this (over 3,000 km at the usual step) means a broken track, not a level.
  static constexpr int64_t maxCacheSamples = int64_t{1} << 24;
  // Per-step race queries walk the laps; a level file asking for more is refused.
  static constexpr int32_t maxLaps = 10000;

  std::vector<TrackPointRef> startPoints;
  std::vector<TrackPointRef> endPoints;
  std::vector<TrackPointRef> points;
  int32_t laps = 1;
  float lapOffset = -5.0f;
  std::vector<TrackPropDataRef> trackProps;

  // Caches.
  float cachedHeightsStep = 0.0f;
  std::vector<float> cachedHeights;
  std::vector<TrackPointRef> cachedTrackPoints;
  std::vector<float> cachedBackgroundHeights;
  std::vector<level::Vec2> cachedWaterHeights;
  float lowestHeight = std::numeric_limits<float>::infinity();
  float highestHeight = -std::numeric_limits<float>::infinity();

  // Material mix maps.
  std::vector<TrackMaterialProportions> materialMapMain;
  std::array<TrackMaterialProportions, materialWarpCount> materialMapWarpFarRight{};
  std::array<TrackMaterialProportions, materialWarpCount> materialMapWarpFarLeft{};
  std::vector<TrackMaterialProportions> materialMapWarpLeftExtents;  // declared, never filled
  int32_t halfWidth = 14;

  // A new track: two flat main points 100 apart, one lap, no extents.
  TrackData();
  // An independent copy (water list and material maps are rebuilt before use, so not copied).
  TrackData(const TrackData& other);
  TrackData& operator=(const TrackData&) = delete;

  // Derived lengths.
  float left() const;
  float right() const;
  float lapLength() const { return right() - left(); }
  float startExtentLength() const;
  float endExtentLength() const;
  float totalTrackLength() const;
  level::Vec2 tangent() const;
  level::Vec2 normal() const;

  // Curve queries.
  float GetElevation(float x) const;
  TrackMaterial GetMaterial(float x) const;
  TrackPointRef GetTrackPointLeftOfPos(float x) const;
  // The same answers for positions that never decrease from call to call: each call resumes
  // where the last one stopped, so a sweep along the track passes every point once.
  struct LeftOfPosCursor {
    int phase = 0;  // start extent, laps, end extent
    int32_t lap = 0;
    size_t index = 0;
    float base = 0.0f;
  };
  TrackPointRef GetTrackPointLeftOfPos(float x, LeftOfPosCursor& cursor) const;
  level::Vec3 GetTangent(float x) const;
  level::Vec3 GetNormal(float x) const;
  float GetLeftIncline(float x) const;
  float GetRightIncline(float x) const;

  // Point list operations (main points).
  void AddPoint(TrackPointRef point) { points.push_back(std::move(point)); }
  void AddPoints(const std::vector<TrackPointRef>& more) { points.insert(points.end(), more.begin(), more.end()); }
  void SortPoints();
  int GetIndexOf(const TrackPointRef& point) const;
  TrackPointRef GetPointAtIndex(int index) const { return points.at(static_cast<size_t>(index)); }
  TrackPointRef GetTrackPointLeftOfTrackPoint(const TrackPointRef& point) const;
  bool IsTrackPointChangingMaterial(const TrackPointRef& point) const;
  TrackPointRef GetPointAtPos(float posX, float epsilon) const;
  std::vector<TrackPointRef> GetTrackPointsLeftOf(float x, bool inclusive) const;
  std::vector<TrackPointRef> GetTrackPointsRightOf(float x, bool inclusive) const;
  std::vector<TrackPointRef> GetTrackPointsInBetween(float left, float right, bool inclusiveLeft,
                                                     bool inclusiveRight) const;
  void GetTrackPropertyFlags(bool& hasPowderSnow, bool& hasIce, bool& hasRamps, bool& hasWater) const;
  // Replaces both extents with flat runs: start 100 long, end 300 long.
  void AddExtents();

  static std::vector<TrackPointRef> GetTrackPointsLeftOf(const std::vector<TrackPointRef>& list, float x,
                                                         bool inclusive);
  static std::vector<TrackPointRef> GetTrackPointsRightOf(const std::vector<TrackPointRef>& list, float x,
                                                          bool inclusive);
  static std::vector<TrackPointRef> GetTrackPointsInBetween(const std::vector<TrackPointRef>& list, float left,
                                                            float right, bool inclusiveLeft, bool inclusiveRight);
  static TrackPointRef GetTrackPointLeftOf(const std::vector<TrackPointRef>& list, float x, bool inclusive);
  // Interpolation search over a list sorted by x; -1 only for a list that is not sorted.
  static int FindIndexLeftOf(const std::vector<TrackPointRef>& list, float x);

  // Caches.
  bool hasCache() const {
    return !cachedHeights.empty() && !cachedTrackPoints.empty() && !cachedBackgroundHeights.empty();
  }
  // Number of samples for a step: ceil(total * (1 / step)) + 1. Throws for a step that is not
  // positive or a track too long to sample.
  int64_t SampleCountFor(float step) const;
  void BuildCache(float step);
  // Frame-sliced height and left-point build, 20 units a frame. Water and background not rebuilt.
  engine::Routine BuildCacheRoutine(float step);
  void RebuildCache(float left, float right);
  void InvalidateCache();
  // The control point left of each height sample, looked up again on the track as it is now: a
  // level file stores only the samples, and the track it comes with lacks the extents the
  // builder sampled it with.
  void RebuildCachedTrackPoints();
  void BuildCachedWaterHeights();
  void BuildBackgroundHeights();
  float GetCachedElevation(float x) const;
  float GetCachedTopSurfaceLevel(float x) const;
  float GetWaterSurfaceLevel(float x) const;
  float GetBackgroundElevation(float x) const;
  TrackPointRef GetCachedTrackPoint(float x) const;
  std::vector<float> GenerateSlopeMap() const;
  void GenerateTrackMaterialMap(float blendDistance);
  TrackMaterialProportions GetMaterialProportions(float x) const;
  static int MaterialMapIndex(float trackPosition) { return static_cast<int>(trackPosition / materialCellSize); }
  static float TrackPosition(int mapIndex) { return static_cast<float>(mapIndex) * materialCellSize; }

 private:
  void ResetCacheForBuild(float step);
  bool SegmentHeight(const TrackPoint& a, const TrackPoint& b, float x, float& y) const;
};

using TrackDataRef = std::shared_ptr<TrackData>;
