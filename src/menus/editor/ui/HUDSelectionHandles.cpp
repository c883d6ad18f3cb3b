#include "menus/editor/ui/HUDSelectionHandles.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "menus/editor/Editor.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "menus/editor/tools/EditorTool.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/TrackSilhouette.h"

namespace LevelEditor {

namespace {

// Handles and markers stand this far below the point they belong to.
constexpr float kBelow = 70.0f;

void SetShown(engine::Component& c, bool shown) {
  engine::GameObject& go = c.gameObject();
  if (go.activeSelf() != shown) go.SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- side handles

void HUDSculptSelectionHandle::OnBeginDrag(engine::PointerEventData&) {
  if (!hud->RegisterDrag(*this)) return;
  isDragging = true;
  const TrackSelection& s = hud->editor->selection();
  dragPosition =
      hud->TransformHUDPointToScreen(hud->TransformWorldPointToHUD({isLeft ? s.worldLeft : s.worldRight, 0, 0}));
}

void HUDSculptSelectionHandle::OnDrag(engine::PointerEventData& e) {
  if (!isDragging) return;
  Editor& editor = *hud->editor;
  TrackSelection& s = editor.selection();
  dragPosition += e.delta;
  float b = hud->ScreenToWorld(dragPosition).x;
  const TrackData& t = editor.track();
  const int lap = s.selectedLap;
  float left = s.worldLeft, right = s.worldRight;
  if (isLeft) {
    left = std::clamp(b, TrackUtil::ToWorldX(t, t.left(), lap), s.worldRight);
  } else {
    b = TrackUtil::SnapToGrid(b);
    right = std::clamp(b, s.worldLeft, TrackUtil::ToWorldX(t, t.right(), lap));
  }
  s.Select(left, right, t, true);
  if (EditorTool* tool = hud->currentTool()) tool->OnSelectionChanged();
}

void HUDSculptSelectionHandle::OnEndDrag(engine::PointerEventData&) {
  hud->UnregisterDrag(*this);
  isDragging = false;
}

void HUDSculptSelectionHandle::Place() {
  const TrackSelection& s = hud->editor->selection();
  SetShown(*this, s.hasSelection);
  if (!s.hasSelection) return;
  const engine::Vector2 at = hud->TransformWorldPointToHUD({isLeft ? s.worldLeft : s.worldRight, s.worldBottom, 0});
  rectTransform->SetAnchoredPosition({at.x, at.y - kBelow});
}

// ---------------------------------------------------------------- the finish marker

float HUDOffsetEndMarker::LapOffsetFor(float a, float lap) {
  const float held = std::clamp(a, -TrackData::maxLapOffsetPrecent * lap, TrackData::maxLapOffsetPrecent * lap);
  return std::abs(held) <= 1 ? 0.0f : held;
}

void HUDOffsetEndMarker::OnBeginDrag(engine::PointerEventData& e) {
  if (!hud->RegisterDrag(*this)) return;
  isDragging = true;
  const Editor& editor = *hud->editor;
  const TrackData& t =
      editor.lastIntermediateData ? *editor.lastIntermediateData : *editor.context().levelData->trackData;
  const float finish = t.totalTrackLength() + editor.context().track().lapOffset;
  touchOffset.x = hud->TransformScreenPointToHUD(e.pressPosition).x - hud->TransformWorldPointToHUD({finish, 0, 0}).x;
}

void HUDOffsetEndMarker::OnDrag(engine::PointerEventData& e) {
  if (!isDragging) return;
  Editor& editor = *hud->editor;
  const TrackData& t = editor.lastIntermediateData ? *editor.lastIntermediateData : editor.track();
  const engine::Vector2 pointer = hud->TransformScreenPointToHUD(e.position);
  const float a = hud->TransformHUDPointToWorld({pointer.x - touchOffset.x, pointer.y}).x - t.totalTrackLength();
  editor.track().lapOffset = LapOffsetFor(a, t.lapLength());
  if (EditorTool* tool = hud->currentTool()) tool->MarkIntermediateTrackDataAsDirty();
  if (editor.trackSilhouette) editor.trackSilhouette->MarkAsDirty();
}

void HUDOffsetEndMarker::OnEndDrag(engine::PointerEventData&) {
  hud->UnregisterDrag(*this);
  if (!isDragging) return;
  isDragging = false;
  // The finish is no change of the track's shape: saved, not logged.
  hud->editor->Save().Fail([] {});
}

void HUDOffsetEndMarker::Place() {
  const Editor& editor = *hud->editor;
  const TrackData& t =
      editor.lastIntermediateData ? *editor.lastIntermediateData : *editor.context().levelData->trackData;
  const float finish = t.totalTrackLength() + editor.context().track().lapOffset;
  const float y = t.GetElevation(finish);
  rootTransform->SetAnchoredPosition(hud->TransformWorldPointToHUD({finish, y, 0}) + engine::Vector2{0, kBelow});
}

}  // namespace LevelEditor
