#pragma once
// The base of the editor's tools: the preview of a tool's pending result (the intermediate
// track), the helpers that keep the camera steady while a lap changes, and the clamp of a
// rectangle to the visible screen.

#include <memory>

#include "core/Component.h"
#include "menus/editor/geometry/Change.h"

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
  // The pending result as a clip to merge into the track; none when there is none.
  virtual std::optional<TrackClip> GetMergedTrackClip(bool clampToScreen) = 0;

  static CameraOffsetState CaptureCameraOffset(const Editor& editor, const TrackData& trackData);
  static void UpdateCameraAndReplayOffset(Editor& editor, const TrackData& trackData, const CameraOffsetState& before);
  // r in lap-local coordinates on the selection's lap, its x range kept within the view widened by
  // m of its width on each side.
  Rect ClampRectToScreen(Rect r, float m) const;

  const TrackData& trackData() const;
  TrackSelection& selection() const;

 private:
  bool isEnabled_ = false;
};

}  // namespace LevelEditor
