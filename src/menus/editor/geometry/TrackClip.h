#pragma once
// A detached, x-sorted stretch of track points with the rectangle of track it stands for. Every
// edit records the clip it cut out and the clip it put in.

#include <vector>

#include "level/TrackData.h"

namespace LevelEditor {

struct Rect {
  float xMin = 0.0f;
  float yMin = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float xMax() const { return xMin + width; }
  float yMax() const { return yMin + height; }
};

class TrackClip {
 public:
  static constexpr float epsilon = 0.2f;
  static constexpr float halfEpsilon = 0.1f;

  std::vector<TrackPointRef> trackPoints;
  Rect selectedArea;

  TrackClip() = default;
  explicit TrackClip(Rect area) : selectedArea(area) {}

  static TrackClip CreateFromTrackWithMargins(const TrackData& track, Rect area, bool addPointsAtEdges);
  static TrackClip CreateFromTrack(const TrackData& track, Rect area, bool addPointsAtEdges);

  TrackPointRef leftMostPoint() const { return trackPoints.empty() ? nullptr : trackPoints.front(); }
  TrackPointRef rightMostPoint() const { return trackPoints.empty() ? nullptr : trackPoints.back(); }
  float selectionLeft() const { return selectedArea.xMin; }
  float selectionRight() const { return selectedArea.xMax(); }
  float selectionWidth() const { return selectedArea.width; }
  float absoluteLeft() const { return trackPoints.empty() ? selectionLeft() : trackPoints.front()->position.x; }
  float absoluteRight() const { return trackPoints.empty() ? selectionRight() : trackPoints.back()->position.x; }
  float absoluteWidth() const { return absoluteRight() - absoluteLeft(); }
  TrackPointRef leftPointInSelection() const;
  TrackPointRef rightPointInSelection() const;

  // Inserts the point itself after any point of equal x.
  void AddTrackPoint(TrackPointRef point, bool shouldOnlyAddMaterialChanges);
  void AddCopyOfTrackPoint(const TrackPoint& point, bool shouldOnlyAddMaterialChanges);
  void AddCopiesOfTrackPoints(const std::vector<TrackPointRef>& points, bool shouldOnlyAddMaterialChanges);
  TrackClip Clone() const;

  // The clip's own points (not copies) within the range, 0.1 beyond it when inclusive.
  std::vector<TrackPointRef> GetTrackPointsWithin(float left, float right, bool inclusive) const;
  static bool IsTrackPointWithin(const TrackPoint& point, float left, float right, bool inclusive);
  float GetElevation(float x) const;
  std::vector<TrackPointRef> GetMaterialSwitchPoints() const;

  TrackPointRef EnsureTrackPointAt(float x) { return EnsureTrackPointAt(trackPoints, x); }
  static TrackPointRef EnsureTrackPointAt(std::vector<TrackPointRef>& points, float x);
  TrackPointRef GetPointAtPos(float posX, float eps) const { return GetPointAtPos(trackPoints, posX, eps); }
  static TrackPointRef GetPointAtPos(const std::vector<TrackPointRef>& points, float posX, float eps);

  void OffsetPosition(level::Vec3 offset);
  void Flip();
  static void MakeRoundedLeftControlPoint(TrackPoint& point);
  static void MakeRoundedRightControlPoint(TrackPoint& point);
};

// A handle keeps its direction at the given length; a (near) zero one becomes zero.
level::Vec3 WithLength(level::Vec3 handle, float length);

}  // namespace LevelEditor
