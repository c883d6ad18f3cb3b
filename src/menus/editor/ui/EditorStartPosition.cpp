/*
 * Keeps the editor's start marker on the track while the player drags it. StartPositionHandle
 * turns pointer events into a desired position, and UpdatePosition then moves the marker there
 * frame by frame, snapped to the grid and held to the track. Each update first judges the position
 * reached so far and remembers it if valid. Releasing the drag on an invalid spot sends the marker
 * back to that remembered place, while releasing it in the reset zones puts everything back to the
 * origin.
 */
#include "menus/editor/ui/EditorStartPosition.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/render/CameraUtil.h"
#include "engine/ui/RectTransform.h"
#include "level/TrackData.h"
#include "level/builder/Level.h"
#include "menus/editor/Editor.h"
#include "menus/editor/ui/HUDEditor.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {
// The marker's picture stands on the track; its handle is a finger wide.
constexpr float kMarkerSize = 90;
}  // namespace

// Lays a line through p with the slope between the ground under the sled's rear and front. Ground
// rising above that line by more than belowGroundMargin makes the place invalid; near the ground,
// so does a height spread of validateStartPositionMaxDeviation or more. With followsReplay neither
// test can fail.
bool EditorStartPosition::IsValidStartPosition(engine::Vector3 p, const TrackData& track, bool followsReplay) {
  if (p.x <= track.left()) return true;
  const float rear = p.x - sledHalfLength - sledRearReach, front = p.x + sledHalfLength;
  // Rear, centre and front must stay the first three entries, since the slope reads indices 0 and
  // 2; the track's own points are appended after them.
  std::vector<engine::Vector2> ground{
      {rear, track.GetElevation(rear)}, {p.x, track.GetElevation(p.x)}, {front, track.GetElevation(front)}};
  for (const TrackPointRef& point : track.GetTrackPointsInBetween(rear, front, false, false))
    ground.push_back({point->position.x, point->position.y});
  const float k = (ground[2].y - ground[0].y) / (front - rear);
  bool near = false;
  float low = ground[0].y, high = ground[0].y;
  for (const engine::Vector2& g : ground) {
    if (!followsReplay) {
      const float line = p.y + k * (g.x - p.x);
      if (g.y - belowGroundMargin > line) return false;
      if (line < g.y + nearTrackHeight) near = true;
    }
    low = std::min(low, g.y);
    high = std::max(high, g.y);
  }
  return !near || high - low < validateStartPositionMaxDeviation;
}

float EditorStartPosition::TargetX(float x, const TrackData& track) {
  const float high = track.right() * static_cast<float>(track.laps) - endMargin;
  // Snapping comes before the clamp, so the track's limits win over the grid. The inner max keeps
  // the bounds ordered on a very short track.
  return std::clamp(Level::SnapToGridPositionX(x), track.left() - 1, std::max(track.left() - 1, high));
}

float EditorStartPosition::movementSpeed() const {
  if (!hud || !hud->editor || !hud->editor->camera) return 0;
  const engine::Vector2 size = ZarnothUtils::CameraUtil::GetScreenSize(*hud->editor->camera);
  // Two view widths a second: a view 30 units wide gives 60 units a second, whatever the zoom.
  // Without a camera the speed is 0 and x stays put.
  return 2 * (hud->ScreenToWorld(size).x - hud->ScreenToWorld({0, 0}).x);
}

void EditorStartPosition::UpdatePosition(const Replay*, const TrackData& track, float dt) {
  timeSinceSourceSwitch += dt;
  const engine::Vector3 d = desiredPosition;
  const float L = track.left();
  float x = d.x;
  if (d.x < L) {
    x = L;
    replayTime = 0;
    bikeSpeedY = std::min(bikeSpeedY, 0.0f);
  }
  const float target = TargetX(x, track);
  // Judges the position reached in the last update, before this one moves it, so
  // lastValidWorldPosition holds a place the marker has really stood on.
  isPositionValid = IsValidStartPosition(worldPosition, track, updateFromReplay);
  if (invalidRoot) invalidRoot->SetActive(!isPositionValid && !isMakingResetGesture);
  if (isPositionValid) {
    lastValidWorldPosition = worldPosition;
  } else if (worldPosition.x < L + 1) {
    // An invalid place within 1 unit of the track's left end has little room to fall back to, so
    // the marker returns to the origin and the rest of the update is skipped.
    Reset();
    return;
  }
  // The flying start, the only reason to follow a recorded run, is off: the marker stands on
  // the track.
  const float step = movementSpeed() * dt;
  fakePhysicsPosition.x += std::clamp(target - fakePhysicsPosition.x, -step, step);
  fakePhysicsPosition.y = track.GetElevation(fakePhysicsPosition.x);
  updateFromReplay = false;
  worldPosition = fakePhysicsPosition;
  if (isMakingResetGesture && hud && rootTransform) {
    const engine::Vector2 at = rootTransform->anchoredPosition(), to = hud->TransformWorldPointToHUD(d);
    const float v = hud->TransformWorldPointToHUD({movementSpeed(), 0, 0}).x * dt;
    const engine::Vector2 delta = to - at;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // During a reset gesture the picture leaves the track and heads for the pointer, at most v per
    // frame: 40 away with v 10 covers a quarter of the way. The length test also prevents a
    // division by zero. The return keeps desiredPosition at the pointer instead of replacing it
    // with the snapped target.
    rootTransform->SetAnchoredPosition(length <= v || length <= 0 ? to : at + delta * (v / length));
    return;
  }
  desiredPosition = {target, d.y, d.z};
  if (hud && rootTransform) rootTransform->SetAnchoredPosition(hud->TransformWorldPointToHUD(worldPosition));
}

void EditorStartPosition::OffsetPosition(engine::Vector3 offset) {
  worldPosition = worldPosition + offset;
  fakePhysicsPosition = fakePhysicsPosition + offset;
}

// The remembered valid place goes back to the origin as well, so a later invalid drag cannot
// return to a position from before the reset.
void EditorStartPosition::Reset() {
  bikeSpeedY = 0;
  replayTime = 0;
  updateFromReplay = false;
  worldPosition = lastValidWorldPosition = desiredPosition = fakePhysicsPosition = {};
  isPositionValid = true;
}

void EditorStartPosition::OnDragStartPosition(engine::Vector2 screen, bool resetGesture) {
  if (hud) desiredPosition = hud->ScreenToWorld(screen);
  desiredPosition.z = 0;
  isMakingResetGesture = resetGesture;
  isDragging = true;
}

void EditorStartPosition::OnEndDragStartPosition(bool resetGesture) {
  // The reset gesture is tested first and wins even over a valid position. For an invalid one only
  // the target changes; the following updates move the marker back.
  if (resetGesture) {
    isMakingResetGesture = false;
    Reset();
  } else if (!isPositionValid) {
    desiredPosition = lastValidWorldPosition;
  }
  isDragging = false;
}

bool EditorStartPosition::IsResetGesture(float screenY, float screenHeight) {
  // Written as a negation so that NaN is refused along with 0, the height reported when there is
  // no camera.
  if (!(screenHeight > 0)) return false;
  const float share = screenY / screenHeight;
  // At a screen height of 1000, y from 750 up or from 100 down counts as a reset.
  return share >= 0.75f || share <= 0.1f;
}

std::string EditorStartPosition::StatusLine() const {
  // Rounded to two decimals: 12.3456 reads "start 12.35 valid yes".
  return fmt::format("start {:g} valid {}", std::round(worldPosition.x * 100) / 100, isPositionValid ? "yes" : "no");
}

EditorStartPosition* EditorStartPosition::Create(engine::Transform& parent, HUDEditor& hud) {
  engine::RectTransform* box =
      widgets::Box(parent, {.name = "StartPositionMarker", .anchor = {0, 0}, .size = {kMarkerSize, kMarkerSize}});
  // The picture must be a raycast target to receive the pointer events that the handle, on the
  // same object, reacts to.
  widgets::Panel(*box, {.sprite = "editor_start_marker",
                        .raycastTarget = true,
                        .preserveAspect = true,
                        .fallbackColor = engine::Color(0.95f, 0.95f, 0.2f, 0.9f)});
  auto* marker = box->gameObject().AddComponent<EditorStartPosition>();
  marker->hud = &hud;
  marker->rootTransform = box;
  auto* handle = box->gameObject().AddComponent<StartPositionHandle>();
  handle->marker = marker;
  // A child of the marker, so it moves along with it, sitting on its top edge. It starts hidden
  // until UpdatePosition finds an invalid place.
  engine::RectTransform* warning = widgets::Box(
      *box,
      {.name = "InvalidStartPosition", .anchor = {0.5f, 1}, .pivot = {0.5f, 0}, .size = {70, 70}, .active = false});
  widgets::Panel(*warning, {.sprite = "editor_start_invalid",
                            .preserveAspect = true,
                            .fallbackColor = engine::Color(0.95f, 0.25f, 0.2f, 0.95f)});
  marker->invalidRoot = &warning->gameObject();
  return marker;
}

// ---------------------------------------------------------------- StartPositionHandle

namespace {
float ScreenHeight(const EditorStartPosition& marker) {
  if (!marker.hud || !marker.hud->editor || !marker.hud->editor->camera) return 0;
  return ZarnothUtils::CameraUtil::GetScreenSize(*marker.hud->editor->camera).y;
}
}  // namespace

void StartPositionHandle::OnBeginDrag(engine::PointerEventData& e) {
  // If the HUD refuses the drag, isDragging stays false and the later drag events leave the marker
  // alone.
  if (!marker || !marker->hud || !marker->hud->RegisterDrag(*this)) return;
  isDragging = true;
  const engine::Vector2 at = marker->hud->TransformWorldPointToHUD(marker->worldPosition);
  // Remembers how far to the side of the marker the press landed, so the marker does not jump to
  // the pointer. The y part stays 0 because the reset gesture is judged by the pointer's own
  // height.
  touchOffset = {marker->hud->TransformScreenPointToHUD(e.pressPosition).x - at.x, 0};
}

void StartPositionHandle::OnDrag(engine::PointerEventData& e) {
  // A set isDragging also means that OnBeginDrag found a marker, which is why it is used here
  // without a null check.
  if (!isDragging) return;
  const engine::Vector2 p = e.position - touchOffset;
  marker->OnDragStartPosition(p, EditorStartPosition::IsResetGesture(p.y, ScreenHeight(*marker)));
}

void StartPositionHandle::OnEndDrag(engine::PointerEventData& e) {
  if (marker && marker->hud) marker->hud->UnregisterDrag(*this);
  if (!isDragging) return;
  isDragging = false;
  const engine::Vector2 p = e.position - touchOffset;
  marker->OnEndDragStartPosition(EditorStartPosition::IsResetGesture(p.y, ScreenHeight(*marker)));
}

}  // namespace LevelEditor
