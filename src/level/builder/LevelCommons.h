#pragma once
// The shared race objects attached to every environment: start gate, lap line template, finish
// line with its end gate box and the race camera. The race presentation's camera derives from
// RaceCameraBase; the commons bring a plain one that frames the start gate.
#include "core/Component.h"
#include "engine/render/Camera.h"

class Level;
class StartingLine;
class LapLine;
class FinishLineFxHandler;
class WeatherParticles;

class RaceCameraBase : public engine::Component {
 public:
  // The start gate's framing: this high above the track, at this z (the track's near edge is
  // in front of it), looking this many degrees down.
  static constexpr float kFramingHeight = 5.0f;
  static constexpr float kFramingZ = -42.0f;
  static constexpr float kFramingPitch = 6.0f;

  Level* level = nullptr;
  // Where the camera can go over the track: at most this high above the track under it and
  // at most this z. The level builder leaves out the background that no camera there can see,
  // so a camera that goes higher or nearer must say so here before the level is built.
  float maxHeightAboveTrack = kFramingHeight;
  float maxZ = kFramingZ;
  engine::Camera* camera() const { return GetComponent<engine::Camera>(); }
  // Advances the camera by one fixed step; the commons' own camera holds the start framing.
  virtual void FixedTick(float deltaTime) { (void)deltaTime; }
  // Places the camera on the start gate of its level.
  virtual void FrameStartGate();
};

class LevelCommons : public engine::Component {
 public:
  WeatherParticles* weatherParticles = nullptr;
  RaceCameraBase* raceCamera = nullptr;
  StartingLine* startingLine = nullptr;
  LapLine* lapLine = nullptr;
  LapLine* finishLine = nullptr;
  FinishLineFxHandler* finishLineFX = nullptr;
};
