/*
 * Gives the editor's tools their shared base: a preview of the track with the current selection
 * merged in, camera corrections when a lap's length changes, and geometry for placing HUD
 * elements. Tools work on the editor's track and selection through it, and the preview is kept
 * between calls until something marks it dirty. Later laps repeat the track shifted by the vector
 * from its first to its last point, which is why many of the corrections multiply by a lap number.
 */
#include "menus/editor/tools/EditorTool.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraUtil.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPolyline.h"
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

// Drops the preview first, so anything that asks for it during OnSelectionChanged gets a newly
// built one.
void EditorTool::Init() {
  intermediateTrackData.reset();
  OnSelectionChanged();
}

// Returns the kept preview unless it is missing or either dirty flag is set. A rebuild replaces
// the object, so callers should not hold the reference across calls. The selected region is
// removed before the merged clip goes in; without a clip the preview is a plain copy.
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
  // Only the change since the last call is applied. On lap 2, a lap grown by 5 moves the camera
  // 10; when the growth reaches 7, it moves (7 - 5) * 2 = 4 more, 14 in all.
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

// Pairs with CaptureCameraOffset, which has to run before the edit. With lap 3 selected and a lap
// going from 20 to 25 long, the camera moves 15; on lap 0 it stays.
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
  // With the screen at 100 to 200 and m = 0.1, the window is 90 to 210, so a rect of 50 to 150
  // becomes 90 to 150. One wholly off screen shrinks to zero width at its nearer edge. The rect's
  // width must not be negative, as std::clamp needs ordered bounds.
  const float left = std::clamp(sl - margin, a, b);
  const float right = std::clamp(sr + margin, left, b);
  const float l = TrackUtil::ToLocalLapX(t, left, lap);
  return {l, r.yMin, TrackUtil::ToLocalLapX(t, right, lap) - l, r.height};
}

Rect EditorTool::SelectionHUDRect() const {
  const TrackSelection& s = selection();
  const engine::Vector2 a = editor->hud->TransformWorldPointToHUD({s.worldLeft, s.worldBottom, 0});
  const engine::Vector2 b = editor->hud->TransformWorldPointToHUD({s.worldRight, s.worldTop, 0});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

float EditorTool::ScreenWidthHUD() const {
  return editor->camera ? ZarnothUtils::CameraUtil::GetScreenSize(*editor->camera).x : 0;
}

float EditorTool::ScreenHeightHUD() const {
  return editor->camera ? ZarnothUtils::CameraUtil::GetScreenSize(*editor->camera).y : 0;
}

engine::Vector2 EditorTool::ButtonPosition(Rect h, float width) const {
  // The row above the selection's edit buttons along the bottom.
  constexpr float kRowY = 120;
  // Handling narrow selections first also keeps the clamp's bounds below in order. Otherwise the
  // button stays as near the screen's middle as the selection allows.
  if (h.width <= width) return {h.xMin + h.width / 2, kRowY};
  return {std::clamp(ScreenWidthHUD() / 2, h.xMin + width / 2, h.xMax() - width / 2), kRowY};
}

engine::UIPolyline* EditorTool::CreateLine(engine::RectTransform& parent, const char* name, engine::Color color) {
  engine::Handle<engine::GameObject> go = engine::CreateUIObject(name, &parent);
  engine::RectTransform* rt = engine::AsRect(*go);
  // Stretched over the parent with its pivot at the lower left, so the line's origin is the
  // parent's lower left corner.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  auto* line = go->AddComponent<engine::UIPolyline>();
  line->color = color;
  line->raycastTarget = false;
  go->AddComponent<engine::PlainColour>();
  return line;
}

}  // namespace LevelEditor
