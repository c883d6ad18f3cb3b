/*
 * Lets the player change the track by dragging markers on the HUD. A drag is claimed with
 * RegisterDrag at its start, acted on only while isDragging is set, and given back with
 * UnregisterDrag at its end. The side handles write the selection as they move, and the finish
 * marker writes the lap offset as it moves and saves on release. The lap-end markers only record
 * newX: UpdateIntermediateTrackData previews the result on the frame's copy of the track, and
 * release commits it as one Change. Outside a drag, Place puts the markers back where the track
 * data says.
 */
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

// SetActive is called only when the state differs, so repeated Place calls do not activate an
// object again.
void SetShown(engine::Component& c, bool shown) {
  engine::GameObject& go = c.gameObject();
  if (go.activeSelf() != shown) go.SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- side handles

void HUDSculptSelectionHandle::OnBeginDrag(engine::PointerEventData&) {
  // A refused drag leaves isDragging false, so the OnDrag calls that follow return at once.
  if (!hud->RegisterDrag(*this)) return;
  isDragging = true;
  const TrackSelection& s = hud->editor->selection();
  // The drag starts from the edge's own screen point, not the pointer's, so the edge does not jump
  // to where the handle was grabbed.
  dragPosition =
      hud->TransformHUDPointToScreen(hud->TransformWorldPointToHUD({isLeft ? s.worldLeft : s.worldRight, 0, 0}));
}

void HUDSculptSelectionHandle::OnDrag(engine::PointerEventData& e) {
  if (!isDragging) return;
  Editor& editor = *hud->editor;
  TrackSelection& s = editor.selection();
  // Summing deltas keeps the grab distance: an edge at screen x 400 grabbed at 410 stands at 425
  // when the pointer reaches 435.
  dragPosition += e.delta;
  float b = hud->ScreenToWorld(dragPosition).x;
  const TrackData& t = editor.track();
  const int lap = s.selectedLap;
  float left = s.worldLeft, right = s.worldRight;
  if (isLeft) {
    // The opposite side is one of the limits, so the two sides can meet but not cross. std::clamp
    // needs its low bound no greater than its high one, so that side must already lie within the
    // selected lap.
    left = std::clamp(b, TrackUtil::ToWorldX(t, t.left(), lap), s.worldRight);
  } else {
    b = TrackUtil::SnapToGrid(b);
    // Clamped after snapping, so the limits win even where the lap's end is off the grid.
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
  // The gap is taken off after the transform, so it stays 70 HUD units at any zoom.
  rectTransform->SetAnchoredPosition({at.x, at.y - kBelow});
}

// ---------------------------------------------------------------- the finish marker

float HUDOffsetEndMarker::LapOffsetFor(float a, float lap) {
  // With the limit at 0.9 and a lap of 100, a drag to 120 gives 90, one to 1.5 stays 1.5, and one
  // to -0.8 gives 0.
  const float held = std::clamp(a, -TrackData::maxLapOffsetPrecent * lap, TrackData::maxLapOffsetPrecent * lap);
  return std::abs(held) <= 1 ? 0.0f : held;
}

void HUDOffsetEndMarker::OnBeginDrag(engine::PointerEventData& e) {
  if (!hud->RegisterDrag(*this)) return;
  isDragging = true;
  const Editor& editor = *hud->editor;
  const TrackData& t =
      editor.lastIntermediateData ? *editor.lastIntermediateData : *editor.context().levelData->trackData;
  // The offset is read from the edited track, where OnDrag writes it, even when the length comes
  // from the intermediate copy.
  const float finish = t.totalTrackLength() + editor.context().track().lapOffset;
  // How far from the finish the press landed, in HUD units; OnDrag takes it off again so the
  // finish does not jump.
  touchOffset.x = hud->TransformScreenPointToHUD(e.pressPosition).x - hud->TransformWorldPointToHUD({finish, 0, 0}).x;
}

void HUDOffsetEndMarker::OnDrag(engine::PointerEventData& e) {
  if (!isDragging) return;
  Editor& editor = *hud->editor;
  const TrackData& t = editor.lastIntermediateData ? *editor.lastIntermediateData : editor.track();
  const engine::Vector2 pointer = hud->TransformScreenPointToHUD(e.position);
  // The finish's world x less the length of all laps: 320 on a total of 300 is an offset of 20.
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
  // Added here, where the other markers subtract it: this one stands above the track.
  rootTransform->SetAnchoredPosition(hud->TransformWorldPointToHUD({finish, y, 0}) + engine::Vector2{0, kBelow});
}

}  // namespace LevelEditor

namespace LevelEditor {

namespace {

constexpr float kH = TrackClip::halfEpsilon;
// The cut's inner edge lies a grid step from the new end, so that the curve is split there and
// not snapped onto the end's point.
constexpr float kEdge = TrackClip::epsilon;

// Copies of the points of `track`'s curve at the given lap-local xs (split out where needed).
std::vector<TrackPointRef> CurvePointsAt(const TrackData& track, std::initializer_list<float> xs) {
  // The list must not be empty, as the ends found here are dereferenced.
  float lo = *std::min_element(xs.begin(), xs.end()), hi = *std::max_element(xs.begin(), xs.end());
  // Widened by kH on both sides so that points exactly at the outermost xs fall inside the copied
  // region.
  TrackClip c = TrackClip::CreateFromTrackWithMargins(track, {lo - kH, 0, hi - lo + 2 * kH, 0}, false);
  std::vector<TrackPointRef> out;
  for (float x : xs) {
    const TrackPointRef p = c.EnsureTrackPointAt(x);
    // Copied so that callers can bend the control points freely; a null keeps its place, so
    // results line up with xs.
    out.push_back(p ? std::make_shared<TrackPoint>(*p) : nullptr);
  }
  return out;
}

TrackClip ClipOf(std::vector<TrackPointRef> points) {
  TrackClip clip;
  for (TrackPointRef& p : points)
    if (p) clip.AddTrackPoint(std::move(p), false);
  if (!clip.trackPoints.empty())
    clip.selectedArea = {clip.absoluteLeft(), 0, clip.absoluteRight() - clip.absoluteLeft(), 0};
  return clip;
}

}  // namespace

// Only the inward side is limited. On a lap from 0 to 100, the left marker dragged to 85 stops at
// 70 and the right one dragged to 12 stops at 30.
float HUDSculptEndMarker::HeldX(const TrackData& track, bool isLeft, float x) {
  return isLeft ? std::min(x, track.right() - minLapLength) : std::max(x, track.left() + minLapLength);
}

// With the left end at 0, pulling it in to 20 cuts from 0 to 20 + kEdge, while pulling it out to
// -20 cuts only from 0 to kEdge.
TrackClip HUDSculptEndMarker::GetClipBefore(const TrackData& track, bool isLeft, float oldX, float newX) {
  // The cut never reaches past the lap's own end: undo puts the stretch back from its first point.
  const float a = isLeft ? oldX : std::min(oldX, newX) - kEdge;
  const float b = isLeft ? std::max(oldX, newX) + kEdge : oldX;
  TrackClip c = TrackClip::CreateFromTrackWithMargins(track, {a, 0, b - a, 0}, false);
  c.selectedArea = {a, 0, b - a, 0};
  return c;
}

// Builds the replacement at its true x, then shifts it to the cut's start. The left end pulled
// from 0 in to 20 gives points at 20 and 20 + kEdge, which move to 0 and kEdge. On the right the
// first point is already at the cut's start, so the shift is 0.
TrackClip HUDSculptEndMarker::GetClipAfter(const TrackData& track, bool isLeft, float oldX, float newX) {
  const TrackClip before = GetClipBefore(track, isLeft, oldX, newX);
  const float a = before.selectionLeft(), b = before.selectionRight();
  const bool shorter = isLeft ? newX > oldX : newX < oldX;
  TrackClip after;
  if (shorter) {
    // The new end on the old curve, with the curve up to the cut's far edge so that what follows
    // keeps its distance.
    if (isLeft) {
      std::vector<TrackPointRef> pts = CurvePointsAt(track, {newX, b});
      // Only the outward control point is laid flat; the inward one still shapes the curve that
      // remains.
      if (pts[0]) pts[0]->controlLocalLeft = {-1, 0, 0};
      after = ClipOf(std::move(pts));
    } else {
      std::vector<TrackPointRef> pts = CurvePointsAt(track, {a, newX});
      if (pts[1]) pts[1]->controlLocalRight = {1, 0, 0};
      after = ClipOf(std::move(pts));
    }
  } else {
    // The old end and a copy of it at the new x: a flat stretch at the end's height.
    const TrackPointRef& e = isLeft ? track.points.front() : track.points.back();
    // The track shares its points by pointer, so both are copied before they are changed.
    auto kept = std::make_shared<TrackPoint>(*e);
    auto moved = std::make_shared<TrackPoint>(*e);
    moved->position.x = newX;
    if (isLeft) {
      // Levelling the two control points that face each other makes the new stretch flat; the old
      // end's inward one is kept, so the old curve still starts as before.
      kept->controlLocalLeft.y = 0;
      moved->controlLocalRight.y = 0;
      std::vector<TrackPointRef> edge = CurvePointsAt(track, {b});
      after = ClipOf({moved, kept, edge[0]});
    } else {
      kept->controlLocalRight.y = 0;
      moved->controlLocalLeft.y = 0;
      std::vector<TrackPointRef> edge = CurvePointsAt(track, {a});
      after = ClipOf({edge[0], kept, moved});
    }
  }
  // The change puts the clip in where the cut begins.
  if (!after.trackPoints.empty()) after.OffsetPosition({a - after.absoluteLeft(), 0, 0});
  return after;
}

void HUDSculptEndMarker::OnBeginDrag(engine::PointerEventData& e) {
  if (!hud->RegisterDrag(*this)) return;
  const TrackData& t = hud->editor->track();
  if (t.points.empty()) return;
  // Set only once the track is known to have points, as the ends are read below.
  isDragging = true;
  touchOffset = hud->TransformScreenPointToHUD(e.pressPosition) - rootTransform->anchoredPosition();
  oldX = isLeft ? t.points.front()->position.x : t.points.back()->position.x;
  newX = oldX;
  hud->editor->selection().Deselect();
  hud->editor->context().MarkSilhouetteDirty();
}

void HUDSculptEndMarker::OnDrag(engine::PointerEventData& e) {
  if (!isDragging) return;
  const TrackData& t = hud->editor->track();
  const engine::Vector2 pointer = hud->TransformScreenPointToHUD(e.position) - touchOffset;
  const float a = hud->TransformHUDPointToWorld({pointer.x, rootTransform->anchoredPosition().y}).x;
  newX = HeldX(t, isLeft, a);
  // Beyond the old end there is no curve yet, so the height is that of the end, as in the flat
  // stretch GetClipAfter builds.
  const float y = t.GetElevation(std::clamp(newX, t.left(), t.right()));
  const engine::Vector2 at = hud->TransformWorldPointToHUD({newX, y, 0});
  rootTransform->SetAnchoredPosition({at.x, at.y - kBelow});
  hud->editor->context().MarkSilhouetteDirty();
}

void HUDSculptEndMarker::OnEndDrag(engine::PointerEventData&) {
  // Released before the isDragging test, because OnBeginDrag can register and then return on an
  // empty track.
  hud->UnregisterDrag(*this);
  if (!isDragging) return;
  isDragging = false;
  // A marker let go where it was changes nothing.
  if (newX == oldX) return;
  Editor& editor = *hud->editor;
  Change change(editor.context());
  change.updateSelection = false;
  // Both clips are cut from the track as it was, so they must be made before Do changes it.
  change.clipBefore = GetClipBefore(editor.track(), isLeft, oldX, newX);
  change.clipAfter = GetClipAfter(editor.track(), isLeft, oldX, newX);
  editor.changeLog().Do(std::move(change));
  editor.context().MarkSilhouetteDirty();
}

void HUDSculptEndMarker::UpdateIntermediateTrackData(TrackData& t) {
  if (!isDragging || newX == oldX) return;
  // The clips come from the saved track, not from t. The old stretch is removed first, then the
  // new one goes in at the same x.
  const TrackData& saved = hud->editor->track();
  const TrackClip before = GetClipBefore(saved, isLeft, oldX, newX);
  const TrackClip after = GetClipAfter(saved, isLeft, oldX, newX);
  Change::RemoveRegionFromTrack(t, before.selectedArea, true);
  Change::InsertClipOnTrack(t, after, 0, 0);
  if (EditorTool* tool = hud->currentTool()) tool->MarkIntermediateTrackDataAsDirty();
  hud->editor->selection().ClampToTrackData(t);
}

void HUDSculptEndMarker::Place() {
  Editor& editor = *hud->editor;
  const TrackData* t = editor.lastIntermediateData ? editor.lastIntermediateData.get() : &editor.track();
  // The sculpt mode's: the other modes' panels lie where the lap's ends may be.
  const bool shown = !t->points.empty() && editor.mode() && editor.mode()->modeType() == EditorModeType::Sculpt;
  SetShown(*this, shown);
  // During a drag OnDrag sets the position. The previewed left end is shifted back to its old x,
  // so placing by it would pull the marker off the pointer.
  if (!shown || isDragging) return;
  const level::Vec3 p = isLeft ? t->points.front()->position : t->points.back()->position;
  const engine::Vector2 at = hud->TransformWorldPointToHUD({p.x, p.y, 0});
  rootTransform->SetAnchoredPosition({at.x, at.y - kBelow});
}

}  // namespace LevelEditor
