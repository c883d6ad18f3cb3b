#pragma once
// The sled's in-race graphics: the model placed from the snapshot (frame, snowguard, skis), the
// suspension joints mapped from where the physics puts the ski and the band's wheels, the track's
// speed, landings (impact speeds for the effects, a camera shake on hard landings off water), a
// ghost's mod visuals from its recording, and the part glows.
//
// The sled models face +x with y up, so the physics angle (degrees, counter-clockwise) is a turn
// about z. A physics point p is drawn at W + (p.x, p.y, 0), W = (startLinePosition, 0, z of the
// player's object).
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Curves.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "garage/BikePartTypes.h"
#include "garage/mods/ModTypes.h"

class PlayerSnapshot;
class PlayerModVisual;
class PlayerShadow;
class TrackSnowEdge;

namespace engine {
class Renderer;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

// One suspension joint: where the physics point lies between the joint's top and bottom
// (0 at the top, 1 at the bottom) read through the joint's curve.
struct SuspensionJoint {
  engine::Transform* top = nullptr;
  engine::Transform* bottom = nullptr;
  engine::AnimationCurve graphicsAtPhysics;

  // The curve at t; top and bottom that coincide give t = 0.
  float Map(engine::Vector2 point) const;
  static float Fraction(engine::Vector2 top, engine::Vector2 bottom, engine::Vector2 point);
};

struct SuspensionMapping {
  SuspensionJoint front, mid, rear;
};

// Turns the wheels and scrolls the track by `speed`, and moves the suspension by the three
// compressions (the template's travel: the front and the track root slide up their axes, the
// rear arm turns).
class SuspensionVisualController : public engine::Component {
 public:
  engine::Transform* rearWheel = nullptr;
  engine::Transform* frontSuspension = nullptr;  // slides along its local y
  engine::Transform* trackRoot = nullptr;        // slides along its local y
  engine::Transform* rearSuspension = nullptr;   // turns about z
  engine::MaterialRef teethMaterial;             // "_MainTex" scrolls with the track
  float frontTravel = 0.12f, trackRootTravel = 0.08f, rearDegrees = 8;
  float compressionRear = 0, compressionFront = 0, compressionTrackRoot = 0;
  float speed = 0, trackOffset = 0;

  void Tick(float frameTime);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vector3 frontRest_;
  engine::Vector3 trackRootRest_;
  engine::Quaternion rearRest_;
  bool hasRest_ = false;
};

// The inputs of the sled's particles, written once a fixed step.
struct BikeParticleInputs {
  engine::Vector2 frontHub, rearHub;
  bool frontContact = false, rearContact = false;
  float frontContactAngle = 0, rearContactAngle = 0;
  float speed = 0;  // frame speed / 35
  bool throttling = false, crashing = false;
  float airborneTime = 0;
};

// What the effects take from the sled graphics: the particle inputs every step, the landings
// with their impact speeds, and where the ski's splash stands.
class SledGraphicsEffects {
 public:
  virtual ~SledGraphicsEffects() = default;
  virtual void SetParticleInputs(const BikeParticleInputs& inputs) = 0;
  virtual void PlayBandImpact(float impactSpeed) = 0;
  virtual void PlaySkiImpact(float impactSpeed) = 0;
  virtual void PlaceSkiSplash(engine::Vector3 position, engine::Quaternion rotation) = 0;
};

// What the sled graphics ask of their player and race.
struct SledGraphicsHooks {
  bool isLocal = true;
  bool isReplay = false;
  std::function<bool()> raceStarted;
  std::function<float(const PlayerSnapshot&)> impactSpeedBand, impactSpeedSki;
  std::function<bool(float worldX)> isWaterAt;
  std::function<void(float strength)> shakeCamera;
  // A replay's equipped mods, whose visuals follow the recording.
  ModKinds::SkiMod skiMod = ModKinds::SkiMod::None;
  ModKinds::TrackMod trackMod = ModKinds::TrackMod::None;
  ModKinds::FrameMod frameMod = ModKinds::FrameMod::None;
  std::function<void(const PlayerSnapshot&)> updateReplayRagdollRollCage;
};

class SledGraphicsInGame : public engine::Component {
 public:
  // The rear wheel of the band and a point on its rim; the radius is measured on first read.
  struct RearBandWheel {
    engine::Transform* transform = nullptr;
    engine::Transform* radiusPoint = nullptr;
    float radius();

   private:
    std::optional<float> radius_;
  };

  engine::Transform* sledPlacement = nullptr;
  engine::Transform* snowguardPivot = nullptr;
  engine::Transform* skiMeshLeft = nullptr;
  engine::Transform* skiMeshRight = nullptr;
  engine::Transform* frontMarker = nullptr;
  engine::Transform* midMarker = nullptr;
  engine::Transform* rearMarker = nullptr;
  engine::Transform* impactSplashSki = nullptr;
  SuspensionVisualController* suspensionVisualController = nullptr;
  PlayerShadow* shadow = nullptr;
  TrackSnowEdge* trackSnowEdgeFar = nullptr;
  TrackSnowEdge* trackSnowEdgeNear = nullptr;
  SledGraphicsEffects* effects = nullptr;
  // The base frame and track: skinned on the sled skeleton, or drawn rigid in performance mode.
  engine::Renderer* baseFrameLod1 = nullptr;
  engine::Renderer* trackMesh0Lod1 = nullptr;
  engine::Renderer* trackMesh1Lod1 = nullptr;
  engine::Renderer* baseFrameLod1Simple = nullptr;
  engine::Renderer* trackMesh0Lod1Simple = nullptr;
  SuspensionMapping suspensionMapping;
  engine::AnimationCurve cameraShakeAtImpactSpeed;
  float trackSpeedBias = 1;
  bool animationsEnabled = true;
  float startLinePosition = 0;
  SledGraphicsHooks hooks;

  engine::Vector3 frontSkiDefaultRotation;  // degrees, each in 0..360
  bool hasContactRear = false, hasContactFront = false;
  // The last step's landings (0 without a new contact), for the effects and checks.
  float impactSpeedRear = 0, impactSpeedFront = 0;

  // Also picks the level-of-detail renderers by the settings' performance mode.
  void Init(float startLine, SledGraphicsHooks h);
  void UpdatePerformanceModeDependantGraphics();
  void UpdateGraphics(const PlayerSnapshot& s);
  // The mod visuals of a replay, switched from the recording (the sled graphics' list).
  std::vector<PlayerModVisual*>* modVisuals = nullptr;
};

// The equipped parts' meshes put on the sled: the composer's promise resolves once they stand.
class SledComposing {
 public:
  virtual ~SledComposing() = default;
  struct PartMesh {
    BikePartType type;
    int meshIndex = 0;
    engine::MaterialRef material;
  };
  // Every composed mesh with the part it belongs to and the material that draws it.
  virtual std::vector<PartMesh> ComposedMeshes() const = 0;
};

class SledGraphics : public engine::Component {
 public:
  SledGraphicsInGame* snowmobileGraphicsInGame = nullptr;
  SledComposing* composer = nullptr;
  engine::Transform* root = nullptr;
  float diffuseIntensityNormal = 1, diffuseIntensityGlowing = 2.5f, glowingTime = 1;
  std::vector<PlayerModVisual*> modVisuals;

  struct BikePartGlow {
    float cooldown = 0;
    std::vector<engine::MaterialRef> materials;
  };
  std::map<BikePartType, BikePartGlow> bikePartGlows;

  void InitInGameGraphics(float startLine, SledGraphicsHooks hooks);
  void UpdateGraphics(const PlayerSnapshot& s);
  // The first visual whose exact type is T's (a subclass does not count).
  PlayerModVisual* GetPlayerModVisual(const std::type_info& type) const;
  template <class T>
  T* GetPlayerModVisual() const {
    return static_cast<T*>(GetPlayerModVisual(typeid(T)));
  }
  void SetupGlow();
  void ClearGlow();
  void PlayBikePartGlow(BikePartType) {}
  void UpdateGlow(float frameTime);

 protected:
  void Update() override;
};

// Rig helpers kept with the sled assets; the asset or an animation writes their inputs.
// Both rigs lift the front suspension, swing the rear one and turn the two wheels; each frame
// ticks the rig with the frame's time.
class SledRigControls : public engine::Component {
 public:
  float frontSuspension = 0, rearSuspension = 0;
  engine::Transform* frontSuspensionTransform = nullptr;
  engine::Transform* rearSuspensionTransform = nullptr;
  engine::Transform* frontWheel = nullptr;
  engine::Transform* rearWheel = nullptr;
  int currentLodIndex = 0;
  virtual void Tick(float frameTime) = 0;

 protected:
  void Update() override;
  void PlaceFrontSuspension();
};

class BikeControls : public SledRigControls {
 public:
  float speed = 0, tilt = 0, steering = 0;
  engine::Transform* steeringTransform = nullptr;
  void Tick(float frameTime) override;
};

class BikeGraphicsControls : public SledRigControls {
 public:
  int currentLod = 0;
  float angularVelocityFrontWheel = 0, angularVelocityRearWheel = 0;  // radians a second
  std::vector<engine::MeshRef> meshLods;
  engine::SkinnedMeshRenderer* meshRenderer = nullptr;
  void Tick(float frameTime) override;
};
