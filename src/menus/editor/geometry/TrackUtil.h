#pragma once
// Geometry every track edit relies on: world and lap coordinates, splitting a segment at an x,
// dropping control points the curve does not need, and re-deriving where water lies.

#include <vector>

#include "level/TrackData.h"

namespace LevelEditor {

class TrackUtil {
 public:
  static constexpr float gridStep = 0.2f;

  static float ToWorldX(const TrackData& track, float x, int lap);
  static float ToLocalLapX(const TrackData& track, float x, int lap);
  static float ToLocalLapX(const TrackData& track, float x);
  static float ToWorldY(const TrackData& track, float y, int lap);
  static float ToLocalLapY(const TrackData& track, float y, int lap);
  // 0 … laps: a position past the last lap gives laps.
  static int GetLapFromPosition(const TrackData& track, float x);
  // The editor's horizontal grid: x/0.2 rounded half to even, times 0.2.
  static float SnapToGrid(float x);

  static int GetVertexCount(float width);
  static int GetVertexCount(float left, float right) { return GetVertexCount(right - left); }
  static int GetTrackPointLocationCount(float width) { return GetVertexCount(width); }
  static int GetTrackPointLocationCount(float left, float right) { return GetVertexCount(right - left); }

  static void SortPoints(std::vector<TrackPointRef>& points);
  // Inserts a point at x keeping the curve's shape; null when the curve has no point at x.
  static TrackPointRef SplitCurve(std::vector<TrackPointRef>& points, float x);
  static bool RemoveRedundantTrackPoints(TrackData& track, float epsilon);
  static bool RemoveRedundantTrackPoints(std::vector<TrackPointRef>& points, float minX, float maxX, float epsilon);
  static bool RemoveMiddleTrackPoint(TrackPoint& a, const TrackPoint& b, TrackPoint& c, float epsilon);
  static void BalanceWater(TrackData& track);
  static void BalanceWaterBetweenPoints(TrackData& track, std::vector<TrackPointRef> waterPoints);

  // Height of a sorted point list at a lap-local x; the end heights beyond its ends.
  static float CurveElevation(const std::vector<TrackPointRef>& points, float x);
};

}  // namespace LevelEditor
