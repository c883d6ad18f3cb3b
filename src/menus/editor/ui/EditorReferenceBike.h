#pragma once
// A sled picture over the side view that shows a sled's size against the track. The first one
// follows the view's centre: along the best recorded run where there is one, else falling onto
// the track and tilting with it; each further one shows one more run at the first one's moment.
// A switch between a run and the falling motion fades over 0.1 s. Rotations are about the view
// axis only, kept as degrees.
#include "core/Component.h"
#include "core/Math.h"

namespace engine {
class RectTransform;
class Image;
}  // namespace engine

class Replay;
class TrackData;

namespace LevelEditor {

class HUDEditor;

class EditorReferenceBike : public engine::Component {
 public:
  static constexpr float sledLength = 3.135469f;
  // Half the rear reach: the pivot above the midpoint of ski and band.
  static constexpr float pivotLift = 0.16573724f;
  static constexpr float belowGroundMargin = 0.25f;
  static constexpr float switchBlendSeconds = 0.1f;
  static constexpr float gravity = 60, maxSpeedY = 60, turnDegreesPerSecond = 360;
  // A replay time closer than this to the target x is kept.
  static constexpr float searchTolerance = 0.1f;

  HUDEditor* hud = nullptr;
  engine::RectTransform* rootTransform = nullptr;
  engine::Image* bikeImage = nullptr;
  engine::Vector3 worldPosition{-1, 0, 0}, desiredPosition{-1, 0, 0};
  bool searchTime = true;
  bool updateFromReplay = false;
  float replayTime = 0, timeSinceSourceSwitch = 0;
  engine::Vector3 fakePhysicsPosition{-1, 0, 0};
  float fakePhysicsAngle = 0, snowmobileSpeedY = 0;
  engine::Vector3 replayPosition{-1, 0, 0}, lastReplayPosition{-1, 0, 0};
  float replayAngle = 0;
  bool hasReplayFrame = false;
  // The drawn rotation, degrees about the view axis.
  float angle = 0;

  void SetDesiredPosition(engine::Vector3 position);
  // At the run's moment (held to 0 up to its finish time).
  void SetDesiredPosition(Replay* replay, float time);
  void UpdatePosition(Replay* replay, const TrackData& track, float unscaledDeltaTime, float movementSpeed);
  void UpdateSize();
  void OffsetPosition(engine::Vector3 offset);
  void Reset();

  // One frame of the falling motion towards x.
  void SimpleMotionStep(const TrackData& track, float targetX, float dt, float movementSpeed);
  // From one angle towards another by at most maxDegrees, the shorter way round.
  static float TurnTowards(float from, float to, float maxDegrees);

  static EditorReferenceBike* Create(engine::Transform& parent, HUDEditor& hud, engine::Color tint);

 private:
  // The run's frame for this target: false without one.
  bool ReplayStep(Replay* replay, const TrackData& track, float targetX, float dt);
  float SearchReplayTime(Replay& replay, float targetX, float dt);
};

}  // namespace LevelEditor
