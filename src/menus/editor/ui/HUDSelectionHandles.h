#pragma once
// The sculpt mode's frame parts besides the tool: a handle on each side of the selection that
// moves that side, and the finish marker that sets how far the finish lies from the last lap's
// end (snapping onto it within 1, held to 0.9 of a lap). Each takes a drag only when the HUD
// accepts its kind.
#include <optional>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"
#include "menus/editor/geometry/TrackClip.h"

namespace engine {
class RectTransform;
}

namespace LevelEditor {

class HUDEditor;

class HUDSculptSelectionHandle : public engine::Component,
                                 public engine::IBeginDragHandler,
                                 public engine::IDragHandler,
                                 public engine::IEndDragHandler {
 public:
  HUDEditor* hud = nullptr;
  bool isLeft = false;
  engine::RectTransform* rectTransform = nullptr;
  engine::Vector2 dragPosition;
  bool isDragging = false;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  // Under its side of the selection; hidden without one.
  void Place();
};

// A marker at one end of the lap that lengthens or shortens the lap there: pulled out, a flat
// stretch at the old end's height; pulled in, the end cut off on the old curve. The lap never
// becomes shorter than 30.
class HUDSculptEndMarker : public engine::Component,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
 public:
  static constexpr float minLapLength = 30.0f;

  HUDEditor* hud = nullptr;
  bool isLeft = false;
  engine::RectTransform* rootTransform = nullptr;
  engine::Vector2 touchOffset;
  float oldX = 0;
  float newX = 0;
  bool isDragging = false;

  // Where a marker dragged to lap-local x stops on `track`.
  static float HeldX(const TrackData& track, bool isLeft, float x);
  // The stretch the change replaces and what replaces it, both in the frame in which the change
  // cuts out the first and puts in the second.
  static TrackClip GetClipBefore(const TrackData& track, bool isLeft, float oldX, float newX);
  static TrackClip GetClipAfter(const TrackData& track, bool isLeft, float oldX, float newX);

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  // The pending change on the frame's intermediate track while dragging.
  void UpdateIntermediateTrackData(TrackData& intermediateTrackData);
  void Place();
};

class HUDOffsetEndMarker : public engine::Component,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
 public:
  HUDEditor* hud = nullptr;
  engine::RectTransform* rootTransform = nullptr;
  engine::Vector2 touchOffset;
  bool isDragging = false;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void Place();
  // The lap offset for a finish dragged to `a` past the track's end on a lap of `lap`.
  static float LapOffsetFor(float a, float lap);
};

}  // namespace LevelEditor
