#include "menus/editor/tools/EditorTool.h"

#include <algorithm>

#include "menus/editor/Editor.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/TrackSilhouette.h"

namespace LevelEditor {

namespace {

level::Vec3 LapVector(const TrackData& t) {
  if (t.points.empty()) return {};
  return t.points.back()->position - t.points.front()->position;
}

}  // namespace

const TrackData& EditorTool::trackData() const { return editor->track(); }

TrackSelection& EditorTool::selection() const { return editor->selection(); }

void EditorTool::Init() {
  intermediateTrackData.reset();
  OnSelectionChanged();
}

const TrackData& EditorTool::GetIntermediateTrackData() {
  const bool silhouetteDirty = editor->trackSilhouette && editor->trackSilhouette->isDirty;
  if (!silhouetteDirty && intermediateTrackData && !isIntermediateDataDirty) return *intermediateTrackData;
  auto copy = std::make_shared<TrackData>(trackData());
  if (selection().hasSelection) {
    if (std::optional<TrackClip> clip = GetMergedTrackClip(true)) {
      Change::RemoveRegionFromTrack(*copy, clip->selectedArea, true);
      Change::InsertClipOnTrack(*copy, *clip, 0, 0);
    }
  }
  intermediateTrackData = std::move(copy);
  isIntermediateDataDirty = false;
  return *intermediateTrackData;
}

void EditorTool::NormalizeCameraOnSubsequentLaps(const TrackData& intermediate, int lap, bool offsetSelection) {
  const level::Vec3 d = LapVector(intermediate) - LapVector(trackData());
  const level::Vec3 delta = (d - previousLapDiff) * static_cast<float>(lap);
  editor->context().camera += delta;
  if (offsetSelection && selection().hasSelection) {
    const float shift = static_cast<float>(lap) * d.x;
    selection().Select(selection().worldLeft + shift, selection().worldRight + shift, intermediate, false);
  }
  previousLapDiff = d;
}

EditorTool::CameraOffsetState EditorTool::CaptureCameraOffset(const Editor& editor, const TrackData& trackData) {
  return {editor.context().selection.selectedLap, LapVector(trackData)};
}

void EditorTool::UpdateCameraAndReplayOffset(Editor& editor, const TrackData& trackData,
                                             const CameraOffsetState& before) {
  const level::Vec3 delta = (LapVector(trackData) - before.offset) * static_cast<float>(before.lap);
  editor.context().camera += delta;
}

Rect EditorTool::ClampRectToScreen(Rect r, float m) const {
  const TrackData& t = trackData();
  const int lap = selection().selectedLap;
  const float a = TrackUtil::ToWorldX(t, r.xMin, lap);
  const float b = TrackUtil::ToWorldX(t, r.xMin + r.width, lap);
  const float sl = editor->hud->ScreenLeftWorldX();
  const float sr = editor->hud->ScreenRightWorldX();
  const float margin = (sr - sl) * m;
  const float left = std::clamp(sl - margin, a, b);
  const float right = std::clamp(sr + margin, left, b);
  const float l = TrackUtil::ToLocalLapX(t, left, lap);
  return {l, r.yMin, TrackUtil::ToLocalLapX(t, right, lap) - l, r.height};
}

}  // namespace LevelEditor
