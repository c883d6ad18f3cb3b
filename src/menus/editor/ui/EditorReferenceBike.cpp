/*
 * Draws a sled at a world x by running two motions side by side: a body that falls onto the track
 * and a frame looked up in a recorded run. A SetDesiredPosition call gives the target, then
 * UpdatePosition steps both motions, picks one and fades from the other into worldPosition and
 * angle, which it draws through the HUD. Both motions are stepped even while the other is shown,
 * so either can take over with a current position. The target is held to the track and written
 * back to desiredPosition.
 */
#include "menus/editor/ui/EditorReferenceBike.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "level/TrackData.h"
#include "menus/editor/ui/HUDEditor.h"
#include "race/replay/Replay.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kImageWidth = 160;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The difference is folded into -180 to 180 so the blend takes the short way: from 350 to 10, -340
// becomes 20 and halfway gives 360. The result is not wrapped back below 360.
float LerpAngle(float a, float b, float t) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return a + d * t;
}

// The midpoint of the front ski and the rear band's wheel.
engine::Vector2 Middle(const PlayerSnapshot& s) {
  return {(s.snowmobile.frontSki.position.x + s.snowmobile.rearBand.rearWheelPosition.x) / 2,
          (s.snowmobile.frontSki.position.y + s.snowmobile.rearBand.rearWheelPosition.y) / 2};
}

}  // namespace

float EditorReferenceBike::TurnTowards(float from, float to, float maxDegrees) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  if (std::abs(d) < 1e-4f) return from;
  return from + std::clamp(d, -maxDegrees, maxDegrees);
}

// Only an x is known here, so searchTime makes ReplayStep look for the matching moment. The
// overload below already knows the moment and turns the search off.
void EditorReferenceBike::SetDesiredPosition(engine::Vector3 position) {
  desiredPosition = position;
  searchTime = true;
}

void EditorReferenceBike::SetDesiredPosition(Replay* replay, float time) {
  if (!replay) return;
  // The inner max keeps the upper bound from dropping below 0, as std::clamp needs ordered bounds.
  const float t = std::clamp(time, 0.0f, std::max(0.0f, replay->header.finishTime));
  const engine::Vector2 m = Middle(replay->Play(t));
  replayTime = t;
  desiredPosition = {m.x, m.y, 0};
  searchTime = false;
}

// Moves x first, then falls, then measures against the ground at the new x. movementSpeed * dt
// must not be negative, or the clamp's bounds cross.
void EditorReferenceBike::SimpleMotionStep(const TrackData& track, float targetX, float dt, float movementSpeed) {
  const float step = movementSpeed * dt;
  fakePhysicsPosition.x += std::clamp(targetX - fakePhysicsPosition.x, -step, step);
  fakePhysicsPosition.y += snowmobileSpeedY * dt;
  const float h = fakePhysicsPosition.y - track.GetElevation(fakePhysicsPosition.x);
  const float p = std::max(-h, 0.0f);
  if (p > 0) {
    const level::Vec3 n = track.GetNormal(fakePhysicsPosition.x);
    // A normal pointing straight up is 90 degrees, so taking 90 off gives 0 on flat ground.
    const float onNormal = std::atan2(n.y, n.x) * kDegrees - 90;
    fakePhysicsAngle = TurnTowards(fakePhysicsAngle, onNormal, turnDegreesPerSecond * dt);
  } else {
    snowmobileSpeedY -= gravity * dt;
    // In the air the sled levels out, more slowly near the ground: at height 2.5 it turns at half
    // of turnDegreesPerSecond, from 5 up at the full rate.
    fakePhysicsAngle = TurnTowards(fakePhysicsAngle, 0, turnDegreesPerSecond * dt * Clamp01(h / 5));
  }
  // Depth below the track pushes the speed upwards: falling at -10 with a depth of 0.5 gives -8.
  // The same depth is then added to y, so the body ends the step on the surface.
  snowmobileSpeedY = std::clamp(snowmobileSpeedY + 4 * p, -maxSpeedY, maxSpeedY);
  fakePhysicsPosition.y += p;
}

// Moves replayTime towards the target by a step that grows with the distance, so a far target
// takes several frames. With 4 units to go and dt 0.02 the first try is 0.08 s; if that overshoots
// the target, 0.04 s is tried, and so on. A try that still falls short is accepted.
float EditorReferenceBike::SearchReplayTime(Replay& replay, float targetX, float dt) {
  const float a = targetX - worldPosition.x;
  if (std::abs(a) <= searchTolerance) return replayTime;
  const float s = a >= 0 ? 1.0f : -1.0f;
  float step = std::max(std::abs(a), 0.5f) * s * dt;
  const float length = replay.recordingLength();
  for (float t = replayTime + step; t > 0 && t < length; t = replayTime + step) {
    const float e = targetX - Middle(replay.Play(t)).x;
    if (std::abs(e) <= searchTolerance || std::abs(step) <= 0.0001f || (e >= 0 ? 1.0f : -1.0f) == s) return t;
    step /= 2;
  }
  return std::clamp(replayTime + step, 0.0f, length);
}

// Outside the run's x range the time is pinned to the nearer end and replayPosition keeps its last
// value, which UpdatePosition needs to fade away from.
bool EditorReferenceBike::ReplayStep(Replay* replay, const TrackData& track, float targetX, float dt) {
  if (!replay || replay->snapshots.empty()) return false;
  if (targetX < replay->startPosition().x) {
    replayTime = 0;
    return false;
  }
  if (targetX > replay->endPosition().x) {
    replayTime = replay->recordingLength();
    return false;
  }
  hasReplayFrame = true;
  if (searchTime) replayTime = SearchReplayTime(*replay, targetX, dt);
  const PlayerSnapshot& s = replay->Play(replayTime);
  replayAngle = s.snowmobile.frame.angle;
  const float r = replayAngle / kDegrees;
  // The sled's own up direction, pivotLift long: (0, 0.166) at 0 degrees. It is taken off the
  // midpoint, so the shift turns with the sled.
  const engine::Vector2 o{-std::sin(r) * pivotLift, std::cos(r) * pivotLift};
  lastReplayPosition = replayPosition;
  const engine::Vector2 m = Middle(s);
  const float x = m.x - o.x;
  replayPosition = {std::max(x, track.left() - 1), m.y - o.y, 0};
  // The position may sink belowGroundMargin under the track and is lifted by the excess: track at
  // 3 and y at 2.5 give y 2.75.
  const float g = track.GetElevation(x) - (replayPosition.y + belowGroundMargin);
  if (g > 0) replayPosition.y += g;
  return true;
}

void EditorReferenceBike::UpdatePosition(Replay* replay, const TrackData& track, float dt, float movementSpeed) {
  timeSinceSourceSwitch += dt;
  const engine::Vector3 d = desiredPosition;
  const float L = track.left();
  float target = d.x;
  if (d.x < L - 1) {
    target = L - 1;
    replayTime = 0;
    snowmobileSpeedY = std::min(snowmobileSpeedY, 0.0f);
    lastReplayPosition.x = L - 1;
  }
  // Stops 1.5 short of the end of the last lap: offset 0, lap length 100 and 3 laps give 298.5.
  // The max in the next line covers a track too short for that.
  const float high = track.lapOffset + track.lapLength() * static_cast<float>(track.laps) - 1.5f;
  target = std::clamp(target, L - 1, std::max(L - 1, high));
  SimpleMotionStep(track, target, dt, movementSpeed);
  const bool frame = ReplayStep(replay, track, target, dt);
  const float blend = Clamp01(timeSinceSourceSwitch / switchBlendSeconds);
  if (d.x < L - 1 || !frame) {
    if (updateFromReplay) {
      // On leaving the run, the falling body takes over its height and its vertical speed between
      // the last two frames. The blend is forced to 0 for this frame, so the picture starts from
      // the run's position without a jump; 0.05 s later it is halfway.
      timeSinceSourceSwitch = 0;
      fakePhysicsPosition.y = replayPosition.y;
      snowmobileSpeedY = dt > 0 ? (replayPosition.y - lastReplayPosition.y) / dt : 0;
    }
    const float t = updateFromReplay ? 0.0f : blend;
    worldPosition = Lerp(replayPosition, fakePhysicsPosition, t);
    angle = LerpAngle(replayAngle, fakePhysicsAngle, t);
    updateFromReplay = false;
  } else {
    if (!updateFromReplay) timeSinceSourceSwitch = 0;
    const float t = updateFromReplay ? blend : 0.0f;
    worldPosition = Lerp(fakePhysicsPosition, replayPosition, t);
    angle = LerpAngle(fakePhysicsAngle, replayAngle, t);
    updateFromReplay = true;
  }
  desiredPosition = {target, d.y, d.z};
  if (rootTransform && hud) {
    rootTransform->SetLocalEulerAngles({0, 0, angle});
    rootTransform->SetAnchoredPosition(hud->TransformWorldPointToHUD(worldPosition));
  }
}

void EditorReferenceBike::UpdateSize() {
  if (!rootTransform || !hud) return;
  const engine::Vector2 a = hud->TransformWorldPointToHUD({0, 0, 0});
  const engine::Vector2 b = hud->TransformWorldPointToHUD({sledLength, sledLength, sledLength});
  const float w = rootTransform->sizeDelta().x;
  // Scales the picture to the sled's length as seen in the current view: 80 HUD units across a 160
  // wide box give 0.5. Both axes divide by the width, as the same length was projected on each.
  if (w > 0) rootTransform->SetLocalScale({(b.x - a.x) / w, (b.y - a.y) / w, 0});
}

void EditorReferenceBike::OffsetPosition(engine::Vector3 offset) {
  worldPosition = worldPosition + offset;
  fakePhysicsPosition = fakePhysicsPosition + offset;
}

void EditorReferenceBike::Reset() {
  snowmobileSpeedY = 0;
  replayTime = 0;
  updateFromReplay = false;
  worldPosition = desiredPosition = fakePhysicsPosition = replayPosition = lastReplayPosition = {-1, 0, 0};
}

EditorReferenceBike* EditorReferenceBike::Create(engine::Transform& parent, HUDEditor& hud, engine::Color tint) {
  engine::RectTransform* box = widgets::Box(
      parent, {.name = "ReferenceBike", .anchor = {0, 0}, .pivot = {0.5f, 0}, .size = {kImageWidth, kImageWidth / 2}});
  auto* bike = box->gameObject().AddComponent<EditorReferenceBike>();
  bike->hud = &hud;
  bike->rootTransform = box;
  bike->bikeImage = widgets::Panel(
      *box, {.sprite = "editor_reference_sled", .color = tint, .preserveAspect = true, .fallbackColor = tint});
  return bike;
}

}  // namespace LevelEditor
