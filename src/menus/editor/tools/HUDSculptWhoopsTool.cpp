/*
 * Lays a sine wave over the selected stretch of track and turns pointer drags into the wave's
 * parameters. A handle converts the pointer to HUD coordinates and passes it to the tool's OnDrag,
 * which changes the parameters and has UpdateWhoops rebuild mergedClip from the unchanged track.
 * The preview line is drawn from that clip, while the apply button builds an unclamped one and
 * records it in the change log. BuildHandles has to run before Refresh, which dereferences the
 * handles.
 */
#include "menus/editor/tools/HUDSculptWhoopsTool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Noise.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPolyline.h"
#include "menus/editor/Editor.h"
#include "menus/editor/geometry/TrackUtil.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

constexpr float kHandleSize = 56.0f;
constexpr float kButtonWidth = 120.0f;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A control with no horizontal reach counts as flat, so the slope sums in UpdateWhoops never
// divide by zero.
float Incline(level::Vec3 handle) { return handle.x == 0 ? 0 : handle.y / handle.x; }

}  // namespace

// ---------------------------------------------------------------- handles

void HUDSculptWhoopsToolHandle::OnBeginDrag(engine::PointerEventData& e) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  // When the HUD refuses the drag, isDragging stays false and the later drag and end events do
  // nothing to the tool.
  if (!hud || !hud->RegisterDrag(*this)) return;
  isDragging = true;
  // Keeps the distance between the press and the handle, so the handle doesn't jump to the
  // pointer. A press at (105, 52) on a handle at (100, 50) stores (5, 2), which OnDrag takes off
  // again.
  touchOffset = hud->TransformScreenPointToHUD(e.pressPosition) - rectTransform->anchoredPosition();
  tool->OnBeginDrag(action);
}

void HUDSculptWhoopsToolHandle::OnDrag(engine::PointerEventData& e) {
  // isDragging is set only after OnBeginDrag has found tool, editor and hud, so they are used here
  // without another check.
  if (!isDragging) return;
  tool->OnDrag(tool->editor->hud->TransformScreenPointToHUD(e.position) - touchOffset, action);
}

void HUDSculptWhoopsToolHandle::OnEndDrag(engine::PointerEventData&) {
  HUDEditor* hud = tool && tool->editor ? tool->editor->hud : nullptr;
  // Unregisters even if this handle's drag was refused; only the tool's own end step depends on
  // isDragging.
  if (hud) hud->UnregisterDrag(*this);
  if (!isDragging) return;
  isDragging = false;
  tool->OnEndDrag(action);
}

// ---------------------------------------------------------------- the tool

std::string HUDSculptWhoopsTool::FormatValue(float value) {
  // Two decimals are always printed for a finite value, so the stripping stops at the point and
  // can't eat zeros of the whole part: 10.00 becomes "10." and then "10", 3.50 becomes "3.5".
  std::string s = fmt::format("{:.2f}", static_cast<double>(value));
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.001 prints as "-0.00" and is stripped down to "-0".
  if (s == "-0") s = "0";
  return s;
}

// World x where the left fade ends and the full wave begins; whoopsSmoothRight is its mirror at
// the other end.
float HUDSculptWhoopsTool::whoopsSmoothLeft() const { return selection().worldLeft + whoopsSmoothLeftWidth; }

float HUDSculptWhoopsTool::whoopsSmoothRight() const { return selection().worldRight - whoopsSmoothRightWidth; }

void HUDSculptWhoopsTool::BuildHandles(engine::RectTransform& parent) {
  root = &parent;
  whoopsCurveRenderer = CreateLine(parent, "WhoopsLine", engine::Color(1, 0.55f, 0.1f, 0.9f));
  auto base = [&](const char* name) {
    engine::RectTransform* box = widgets::Box(parent, {.name = name, .anchor = {0, 0}, .size = {24, 24}});
    widgets::Panel(
        *box, {.sprite = "editor_handle_base", .preserveAspect = true, .fallbackColor = engine::Color(1, 1, 1, 0.5f)});
    return box;
  };
  amplitudeHandleBase = base("WhoopsAmplitudeBase");
  noiseHandleBase = base("WhoopsNoiseBase");
  periodHandleBase = base("WhoopsPeriodBase");
  // Builds one draggable handle and stores its text through `label`, so that UpdateValueLabels can
  // reach it later.
  auto make = [&](const char* name, WhoopsAction action, engine::Color fallback, engine::Text** label) {
    engine::RectTransform* box =
        widgets::Box(parent, {.name = name, .anchor = {0, 0}, .size = {kHandleSize, kHandleSize}});
    widgets::Panel(
        *box,
        {.sprite = "editor_handle_whoops", .raycastTarget = true, .preserveAspect = true, .fallbackColor = fallback});
    engine::RectTransform* text = widgets::Box(*box, {.name = "Value", .position = {0, 48}, .size = {140, 40}});
    *label = widgets::Label(*text, {.fontSize = 26, .bold = true, .outlineWidth = 2});
    auto* handle = box->gameObject().AddComponent<HUDSculptWhoopsToolHandle>();
    handle->tool = this;
    handle->action = action;
    handle->rectTransform = box;
    return handle;
  };
  const engine::Color fade(0.2f, 0.75f, 1, 0.9f), wave(1, 0.55f, 0.1f, 0.9f), noise(0.7f, 0.4f, 1, 0.9f);
  leftSmoothHandle = make("WhoopsSmoothLeftHandle", WhoopsAction::SmoothLeft, fade, &smoothLeftValueLabel);
  rightSmoothHandle = make("WhoopsSmoothRightHandle", WhoopsAction::SmoothRight, fade, &smoothRightValueLabel);
  amplitudeHandle = make("WhoopsAmplitudeHandle", WhoopsAction::Amplitude, wave, &amplitudeValueLabel);
  noiseHandle = make("WhoopsNoiseHandle", WhoopsAction::Noise, noise, &noiseValueLabel);
  periodHandle = make("WhoopsPeriodHandle", WhoopsAction::Period, wave, &periodValueLabel);
  offsetHandle = make("WhoopsOffsetHandle", WhoopsAction::Offset, wave, &offsetValueLabel);
  const engine::Handle<HUDSculptWhoopsTool> self(this);
  engine::Button* apply = widgets::Button(
      parent, {.box = {.name = "WhoopsApplyButton", .anchor = {0, 0}, .pivot = {0.5f, 0}, .size = {kButtonWidth, 90}},
               .panel = {.sprite = "editor_apply",
                         .raycastTarget = true,
                         .fallbackColor = engine::Color(0.1f, 0.12f, 0.16f, 0.8f)},
               .label = {.fontSize = 26, .bold = true, .text = "Apply"}});
  // The listener holds a handle to the tool and looks it up on each click, doing nothing if the
  // lookup gives null or the HUD's input is disabled.
  apply->onClick.AddListener([self] {
    HUDSculptWhoopsTool* t = self.Get();
    if (t && t->editor && t->editor->hud && t->editor->hud->inputEnabled()) t->OnClickApply();
  });
  applyButton = engine::AsRect(apply->gameObject());
}

void HUDSculptWhoopsTool::OnSelectionChanged() {
  CorrectOverlappingWhoopsSmooth();
  UpdateWhoops(true);
}

// Shrinks both fades in proportion to their widths until they just meet. In a selection 10 wide,
// fades of 9 and 6 overlap by 5; they lose 3 and 2 and end at 6 and 4. A real overlap means l + r
// is above zero, so the division holds as long as worldLeft isn't past worldRight.
void HUDSculptWhoopsTool::CorrectOverlappingWhoopsSmooth() {
  if (!selection().hasSelection || whoopsSmoothLeft() <= whoopsSmoothRight()) return;
  const float overlap = whoopsSmoothLeft() - whoopsSmoothRight();
  const float l = whoopsSmoothLeftWidth, r = whoopsSmoothRightWidth;
  whoopsSmoothLeftWidth -= overlap * l / (l + r);
  whoopsSmoothRightWidth -= overlap * r / (l + r);
}

// Outside the fades the factor is 1. Inside one it rises linearly from 1 - k at the selection's
// edge to 1 at the fade's inner end, where k is the fade's width over fullFadeWidth, at most 1. A
// fade 2 wide gives k = 0.4, so the wave starts at 0.6 and reaches 0.8 halfway. Fades of 0.1 or
// less are ignored.
float HUDSculptWhoopsTool::GetAmplitudeScale(const TrackPoint& point) const {
  const TrackSelection& s = selection();
  const float x = TrackUtil::ToWorldX(trackData(), point.position.x, s.selectedLap);
  const float L = whoopsSmoothLeft(), R = whoopsSmoothRight(), l = s.worldLeft, r = s.worldRight;
  if (x < L - 0.1f && L - 0.1f > l) {
    const float k = std::max(std::min(L - l, fullFadeWidth) / fullFadeWidth, 0.0f);
    const float b = l == L ? 0 : std::clamp((x - l) / (L - l), 0.0f, 1.0f);
    return 1 - k + k * b;
  }
  if (x > R + 0.1f && R + 0.1f < r) {
    const float k = std::max(std::min(r - R, fullFadeWidth) / fullFadeWidth, 0.0f);
    const float b = R == r ? 0 : std::clamp((x - R) / (r - R), 0.0f, 1.0f);
    return 1 - k + k * (1 - b);
  }
  return 1;
}

// The second noise coordinate is fixed, so the result depends on x alone and repeats on every
// rebuild. This is the noise term of UpdateWhoops before amplitude and fade are applied.
float HUDSculptWhoopsTool::GetNoise(float x) const { return (engine::PerlinNoise(x, 1) - 0.5f) * whoopsNoise; }

// Unlike Incline, a vertical vector gives the largest finite float with the sign of y, and only a
// zero vector gives 0.
float HUDSculptWhoopsTool::GetInclineSafe(level::Vec3 v) {
  if (v.x != 0) return v.y / v.x;
  if (v.y == 0) return 0;
  return std::copysign(std::numeric_limits<float>::max(), v.y);
}

// Rebuilds mergedClip from the track each time, so repeated calls don't pile waves on each other.
// A helper clip holds the wave alone; its heights and slopes are then added to the track's points.
// The period must be above zero, which OnDrag ensures by clamping it to whoopsPeriodMin.
void HUDSculptWhoopsTool::UpdateWhoops(bool clampToScreen) {
  const TrackSelection& s = selection();
  if (!s.hasSelection) {
    mergedClip.reset();
    UpdateValueLabels();
    return;
  }
  const TrackData& t = trackData();
  const int lap = s.selectedLap;
  const float P = whoopsPeriod, A = whoopsAmplitude, N = whoopsNoise;
  Rect area = s.selectionRectLocal();
  if (clampToScreen) area = ClampRectToScreen(area, 0.1f);
  const float a = area.xMin, b = area.width;
  TrackClip wave(area);
  // Brings the world offset into one period of the lap-local axis, then moves it two periods back
  // so that sampling can start left of the selection. Only the phase matters, so whole periods can
  // be dropped.
  float phi = std::fmod(TrackUtil::ToLocalLapX(t, whoopsOffset, lap), P);
  phi -= 2 * P;
  TrackClip merged = TrackClip::CreateFromTrack(t, area, true);
  // Four samples a period fall on the zero crossings, crests and troughs, since theta advances by
  // a quarter turn each time.
  const float step = P / 4;
  // The samples before a - 2P add nothing: start at the first one past it.
  const float skip = std::max(std::floor((a - 2 * P - phi) / step), 0.0f);
  for (float k = skip;; k += 1) {
    // Multiplying by k instead of adding step repeatedly keeps rounding errors from building up
    // along a long track.
    const float h = phi + step * k;
    if (!(h < a + b + 2 * P)) break;
    // The skipped start can land exactly on the limit. With P = 4, a = 100 and phi = -8, skip is
    // 100 and h is 92, which this test drops; 93 is the first one kept.
    if (h > a - 2 * P)
      wave.trackPoints.push_back(MakeTrackPoint({h, 0, 0}, {0, 0, 0}, {0, 0, 0}, TrackMaterial::Packed));
  }
  const float m = 0.3f * step;
  for (const TrackPointRef& q : wave.trackPoints) {
    const float x = q->position.x;
    const float scale = GetAmplitudeScale(*q);
    const float theta = (x - phi) * kTwoPi / P;
    // The derivative of the scaled sine, leaving out the slopes of the noise and the fade. With A
    // = 0.4, P = 3.5 and no fade it is about 0.72 at a rising zero crossing, and the control there
    // is 0.2625 long and about 0.19 high.
    const float slope = scale * A * kTwoPi / P * std::cos(theta);
    q->controlLocalRight = {m, m * slope, 0};
    q->controlLocalLeft = {-m, -m * slope, 0};
    // Noise sits inside the product, so it grows with the amplitude and fades out along with the
    // wave.
    q->position.y = scale * A * (std::sin(theta) + (engine::PerlinNoise(x, 1) - 0.5f) * N);
    // The merged clip needs a point at each wave sample in the selection, or the bumps between the
    // track's own points would be lost.
    if (TrackClip::IsTrackPointWithin(*q, merged.selectionLeft() - 0.1f, merged.selectionRight() + 0.1f, true))
      merged.EnsureTrackPointAt(x);
  }
  // The end points of the wave take the fade factor once more. With a fade of 5 or longer it is 0
  // at the edge, so the wave meets the track there without a step. Only the control facing into
  // the selection is scaled, as the outer one isn't used below.
  if (TrackPointRef q = wave.EnsureTrackPointAt(merged.selectionLeft())) {
    const float f = GetAmplitudeScale(*q);
    q->position.y *= f;
    q->controlLocalRight.y *= f;
  }
  if (TrackPointRef q = wave.EnsureTrackPointAt(merged.selectionRight())) {
    const float f = GetAmplitudeScale(*q);
    q->position.y *= f;
    q->controlLocalLeft.y *= f;
  }
  for (size_t i = 0; i < merged.trackPoints.size(); ++i) {
    TrackPoint& p = *merged.trackPoints[i];
    const TrackPointRef q = wave.EnsureTrackPointAt(p.position.x);
    if (!q) continue;
    p.position.y += q->position.y;
    // Slopes add up while the control keeps its horizontal length: x = -2 with a track slope of
    // 0.1 and a wave slope of 0.2 gives y = -0.6. The first point's left and the last point's
    // right control are left alone, because they face the track outside the selection.
    if (i > 0)
      p.controlLocalLeft.y = p.controlLocalLeft.x * (t.GetLeftIncline(p.position.x) + Incline(q->controlLocalLeft));
    if (i + 1 < merged.trackPoints.size())
      p.controlLocalRight.y = p.controlLocalRight.x * (t.GetRightIncline(p.position.x) + Incline(q->controlLocalRight));
  }
  mergedClip = std::move(merged);
  UpdateValueLabels();
}

std::optional<TrackClip> HUDSculptWhoopsTool::GetMergedTrackClip(bool clampToScreen) {
  // This also replaces mergedClip, so an unclamped request changes what the preview reads until
  // the next clamped update.
  UpdateWhoops(clampToScreen);
  if (!mergedClip) return std::nullopt;
  return mergedClip->Clone();
}

const TrackData& HUDSculptWhoopsTool::GetIntermediateTrackData() {
  UpdateWhoops(true);
  const bool silhouetteDirty = editor->trackSilhouette && editor->trackSilhouette->isDirty;
  // The plain track is copied again only if there is no copy yet, it was marked dirty or the
  // silhouette is dirty. The returned reference belongs to intermediateTrackData, so don't hold it
  // across a rebuild.
  if (!silhouetteDirty && intermediateTrackData && !isIntermediateDataDirty) return *intermediateTrackData;
  intermediateTrackData = std::make_shared<TrackData>(trackData());
  isIntermediateDataDirty = false;
  return *intermediateTrackData;
}

void HUDSculptWhoopsTool::OnDrag(engine::Vector2 position, WhoopsAction action) {
  const TrackSelection& s = selection();
  if (!s.hasSelection) return;
  HUDEditor& hud = *editor->hud;
  const engine::Vector2 c{(s.worldLeft + s.worldRight) / 2, (s.worldBottom + s.worldTop) / 2};
  const engine::Vector2 w = hud.TransformHUDPointToWorld(position);
  const float quarter = ScreenHeightHUD() / 4;
  // Height above the selection's centre in quarter screens, so a handle a quarter screen up means
  // the full value. Refresh places the amplitude and noise handles by the inverse of this.
  const float v = quarter > 0 ? (position.y - hud.TransformWorldPointToHUD({c.x, c.y, 0}).y) / quarter : 0;
  switch (action) {
    case WhoopsAction::Amplitude:
      whoopsAmplitude = whoopsAmplitudeMax() * std::clamp(v, 0.0f, 1.0f);
      break;
    case WhoopsAction::Noise:
      whoopsNoise = whoopsNoiseMax * std::clamp(v, 0.0f, 1.0f);
      break;
    case WhoopsAction::Offset: {
      const float d = std::clamp(w.x, c.x - whoopsOffsetInSelectionMax, c.x + whoopsOffsetInSelectionMax) - c.x;
      // whoopsOffsetInSelection holds what this drag has already added, so only the difference is
      // applied: dragging to 3 and then to 5 adds 3 and then 2.
      whoopsOffset += d - whoopsOffsetInSelection;
      whoopsOffsetInSelection = d;
      break;
    }
    case WhoopsAction::Period: {
      const float p = std::clamp(w.x, c.x + whoopsPeriodMin, c.x + whoopsPeriodMax) - c.x;
      // Keeps the phase at the selection's centre, so the wave stretches around it. With the
      // centre at 10, offset 3 and period 3.5, the centre lies 2 periods in; a period of 4 moves
      // the offset to 2, and (10 - 2) / 4 is still 2. The old period is needed here, so it is
      // overwritten afterwards.
      whoopsOffset -= (p - whoopsPeriod) * (c.x - whoopsOffset) / whoopsPeriod;
      whoopsPeriod = p;
      // The limit follows the period: 0.4875 at 3.5 but 0.1125 at 0.5, so a shorter period can
      // force the amplitude down.
      whoopsAmplitude = std::clamp(whoopsAmplitude, 0.0f, whoopsAmplitudeMax());
      break;
    }
    case WhoopsAction::SmoothLeft: {
      const float x = std::clamp(w.x, s.worldLeft, s.worldRight);
      whoopsSmoothLeftWidth = x - s.worldLeft;
      // A fade dragged into the other one pushes it back, so the two then fill the selection
      // exactly.
      if (x > whoopsSmoothRight()) whoopsSmoothRightWidth = s.worldRight - x;
      break;
    }
    case WhoopsAction::SmoothRight: {
      const float x = std::clamp(w.x, s.worldLeft, s.worldRight);
      whoopsSmoothRightWidth = s.worldRight - x;
      if (x < whoopsSmoothLeft()) whoopsSmoothLeftWidth = x - s.worldLeft;
      break;
    }
  }
  CorrectOverlappingWhoopsSmooth();
  UpdateWhoops(true);
}

void HUDSculptWhoopsTool::OnEndDrag(WhoopsAction action) {
  // The offset handle returns to the centre for the next drag, while whoopsOffset keeps the total.
  if (action == WhoopsAction::Offset) whoopsOffsetInSelection = 0;
}

std::shared_ptr<HUDSculptWhoopsTool::WhoopsToolSettings> HUDSculptWhoopsTool::Snapshot() const {
  auto s = std::make_shared<WhoopsToolSettings>();
  s->smoothLeft = whoopsSmoothLeftWidth;
  s->smoothRight = whoopsSmoothRightWidth;
  s->amplitude = whoopsAmplitude;
  s->noise = whoopsNoise;
  s->period = whoopsPeriod;
  s->offset = whoopsOffset;
  return s;
}

void HUDSculptWhoopsTool::OnClickApply() {
  if (!selection().hasSelection) return;
  const ToolSettingsRef settings = Snapshot();
  Change change(editor->context());
  // Taken before the change runs, while the track still has its old shape.
  change.clipBefore = TrackClip::CreateFromTrackWithMargins(trackData(), selection().selectionRectLocal(), false);
  // Not clamped to the screen, so the parts of the selection out of view are changed too.
  std::optional<TrackClip> after = GetMergedTrackClip(false);
  if (!after) return;
  change.clipAfter = std::move(*after);
  // Applying leaves the tool's values as they are, so both sides of the change share one snapshot.
  change.toolSettingsBefore = settings;
  change.toolSettingsAfter = settings;
  // The view is captured against the old track, so this has to come before Do.
  const CameraOffsetState view = CaptureCameraOffset(*editor, trackData());
  editor->changeLog().Do(std::move(change));
  UpdateCameraAndReplayOffset(*editor, trackData(), view);
  // The preview clip was built on the old track and has to be rebuilt from the changed one.
  OnSelectionChanged();
  editor->context().MarkSilhouetteDirty();
}

void HUDSculptWhoopsTool::ApplyToolSettings(const ToolSettingsRef& settings) {
  const auto* whoops = dynamic_cast<const WhoopsToolSettings*>(settings.get());
  // Null settings end up here too, since the cast of a null pointer gives null.
  if (!whoops) throw std::runtime_error("Attempted to apply wrong tool settings type.");
  // Values are copied without range checks, and mergedClip stays as it was until the next
  // UpdateWhoops.
  whoopsSmoothLeftWidth = whoops->smoothLeft;
  whoopsSmoothRightWidth = whoops->smoothRight;
  whoopsAmplitude = whoops->amplitude;
  whoopsNoise = whoops->noise;
  whoopsPeriod = whoops->period;
  whoopsOffset = whoops->offset;
}

void HUDSculptWhoopsTool::OffsetSelection(level::Vec3 offset) {
  TrackSelection& s = selection();
  // Only the horizontal part is used. whoopsOffset is a world position and isn't moved, so the
  // selection slides along a wave that stays in place.
  if (s.hasSelection) s.Select(s.worldLeft + offset.x, s.worldRight + offset.x, trackData(), true);
  OnSelectionChanged();
}

void HUDSculptWhoopsTool::UpdateValueLabels() {
  const std::pair<engine::Text*, float> labels[] = {
      {amplitudeValueLabel, whoopsAmplitude},        {noiseValueLabel, whoopsNoise},
      {offsetValueLabel, whoopsOffsetInSelection},   {periodValueLabel, whoopsPeriod},
      {smoothLeftValueLabel, whoopsSmoothLeftWidth}, {smoothRightValueLabel, whoopsSmoothRightWidth}};
  for (const auto& [label, value] : labels)
    if (label) label->SetText(FormatValue(value));
}

void HUDSculptWhoopsTool::Show(bool show) {
  visible_ = show && isEnabled();
  const bool active = visible_ && selection().hasSelection;
  // OnFrame calls Show every frame, so the object is switched only when its state differs.
  if (root && root->gameObject().activeSelf() != active) root->gameObject().SetActive(active);
  if (active) Refresh();
}

void HUDSculptWhoopsTool::Refresh() {
  const TrackSelection& s = selection();
  if (!s.hasSelection) return;
  HUDEditor& hud = *editor->hud;
  const Rect h = SelectionHUDRect();
  const float quarter = ScreenHeightHUD() / 4;
  const float cx = (s.worldLeft + s.worldRight) / 2, cy = (s.worldBottom + s.worldTop) / 2;
  const engine::Vector2 c = hud.TransformWorldPointToHUD({cx, cy, 0});
  auto hudX = [&](float worldX) { return hud.TransformWorldPointToHUD({worldX, cy, 0}).x; };
  auto at = [](engine::RectTransform* rt, engine::Vector2 p) {
    if (rt) rt->SetAnchoredPosition(p);
  };
  // The fade handles hang below the top bar.
  const float fadeY = ScreenHeightHUD() + topBarHeightOffset;
  const float yCentre = h.yMin + h.height / 2;
  at(leftSmoothHandle->rectTransform, {hudX(whoopsSmoothLeft()), fadeY});
  at(rightSmoothHandle->rectTransform, {hudX(whoopsSmoothRight()), fadeY});
  const float max = whoopsAmplitudeMax();
  // At period 3.5 the limit is 0.4875, so the default amplitude of 0.4 puts the handle about 0.82
  // of a quarter screen above the centre.
  at(amplitudeHandle->rectTransform, {h.xMin, c.y + (max > 0 ? quarter * whoopsAmplitude / max : 0)});
  at(amplitudeHandleBase, {h.xMin, yCentre});
  at(noiseHandle->rectTransform, {h.xMax(), c.y + quarter * whoopsNoise / whoopsNoiseMax});
  at(noiseHandleBase, {h.xMax(), yCentre});
  at(periodHandle->rectTransform, {hudX(cx + whoopsPeriod), h.yMin});
  at(periodHandleBase, {h.xMin + h.width / 2, h.yMin});
  at(offsetHandle->rectTransform, {hudX(cx + whoopsOffsetInSelection), h.yMin});
  at(applyButton, ButtonPosition(h, kButtonWidth));
  UpdateWhoopsLine();
}

// Merges the clip's own points with evenly spaced samples, in order of x, so that crests are hit
// exactly and the curve between them stays smooth. It clamps the area just as UpdateWhoops(true)
// does, so the clip and the line cover the same stretch.
std::vector<level::Vec3> HUDSculptWhoopsTool::PreviewLinePoints() const {
  std::vector<level::Vec3> line;
  if (!selection().hasSelection || !mergedClip) return line;
  const Rect area = ClampRectToScreen(selection().selectionRectLocal(), 0.1f);
  const std::vector<TrackPointRef> pts = mergedClip->GetTrackPointsWithin(area.xMin, area.xMax(), true);
  const int most = static_cast<int>(std::ceil(area.width / previewSampleSpacing));
  // Fills up to previewSamples points with at least 2 samples, but no closer than about
  // previewSampleSpacing. An area 50 wide with 40 points gets 260 samples; one 2 wide gets about
  // 20.
  const int extra = std::min(std::max(previewSamples - static_cast<int>(pts.size()), 2), most);
  const int n = static_cast<int>(pts.size()) + extra;
  if (n < 1) return line;
  const float step = extra > 0 ? area.width / static_cast<float>(extra) : 0;
  line.reserve(static_cast<size_t>(n));
  size_t next = 0;
  int taken = 0;
  for (int i = 0; i < n - 1; ++i) {
    const float sample = area.xMin + step * static_cast<float>(taken);
    if (next < pts.size() && pts[next]->position.x < sample) {
      line.push_back(pts[next++]->position);
    } else {
      line.push_back({sample, mergedClip->GetElevation(sample), 0});
      ++taken;
    }
  }
  // The loop leaves the last place free, so the line always ends exactly on the right edge.
  line.push_back({area.xMax(), mergedClip->GetElevation(area.xMax()), 0});
  return line;
}

void HUDSculptWhoopsTool::UpdateWhoopsLine() {
  if (!whoopsCurveRenderer) return;
  const TrackData& t = trackData();
  const int lap = selection().selectedLap;
  std::vector<engine::Vector2> hudPoints;
  for (const level::Vec3& p : PreviewLinePoints())
    hudPoints.push_back(
        editor->hud->TransformWorldPointToHUD({TrackUtil::ToWorldX(t, p.x, lap), TrackUtil::ToWorldY(t, p.y, lap), 0}));
  // Without a selection or clip the list is empty, which replaces the previous line's points.
  whoopsCurveRenderer->SetPoints(std::move(hudPoints));
}

std::string HUDSculptWhoopsTool::StatusLine() const {
  return fmt::format("whoops amplitude {} period {} noise {} offset {} fades {} {} max {}",
                     FormatValue(whoopsAmplitude), FormatValue(whoopsPeriod), FormatValue(whoopsNoise),
                     FormatValue(whoopsOffset), FormatValue(whoopsSmoothLeftWidth), FormatValue(whoopsSmoothRightWidth),
                     fmt::format("{:g}", static_cast<double>(whoopsAmplitudeMax())));
}

}  // namespace LevelEditor
