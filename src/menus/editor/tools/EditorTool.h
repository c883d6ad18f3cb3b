#pragma once
// The base of the editor's tools: the preview of a tool's pending result (the intermediate
// track), the helpers that keep the camera steady while a lap changes, and the clamp of a
// rectangle to the visible screen.

#include <memory>

#include "core/Component.h"
#include "core/Math.h"
#include "menus/editor/geometry/Change.h"

namespace engine {
class RectTransform;
class UIPolyline;
}  // namespace engine

namespace LevelEditor {

class Editor;

class EditorTool : public engine::Component {
 public:
  struct CameraOffsetState {
    int lap = 0;
    level::Vec3 offset;
  };

  Editor* editor = nullptr;
  std::shared_ptr<TrackData> intermediateTrackData;
  bool isIntermediateDataDirty = true;
  level::Vec3 previousLapDiff;

  bool isEnabled() const { return isEnabled_; }
  void SetEnabled(bool value) {
    isEnabled_ = value;
    Show(value);
  }
  void MarkIntermediateTrackDataAsDirty() { isIntermediateDataDirty = true; }

  virtual void Init();
  virtual void OnSelectionChanged() {}
  virtual void ApplyToolSettings(const ToolSettingsRef&) {}
  virtual const TrackData& GetIntermediateTrackData();
  virtual void NormalizeCameraOnSubsequentLaps(const TrackData& intermediate, int lap, bool offsetSelection);
  virtual void OffsetSelection(level::Vec3 offset) = 0;
  virtual void Show(bool show) = 0;
  // Each frame while the tool is the selected one: its handles follow the selection.
  virtual void OnFrame() {}
  // The pending result as a clip to merge into the track; none when there is none.
  virtual std::optional<TrackClip> GetMergedTrackClip(bool clampToScreen) = 0;

  static CameraOffsetState CaptureCameraOffset(const Editor& editor, const TrackData& trackData);
  static void UpdateCameraAndReplayOffset(Editor& editor, const TrackData& trackData, const CameraOffsetState& before);
  // r in lap-local coordinates on the selection's lap, its x range kept within the view widened by
  // m of its width on each side.
  Rect ClampRectToScreen(Rect r, float m) const;

  const TrackData& trackData() const;
  TrackSelection& selection() const;

  // The selection's HUD rectangle, from its world corners.
  Rect SelectionHUDRect() const;
  float ScreenWidthHUD() const;
  float ScreenHeightHUD() const;
  // Where a tool's button of `width` sits under the selection h: centred on a narrow one, else at
  // the screen's centre held inside it.
  engine::Vector2 ButtonPosition(Rect h, float width) const;
  // A preview line over `parent`, drawn in its HUD points.
  static engine::UIPolyline* CreateLine(engine::RectTransform& parent, const char* name, engine::Color color);

 private:
  bool isEnabled_ = false;
};

}  // namespace LevelEditor
