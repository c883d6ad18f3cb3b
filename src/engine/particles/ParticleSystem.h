#pragma once
// CPU particle systems: emission over time and over distance travelled, bursts, start values
// drawn per particle (lifetime, speed, size, colour), velocity and colour over each particle's
// lifetime, an emitter shape, local or world simulation space. Start speed, start size and both
// emission rates have a multiplier on top of their curves (1 by default), which effects turn
// from frame to frame without touching the authored curves; a multiplier of 0 silences a rate.
//
// A system advances in Update on the game clock (Time::deltaTime), so a paused game or a time
// scale of 0 stops it, and headless runs on the fake clock are exact. Everything random comes
// from one generator seeded when the system starts playing: the same seed and the same frames
// give the same particles. With useAutoRandomSeed the seed is taken from an engine-wide
// sequence that Engine::Reset restarts, so whole runs stay repeatable.
//
// Particles emitted inside a frame are placed at their own emission instant (a burst at 0.25 s
// in a frame from 0.2 to 0.3 s has lived 0.05 s when the frame ends), so results hardly depend
// on the frame length. A ParticleBillboardRenderer (ParticleRenderer.h) draws them; one is added
// with the system when its object has none.
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Curves.h"

namespace engine {

// A value per particle or per moment: a constant, a random pick between two constants, a curve
// (times a multiplier) over a normalised time, or a random pick between two such curves.
struct MinMaxCurve {
  enum class Mode { Constant, TwoConstants, Curve, TwoCurves };
  Mode mode = Mode::Constant;
  float constantMin = 0;
  float constantMax = 0;  // the constant of Mode::Constant
  AnimationCurve curveMin;
  AnimationCurve curveMax;  // the curve of Mode::Curve
  float curveMultiplier = 1;

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}  // NOLINT: reads as a number
  static MinMaxCurve Between(float a, float b);
  static MinMaxCurve FromCurve(AnimationCurve curve, float multiplier = 1);
  static MinMaxCurve BetweenCurves(AnimationCurve a, AnimationCurve b, float multiplier = 1);

  // t: normalised time (curves); lerp in [0, 1]: where between min and max (random modes).
  float Evaluate(float t, float lerp = 1) const;
};

// The same for colours.
struct MinMaxGradient {
  enum class Mode { Color, TwoColors, Gradient, TwoGradients };
  Mode mode = Mode::Color;
  engine::Color colorMin = engine::Color::white();
  engine::Color colorMax = engine::Color::white();  // the colour of Mode::Color
  engine::Gradient gradientMin;
  engine::Gradient gradientMax;  // the gradient of Mode::Gradient

  MinMaxGradient() = default;
  MinMaxGradient(engine::Color c) : colorMin(c), colorMax(c) {}                            // NOLINT
  MinMaxGradient(engine::Gradient g) : mode(Mode::Gradient), gradientMax(std::move(g)) {}  // NOLINT
  static MinMaxGradient Between(engine::Color a, engine::Color b);
  static MinMaxGradient BetweenGradients(engine::Gradient a, engine::Gradient b);

  engine::Color Evaluate(float t, float lerp = 1) const;
};

// A number of particles emitted at once at a time of the cycle, repeated cycleCount times
// (0: every repeatInterval for as long as the cycle lasts).
struct ParticleBurst {
  float time = 0;
  MinMaxCurve count = 30;  // a TwoConstants count is drawn per cycle
  int cycleCount = 1;
  float repeatInterval = 0.01f;  // at least 0.01 s
  float probability = 1;         // chance of each cycle firing
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box, Circle, Edge };

struct Particle {
  Vector3 position;  // in the simulation space
  Vector3 velocity;  // the start velocity; velocity over lifetime adds to it
  float age = 0;
  float startLifetime = 1;
  float startSize = 1;   // across (x)
  float startSizeY = 1;  // up (y): startSize unless the start size is per axis
  float rotation = 0;    // radians, counter-clockwise as seen by the camera
  Color startColor = Color::white();
  uint32_t randomSeed = 0;  // per-particle picks between min and max over its lifetime

  float remainingLifetime() const { return startLifetime - age; }
  float normalizedAge() const { return startLifetime > 0 ? age / startLifetime : 1.0f; }
};

class ParticleSystem : public Component {
 public:
  struct MainModule {
    float duration = 5;  // at least 0.05 s
    bool looping = true;
    bool playOnAwake = true;  // plays whenever the component becomes active and enabled
    MinMaxCurve startDelay = 0;
    MinMaxCurve startLifetime = 5;
    MinMaxCurve startSpeed = 5;
    MinMaxCurve startSize = 1;
    // Per axis instead of startSize: x across, y up (z is kept for the record; billboards are flat).
    bool startSize3D = false;
    MinMaxCurve startSizeX = 1, startSizeY = 1, startSizeZ = 1;
    // Radians, counter-clockwise as seen by the camera.
    MinMaxCurve startRotation = 0;
    float startSpeedMultiplier = 1;
    float startSizeMultiplier = 1;  // scales startSize, or each axis of it
    MinMaxGradient startColor;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    int maxParticles = 1000;
  };
  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10;     // per second; curves over the normalised cycle time
    MinMaxCurve rateOverDistance = 0;  // per world unit the emitter moves
    float rateOverTimeMultiplier = 1;
    float rateOverDistanceMultiplier = 1;
    std::vector<ParticleBurst> bursts;
  };
  // Where particles start, in the emitter's local space, and which way they fly.
  struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;
    float angle = 25;                  // cone: the opening half-angle in degrees, along +z
    Vector3 boxSize = Vector3::one();  // box: emits along +z from a point inside
    Vector3 position;                  // offset of the shape
    bool randomDirection = false;      // any direction instead of the shape's own
  };
  struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x, y, z;  // over the particle's normalised age
    ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color;  // multiplies the start colour, over the normalised age
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  VelocityOverLifetimeModule velocityOverLifetime;
  ColorOverLifetimeModule colorOverLifetime;
  uint32_t randomSeed = 0;
  bool useAutoRandomSeed = true;

  // Starts emitting from the beginning of the cycle (a system that is already emitting goes on).
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  // Removes every live particle; emission goes on.
  void Clear(bool withChildren = true);
  // What an Emit call sets instead of the system's own start values; unset fields keep them.
  struct EmitParams {
    std::optional<Vector3> position;    // world space; replaces the shape's start point
    bool applyShapeToPosition = false;  // the shape's start point is added to `position`
    std::optional<Vector3> velocity;    // world space; replaces the shape's direction x start speed
    std::optional<float> startSize;
    std::optional<float> startLifetime;
    std::optional<float> rotation;  // radians
    std::optional<Color> startColor;
  };
  // Emits count particles now, at the emitter (whether playing or not).
  void Emit(int count);
  void Emit(const EmitParams& params, int count);
  // Advances by t seconds as Update would (restart: from a fresh Play first).
  void Simulate(float t, bool withChildren = true, bool restart = true);

  // Emitting, or stopped with particles still alive.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isStopped() const { return !playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Replaces the live particles, as a component that moves or drops them writes them back
  // (at most maxParticles are kept; no allocation while within the buffer's capacity).
  void SetParticles(std::span<const Particle> live);
  // Position in the current cycle, in seconds.
  float time() const { return static_cast<float>(cycleTime_); }
  // The seed of the current (or last) play.
  uint32_t playSeed() const { return playSeed_; }

  // A particle's colour and size now, and its position in world space.
  Color GetCurrentColor(const Particle& p) const;
  float GetCurrentSize(const Particle& p) const { return p.startSize; }
  Vector2 GetCurrentSize2D(const Particle& p) const { return {p.startSize, p.startSizeY}; }
  Vector3 WorldPosition(const Particle& p) const;
  // Changes whenever the particles change (the renderer's cue to rebuild).
  uint64_t version() const { return version_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Restart();
  void BeginPendingStart();
  void Advance(double dt);
  void EmitCycleInterval(double from, double to, double endAge, double frameSpan, Vector3 fromPos, Vector3 toPos);
  void EmitAt(double cycleTime, double age, Vector3 emitterWorldPosition, const EmitParams* params = nullptr);
  void Move(Particle& p, float dt) const;
  float Random01();
  std::vector<ParticleSystem*> Self(bool withChildren);

  std::vector<Particle> particles_;
  std::mt19937 random_;
  uint32_t playSeed_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool startPending_ = false;
  double delayLeft_ = 0;
  double cycleTime_ = 0;
  double rateAccumulator_ = 0;
  double distanceAccumulator_ = 0;
  std::vector<int> burstCyclesDone_;
  Vector3 lastEmitterPosition_;
  uint64_t version_ = 0;
};

}  // namespace engine
