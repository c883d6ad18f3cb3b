/*
 * Stretches, flattens, moves or deletes the selected track by mapping copies of its points from
 * one rectangle to another. A handle turns its drag into a new world rectangle, and the tool
 * stores that in lap-local form as scaledSelection. unscaledClip and originalSelection stay fixed
 * during the drag, so each preview is computed from the same base and rounding does not build up.
 * CreateChange serves both the preview, run on a copy of the track, and the release, which goes
 * through the change log; afterwards the base is taken anew from the changed track.
 */
#include "menus/editor/tools/HUDSculptScaleTool.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/editor/Editor.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

constexpr float kHandleSize = 64.0f;
// A width change keeps this far from the lap's first and last points.
constexpr float kLapEndMargin = 0.2f;

// Switches the graphics rather than the object, so a hidden handle's component stays in place.
void SetImagesEnabled(engine::GameObject& go, bool enabled) {
  for (engine::Graphic* g : go.GetComponentsInChildren<engine::Graphic>(true))
    if (g->enabled() != enabled) g->SetEnabled(enabled);
}

}  // namespace

// ---------------------------------------------------------------- handles

bool HUDSculptScaleToolHandle::isZeroHeight() const { return tool && tool->isZeroHeight; }

// A flat selection has no height to scale from, so only its width and position can be changed.
bool HUDSculptScaleToolHandle::canScale() const {
  return !((action == ScaleAction::ScaleUp || action == ScaleAction::ScaleDown) && isZeroHeight());
}

void HUDSculptScaleToolHandle::OnBeginDrag(engine::PointerEventData& e) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  if (!hud || !hud->RegisterDrag(*this)) return;
  // The drag is registered by now even if it is refused here, which is why OnEndDrag unregisters
  // before it looks at isDragging.
  if (!canScale()) return;
  isDragging = true;
  // Keeps the grip: a handle at 100 pressed at 110 has an offset of 10, so a finger at 150 puts it
  // at 140.
  touchOffset = hud->TransformScreenPointToHUD(e.pressPosition) - rectTransform->anchoredPosition();
  tool->OnBeginDrag(action);
}

void HUDSculptScaleToolHandle::OnDrag(engine::PointerEventData& e) {
  if (!isDragging || !tool->selection().hasSelection) return;
  HUDEditor* hud = tool->editor->hud;
  const engine::Vector2 p = hud->TransformScreenPointToHUD(e.position) - touchOffset;
  const engine::Vector2 w = hud->TransformHUDPointToWorld(p);
  const engine::Vector2 at = rectTransform->anchoredPosition();
  float moveDeltaY = 0;
  if (action == ScaleAction::ScaleRight) {
    rectTransform->SetAnchoredPosition({p.x, at.y});
  } else {
    const engine::Vector2 to{at.x, p.y};
    // A move is passed on as the step since the handle's last position and is added to the current
    // selection, while the scale actions use the absolute point `w`.
    if (action == ScaleAction::MoveSelection)
      moveDeltaY = hud->TransformHUDPointToWorld(to).y - hud->TransformHUDPointToWorld(at).y;
    rectTransform->SetAnchoredPosition(to);
  }
  tool->OnDrag(HUDSculptScaleTool::DraggedRect(action, tool->selection().selectionRectWorld(), w, moveDeltaY), action);
}

void HUDSculptScaleToolHandle::OnEndDrag(engine::PointerEventData&) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  if (hud) hud->UnregisterDrag(*this);
  if (!isDragging || !canScale()) return;
  isDragging = false;
  tool->OnEndDrag(action);
}

// ---------------------------------------------------------------- the tool

Rect HUDSculptScaleTool::DraggedRect(ScaleAction action, Rect r, engine::Vector2 w, float moveDeltaY) {
  // The edge opposite the dragged one stays put and stops it, so sizes never go negative. With
  // xMin 10, dragging right to 7 gives width 0. With bottom 2 and top 6, dragging the bottom to 5
  // gives height 1, and to 8 gives height 0. Only the right edge snaps to the grid.
  switch (action) {
    case ScaleAction::ScaleRight: {
      const float right = std::max(r.xMin, TrackUtil::SnapToGrid(w.x));
      return {r.xMin, r.yMin, right - r.xMin, r.height};
    }
    case ScaleAction::ScaleUp: {
      const float top = std::max(w.y, r.yMin);
      return {r.xMin, r.yMin, r.width, top - r.yMin};
    }
    case ScaleAction::ScaleDown: {
      const float bottom = std::min(r.yMax(), w.y);
      return {r.xMin, bottom, r.width, r.yMax() - bottom};
    }
    case ScaleAction::MoveSelection:
      return {r.xMin, r.yMin + moveDeltaY, r.width, r.height};
  }
  return r;
}

void HUDSculptScaleTool::BuildHandles(engine::RectTransform& parent) {
  root = &parent;
  auto make = [&](const char* name, ScaleAction action, const char* sprite, engine::Color fallback) {
    engine::RectTransform* box =
        widgets::Box(parent, {.name = name, .anchor = {0, 0}, .size = {kHandleSize, kHandleSize}});
    widgets::Panel(*box, {.sprite = sprite, .raycastTarget = true, .preserveAspect = true, .fallbackColor = fallback});
    auto* handle = box->gameObject().AddComponent<HUDSculptScaleToolHandle>();
    handle->tool = this;
    handle->action = action;
    handle->rectTransform = box;
    return handle;
  };
  const engine::Color scale(1, 0.55f, 0.1f, 0.9f), move(0.2f, 0.75f, 1, 0.9f);
  rightHandle = make("ScaleRightHandle", ScaleAction::ScaleRight, "editor_handle_scale", scale);
  upHandle = make("ScaleUpHandle", ScaleAction::ScaleUp, "editor_handle_scale", scale);
  downHandle = make("ScaleDownHandle", ScaleAction::ScaleDown, "editor_handle_scale", scale);
  moveHandle = make("ScaleMoveHandle", ScaleAction::MoveSelection, "editor_handle_move", move);
  // The trash can sits beside the handles' root so that it shows whenever the tool is enabled.
  engine::Transform* outer = parent.transform().parent();
  trashcan =
      widgets::Box(outer ? *outer : parent.transform(), {.name = "ScaleTrashcan", .anchor = {0, 0}, .size = {96, 96}});
  widgets::Panel(
      *trashcan,
      {.sprite = "editor_trashcan", .preserveAspect = true, .fallbackColor = engine::Color(0.9f, 0.2f, 0.2f, 0.85f)});
  SetImagesEnabled(trashcan->gameObject(), false);
}

void HUDSculptScaleTool::Init() {
  TrackSelection& s = selection();
  if (s.hasSelection) s.Select(s.worldLeft, s.worldRight, trackData(), true);
  EditorTool::Init();
}

void HUDSculptScaleTool::OnSelectionChanged() {
  MarkIntermediateTrackDataAsDirty();
  if (!selection().hasSelection) return;
  isZeroHeight = selection().isZeroHeight();
  UpdateUnscaledClip();
  // Starting with equal rectangles makes the first preview leave the points where they are.
  scaledSelection = originalSelection;
}

Rect HUDSculptScaleTool::WorldRect(const TrackData& against, Rect local) const {
  const int lap = selection().selectedLap;
  const float left = TrackUtil::ToWorldX(against, local.xMin, lap);
  const float right = TrackUtil::ToWorldX(against, local.xMax(), lap);
  const float bottom = TrackUtil::ToWorldY(against, local.yMin, lap);
  const float top = TrackUtil::ToWorldY(against, local.yMax(), lap);
  return {left, bottom, right - left, top - bottom};
}

void HUDSculptScaleTool::UpdateUnscaledClip() {
  unscaledClip = TrackClip::CreateFromTrack(trackData(), selection().selectionRectLocal(), true);
  // The selection takes over the clip's own area, and originalSelection is read back only after
  // that, so the points and the rectangle they are scaled from belong together.
  selection().Select(WorldRect(trackData(), unscaledClip.selectedArea));
  originalSelection = selection().selectionRectLocal();
}

void HUDSculptScaleTool::OnBeginDrag(ScaleAction) { isScaling = true; }

void HUDSculptScaleTool::OnDrag(Rect r, ScaleAction action) {
  const TrackData& against = intermediateTrackData ? *intermediateTrackData : trackData();
  const int lap = selection().selectedLap;
  const float left = TrackUtil::ToLocalLapX(against, r.xMin, lap);
  const float bottom = TrackUtil::ToLocalLapY(against, r.yMin, lap);
  scaledSelection = {left, bottom, TrackUtil::ToLocalLapX(against, r.xMax(), lap) - left,
                     TrackUtil::ToLocalLapY(against, r.yMax(), lap) - bottom};
  // The next move step is added to the selection's rectangle, so it must be current even if no
  // preview is built in between; otherwise a step would be lost.
  if (action == ScaleAction::MoveSelection) selection().Select(WorldRect(against, scaledSelection));
  MarkIntermediateTrackDataAsDirty();
  editor->context().MarkSilhouetteDirty();
}

void HUDSculptScaleTool::OnEndDrag(ScaleAction) {
  // The change must be made first: OnSelectionChanged resets scaledSelection, which holds the
  // result of the drag.
  editor->changeLog().Do(CreateChange());
  previousLapDiff = {};
  OnSelectionChanged();
  isScaling = false;
  editor->context().MarkSilhouetteDirty();
}

bool HUDSculptScaleTool::isZeroWidth() const { return scaledSelection.width <= TrackSelection::graphicalZeroWidth; }

Rect HUDSculptScaleTool::ClampedToLap(Rect r) const {
  const float lap = trackData().lapLength();
  // For a lap of 50 the edges stay within 0.2 and 49.8, so 49 to 52 becomes 49 to 49.8. The max
  // keeps the bounds in order on a lap shorter than 0.4, as std::clamp requires.
  const float high = std::max(lap - kLapEndMargin, kLapEndMargin);
  const float left = std::clamp(r.xMin, kLapEndMargin, high);
  const float right = std::clamp(r.xMax(), left, high);
  return {left, r.yMin, right - left, r.height};
}

Change HUDSculptScaleTool::CreateChange() {
  Change change(editor->context());
  // Only a changed width is held off the lap's ends; otherwise a selection that reaches them keeps
  // its full extent.
  const bool widthChanged = scaledSelection.width != originalSelection.width;
  change.clipBefore = TrackClip::CreateFromTrackWithMargins(
      trackData(), widthChanged ? ClampedToLap(originalSelection) : originalSelection, false);
  std::optional<TrackClip> after = GetMergedTrackClip(false);
  change.clipAfter = after ? std::move(*after) : TrackClip(scaledSelection);
  change.clipAfter.selectedArea = widthChanged ? ClampedToLap(scaledSelection) : scaledSelection;
  return change;
}

std::optional<TrackClip> HUDSculptScaleTool::GetMergedTrackClip(bool) {
  TrackClip clip(scaledSelection);
  const bool zeroWidth = isZeroWidth();
  // A selection with height that is squeezed to zero width gets no points, so the change deletes
  // the stretch. A flat one keeps its points even then, all at the same x.
  if (isZeroHeight || !zeroWidth) clip.AddCopiesOfTrackPoints(unscaledClip.trackPoints, isZeroHeight);
  // A selection taken over at zero width or height has no ratio to keep: it collapses.
  const float sx = zeroWidth || originalSelection.width <= 0 ? 0 : scaledSelection.width / originalSelection.width;
  const float sy =
      isZeroHeight || originalSelection.height <= 0 ? 0 : scaledSelection.height / originalSelection.height;
  for (size_t i = 0; i < clip.trackPoints.size(); ++i) {
    TrackPoint& p = *clip.trackPoints[i];
    // With the original at xMin 10 and width 4, and a scaled width of 6, sx is 1.5 and a point at
    // 12 goes to 13. A pure move has ratios of 1 and only shifts.
    p.position = {(p.position.x - originalSelection.xMin) * sx + scaledSelection.xMin,
                  (p.position.y - originalSelection.yMin) * sy + scaledSelection.yMin, 0};
    // The first point's left handle and the last point's right handle shape the track outside the
    // selection, so they are not scaled.
    if (i > 0) p.controlLocalLeft = {p.controlLocalLeft.x * sx, p.controlLocalLeft.y * sy, p.controlLocalLeft.z};
    if (i + 1 < clip.trackPoints.size())
      p.controlLocalRight = {p.controlLocalRight.x * sx, p.controlLocalRight.y * sy, p.controlLocalRight.z};
  }
  return clip;
}

const TrackData& HUDSculptScaleTool::GetIntermediateTrackData() {
  const bool silhouetteDirty = editor->trackSilhouette && editor->trackSilhouette->isDirty;
  if (!silhouetteDirty && intermediateTrackData && !isIntermediateDataDirty) return *intermediateTrackData;
  auto copy = std::make_shared<TrackData>(trackData());
  if (selection().hasSelection) {
    Change change = CreateChange();
    change.DoOnTrackData(*copy);
    NormalizeCameraOnSubsequentLaps(*copy, selection().selectedLap, false);
    // Calling this also moves the selection: the change can shift where the lap lies in the world,
    // so the same local rectangle is converted again with the changed copy.
    selection().Select(WorldRect(*copy, scaledSelection));
  }
  intermediateTrackData = std::move(copy);
  isIntermediateDataDirty = false;
  return *intermediateTrackData;
}

void HUDSculptScaleTool::OffsetSelection(level::Vec3 offset) {
  TrackSelection& s = selection();
  if (s.hasSelection) s.Select(s.worldLeft + offset.x, s.worldRight + offset.x, trackData(), true);
  // Takes a new base at the shifted place, which drops any scaling not yet recorded.
  OnSelectionChanged();
}

void HUDSculptScaleTool::MoveVertically(float deltaY) {
  // originalSelection stays as it was, so the difference between the two rectangles carries the
  // move; nothing is recorded here.
  scaledSelection.yMin += deltaY;
  selection().Select(WorldRect(trackData(), scaledSelection));
}

void HUDSculptScaleTool::OnFrame() { Show(visible_ || isEnabled()); }

bool HUDSculptScaleTool::isTrashShown() const {
  // Shown only while a drag holds the width at zero, and gone once OnEndDrag clears isScaling.
  return isEnabled() && selection().hasSelection && isZeroWidth() && isScaling;
}

void HUDSculptScaleTool::Show(bool show) {
  visible_ = show && isEnabled();
  if (root && root->gameObject().activeSelf() != visible_) root->gameObject().SetActive(visible_);
  const bool handles = visible_ && selection().hasSelection;
  for (HUDSculptScaleToolHandle* h : {rightHandle, moveHandle})
    if (h) SetImagesEnabled(h->gameObject(), handles);
  // Hidden for a flat selection, to match canScale.
  for (HUDSculptScaleToolHandle* h : {upHandle, downHandle})
    if (h) SetImagesEnabled(h->gameObject(), handles && !isZeroHeight);
  if (trashcan) SetImagesEnabled(trashcan->gameObject(), isTrashShown());
  if (visible_) Refresh();
}

void HUDSculptScaleTool::Refresh() {
  if (!selection().hasSelection) return;
  const Rect h = SelectionHUDRect();
  const float cx = h.xMin + h.width / 2, cy = h.yMin + h.height / 2;
  auto place = [](HUDSculptScaleToolHandle* handle, engine::Vector2 at) {
    // A dragged handle stays with the finger; placing it here would pull the right one back to the
    // snapped edge.
    if (handle && !handle->isDragging) handle->rectTransform->SetAnchoredPosition(at);
  };
  place(rightHandle, {h.xMax(), cy});
  place(upHandle, {cx, h.yMax()});
  place(downHandle, {cx, h.yMin});
  place(moveHandle, {h.xMin, cy});
  if (trashcan) trashcan->SetAnchoredPosition({cx, cy});
}

}  // namespace LevelEditor
