#pragma once
// The freehand tool: one finger draws a new stretch of track over the selection. The stroke is
// kept as points on the 0.2 grid; one started within half a finger of the track starts on it
// and keeps that offset. While drawing, the track shows the stroke smoothed; when the finger
// lifts, the stroke is thinned, given smooth or cornered handles and recorded as one change.

#include <optional>

#include "engine/ui/EventSystem.h"
#include "menus/editor/tools/EditorTool.h"

namespace engine {
class RectTransform;
}

namespace LevelEditor {

class HUDSculptFreehandTool;

// The area over the selection that takes the drawing finger.
class HUDSculptFreehandToolHandle : public engine::Component,
                                    public engine::IBeginDragHandler,
                                    public engine::IDragHandler,
                                    public engine::IEndDragHandler,
                                    public engine::IPointerClickHandler {
 public:
  HUDSculptFreehandTool* tool = nullptr;
  bool isDragging = false;
  std::optional<int> firstPointerId;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
};

class HUDSculptFreehandTool : public EditorTool {
 public:
  // Turns sharper than 90 - tolerance degrees from straight become corners.
  static constexpr float previewBreakAngle = 45.0f;
  static constexpr float recordedBreakAngle = 20.0f;

  std::optional<TrackClip> drawClip;
  TrackPointRef previousTrackPoint;
  level::Vec3 touchOffset;
  TrackClip selectionClip;
  engine::RectTransform* drawSurfaceHandle = nullptr;
  engine::RectTransform* root = nullptr;

  void Init() override;
  void OnBeginDrag(engine::Vector3 worldPos);
  void OnDrag(engine::Vector3 worldPos);
  void OnEndDrag(engine::Vector3 worldPos);
  void MovePointInClip(float x, float y);
  void Apply();
  // Smooth or cornered handles for `p` from its neighbours in `clip`.
  static void FixControlPoints(TrackPoint& p, const TrackClip& clip, float breakAngleTolerance, bool flattenPoints);
  // The counter-clockwise turn in degrees, in [0, 360), from the direction p to next to the
  // direction p to prev: 180 for three points in line.
  static float TurnAngle(level::Vec3 prev, level::Vec3 p, level::Vec3 next);
  std::optional<TrackClip> GetMergedTrackClip(bool clampToScreen) override;
  const TrackData& GetIntermediateTrackData() override;
  void SnapTrackPoint(TrackPoint& trackPoint);
  void OffsetSelection(level::Vec3 offset) override;
  void Show(bool show) override;
  void OnFrame() override { Show(true); }
  void Refresh();
  float HalfFinger() const;

  void BuildSurface(engine::RectTransform& parent);

 private:
  bool visible_ = false;
};

}  // namespace LevelEditor
