#pragma once
// The start marker: where the next test drive starts. Its handle drags it along the track; it
// stands on the 0.2 grid on the track's surface, and warns while the ground under a sled there is
// too uneven (a step of 1.5 or more within the footprint, or ground more than 0.2 above the
// footprint's line). An invalid marker slides left until it is valid or back at the start;
// released in the top quarter or the bottom tenth of the screen it goes back to the start.
#include <memory>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class RectTransform;
}

class Replay;
class TrackData;

namespace LevelEditor {

class HUDEditor;

class EditorStartPosition : public engine::Component {
 public:
  static constexpr float sledHalfLength = 1.5677345f;
  static constexpr float sledRearReach = 0.33147448f;
  static constexpr float belowGroundMargin = 0.2f;
  static constexpr float validateStartPositionMaxDeviation = 1.5f;
  static constexpr float nearTrackHeight = 3.5f;
  // Three half sled lengths short of the end.
  static constexpr float endMargin = 4.703203f;
  static constexpr float switchBlendSeconds = 0.1f;

  HUDEditor* hud = nullptr;
  engine::RectTransform* rootTransform = nullptr;
  engine::GameObject* invalidRoot = nullptr;
  engine::Vector3 worldPosition, desiredPosition, lastValidWorldPosition;
  bool isPositionValid = true;
  bool updateFromReplay = false;
  float replayTime = 0;
  float timeSinceSourceSwitch = 0;
  engine::Vector3 fakePhysicsPosition;
  float bikeSpeedY = 0;
  // Set by the handle while it is dragged.
  bool isDragging = false;
  bool isMakingResetGesture = false;

  // The ground check of a sled standing at p.
  static bool IsValidStartPosition(engine::Vector3 p, const TrackData& track, bool followsReplay = false);
  // The x the marker heads for when asked to stand at x: on the 0.2 grid, within the track.
  static float TargetX(float x, const TrackData& track);
  // Two view widths a second.
  float movementSpeed() const;
  // The frame's step towards the desired position over the (intermediate) track.
  void UpdatePosition(const Replay* replay, const TrackData& track, float unscaledDeltaTime);
  void OffsetPosition(engine::Vector3 offset);
  void Reset();
  // The handle's: the desired position under the screen point; the end of a drag (reset, or
  // back to the last valid place).
  void OnDragStartPosition(engine::Vector2 screen, bool resetGesture);
  void OnEndDragStartPosition(bool resetGesture);
  // A release this high or low on the screen resets.
  static bool IsResetGesture(float screenY, float screenHeight);
  // "start X valid yes|no".
  std::string StatusLine() const;

  static EditorStartPosition* Create(engine::Transform& parent, HUDEditor& hud);
};

class StartPositionHandle : public engine::Component,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler {
 public:
  EditorStartPosition* marker = nullptr;
  engine::Vector2 touchOffset;
  bool isDragging = false;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
};

}  // namespace LevelEditor
