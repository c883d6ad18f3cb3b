#pragma once
// The curve tool: one cubic curve over the selection with a root handle at each end and a
// control handle for each. Dragging a handle bends the curve, and the track inside the selection
// follows the bend keeping its own detail; the release records one change. The apply button
// replaces the stretch by the plain curve, keeping its material switches.

#include <optional>

#include "engine/ui/EventSystem.h"
#include "menus/editor/tools/EditorTool.h"

namespace engine {
class RectTransform;
class UIPolyline;
}  // namespace engine

namespace LevelEditor {

class HUDSculptCurveTool;

class HUDSculptCurveToolHandle : public engine::Component,
                                 public engine::IBeginDragHandler,
                                 public engine::IDragHandler,
                                 public engine::IEndDragHandler {
 public:
  HUDSculptCurveTool* tool = nullptr;
  bool isLeft = false;
  bool isRoot = false;
  engine::RectTransform* rectTransform = nullptr;
  engine::Vector2 touchOffset;
  bool isDragging = false;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
};

class HUDSculptCurveTool : public EditorTool {
 public:
  static constexpr float splineStrength = 0.3f;
  static constexpr float minSampleStep = 0.8f;

  struct CurveToolSettings : ToolSettings {
    level::Vec3 leftHandleControlRight;
    level::Vec3 rightHandleControlLeft;
  };

  std::optional<TrackClip> referenceClip;
  std::optional<TrackClip> curvedClip;
  bool isStraightRamp = false;
  HUDSculptCurveToolHandle* leftRoot = nullptr;
  HUDSculptCurveToolHandle* leftControl = nullptr;
  HUDSculptCurveToolHandle* rightRoot = nullptr;
  HUDSculptCurveToolHandle* rightControl = nullptr;
  engine::RectTransform* root = nullptr;
  engine::UIPolyline* leftLineRenderer = nullptr;
  engine::UIPolyline* rightLineRenderer = nullptr;
  engine::UIPolyline* curveRenderer = nullptr;
  engine::RectTransform* applyButton = nullptr;
  engine::RectTransform* straightenButton = nullptr;
  bool isApplyButtonEnabled = false;

  void OnSelectionChanged() override;
  void UpdateReferenceClip();
  std::optional<TrackClip> GetMergedTrackClip(bool clampToScreen) override;
  const TrackData& GetIntermediateTrackData() override;
  void OnDrag(HUDSculptCurveToolHandle& handle);
  void OnEndDrag(HUDSculptCurveToolHandle& handle);
  void OnClickApply();
  void OnClickToggleRamp();
  void OffsetSelection(level::Vec3 offset) override;
  void ApplyToolSettings(const ToolSettingsRef& settings) override;
  void Show(bool show) override;
  void OnFrame() override { Refresh(); }
  void Refresh();
  void ShowApplyButton(bool show);
  // The two handle lines and the curve's preview, in HUD points.
  void UpdateLines();

  // Builds the four handles, their lines and the two buttons under `parent`.
  void BuildHandles(engine::RectTransform& parent);

 private:
  void RecordChange(bool plainCurve);
  bool visible_ = false;
};

}  // namespace LevelEditor
