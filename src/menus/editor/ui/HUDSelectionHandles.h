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
