/*
 * Bends the selected stretch of track with one Bezier curve, held by two roots at its ends and two
 * controls between them. Two clips of two points each carry the state: referenceClip is the curve
 * at the start and curvedClip the one being dragged. The preview adds the difference between them
 * to the track, so bumps in the ground survive the bending. A drag edits curvedClip, and its end
 * or a button press goes through RecordChange, which logs the change and makes the bent curve the
 * new reference. BuildHandles has to run before a drag, since the limits of a control are read
 * from the roots.
 */
#include "menus/editor/tools/HUDSculptCurveTool.h"

#include <algorithm>
#include <stdexcept>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIPolyline.h"
#include "foundation/math/Bezier.h"
#include "menus/editor/Editor.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

constexpr float kHandleSize = 64.0f;
constexpr float kButtonWidth = 120.0f;
const engine::Color kLineColor(1, 1, 1, 0.8f);
const engine::Color kCurveColor(1, 0.55f, 0.1f, 0.9f);
const engine::Color kButtonColor(0.1f, 0.12f, 0.16f, 0.8f);

// A handle's direction at `length`; the negated other handle stands in for a zero one.
level::Vec3 ReferenceHandle(level::Vec3 handle, level::Vec3 other, float length) {
  // A zero vector has no direction to stretch. The opposite of the other handle continues the
  // slope straight through the point.
  if (handle.magnitude() == 0) handle = other * -1.0f;
  return WithLength(handle, length);
}

}  // namespace

// ---------------------------------------------------------------- handles

void HUDSculptCurveToolHandle::OnBeginDrag(engine::PointerEventData& e) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  if (!hud || !hud->RegisterDrag(*this)) return;
  isDragging = true;
  // In HUD points, from the handle's anchor to the press, so the handle does not jump to the
  // pointer.
  touchOffset = hud->TransformScreenPointToHUD(e.pressPosition) - rectTransform->anchoredPosition();
}

void HUDSculptCurveToolHandle::OnDrag(engine::PointerEventData& e) {
  if (!isDragging) return;
  HUDEditor* hud = tool->editor->hud;
  const engine::Vector2 pointer = hud->TransformScreenPointToHUD(e.position);
  const float y = pointer.y - touchOffset.y;
  float x = rectTransform->anchoredPosition().x;
  // Roots move up and down only, while controls move freely but stay between the roots: with roots
  // at 100 and 300, a pointer at 340 gives 300. Controls within that range keep the curve from
  // doubling back, so each x has a single height, which sampling by x relies on.
  if (!isRoot) {
    x = pointer.x - touchOffset.x;
    const float leftX = tool->leftRoot->rectTransform->anchoredPosition().x;
    const float rightX = tool->rightRoot->rectTransform->anchoredPosition().x;
    if (x < leftX)
      x = leftX;
    else if (x > rightX)
      x = rightX;
  }
  // The handle moves first, because the tool reads the new position from rectTransform.
  rectTransform->SetAnchoredPosition({x, y});
  tool->OnDrag(*this);
}

void HUDSculptCurveToolHandle::OnEndDrag(engine::PointerEventData&) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  if (hud) hud->UnregisterDrag(*this);
  if (!isDragging) return;
  // Cleared before the tool is told, so that a Refresh during the recording places this handle
  // again.
  isDragging = false;
  tool->OnEndDrag(*this);
}

// ---------------------------------------------------------------- the tool

void HUDSculptCurveTool::BuildHandles(engine::RectTransform& parent) {
  leftLineRenderer = CreateLine(parent, "LeftLine", kLineColor);
  rightLineRenderer = CreateLine(parent, "RightLine", kLineColor);
  curveRenderer = CreateLine(parent, "CurveLine", kCurveColor);
  auto make = [&](const char* name, bool left, bool isRoot) {
    engine::RectTransform* box =
        widgets::Box(parent, {.name = name, .anchor = {0, 0}, .size = {kHandleSize, kHandleSize}});
    widgets::Panel(
        *box, {.sprite = isRoot ? "editor_handle_root" : "editor_handle_control",
               .raycastTarget = true,
               .preserveAspect = true,
               .fallbackColor = isRoot ? engine::Color(1, 0.55f, 0.1f, 0.9f) : engine::Color(0.2f, 0.75f, 1, 0.9f)});
    auto* handle = box->gameObject().AddComponent<HUDSculptCurveToolHandle>();
    handle->tool = this;
    handle->isLeft = left;
    handle->isRoot = isRoot;
    handle->rectTransform = box;
    return handle;
  };
  leftRoot = make("LeftRoot", true, true);
  leftControl = make("LeftControl", true, false);
  rightRoot = make("RightRoot", false, true);
  rightControl = make("RightControl", false, false);
  const engine::Handle<HUDSculptCurveTool> self(this);
  auto button = [&](const char* name, const char* sprite, const char* text, void (HUDSculptCurveTool::*click)()) {
    engine::Button* b = widgets::Button(
        parent, {.box = {.name = name, .anchor = {0, 0}, .pivot = {0.5f, 0}, .size = {kButtonWidth, 90}},
                 .panel = {.sprite = sprite, .raycastTarget = true, .fallbackColor = kButtonColor},
                 .label = {.fontSize = 26, .bold = true, .text = text}});
    b->onClick.AddListener([self, click] {
      HUDSculptCurveTool* t = self.Get();
      if (t && t->editor && t->editor->hud && t->editor->hud->inputEnabled()) (t->*click)();
    });
    return engine::AsRect(b->gameObject());
  };
  applyButton = button("CurveApplyButton", "editor_apply", "Apply", &HUDSculptCurveTool::OnClickApply);
  straightenButton =
      button("CurveStraightenButton", "editor_straighten", "Straight", &HUDSculptCurveTool::OnClickToggleRamp);
}

// Reduces the selection to its two end points. If either is missing there is no reference, and
// callers have to check for that.
void HUDSculptCurveTool::UpdateReferenceClip() {
  const TrackSelection& s = selection();
  const TrackClip c = TrackClip::CreateFromTrack(trackData(), s.selectionRectLocal(), true);
  TrackClip ref(s.selectionRectLocal());
  const TrackPointRef l = c.leftPointInSelection();
  const TrackPointRef r = c.rightPointInSelection();
  if (!l || !r) {
    referenceClip.reset();
    return;
  }
  // The points are copied because their handles are changed below and the clip holds them by
  // shared pointer.
  auto left = std::make_shared<TrackPoint>(*l);
  auto right = std::make_shared<TrackPoint>(*r);
  const float w = s.width();
  // The inner handles keep their direction but get a length in proportion to the selection: a
  // strength of 0.3 over a width of 20 gives 6. The outer handles do not shape this stretch and
  // stay as they are.
  left->controlLocalRight = ReferenceHandle(left->controlLocalRight, left->controlLocalLeft, splineStrength * w);
  right->controlLocalLeft = ReferenceHandle(right->controlLocalLeft, right->controlLocalRight, splineStrength * w);
  ref.trackPoints = {left, right};
  referenceClip = std::move(ref);
}

void HUDSculptCurveTool::OnSelectionChanged() {
  if (!selection().hasSelection) {
    referenceClip.reset();
    curvedClip.reset();
    Refresh();
    return;
  }
  // The bent curve starts as an equal copy of the reference, so the difference is zero and the
  // preview matches the track until a handle moves.
  UpdateReferenceClip();
  if (referenceClip)
    curvedClip = referenceClip->Clone();
  else
    curvedClip.reset();
  MarkIntermediateTrackDataAsDirty();
  GetIntermediateTrackData();
  Refresh();
}

std::optional<TrackClip> HUDSculptCurveTool::GetMergedTrackClip(bool clampToScreen) {
  if (!referenceClip) {
    UpdateReferenceClip();
    if (!referenceClip) return std::nullopt;
    curvedClip = referenceClip->Clone();
  }
  // Sampling adds points to a clip, so it runs on clones. The originals must keep just their two
  // ends, which other methods reach through front and back.
  TrackClip ref = referenceClip->Clone();
  TrackClip cur = curvedClip->Clone();
  Rect area = cur.selectedArea;
  float divisor = 100;
  if (clampToScreen) {
    // With clamping, only the visible part plus a margin is sampled, and in half as many steps.
    area = ClampRectToScreen(area, 0.1f);
    divisor = 50;
  }
  TrackClip t = TrackClip::CreateFromTrack(trackData(), area, true);
  // A width of 200 gives a step of 2, or 4 when clamped. The lower bound keeps a narrow selection
  // from being cut too finely.
  const float step = std::max(area.width / divisor, minSampleStep);
  for (float x = area.xMin; x <= area.xMax(); x += step) t.EnsureTrackPointAt(x);
  for (const TrackPointRef& p : t.trackPoints) {
    const TrackPointRef c = cur.EnsureTrackPointAt(p->position.x);
    const TrackPointRef r = ref.EnsureTrackPointAt(p->position.x);
    // A track point for which either curve yields no point keeps its place.
    if (!c || !r) continue;
    // Adds the bend to the ground instead of replacing it: a track height of 12 with the curve at
    // 7 and the reference at 5 becomes 14. The handles take the same difference, so the slopes
    // follow.
    p->position.y += c->position.y - r->position.y;
    p->controlLocalLeft.y += c->controlLocalLeft.y - r->controlLocalLeft.y;
    p->controlLocalRight.y += c->controlLocalRight.y - r->controlLocalRight.y;
  }
  return t;
}

const TrackData& HUDSculptCurveTool::GetIntermediateTrackData() {
  // Read before the base call, because that call may change what is tested here. The camera is
  // then adjusted only when a rebuild was due, not on each read.
  const bool rebuilds = isIntermediateDataDirty || !intermediateTrackData ||
                        (editor->trackSilhouette && editor->trackSilhouette->isDirty);
  const TrackData& intermediate = EditorTool::GetIntermediateTrackData();
  if (rebuilds && selection().hasSelection)
    NormalizeCameraOnSubsequentLaps(intermediate, selection().selectedLap, true);
  return intermediate;
}

void HUDSculptCurveTool::OnDrag(HUDSculptCurveToolHandle& handle) {
  if (!curvedClip || !selection().hasSelection) return;
  // The handles are drawn over the pending track, so positions are converted against it; the
  // stored track serves until there is one.
  const TrackData& against = intermediateTrackData ? *intermediateTrackData : trackData();
  const int lap = selection().selectedLap;
  const engine::Vector2 world = editor->hud->TransformHUDPointToWorld(handle.rectTransform->anchoredPosition());
  const float x = TrackUtil::ToLocalLapX(against, world.x, lap);
  const float y = TrackUtil::ToLocalLapY(against, world.y, lap);
  TrackPoint& l = *curvedClip->trackPoints.front();
  TrackPoint& r = *curvedClip->trackPoints.back();
  if (!handle.isRoot) {
    if (handle.isLeft)
      l.SetControlRight({x, y, 0});
    else
      r.SetControlLeft({x, y, 0});
  } else {
    TrackPoint& p = handle.isLeft ? l : r;
    // The comparison is exact, so a root that keeps its height does not have its handles rounded
    // again.
    if (y != p.position.y) {
      if (handle.isLeft)
        TrackClip::MakeRoundedLeftControlPoint(p);
      else
        TrackClip::MakeRoundedRightControlPoint(p);
    }
    // The root keeps its x; only its height follows the drag.
    p.position = {p.position.x, y, 0};
  }
  editor->context().MarkSilhouetteDirty();
  // The local edges are unchanged, but their world positions are worked out again against the
  // track used above.
  selection().SelectCrude(TrackUtil::ToWorldX(against, curvedClip->selectionLeft(), lap),
                          TrackUtil::ToWorldX(against, curvedClip->selectionRight(), lap), against, true);
}

// Logs the bend in one of two ways: plainCurve replaces the ground with the smooth curve itself,
// otherwise the difference is added to the ground.
void HUDSculptCurveTool::RecordChange(bool plainCurve) {
  if (!referenceClip || !curvedClip || !selection().hasSelection) return;
  Change change(editor->context());
  change.clipBefore = TrackClip::CreateFromTrackWithMargins(trackData(), selection().selectionRectLocal(), false);
  if (plainCurve) {
    TrackClip after = curvedClip->Clone();
    // The plain curve has just its two ends, so material changes inside the selection would be
    // lost. Each gets a point of its own: in a selection from 5 to 20, a switch to ice at 12 is
    // carried over, while one at 4, in the margin, is skipped.
    for (const TrackPointRef& sw : change.clipBefore.GetMaterialSwitchPoints())
      if (TrackClip::IsTrackPointWithin(*sw, after.selectionLeft(), after.selectionRight(), true))
        if (TrackPointRef p = after.EnsureTrackPointAt(sw->position.x)) p->material = sw->material;
    change.clipAfter = std::move(after);
  } else {
    std::optional<TrackClip> merged = GetMergedTrackClip(false);
    // Nothing has reached the log yet, so leaving here records no change.
    if (!merged) return;
    change.clipAfter = std::move(*merged);
  }
  // The settings hold the two inner handles before and after the change, the same two that
  // ApplyToolSettings writes back.
  auto before = std::make_shared<CurveToolSettings>();
  before->leftHandleControlRight = referenceClip->trackPoints.front()->controlLocalRight;
  before->rightHandleControlLeft = referenceClip->trackPoints.back()->controlLocalLeft;
  auto after = std::make_shared<CurveToolSettings>();
  after->leftHandleControlRight = curvedClip->trackPoints.front()->controlLocalRight;
  after->rightHandleControlLeft = curvedClip->trackPoints.back()->controlLocalLeft;
  change.toolSettingsBefore = before;
  change.toolSettingsAfter = after;
  // The bent curve is the new reference before the change re-selects.
  TrackClip bent = curvedClip->Clone();
  editor->changeLog().Do(std::move(change));
  previousLapDiff = {};
  // Both clips are set again because a selection made during Do would rebuild them with handles of
  // standard length. Equal clips also mean that the next drag starts from a difference of zero.
  referenceClip = bent.Clone();
  curvedClip = std::move(bent);
  editor->context().MarkSilhouetteDirty();
}

void HUDSculptCurveTool::OnEndDrag(HUDSculptCurveToolHandle&) { RecordChange(false); }

void HUDSculptCurveTool::OnClickApply() { RecordChange(true); }

void HUDSculptCurveTool::OnClickToggleRamp() {
  if (!curvedClip) return;
  isStraightRamp = !isStraightRamp;
  TrackPoint& l = *curvedClip->trackPoints.front();
  TrackPoint& r = *curvedClip->trackPoints.back();
  // With both controls on the midpoint, all four points of the curve lie on one line: ends at (0,
  // 0) and (10, 4) put them at (5, 2).
  const level::Vec3 m = (l.position + r.position) * 0.5f;
  l.SetControlRight(m);
  r.SetControlLeft(m);
  // Recorded as a difference, so the ground keeps its bumps along the straightened line.
  RecordChange(false);
}

void HUDSculptCurveTool::OffsetSelection(level::Vec3 offset) {
  // The clips have to exist before the shift, or there would be nothing to move.
  if (!referenceClip) {
    UpdateReferenceClip();
    if (referenceClip) curvedClip = referenceClip->Clone();
  }
  // Both clips move by the same offset, so the bend between them is unchanged.
  if (referenceClip) referenceClip->OffsetPosition(offset);
  if (curvedClip) curvedClip->OffsetPosition(offset);
  if (selection().hasSelection)
    selection().Select(selection().worldLeft + offset.x, selection().worldRight + offset.x, trackData(), true);
}

void HUDSculptCurveTool::ApplyToolSettings(const ToolSettingsRef& settings) {
  const auto* curve = dynamic_cast<const CurveToolSettings*>(settings.get());
  // The cast yields null for another tool's settings and for an empty pointer alike, so both
  // throw.
  if (!curve) throw std::runtime_error("Attempted to apply wrong tool settings type.");
  if (!referenceClip) UpdateReferenceClip();
  if (!referenceClip) return;
  referenceClip->trackPoints.front()->controlLocalRight = curve->leftHandleControlRight;
  referenceClip->trackPoints.back()->controlLocalLeft = curve->rightHandleControlLeft;
  // The restored handles become reference and bent curve at once, which leaves no pending
  // difference.
  curvedClip = referenceClip->Clone();
}

void HUDSculptCurveTool::Show(bool show) {
  // Set before Refresh, which reads it to decide whether to show the handles.
  visible_ = show && isEnabled();
  isApplyButtonEnabled = show;
  if (root && root->gameObject().activeSelf() != visible_) root->gameObject().SetActive(visible_);
  if (visible_) Refresh();
}

// Governs the straighten button as well; both need the caller's wish and the flag set by Show.
void HUDSculptCurveTool::ShowApplyButton(bool show) {
  const bool shown = show && isApplyButtonEnabled;
  for (engine::RectTransform* b : {applyButton, straightenButton})
    if (b && b->gameObject().activeSelf() != shown) b->gameObject().SetActive(shown);
}

void HUDSculptCurveTool::Refresh() {
  // The clip must have points, because front and back are taken from it below.
  const bool shown = visible_ && curvedClip && selection().hasSelection && !curvedClip->trackPoints.empty();
  for (HUDSculptCurveToolHandle* h : {leftRoot, leftControl, rightRoot, rightControl})
    if (h && h->gameObject().activeSelf() != shown) h->gameObject().SetActive(shown);
  for (engine::UIPolyline* line : {leftLineRenderer, rightLineRenderer, curveRenderer})
    if (line && line->gameObject().activeSelf() != shown) line->gameObject().SetActive(shown);
  ShowApplyButton(shown);
  if (!shown) return;
  const TrackData& t = editor->lastIntermediateData ? *editor->lastIntermediateData : trackData();
  const int lap = selection().selectedLap;
  // Clip points are local to a lap, so they go to the world position on the selected lap and from
  // there to the HUD.
  auto hudOf = [&](level::Vec3 p) {
    return editor->hud->TransformWorldPointToHUD(
        {TrackUtil::ToWorldX(t, p.x, lap), TrackUtil::ToWorldY(t, p.y, lap), 0});
  };
  const TrackPoint& l = *curvedClip->trackPoints.front();
  const TrackPoint& r = *curvedClip->trackPoints.back();
  // A handle being dragged stays under its finger.
  auto place = [&](HUDSculptCurveToolHandle* h, level::Vec3 p) {
    if (h && !h->isDragging) h->rectTransform->SetAnchoredPosition(hudOf(p));
  };
  place(leftRoot, l.position);
  place(leftControl, l.controlRight());
  place(rightRoot, r.position);
  place(rightControl, r.controlLeft());
  const Rect h = SelectionHUDRect();
  const engine::Vector2 at = ButtonPosition(h, kButtonWidth);
  if (applyButton) applyButton->SetAnchoredPosition(at);
  // One button width and a gap of 10 to the right: with the first at 300, this one is at 430.
  if (straightenButton) straightenButton->SetAnchoredPosition({at.x + kButtonWidth + 10, at.y});
  // Comes last, because the lines are drawn from the handle positions just set.
  UpdateLines();
}

void HUDSculptCurveTool::UpdateLines() {
  if (!leftRoot || !curveRenderer) return;
  auto pos = [](const HUDSculptCurveToolHandle* h) { return h->rectTransform->anchoredPosition(); };
  auto handleLine = [&](engine::UIPolyline* line, const HUDSculptCurveToolHandle* rootHandle,
                        const HUDSculptCurveToolHandle* control) {
    const engine::Vector2 a = pos(rootHandle), c = pos(control);
    const engine::Vector2 d = a - c;
    const float length = d.magnitude();
    // Ends the line at the edge of the control's icon instead of its centre. With the root at 0
    // and the control at 100, it stops at 68. Coinciding handles have no direction, and the test
    // avoids a division by zero.
    const engine::Vector2 rim = length > 0 ? c + d * (kHandleSize / 2 / length) : c;
    line->SetPoints({a, rim});
  };
  handleLine(leftLineRenderer, leftRoot, leftControl);
  handleLine(rightLineRenderer, rightRoot, rightControl);
  const engine::Vector2 p0 = pos(leftRoot), p1 = pos(leftControl), p2 = pos(rightControl), p3 = pos(rightRoot);
  // Only the part of the curve on the screen is sampled.
  const float xl = std::max(0.0f, p0.x);
  const float xr = std::min(ScreenWidthHUD(), p3.x);
  const float w = std::max(xr - xl, 0.0f);
  const float step = std::max(w / 100, 5.0f);
  // The two extra points are the roots, so n is at least 2 and front and back exist. A width of
  // 600 gives a step of 6 and 100 samples; a width of 200 is held at a step of 5 and gets 40.
  const int n = static_cast<int>(std::floor(w / step)) + 2;
  std::vector<engine::Vector2> points(static_cast<size_t>(n));
  points.front() = p0;
  points.back() = p3;
  auto v3 = [](engine::Vector2 v) { return engine::Vector3{v.x, v.y, 0}; };
  for (int k = 1; k <= n - 2; ++k) {
    engine::Vector3 q;
    // Samples lie in the middle of each step, at 2.5, 7.5 and so on for a step of 5, so none falls
    // on the left edge.
    ZarnothUtils::Bezier::GetPointFromX(v3(p0), v3(p1), v3(p2), v3(p3), xl + step * (static_cast<float>(k) - 0.5f), q);
    points[static_cast<size_t>(k)] = {q.x, q.y};
  }
  curveRenderer->SetPoints(std::move(points));
}

}  // namespace LevelEditor
