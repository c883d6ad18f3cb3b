#pragma once
// The editor's HUD over the side view: the view mode, the selected tool, the mapping between
// screen, HUD and world points, the one-kind-of-drag-at-a-time rule every handle obeys, and the
// callbacks through which the current edit mode acts. HUDLevelView is the touch area behind it
// that pans, zooms and selects; HUDSelection the frame round the selection. HUD points are the
// HUD canvas's, which covers the screen pixel for pixel with its origin at the lower left.

#include <functional>
#include <optional>
#include <string>
#include <typeindex>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/EventSystem.h"
#include "menus/editor/geometry/EditContext.h"

class TooltipHandler;

namespace engine {
class Camera;
class RectTransform;
class Canvas;
}  // namespace engine

namespace LevelEditor {

class Editor;
class EditorTool;
class HUDSculptCurveTool;
class HUDSculpting;
class HUDSculptScaleTool;
class HUDSculptWhoopsTool;
class HUDSculptFreehandTool;
class HUDMaterialTool;
class HUDPropsTool;
class HUDSelection;
class HUDLevelView;
class HUDTopBar;
class EditorContextMenu;
class HUDSculptSelectionHandle;
class HUDOffsetEndMarker;
class HUDSculptEndMarker;
class HUDLevelTerrain;

enum class EditorViewMode : int32_t { Minimalistic = 0, Tools = 1, ToolsAndTooltips = 2 };

const char* ViewModeName(EditorViewMode mode);
const char* ToolName(SculptToolType tool);

class HUDEditor : public engine::Component {
 public:
  Editor* editor = nullptr;
  engine::RectTransform* rectTransform = nullptr;
  engine::RectTransform* toolsRoot = nullptr;
  HUDLevelView* levelView = nullptr;
  HUDSelection* trackSelectionHUD = nullptr;
  HUDSculptCurveTool* curveEditorTool = nullptr;
  HUDSculpting* sculpting = nullptr;
  HUDSculptScaleTool* scaleEditorTool = nullptr;
  HUDSculptWhoopsTool* whoopsEditorTool = nullptr;
  HUDSculptFreehandTool* drawEditorTool = nullptr;
  HUDMaterialTool* materialEditorTool = nullptr;
  HUDPropsTool* propsEditorTool = nullptr;
  // The selection's edit buttons along the bottom.
  engine::RectTransform* editSelectionRoot = nullptr;
  HUDTopBar* topbar = nullptr;
  EditorContextMenu* contextMenu = nullptr;
  HUDSculptSelectionHandle* leftSelectionHandle = nullptr;
  HUDSculptSelectionHandle* rightSelectionHandle = nullptr;
  HUDOffsetEndMarker* finishMarker = nullptr;
  HUDSculptEndMarker* leftEndMarker = nullptr;
  HUDSculptEndMarker* rightEndMarker = nullptr;
  // The levelling buttons over the selection's cliffs.
  HUDLevelTerrain* levelTerrain = nullptr;
  // Shows the buttons' hints in the tools-and-tooltips view only.
  TooltipHandler* tooltipHandler = nullptr;
  // The editor HUD's input switch: off while the editor is left or a popup flow runs.
  bool hudInputEnabled = true;

  int currentDragCount = 0;
  std::optional<std::type_index> currentDragHandleType;

  std::function<void()> onClickPlay, onClickStrippedCurve, onClickPopulatedCurve, onClickCopy, onClickPaste,
      onClickMirror, onClickDelete, onClickCut, onClickExportOstrel, onClickExportPemvik;

  EditorViewMode viewMode() const { return viewMode_; }
  void SetViewMode(EditorViewMode mode);
  // Minimalistic, Tools, ToolsAndTooltips, round again.
  void CycleViewMode();
  SculptToolType selectedToolType() const { return selectedTool_; }
  void SetSelectedToolType(SculptToolType tool);
  // The selected type's tool; the tools not built yet have none.
  EditorTool* currentTool() const;
  void Init();
  void RefreshTools();
  void Show(bool visible);
  // The sculpt mode's tool buttons and edit buttons, hidden in the other modes.
  void ShowSculptPanel(bool visible);
  // Sizes the selection frame to the selection (hidden without one) and places the side
  // handles and the finish marker.
  void RefreshSelectionFrame();

  engine::Vector2 TransformScreenPointToHUD(engine::Vector2 screen) const { return screen; }
  engine::Vector2 TransformHUDPointToScreen(engine::Vector2 hud) const { return hud; }
  engine::Vector2 TransformWorldPointToHUD(engine::Vector3 world) const;
  engine::Vector2 TransformHUDPointToWorld(engine::Vector2 hud) const;
  engine::Vector3 ScreenToWorld(engine::Vector2 screen) const;
  // The world x of the screen's left and right edges.
  float ScreenLeftWorldX() const;
  float ScreenRightWorldX() const;

  bool inputEnabled() const { return hudInputEnabled && !currentDragHandleType; }
  // Accepts a drag of the handle's kind unless input is off or another kind holds the drag.
  bool RegisterDrag(const engine::Component& handle);
  void UnregisterDrag(const engine::Component& handle);
  // The registered kind's name ("none" without one).
  std::string dragKindName() const;

  void ClearCallbacks();
  void OnClickMore();
  void OnClickPlay();
  void OnClickCopy() { Invoke(onClickCopy); }
  void OnClickCut() { Invoke(onClickCut); }
  void OnClickPaste() { Invoke(onClickPaste); }
  void OnClickMirror() { Invoke(onClickMirror); }
  void OnClickDelete() { Invoke(onClickDelete); }
  void OnClickExportOstrel() { Invoke(onClickExportOstrel); }
  void OnClickExportPemvik() { Invoke(onClickExportPemvik); }

  // Builds the HUD's canvas and parts under a new object.
  static HUDEditor* Create(Editor& editor);

 private:
  void Invoke(const std::function<void()>& callback) const {
    if (callback && inputEnabled()) callback();
  }
  EditorViewMode viewMode_ = EditorViewMode::Tools;
  SculptToolType selectedTool_ = SculptToolType::Curve;
};

// The touch area behind the HUD: a drag begun on the track (within half a finger) selects, one
// begun elsewhere pans, a second finger pinches; plus, minus and the wheel zoom.
class HUDLevelView : public engine::Component,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IPointerClickHandler {
 public:
  enum class State : int32_t { Idle = 0, PanZoom = 1, Selecting = 2 };
  static constexpr float editorCameraMinSize = 2.0f;
  static constexpr float editorCameraMaxSize = 100.0f;
  static constexpr float zoomSpeedKeys = 1.0f;
  static constexpr float zoomSpeedScrollWheel = 1.0f;
  static constexpr float momentumStop = 0.001f;
  static constexpr float momentumDamping = 5.0f;

  HUDEditor* hudEditor = nullptr;
  State state = State::Idle;
  engine::Vector3 startPosition;
  std::optional<int> firstPointerId, secondPointerId;
  engine::PointerEventData firstPointerData, secondPointerData;
  engine::Vector3 panMomentum;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  bool IsTouchingTrack(engine::Vector3 p, float topMargin, float bottomMargin) const;
  void ZoomIn(float distance);
  // The per-frame step: held keys and the wheel zoom, the pan glides on.
  void Step(float dt);

 protected:
  void Update() override;

 private:
  engine::Vector3 World(engine::Vector2 screen) const;
  float HalfFinger() const;
};

// The frame round the selection, sized to it every frame.
class HUDSelection : public engine::Component {
 public:
  engine::RectTransform* rectTransform = nullptr;
  engine::RectTransform* heightSelection = nullptr;
  void SetActive(bool active);
  // The HUD rectangle (x, y, width, height) of the selection.
  void SetSize(float x, float y, float width, float height);
};

}  // namespace LevelEditor
