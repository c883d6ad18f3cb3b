#pragma once
// The rider on the sled: a skinned body on one skeleton whose pelvis follows the physics rider
// relative to the sled (a snap after a restart, else a one-second blend), a jump stance in the
// air, elbows bending down, hands and feet reaching the grips and footrests, and the head aimed
// at the track ahead within its window. The mesh is baked from the six gear meshes onto the one
// skeleton (RiderMeta loads them); the skin comes from a RiderSkinSource.
//
// The rider models face +x with y up: a physics angle (degrees) is a turn about z.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "foundation/promise/Promise.h"
#include "race/presentation/graphics/RiderMeta.h"
#include "race/presentation/graphics/RiderSolver.h"

class EffectHandler;
class PlayerSnapshot;
class RaceTrack;
class TrailEmissionHandler;

namespace engine {
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

// The rider's states: "TPose" (the bind pose the bake needs), "OnBike" (seated) and "Ragdoll"
// (no pose of its own: the ragdoll's bodies move the joints).
class RiderAnimator : public engine::Component {
 public:
  std::map<std::string, engine::Quaternion> onBikeRotations;  // bone name -> local rotation
  std::vector<engine::Transform*> bones;
  std::string state;
  void SetTrigger(const std::string& name);
  // Puts the current state's pose back before the solvers run (nothing in "Ragdoll").
  void ApplyPose();

 private:
  enum class Pose { Bind, OnBike, Free };
  std::vector<engine::Quaternion> bindRotations_, onBikePose_;   // by bone, taken on the first trigger
  std::vector<engine::Quaternion> bindApplied_, onBikeApplied_;  // the same as the bones hold them
  Pose pose_ = Pose::Bind;
};

class RiderHeadAim : public engine::Component {
 public:
  engine::Transform* scriptIkGoalHead = nullptr;
  engine::Transform* animationIkGoalHead = nullptr;
  engine::Transform* blendedIkGoal = nullptr;
  engine::Transform* face = nullptr;
  engine::Transform* neck = nullptr;
  AimSolver aimIK;
  float lookAheadX = 8, lookAheadY = 1, lookAheadVelocityFactor = 0.2f;
  float lookUpLimitAngle = 30, lookDownLimitAngle = 110;
  float targetLowPassFactor = 0.5f;
  float aimIkWeight = 1;
  bool moveIkGoalToScriptGoal = true;
  float moveToAnimationTimer = 0, moveToScriptTimer = 0;
  float startLinePosition = 0;
  std::function<float(float worldX)> elevationAt;

  void Init(float startLine, std::function<float(float)> elevation);
  void UpdateGraphics(const PlayerSnapshot& s, float frameTime);
  // UpdateGraphics in its two halves: the blend timer of a step, then the goals for a rider at
  // world-relative x `riderX` moving at `riderVelocityX`.
  void AdvanceBlend(float frameTime);
  void Aim(float riderX, float riderVelocityX);
  // The signed angle (degrees) from `from` to `to` about (0, 0, -1).
  static float SignedAngle(engine::Vector3 from, engine::Vector3 to);
  // Where the goal stands for a look direction at signed angle `a` from the head's angle `h`
  // (degrees; outside the window the goal goes to the nearer limit).
  static float LimitedAngle(float a, float h, float lookUp, float lookDown);

 protected:
  void Update() override;
};

// Turns a limb's rotator so it faces across the parent limb.
class RiderLimbRotator : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  engine::Transform* parentLimb = nullptr;
  engine::Transform* rotator = nullptr;
  engine::Vector3 right{1, 0, 0};

 protected:
  void Update() override;
};

// The inputs of the jump stance, from the physics sled.
struct JumpStanceInputs {
  bool isJumping = false;
  double airborneTime = 0;
  float gyroLeanY = 0.5f;  // the gyro's lean, second component, 0..1 (0.5 neutral)
  float frameTime = 1.0f / 60.0f;
};

// The jump stance: entered only on a real jump (the sled reports one, then 0.1 to 0.15 s of air
// within 0.3 s), full in 0.3 s, out in 0.2 s after a landing or a strong lean; it moves the
// pelvis 0.3 forward and 0.1 up in the sled's frame and turns it 20 degrees.
struct JumpStance {
  bool active = false;
  float timer = 0, enterTimer = 0;
  engine::Vector3 position;
  float rotation = 0;
  void Update(const JumpStanceInputs& in);
};

// The rider's skin from its gear: (diffuse, normal, glow), any of which may be empty.
class RiderSkinSource {
 public:
  virtual ~RiderSkinSource() = default;
  struct Textures {
    engine::TextureRef diffuse, normal, glow;
  };
  virtual Tessolt::Promise<Textures> GetRiderTexture(const engine::Handle<engine::Component>& listener,
                                                     const RiderGearLook& equipment, int lodLevel) = 0;
  bool mipChain = true;
};

// The helmet effect of a menu rider: the helmet decal's menu effect under fxHolder.
class RiderEffectHandler : public engine::Component {
 public:
  const EffectHandler* effectHandler = nullptr;  // none: the shared catalogue's (EffectManager)
  engine::Transform* fxHolder = nullptr;
  engine::Handle<engine::GameObject> customEffect;
  // Drops the previous effect (gone at the end of the frame), then shows the new one, if any.
  void SpawnEquipmentEffects(const RiderGearLook& equipment);
};

class RiderGraphics : public engine::Component {
 public:
  // -- pose
  RiderAnimator* animator = nullptr;
  FullBodySolver ik;
  RiderHeadAim* riderHeadAim = nullptr;
  engine::Transform* pelvis = nullptr;  // the rig's pelvis joint (the ragdoll reads it)
  engine::Vector3 positionOffset;
  float rotationOffset = 0;  // degrees
  engine::Vector2 frontStanceOffset, middleStanceOffset, rearStanceOffset;
  float frontStanceX = 0, middleStanceX = 0, rearStanceX = 0;
  float frontRotationOffset = 0, middleRotationOffset = 0, rearRotationOffset = 0;
  float startLinePosition = 0;
  bool isLocal = true;

  bool isFollowingPhysicsSnapshot = true;
  bool hasNeutralSnapshot = false;
  engine::Vector3 neutralSnapshot;
  float neutralRotation = 0;
  engine::Vector3 snapshotGoalLerp;
  float rotationGoal = 0;
  float timeFollowingSnapshot = 0, timeFollowingNeutral = 0;

  JumpStance jumpStance;

  // -- mesh
  RiderMeta* meta = nullptr;
  struct Renderers {
    std::array<engine::SkinnedMeshRenderer*, 6> parts{};  // by RiderGearSlot: bone sources
    engine::SkinnedMeshRenderer* combined = nullptr;      // the one drawn
  } renderers;
  engine::MaterialRef playerIngameLocal, playerIngameOpponent;
  RiderSkinSource* skinSource = nullptr;
  int lodLevel = 1;  // the gear meshes' level of the last bake (the settings' graphicsBikeQuality)
  engine::Color rimColor{0.75f, 0.82f, 0.92f, 1};  // the level's fog sky colour
  engine::TextureRef environment;                  // the level's environment reflection
  engine::Vector3 bindPelvisPosition{0, 1, 0};     // the pelvis's local place in the bind pose
  bool didBuildMesh = false;
  uint32_t lastBuiltEquipment = 0;
  bool isBakingMesh = false;
  // The skin generation is one rider at a time; a destroyed holder frees it.
  static engine::Handle<engine::GameObject>& skinGeneratorLock();

  // -- helmet effect
  const EffectHandler* effectHandler = nullptr;  // none: the shared catalogue's (EffectManager)
  engine::Transform* fxHolder = nullptr;         // where the helmet effect hangs
  engine::Handle<engine::GameObject> customEffect;
  TrailEmissionHandler* trailEmissionHandler = nullptr;  // the effect's own trails, if any

  void Init(float startLine, bool local, std::function<float(float)> elevation);
  void OnRestart();
  // Poses the pelvis, the spine and the head aim every step; the limbs' reach, which only the
  // drawing and a copy of the whole pose read, waits for PoseForDrawing (through the draw queue).
  void UpdateGraphics(const PlayerSnapshot& s, float frameTime);
  // The limbs as the last UpdateGraphics left them (nothing when already posed). Whatever copies
  // the whole drawn pose calls it first.
  void PoseForDrawing();
  // Runs after each pending limb pose: what follows the limbs updates with them.
  std::function<void()> afterLimbPose;
  void UpdateJumpStance(const JumpStanceInputs& in);
  void SetStance(float rear, float middle, float front, float value);

  static uint32_t GetEquipmentHash(const RiderGearLook& e);
  // Builds the mesh when the gear differs from the built one, then the skin in turn.
  Tessolt::Promise<> SetEquipment(const RiderGearLook& equipment);
  // The six part meshes onto the one skeleton (the parts' renderers give their bones).
  void Combine(const RiderMeshes& meshes);

 protected:
  void OnDestroy() override;

 private:
  void SpawnHelmetEffect(const RiderGearLook& equipment);
  void StartBake();
  void BakeStep();
  void FinishBake(const RiderMeshes& meshes);
  void LockStep();
  RiderGearLook bakingEquipment_;
  RiderGearLook pendingEquipment_;
  bool hasPending_ = false;
  uint32_t bakingHash_ = 0;
  std::vector<Tessolt::Deferred<>> waiting_;  // SetEquipment results that resolve with the skin
  RiderGearLook skinEquipment_;
  int bakeStage_ = 0;
  bool wantsLock_ = false;
  engine::MaterialRef material_;
  std::pair<engine::Vector3, engine::Quaternion> savedPelvis_;
  // What the limb pose waiting for a draw reads: the goals as they stood in the step.
  bool posePending_ = false;
  bool poseQueued_ = false;
  bool pendingIk_ = false;
  std::array<engine::Vector3, 4> pendingGoalPositions_{};
  std::array<engine::Quaternion, 4> pendingGoalRotations_{};
};
