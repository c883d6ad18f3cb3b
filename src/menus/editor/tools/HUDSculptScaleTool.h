#pragma once
// The scale tool: handles on the selection's frame stretch or squeeze the stretch sideways (the
// right handle), up and down (the top and bottom handles) or move it up and down. Squeezing it
// to zero width removes it; the trash can shows while that would happen. The release records
// one change without tool settings.

#include <optional>

#include "engine/ui/EventSystem.h"
#include "menus/editor/tools/EditorTool.h"

namespace engine {
class RectTransform;
}

namespace LevelEditor {

class HUDSculptScaleTool;

enum class ScaleAction : int32_t { ScaleRight = 0, ScaleUp = 1, ScaleDown = 2, MoveSelection = 3 };

class HUDSculptScaleToolHandle : public engine::Component,
                                 public engine::IBeginDragHandler,
                                 public engine::IDragHandler,
                                 public engine::IEndDragHandler {
 public:
  HUDSculptScaleTool* tool = nullptr;
  ScaleAction action = ScaleAction::ScaleRight;
  engine::RectTransform* rectTransform = nullptr;
  engine::Vector2 touchOffset;
  bool isDragging = false;

  bool isZeroHeight() const;
  // The up and down handles do nothing on a flat selection.
  bool canScale() const;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
};

class HUDSculptScaleTool : public EditorTool {
 public:
  Rect originalSelection;
  Rect scaledSelection;
  TrackClip unscaledClip;
  bool isScaling = false;
  bool isZeroHeight = false;
  HUDSculptScaleToolHandle* rightHandle = nullptr;
  HUDSculptScaleToolHandle* upHandle = nullptr;
  HUDSculptScaleToolHandle* downHandle = nullptr;
  HUDSculptScaleToolHandle* moveHandle = nullptr;
  engine::RectTransform* trashcan = nullptr;
  engine::RectTransform* root = nullptr;

  // The selection's new world rectangle when a handle of `action` is dragged to the world point
  // w (moveDeltaY: how far the move handle's world height changed). The left edge never moves.
  static Rect DraggedRect(ScaleAction action, Rect selection, engine::Vector2 w, float moveDeltaY);

  void Init() override;
  void OnSelectionChanged() override;
  void UpdateUnscaledClip();
  void OnBeginDrag(ScaleAction action);
  void OnDrag(Rect worldRect, ScaleAction action);
  void OnEndDrag(ScaleAction action);
  Change CreateChange();
  std::optional<TrackClip> GetMergedTrackClip(bool clampToScreen) override;
  const TrackData& GetIntermediateTrackData() override;
  void OffsetSelection(level::Vec3 offset) override;
  void MoveVertically(float deltaY);
  void Show(bool show) override;
  void OnFrame() override;
  void Refresh();
  // Whether the trash can shows: a zero-width selection while a handle is dragged.
  bool isTrashShown() const;

  void BuildHandles(engine::RectTransform& parent);

 private:
  bool isZeroWidth() const;
  Rect ClampedToLap(Rect r) const;
  Rect WorldRect(const TrackData& against, Rect local) const;
  bool visible_ = false;
};

}  // namespace LevelEditor
