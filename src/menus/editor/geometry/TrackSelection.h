#pragma once
// The editor's one selection: an x and y range of the track in world coordinates, tied to the lap
// it was first made in.

#include <functional>
#include <limits>

#include "menus/editor/geometry/TrackClip.h"

namespace LevelEditor {

class TrackSelection {
 public:
  static constexpr float graphicalZeroWidth = 0.1f;
  static constexpr float smallestScalableHeight = 0.01f;

  float worldLeft = 0.0f;
  float worldRight = 0.0f;
  float worldBottom = 0.0f;
  float worldTop = 0.0f;
  int selectedLap = 0;
  bool isDirty = true;
  bool hasSelection = false;

  // The track of the level being edited, asked for at every conversion.
  explicit TrackSelection(std::function<const TrackData*()> editedTrack) : track(std::move(editedTrack)) {}

  float width() const { return worldRight - worldLeft; }
  float height() const { return worldTop - worldBottom; }
  bool isZeroWidth() const { return width() <= graphicalZeroWidth; }
  bool isZeroHeight() const { return height() < smallestScalableHeight; }
  float localLeft() const;
  float localRight() const;
  float localBottom() const;
  float localTop() const;
  void setLocalLeft(float x);
  void setLocalRight(float x);
  Rect selectionRectLocal() const { return {localLeft(), localBottom(), width(), height()}; }
  Rect selectionRectWorld() const { return {worldLeft, worldBottom, width(), height()}; }

  void Select(Rect world);
  void Select(float left, float right, float top, float bottom, bool snapToGrid);
  void Select(float left, float right, const TrackData& heights, bool snapToGrid);
  void Select(float left, float right, bool snapToGrid);
  void SelectCrude(float left, float right, const TrackData& heights, bool snapToGrid);
  void Deselect();
  void Reset() { isDirty = true; }
  void MarkAsDirty() { isDirty = true; }
  // Keeps the selection inside its lap; returns what became of it.
  enum class Clamp { Unchanged, Moved, Dropped };
  Clamp ClampToTrackData(const TrackData& trackData);

 private:
  std::function<const TrackData*()> track;
  void SelectSampled(float left, float right, const TrackData& heights, bool snapToGrid, float step);
  void Mark();
};

}  // namespace LevelEditor
