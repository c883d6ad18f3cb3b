/*
 * Turns pointer events on a draw surface into a stroke of track points. The surface's component
 * claims the drag from the HUD, follows a single pointer and hands world positions to the tool,
 * which collects lap-local points in drawClip. Each preview smooths a fresh copy of that clip and
 * splices it into a copy of the track; the real track changes only when Apply records a Change on
 * release. drawClip lives from the start of a drag to its end, and previousTrackPoint links one
 * drag event to the next.
 */
#include "menus/editor/tools/HUDSculptFreehandTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraUtil.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/editor/Editor.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

using ZarnothUtils::CameraUtil;

constexpr float kGrid = 0.2f;

level::Vec3 Scaled(level::Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace

// ---------------------------------------------------------------- the draw surface

void HUDSculptFreehandToolHandle::OnBeginDrag(engine::PointerEventData& e) {
  // A second finger is ignored while the first is held. If the HUD refuses the drag, no pointer is
  // stored, so the rest of that gesture falls through the checks in OnDrag and OnEndDrag.
  if (firstPointerId) return;
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  if (!hud || !hud->RegisterDrag(*this)) return;
  firstPointerId = e.pointerId;
  isDragging = true;
  tool->OnBeginDrag(hud->ScreenToWorld(e.pressPosition));
}

void HUDSculptFreehandToolHandle::OnDrag(engine::PointerEventData& e) {
  if (!isDragging || !firstPointerId || *firstPointerId != e.pointerId) return;
  tool->OnDrag(tool->editor->hud->ScreenToWorld(e.position));
}

void HUDSculptFreehandToolHandle::OnEndDrag(engine::PointerEventData& e) {
  if (!firstPointerId || *firstPointerId != e.pointerId) return;
  firstPointerId.reset();
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  if (hud) hud->UnregisterDrag(*this);
  if (!isDragging) return;
  isDragging = false;
  tool->OnEndDrag(hud ? hud->ScreenToWorld(e.position) : engine::Vector3{});
}

void HUDSculptFreehandToolHandle::OnPointerClick(engine::PointerEventData&) {
  if (isDragging || !tool || !tool->editor) return;
  if (HUDEditor* hud = tool->editor->hud) hud->UnregisterDrag(*this);
  tool->selection().Deselect();
  tool->editor->context().MarkSilhouetteDirty();
}

// ---------------------------------------------------------------- the tool

void HUDSculptFreehandTool::BuildSurface(engine::RectTransform& parent) {
  root = &parent;
  drawSurfaceHandle =
      widgets::Box(parent, {.name = "DrawSurface", .anchor = {0, 0}, .pivot = {0.5f, 0}, .size = {0, 4000}});
  // The panel has zero alpha but is a raycast target: unseen, it still takes the finger. Its width
  // stays zero until Refresh sets it.
  widgets::Panel(*drawSurfaceHandle, {.color = {1, 1, 1, 0}, .raycastTarget = true, .plain = true});
  drawSurfaceHandle->gameObject().AddComponent<HUDSculptFreehandToolHandle>()->tool = this;
}

float HUDSculptFreehandTool::HalfFinger() const {
  return editor->camera ? CameraUtil::FingerWidthInWorld(*editor->camera) / 2 : 0.5f;
}

void HUDSculptFreehandTool::Init() {
  TrackSelection& s = selection();
  if (s.hasSelection) s.Select(s.worldLeft, s.worldRight, trackData(), true);
  previousTrackPoint.reset();
  EditorTool::Init();
}

// The clip starts as an empty rectangle at the touch; the first point comes with the first OnDrag.
// With the track at 3.0, a touch at 2.8 and half a finger of 0.5, touchOffset.y becomes 0.2; a
// touch at 2.0 gets no offset.
void HUDSculptFreehandTool::OnBeginDrag(engine::Vector3 w) {
  const TrackData& t = trackData();
  const int lap = selection().selectedLap;
  const float x0 = TrackUtil::ToLocalLapX(t, w.x, lap);
  const float y0 = TrackUtil::ToLocalLapY(t, w.y, lap);
  drawClip = TrackClip(Rect{x0, y0, 0, 0});
  previousTrackPoint.reset();
  selectionClip = TrackClip::CreateFromTrackWithMargins(t, selection().selectionRectLocal(), false);
  const float e = t.GetElevation(x0);
  touchOffset = std::fabs(y0 - e) < HalfFinger() ? level::Vec3{0, e - y0, 0} : level::Vec3{};
}

void HUDSculptFreehandTool::OnDrag(engine::Vector3 w) {
  if (!drawClip) return;
  const TrackData& t = trackData();
  // The finger is read against the preview when there is one, and the selection below is converted
  // back with the same track so that the two agree.
  const TrackData& against = intermediateTrackData ? *intermediateTrackData : t;
  const int lap = selection().selectedLap;
  float x = TrackUtil::ToLocalLapX(against, w.x, lap) + touchOffset.x;
  float y = TrackUtil::ToLocalLapY(against, w.y, lap);
  // Past the track's ends x stops at the end and the stroke holds the height of its last point, so
  // sliding off the edge does not bend it.
  if (x < t.left() || x > t.right()) {
    x = std::clamp(x, t.left(), t.right());
    if (previousTrackPoint) y = previousTrackPoint->position.y;
  } else {
    y += touchOffset.y;
  }
  MovePointInClip(x, y);
  MarkIntermediateTrackDataAsDirty();
  editor->context().MarkSilhouetteDirty();
  TrackSelection& s = selection();
  const float px = previousTrackPoint->position.x;
  s.SelectCrude(TrackUtil::ToWorldX(against, std::min(s.localLeft(), px), lap),
                TrackUtil::ToWorldX(against, std::max(s.localRight(), px), lap), against, true);
}

void HUDSculptFreehandTool::MovePointInClip(float x, float y) {
  if (!drawClip) return;
  TrackClip& clip = *drawClip;
  // A point already at this x is reused with its exact x, so going back over the stroke moves
  // points instead of stacking new ones.
  float px = TrackUtil::SnapToGrid(x);
  TrackPointRef point = clip.GetPointAtPos(px, TrackClip::epsilon);
  if (point) px = point->position.x;
  // Points beside it keep the stroke's shape there when this one moves.
  clip.EnsureTrackPointAt(px - kGrid);
  clip.EnsureTrackPointAt(px + kGrid);
  if (!point) {
    point = MakeTrackPoint({px, y, 0}, {0, 0, 0}, {0, 0, 0}, TrackMaterial::Packed);
    clip.AddTrackPoint(point, false);
    Rect& r = clip.selectedArea;
    if (px < r.xMin) {
      // The width is set before xMin because the right edge depends on both: with xMin 4, width 2
      // and px 3, the width becomes 3, then xMin 3, and the edge stays at 6.
      r.width = r.xMax() - px;
      r.xMin = px;
    } else if (px > r.xMax()) {
      r.width = px - r.xMin;
    }
  }
  point->position.y = y;
  // Clears what lies strictly between the last point and this one, so a quick or returning finger
  // replaces the old shape. Going from 2.0 to 3.0 removes points from 2.2 to 2.8, even the one
  // just ensured at 2.8; the half epsilon spares both ends.
  if (previousTrackPoint) {
    const float lo = std::min(previousTrackPoint->position.x, px) + TrackClip::halfEpsilon;
    const float hi = std::max(previousTrackPoint->position.x, px) - TrackClip::halfEpsilon;
    std::erase_if(clip.trackPoints,
                  [&](const TrackPointRef& p) { return p != point && p->position.x > lo && p->position.x < hi; });
  }
  previousTrackPoint = point;
}

void HUDSculptFreehandTool::OnEndDrag(engine::Vector3) {
  // Apply reads drawClip and previousTrackPoint, so it must run before they are cleared.
  if (drawClip) Apply();
  previousTrackPoint.reset();
  drawClip.reset();
  previousLapDiff = {};
}

void HUDSculptFreehandTool::SnapTrackPoint(TrackPoint& p) {
  touchOffset.x = 0;
  const float e = trackData().GetElevation(p.position.x);
  if (std::fabs(p.position.y - e) < HalfFinger()) p.position.y = e;
}

void HUDSculptFreehandTool::Apply() {
  if (!drawClip || drawClip->trackPoints.empty()) return;
  if (previousTrackPoint) SnapTrackPoint(*previousTrackPoint);
  Change change(editor->context());
  change.clipBefore = TrackClip::CreateFromTrackWithMargins(trackData(), drawClip->selectedArea, true);
  std::optional<TrackClip> after = GetMergedTrackClip(false);
  if (!after) return;
  // The thinning tolerance follows the zoom: a view 40 units wide gives 0.02, one of 10 units
  // 0.005, so a closer view keeps finer detail.
  const float epsilon = (editor->hud->ScreenRightWorldX() - editor->hud->ScreenLeftWorldX()) / 2000;
  const TrackPointRef l = after->leftPointInSelection();
  const TrackPointRef r = after->rightPointInSelection();
  if (l && r)
    TrackUtil::RemoveRedundantTrackPoints(after->trackPoints, l->position.x - kGrid, r->position.x + kGrid, epsilon);
  // Thinning changes which points are neighbours, so the handles are worked out again. Flattening
  // is off, which leaves the heights as the merged clip had them.
  for (const TrackPointRef& p : after->trackPoints) FixControlPoints(*p, *after, recordedBreakAngle, false);
  // These lines read `after`, so they must come before it is moved from.
  change.clipBefore.selectedArea.xMin = after->absoluteLeft();
  change.clipBefore.selectedArea.width = after->absoluteRight() - after->absoluteLeft();
  change.clipAfter = std::move(*after);
  editor->changeLog().Do(std::move(change));
  editor->context().MarkSilhouetteDirty();
  MarkIntermediateTrackDataAsDirty();
}

float HUDSculptFreehandTool::TurnAngle(level::Vec3 prev, level::Vec3 p, level::Vec3 next) {
  const float toNext = std::atan2(next.y - p.y, next.x - p.x);
  const float toPrev = std::atan2(prev.y - p.y, prev.x - p.x);
  float a = (toPrev - toNext) * 180 / std::numbers::pi_v<float>;
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360;
  return a;
}

void HUDSculptFreehandTool::FixControlPoints(TrackPoint& p, const TrackClip& clip, float tolerance, bool flatten) {
  const std::vector<TrackPointRef>& pts = clip.trackPoints;
  const auto it = std::find_if(pts.begin(), pts.end(), [&](const TrackPointRef& q) { return q.get() == &p; });
  if (it == pts.end()) return;
  const TrackPoint* prev = it == pts.begin() ? nullptr : std::prev(it)->get();
  const TrackPoint* next = std::next(it) == pts.end() ? nullptr : std::next(it)->get();
  if (prev && next) {
    const float a = TurnAngle(prev->position, p.position, next->position);
    // With a tolerance of 45, angles below 135 or above 225 degrees are corners; with 20, only
    // those below 110 or above 250, so recording rounds some bends that the preview corners. A
    // corner's handles point straight at its neighbours.
    if (a < 90 + tolerance || a > 270 - tolerance) {
      p.controlLocalLeft = Scaled(prev->position - p.position, 1.0f / 3);
      p.controlLocalRight = Scaled(next->position - p.position, 1.0f / 3);
      return;
    }
    if (flatten) {
      const float span = next->position.x - prev->position.x;
      const float t = span != 0 ? std::clamp((p.position.x - prev->position.x) / span, 0.0f, 1.0f) : 0.0f;
      // Puts the point on the line between its neighbours: for (0,0), (1,0.6), (2,1) y becomes
      // 0.5. GetMergedTrackClip goes from left to right, so the left neighbour may already have
      // moved.
      p.position.y = prev->position.y + (next->position.y - prev->position.y) * t;
    }
    const level::Vec3 d = next->position - prev->position;
    const float length = d.magnitude();
    const level::Vec3 unit = length <= 1e-5f ? level::Vec3{} : Scaled(d, 1 / length);
    // Both handles run along the direction from prev to next, in opposite ways, so the curve
    // passes without a kink. Neighbours that coincide give zero handles.
    p.controlLocalLeft = Scaled(unit, -(prev->position - p.position).magnitude() / 3);
    p.controlLocalRight = Scaled(unit, (next->position - p.position).magnitude() / 3);
    return;
  }
  if (prev) {
    p.controlLocalLeft = Scaled(prev->position - p.position, 1.0f / 3);
    p.controlLocalRight = {};
  } else if (next) {
    p.controlLocalRight = Scaled(next->position - p.position, 1.0f / 3);
    p.controlLocalLeft = {};
  }
}

std::optional<TrackClip> HUDSculptFreehandTool::GetMergedTrackClip(bool) {
  if (!drawClip) return std::nullopt;
  TrackClip clip(drawClip->selectedArea);
  // The points are copied because smoothing moves them; done on the stroke itself, each preview
  // would flatten it a little more.
  for (const TrackPointRef& p : drawClip->trackPoints) clip.trackPoints.push_back(std::make_shared<TrackPoint>(*p));
  for (const TrackPointRef& p : clip.trackPoints) FixControlPoints(*p, clip, previewBreakAngle, true);
  return clip;
}

const TrackData& HUDSculptFreehandTool::GetIntermediateTrackData() {
  const bool silhouetteDirty = editor->trackSilhouette && editor->trackSilhouette->isDirty;
  // The reference returned points into the cached copy, which the next rebuild replaces, so
  // callers should not hold it across calls.
  if (!silhouetteDirty && intermediateTrackData && !isIntermediateDataDirty) return *intermediateTrackData;
  auto copy = std::make_shared<TrackData>(trackData());
  if (selection().hasSelection) {
    if (std::optional<TrackClip> clip = GetMergedTrackClip(true); clip && !clip->trackPoints.empty()) {
      Change::RemoveRegionFromTrack(*copy, {clip->absoluteLeft(), 0, clip->absoluteWidth(), 0}, true);
      Change::InsertClipOnTrack(*copy, *clip, 0, 0);
    }
    NormalizeCameraOnSubsequentLaps(*copy, selection().selectedLap, true);
  }
  intermediateTrackData = std::move(copy);
  isIntermediateDataDirty = false;
  return *intermediateTrackData;
}

void HUDSculptFreehandTool::OffsetSelection(level::Vec3 offset) {
  TrackSelection& s = selection();
  if (s.hasSelection) s.Select(s.worldLeft + offset.x, s.worldRight + offset.x, trackData(), true);
}

void HUDSculptFreehandTool::Show(bool show) {
  visible_ = show && isEnabled();
  const bool active = visible_ && selection().hasSelection;
  if (root && root->gameObject().activeSelf() != active) root->gameObject().SetActive(active);
  if (active) Refresh();
}

void HUDSculptFreehandTool::Refresh() {
  if (!selection().hasSelection || !drawSurfaceHandle) return;
  const Rect h = SelectionHUDRect();
  const engine::Vector2 at = drawSurfaceHandle->anchoredPosition();
  // The surface's pivot is at its middle, so x takes the selection's centre.
  drawSurfaceHandle->SetAnchoredPosition({h.xMin + h.width / 2, at.y});
  drawSurfaceHandle->SetSizeDelta({h.width, drawSurfaceHandle->sizeDelta().y});
}

}  // namespace LevelEditor
