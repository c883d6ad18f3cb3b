/*
 * Poses a rider on its sled from physics snapshots and bakes its gear into one skinned, textured
 * mesh. UpdateGraphics places the pelvis, applies the bone pose and aims the head in each step,
 * but only records the limb goals, which PoseForDrawing solves later, from the draw queue or when
 * called directly. SetEquipment starts a bake that runs through the deferred calls of BakeStep,
 * then FinishBake and LockStep, while isBakingMesh holds UpdateGraphics off. A static lock lets
 * one rider at a time fetch its skin, and the waiting promises resolve once that ends.
 */
#include "race/presentation/graphics/RiderGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/EffectManager.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/presentation/compose/SledGraphicsComposer.h"
#include "race/presentation/graphics/DrawQueue.h"
#include "race/presentation/graphics/TurnAboutZ.h"
#include "race/presentation/graphics/effects/TrailEmissionHandler.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"
#include "race/RaceObjects.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 1 / kRadToDeg;

// The physics angle turns the models about z (they face +x).
Quaternion Turn(float deg) { return graphics::TurnAboutZ(deg); }

// The shortest turn between two angles in degrees, above -180 and up to 180. From 350 to 10 the
// difference is -340, which becomes 20, so a blend goes forward through 0 and not back the long
// way.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

// The helmet decal's effect of the given catalogue (the shared one when none).
const EffectTemplate* HelmetEffect(const EffectHandler* handler, const RiderGearLook& e, bool isInMenus) {
  if (!handler) handler = Effects().effectHandler.get();
  if (!handler || e.helmetDecal.empty()) return nullptr;
  const EffectTemplate* t = handler->GetHelmetEffect(e.helmetDecal, isInMenus);
  // An empty template counts as no effect, so callers need to test only for null.
  return t && !t->empty() ? t : nullptr;
}

engine::Handle<engine::GameObject> Spawn(const EffectTemplate& t, engine::Transform* holder) {
  engine::Handle<engine::GameObject> fx = t.Instantiate();
  if (fx) fx->transform().SetParent(holder, false);
  return fx;
}

// A straight blend of the components, normalized afterwards. A quaternion and its negative are the
// same rotation, so b is negated when the two lie on opposite sides; otherwise the blend would go
// the long way round. Callers may pass a t above 1, which is clamped here.
Quaternion Lerp(Quaternion a, Quaternion b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (Quaternion::Dot(a, b) < 0) b = Quaternion(-b.x, -b.y, -b.z, -b.w);
  return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
      .normalized();
}

}  // namespace

// ---------------------------------------------------------------- animator

void RiderAnimator::SetTrigger(const std::string& name) {
  // The pose tables are built when the bone count differs from the last build, and they read the
  // bind pose from the bones as they stand. The first trigger must therefore come before anything
  // has turned the bones. The tables run parallel to bones, so a null bone still gets an entry.
  if (bindRotations_.size() != bones.size()) {
    bindRotations_.clear();
    onBikePose_.clear();
    bindApplied_.clear();
    onBikeApplied_.clear();
    for (engine::Transform* b : bones) {
      const Quaternion bind = b ? b->localRotation() : Quaternion::identity();
      bindRotations_.push_back(bind);
      // The on-bike rotations are looked up by object name and applied on top of the bind
      // rotation. A bone without an entry keeps its bind rotation in both poses.
      auto it = b ? onBikeRotations.find(b->gameObject().name) : onBikeRotations.end();
      onBikePose_.push_back(it != onBikeRotations.end() ? (it->second * bind).normalized() : bind);
      // What a bone holds once given each pose (its setter normalizes once more).
      bindApplied_.push_back(bindRotations_.back().normalized());
      onBikeApplied_.push_back(onBikePose_.back().normalized());
    }
  }
  state = name;
  // Any name other than "OnBike" and "Ragdoll", such as the bake's "TPose", selects the bind pose.
  pose_ = state == "OnBike" ? Pose::OnBike : state == "Ragdoll" ? Pose::Free : Pose::Bind;
  ApplyPose();
}

// Free leaves the bones to whatever else turns them. In the other poses each bone is compared bit
// for bit with the rotation it holds after being set, not with the pose entry: the extra
// normalizing can change the last bits, and then unchanged bones would be written again in each
// step.
void RiderAnimator::ApplyPose() {
  if (pose_ == Pose::Free) return;
  const std::vector<Quaternion>& pose = pose_ == Pose::OnBike ? onBikePose_ : bindRotations_;
  const std::vector<Quaternion>& applied = pose_ == Pose::OnBike ? onBikeApplied_ : bindApplied_;
  // A bone nothing turned since it was last given the pose keeps it (and what is kept below it).
  for (size_t i = 0; i < bones.size() && i < pose.size(); ++i)
    if (bones[i] && !engine::SameBits(bones[i]->localRotation(), applied[i])) bones[i]->SetLocalRotation(pose[i]);
}

// ---------------------------------------------------------------- head aim

void RiderHeadAim::Init(float startLine, std::function<float(float)> elevation) {
  startLinePosition = startLine;
  elevationAt = std::move(elevation);
}

void RiderHeadAim::Update() { aimIK.positionWeight = aimIkWeight; }

// Degrees from one vector to the other, positive for a clockwise turn in the x-y plane: from +y to
// +x is 90. A direction at world angle h turned by a therefore ends at h - a, which Aim and
// LimitedAngle rely on. The cosine is clamped because rounding can push it just past 1, where acos
// gives NaN.
float RiderHeadAim::SignedAngle(Vector3 from, Vector3 to) {
  const float lengths = from.magnitude() * to.magnitude();
  if (lengths < 1e-15f) return 0;
  const float cos = std::clamp(Vector3::Dot(from, to) / lengths, -1.0f, 1.0f);
  const float angle = std::acos(cos) * kRadToDeg;
  return Vector3::Dot(Vector3(0, 0, -1), Vector3::Cross(from, to)) < 0 ? -angle : angle;
}

float RiderHeadAim::LimitedAngle(float a, float h, float lookUp, float lookDown) {
  // m is the direction opposite the middle of the look window. With limits 60 and 120, m is 270
  // and half is 30.
  const float m = (lookDown + lookUp) / 2 + 180;
  const float half = (lookDown - lookUp) / 2;
  // Past the lower limit the result is h - lookDown, until a comes within half of m; then it
  // slides towards the middle of the window. With limits 60 and 120, a = 150 gives h - 120 and a =
  // 260 gives h - 100. Both branches meet at h - 90 when a reaches m, so the head does not jump
  // from one limit to the other as the target passes behind it.
  if ((a >= lookDown && a < m) || a < m - 360) {
    const float d = DeltaAngle(a, m);
    const float c = d < half ? half - d : 0;
    return h - lookDown + c;
  }
  const float d = DeltaAngle(m, a);
  const float c = d < half ? half - d : 0;
  return h - lookUp - c;
}

void RiderHeadAim::UpdateGraphics(const PlayerSnapshot& s, float dt) {
  aimIK.enabled = true;
  // The timers move on before Aim reads them. Aim only places the goals;
  // RiderGraphics::UpdateGraphics calls the head solver itself afterwards.
  AdvanceBlend(dt);
  Aim(s.rider.position.x, s.rider.velocity.x);
}

void RiderHeadAim::AdvanceBlend(float dt) {
  if (!face || !neck || !scriptIkGoalHead || !blendedIkGoal) return;
  // One timer runs while the other is held at zero, so a change of goal starts a fresh blend from
  // wherever the blended goal stands.
  if (moveIkGoalToScriptGoal) {
    moveToAnimationTimer = 0;
    moveToScriptTimer += dt;
  } else {
    moveToScriptTimer = 0;
    moveToAnimationTimer += dt;
  }
}

void RiderHeadAim::Aim(float riderX, float riderVelocityX) {
  if (!face || !neck || !scriptIkGoalHead) return;
  // The point looked at lies on the track ahead, further ahead the faster the rider moves forward,
  // and in the face's own z plane so that the angles below stay in x-y.
  const float x = startLinePosition + riderX + lookAheadX + riderVelocityX * lookAheadVelocityFactor;
  const float y = (elevationAt ? elevationAt(x) : 0.0f) + lookAheadY;
  const Vector3 facePos = face->position();
  const Vector3 look(x, y, facePos.z);
  // The neck's axis runs up the spine; the window is measured down from it.
  const Vector3 f = neck->rotation() * Vector3(0, 1, 0);
  // The neck's heading in world degrees: 90 when it points straight up. A target 100 degrees
  // clockwise from it then lies at -10, slightly below the horizon.
  const float h = std::atan2(f.y, f.x) * kRadToDeg;
  const float a = SignedAngle(f, look - facePos);
  if (lookUpLimitAngle < a && a < lookDownLimitAngle) {
    scriptIkGoalHead->SetPosition(look);
  } else {
    // Outside the window only the direction matters, so the goal is put one unit from the face at
    // the limited angle.
    const float angle = LimitedAngle(a, h, lookUpLimitAngle, lookDownLimitAngle) * kDegToRad;
    scriptIkGoalHead->SetPosition(facePos + Vector3(std::cos(angle), std::sin(angle), 0));
  }
  if (!blendedIkGoal) return;
  engine::Transform* towards = moveIkGoalToScriptGoal ? scriptIkGoalHead : animationIkGoalHead;
  const float timer = moveIkGoalToScriptGoal ? moveToScriptTimer : moveToAnimationTimer;
  if (towards) {
    // The step is taken from the goal's present position, not from where the blend began, so it
    // closes in faster than a linear blend. At 0.25 s it covers half of what is left, and from 0.5
    // s on k is 1.
    const float k = std::clamp(2 * timer, 0.0f, 1.0f);
    blendedIkGoal->SetPosition(timer >= 1 ? towards->position()
                                          : Vector3::Lerp(blendedIkGoal->position(), towards->position(), k));
  }
}

void RiderLimbRotator::Update() {
  if (!parentLimb || !rotator) return;
  Vector3 f = parentLimb->forward();
  f = f.magnitude() <= 0.00001f ? Vector3() : f.normalized();
  const Vector3 fwd = Vector3::Cross(f, right);
  // With the limb's forward along `right`, or with no forward at all, the cross product vanishes
  // and gives no direction to look in, so the rotator keeps its rotation.
  if (fwd.magnitude() < 1e-6f) return;
  // The look rotation: forward along f x right, up along -f.
  const Quaternion toForward = ridersolver::FromTo(Vector3(0, 0, 1), fwd);
  const Vector3 upNow = toForward * Vector3(0, 1, 0);
  // The first turn fixes the forward axis, the second rolls up onto -f. Both upNow and -f are
  // square to fwd, which lets the roll follow without tilting forward away.
  rotator->SetRotation(ridersolver::FromTo(upNow, -f) * toForward);
}

// ---------------------------------------------------------------- pose

void RiderGraphics::Init(float startLine, bool local, std::function<float(float)> elevation) {
  startLinePosition = startLine;
  isLocal = local;
  if (riderHeadAim) riderHeadAim->Init(startLine, std::move(elevation));
}

void RiderGraphics::OnRestart() {
  // Limb goals still waiting belong to the old run. They are solved now, so that the on-bike pose
  // is set after them and they are not applied over it later.
  PoseForDrawing();
  if (animator) animator->SetTrigger("OnBike");
  // The helmet trail starts afresh behind the start line, not from where the run ended.
  if (trailEmissionHandler) trailEmissionHandler->ResetParticles();
  // Counts as having followed the snapshot for ages, so the next followed step takes the physics
  // pose at once and does not blend in over a second.
  timeFollowingSnapshot = std::numeric_limits<float>::max();
}

void RiderGraphics::UpdateGraphics(const PlayerSnapshot& s, float dt) {
  // During a bake the rig stands in its bind pose at the origin, and moving it would spoil the
  // bind matrices.
  if (isBakingMesh) return;
  // The elbows always bend downwards.
  for (int limb : {FullBodySolver::LeftArm, FullBodySolver::RightArm}) {
    LimbChain& c = ik.chains[static_cast<size_t>(limb)];
    // Both directions are flipped together to keep the pair consistent. After the flip the dot
    // product is no longer positive, so later steps leave the chain alone.
    if (Vector3::Dot(c.bendDefaultLocalDirection, Vector3(0, 1, 0)) > 0) {
      c.bendDefaultLocalDirection = -c.bendDefaultLocalDirection;
      c.bendDefaultChildDirection = -c.bendDefaultChildDirection;
    }
  }
  if (!pelvis) return;
  const auto& frame = s.snowmobile.frame;
  const Vector3 w(startLinePosition, 0, transform().position().z);
  if (trailEmissionHandler) trailEmissionHandler->AdjustStartVelocity(s.rider.velocity.x, s.rider.velocity.y, 0);
  const Quaternion r = Turn(-frame.angle);
  // The rider's offset from the sled, turned into the sled's own axes, plus the stance and jump
  // offsets. With a level sled at (10, 2), a rider at (10.2, 3.1) and no offsets, v is (0.2, 1.1),
  // and y is then capped to 1. Only the upper side is limited, so the rider may still trail far
  // behind or below.
  Vector3 v = r * Vector3(s.rider.position - frame.position) + positionOffset + jumpStance.position;
  v.x = std::min(v.x, 1.0f);
  v.y = std::min(v.y, 1.0f);
  const float g = rotationOffset + s.rider.angle + jumpStance.rotation;
  // The first snapshot defines the neutral seat. Its rotation is kept relative to the sled: with g
  // 15 and the frame at 10 it is 5, and a sled later at 30 gives a neutral goal of 35.
  if (!hasNeutralSnapshot) {
    neutralSnapshot = v;
    neutralRotation = rotationGoal = g - frame.angle;
    snapshotGoalLerp = v;
    hasNeutralSnapshot = true;
  }
  const Quaternion q = pelvis->localRotation();
  if (isFollowingPhysicsSnapshot) {
    timeFollowingSnapshot += dt;
    timeFollowingNeutral = 0;
    rotationGoal = g;
    const Quaternion t = Turn(g);
    // For the first second after returning to the physics the weight grows with the timer and is
    // applied to the pose already reached, so the model eases in without a jump. From 1 s on it
    // matches the snapshot exactly.
    if (timeFollowingSnapshot < 1) {
      pelvis->SetLocalRotation(Lerp(q, t, timeFollowingSnapshot));
      snapshotGoalLerp = Vector3::Lerp(snapshotGoalLerp, v, std::clamp(timeFollowingSnapshot, 0.0f, 1.0f));
    } else {
      pelvis->SetLocalRotation(t);
      snapshotGoalLerp = v;
    }
  } else {
    // Clearing this timer makes the next return to the physics blend in again.
    timeFollowingSnapshot = 0;
    timeFollowingNeutral += dt;
    rotationGoal = neutralRotation + frame.angle;
    // The rotation weight reaches 1 after a sixth of a second, while the position closes a share
    // of dt * 3 of the remaining gap in each step: 6 percent at 0.02 s.
    pelvis->SetLocalRotation(Lerp(q, Turn(rotationGoal), timeFollowingNeutral * 6));
    snapshotGoalLerp = Vector3::Lerp(snapshotGoalLerp, neutralSnapshot, std::clamp(dt * 3, 0.0f, 1.0f));
  }
  // snapshotGoalLerp is in the sled's axes, so it is turned back into the world before the sled's
  // position is added. Blending in those axes keeps the rider with the sled while it pitches.
  pelvis->SetPosition(Vector3(w.x + frame.position.x, frame.position.y, w.z) +
                      Quaternion::Inverse(r) * snapshotGoalLerp);
  // The spine, the neck and the head are posed in every step: the colliders ride on them.
  if (animator) animator->ApplyPose();
  if (riderHeadAim) riderHeadAim->UpdateGraphics(s, dt);
  // The limbs, which nothing under the head hangs from, wait: their goals as they stand now
  // (the sled moves on after the rider), solved when a frame is drawn or the pose is read.
  pendingIk_ = ik.enabled;
  for (size_t i = 0; i < ik.chains.size(); ++i) {
    const LimbChain& c = ik.chains[i];
    if (!pendingIk_ || !c.upper || !c.mid || !c.end || !c.goal) continue;
    pendingGoalPositions_[i] = c.goal->position();
    pendingGoalRotations_[i] = c.goal->rotation();
  }
  if (riderHeadAim) riderHeadAim->aimIK.Solve();
  // posePending_ says that a limb solve is owed, poseQueued_ that a queue entry exists. They are
  // separate because PoseForDrawing may be called earlier than the queue: the entry then finds
  // nothing owed, and several steps before one drawn frame share one entry and one solve.
  posePending_ = true;
  if (!poseQueued_) {
    poseQueued_ = true;
    drawqueue::Queue(
        *this,
        [](engine::Component& c) {
          auto& rider = static_cast<RiderGraphics&>(c);
          rider.poseQueued_ = false;
          rider.PoseForDrawing();
        },
        drawqueue::Stage::Pose);
  }
}

void RiderGraphics::PoseForDrawing() {
  // Repeated calls cost nothing until UpdateGraphics records new goals. The flag for the limbs was
  // taken at that time, so switching ik off afterwards does not cancel a solve already owed.
  if (!posePending_) return;
  posePending_ = false;
  if (pendingIk_)
    for (size_t i = 0; i < ik.chains.size(); ++i)
      ik.chains[i].Solve(pendingGoalPositions_[i], pendingGoalRotations_[i]);
  if (afterLimbPose) afterLimbPose();
}

void RiderGraphics::UpdateJumpStance(const JumpStanceInputs& in) { jumpStance.Update(in); }

void JumpStance::Update(const JumpStanceInputs& in) {
  const bool wasActive = active;
  if (!active) {
    // Any step with isJumping opens a 0.3 s window, in which the stance starts if the time in the
    // air lies between the two bounds. Without a recent jump, simply leaving the ground does not
    // trigger it.
    if (in.isJumping) enterTimer = 0.3f;
    // The single-precision bounds, widened: exactly 0.1 or 0.15 s does not enter.
    if (in.airborneTime > static_cast<double>(0.1f) && in.airborneTime < static_cast<double>(0.15f) && enterTimer > 0) {
      active = true;
    } else {
      enterTimer -= in.frameTime;
    }
  }
  if (active) {
    // Landing or a strong lean ends the stance, even in the step in which it began.
    if (!(in.airborneTime > static_cast<double>(0.01f)) || in.gyroLeanY > 0.7f) {
      active = false;  // the timer is left as it is this step
    } else {
      // Fades in over about 0.3 s and, below, out over 0.2 s. Halfway, at timer 0.5, the offset is
      // (0.15, 0.05) and the rotation -10 degrees.
      timer = std::min(timer + in.frameTime * 3.3333333f, 1.0f);
    }
  } else if (!wasActive) {
    timer = std::max(timer - in.frameTime * 5, 0.0f);
  }
  const float t = std::clamp(timer, 0.0f, 1.0f);
  position = Vector3(0.3f * t, 0.1f * t, 0);
  rotation = -20 * t;
}

void RiderGraphics::SetStance(float rear, float middle, float front, float value) {
  auto angleLerp = [](float a, float b, float t) { return a + DeltaAngle(a, b) * t; };
  // Picks the half of the range that holds value and blends its two ends. With rear 0, middle 0.5
  // and front 1, a value of 0.25 gives t 0.5 between rear and middle. A value equal to middle
  // takes the other branch with t 0, which is the same middle pose, so there is no step between
  // halves. Equal bounds are caught before the division, and values outside the range are clamped
  // to the end stances.
  if (middle > value) {
    const float t = rear == middle ? 0.0f : std::clamp((value - rear) / (middle - rear), 0.0f, 1.0f);
    const Vector2 p = Vector2::Lerp(rearStanceOffset, middleStanceOffset, t);
    positionOffset = Vector3(p.x, p.y, 0);
    rotationOffset = angleLerp(rearRotationOffset, middleRotationOffset, t);
  } else {
    const float t = middle == front ? 0.0f : std::clamp((value - middle) / (front - middle), 0.0f, 1.0f);
    const Vector2 p = Vector2::Lerp(middleStanceOffset, frontStanceOffset, t);
    positionOffset = Vector3(p.x, p.y, 0);
    rotationOffset = angleLerp(middleRotationOffset, frontRotationOffset, t);
  }
}

// ---------------------------------------------------------------- mesh and skin

engine::Handle<engine::GameObject>& RiderGraphics::skinGeneratorLock() {
  // Shared by all riders: it holds the object of the rider now fetching its skin, or null when the
  // turn is free.
  static engine::Handle<engine::GameObject> lock;
  return lock;
}

uint32_t RiderGraphics::GetEquipmentHash(const RiderGearLook& e) {
  // FNV-1a of each description, joined by exclusive-or.
  uint32_t h = 0;
  for (const std::string& d : e.descriptions) {
    uint32_t x = 2166136261u;
    // Reading the characters as unsigned keeps bytes above 127 from being sign-extended into the
    // hash. Joining with exclusive-or makes the order of the descriptions irrelevant.
    for (unsigned char ch : d) x = (x ^ ch) * 16777619u;
    h ^= x;
  }
  return h;
}

Tessolt::Promise<> RiderGraphics::SetEquipment(const RiderGearLook& equipment) {
  Tessolt::Deferred<> result;
  const uint32_t h = GetEquipmentHash(equipment);
  // Gear that is already built needs no bake, but the promise is still resolved through the
  // factory and not inside this call.
  if (didBuildMesh && h == lastBuiltEquipment && !isBakingMesh) {
    Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this),
                                      [result]() mutable { result.Resolve(); });
    return result.Promise();
  }
  SpawnHelmetEffect(equipment);
  // Resolved by LockStep after the last bake of a run, so callers who asked during a bake wait for
  // the final gear together with the earlier ones.
  waiting_.push_back(result);
  if (isBakingMesh) {
    // Baked when the running bake ends, so the mesh always matches the recorded gear.
    pendingEquipment_ = equipment;
    hasPending_ = true;
    return result.Promise();
  }
  bakingEquipment_ = equipment;
  bakingHash_ = h;
  StartBake();
  return result.Promise();
}

void RiderGraphics::SpawnHelmetEffect(const RiderGearLook& equipment) {
  // Dropping the trail handler with its effect matters, since UpdateGraphics and OnRestart use it
  // whenever it is not null.
  if (customEffect) engine::DestroyImmediate(customEffect.Get());
  customEffect = nullptr;
  trailEmissionHandler = nullptr;
  const EffectTemplate* t = HelmetEffect(effectHandler, equipment, false);
  if (!t || !fxHolder) return;
  customEffect = Spawn(*t, fxHolder);
  if (customEffect) trailEmissionHandler = customEffect->GetComponent<TrailEmissionHandler>();
}

void RiderEffectHandler::SpawnEquipmentEffects(const RiderGearLook& equipment) {
  // The menu counterpart of SpawnHelmetEffect: it asks for the menu form of the effect and keeps
  // no trail handler. The old effect goes even when no new one can be shown.
  if (customEffect) engine::Destroy(customEffect);
  customEffect = nullptr;
  if (!fxHolder) return;
  if (const EffectTemplate* t = HelmetEffect(effectHandler, equipment, true)) customEffect = Spawn(*t, fxHolder);
}

void RiderGraphics::StartBake() {
  // Limb goals still owed are solved before the bind pose is set; solved from the queue during the
  // bake, they would bend the limbs out of it.
  PoseForDrawing();
  didBuildMesh = false;
  isBakingMesh = true;
  bakeStage_ = 0;
  // One frame each: the bind pose with the solver off, the rig at the origin, then the loads.
  Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), [this] { BakeStep(); });
}

void RiderGraphics::BakeStep() {
  switch (bakeStage_++) {
    case 0:
      if (animator) animator->SetTrigger("TPose");
      ik.enabled = false;
      Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), [this] { BakeStep(); });
      return;
    case 1:
      // The rig at the world origin in its bind pose: the gear meshes are modelled there.
      savedPelvis_ = {transform().position(), transform().rotation()};
      transform().SetPositionAndRotation(Vector3(), Quaternion::identity());
      if (pelvis) {
        pelvis->SetLocalPosition(bindPelvisPosition);
        pelvis->SetLocalRotation(Quaternion::identity());
      }
      Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), [this] { BakeStep(); });
      return;
    default:
      break;
  }
  // Without meta the bake still ends, with no meshes, so the rider leaves the baking state and its
  // callers get their answer.
  if (!meta) {
    FinishBake(RiderMeshes{});
    return;
  }
  // The player's sled detail setting picks the gear meshes' level (RiderMeta clamps it).
  lodLevel = PlayerData().settings.data.graphicsBikeQuality;
  meta->LoadMeshes(engine::Handle<engine::Component>(this), bakingEquipment_, lodLevel)
      .Done([this](const RiderMeshes& m) { FinishBake(m); });
}

void RiderGraphics::FinishBake(const RiderMeshes& m) {
  // Must come before the root is put back and the on-bike pose is set, because Combine reads the
  // bind matrices from the bones as they stand.
  Combine(m);
  transform().SetPositionAndRotation(savedPelvis_.first, savedPelvis_.second);
  if (animator) animator->SetTrigger("OnBike");
  ik.enabled = true;
  ik.fixTransforms = false;
  isBakingMesh = false;
  didBuildMesh = true;
  lastBuiltEquipment = bakingHash_;
  skinEquipment_ = bakingEquipment_;
  // Gear requested during this bake starts another one, and the skin is left until that is done.
  // If the request matches what was just built, it goes straight on to the skin.
  if (hasPending_) {
    hasPending_ = false;
    const uint32_t h = GetEquipmentHash(pendingEquipment_);
    if (h != lastBuiltEquipment) {
      bakingEquipment_ = pendingEquipment_;
      bakingHash_ = h;
      StartBake();
      return;
    }
  }
  wantsLock_ = true;
  LockStep();
}

void RiderGraphics::LockStep() {
  engine::Handle<engine::GameObject>& lock = skinGeneratorLock();
  if (lock && lock.Get() != &gameObject()) {
    // Another rider is generating its skin: look again next frame.
    Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), [this] { LockStep(); });
    return;
  }
  wantsLock_ = false;
  lock = engine::Handle<engine::GameObject>(&gameObject());
  // Ends this rider's turn, whether the skin arrived, failed or has no source. Without it on each
  // of these paths, the other riders would keep polling and the callers would keep waiting.
  auto release = [this]() {
    engine::Handle<engine::GameObject>& l = skinGeneratorLock();
    if (l.Get() == &gameObject()) l = nullptr;
    std::vector<Tessolt::Deferred<>> done;
    // The list is emptied before anything is resolved, so a callback that calls SetEquipment adds
    // to a new list and not to the one being walked.
    done.swap(waiting_);
    for (auto& d : done) d.Resolve();
  };
  if (!skinSource) {
    release();
    return;
  }
  skinSource->mipChain = Race().useSledAndRiderMipMaps;
  const auto skin = skinSource->GetRiderTexture(engine::Handle<engine::Component>(this), skinEquipment_, 1);
  skin.Done([this, release](const RiderSkinSource::Textures& t) {
    // Combine leaves no material when the base one is unset. A texture that did not come leaves
    // the copied material's own in place.
    if (material_) {
      if (t.diffuse) material_->SetTexture("_Diffuse", t.diffuse);
      if (t.normal) material_->SetTexture("_Normal", t.normal);
      if (t.glow && material_->HasProperty("_EmissionTexture")) material_->SetTexture("_EmissionTexture", t.glow);
      material_->SetColor("_RimColor", rimColor);
      material_->SetTexture("_Environment", environment);
      material_->SetColor("_GlowColor", engine::Color::white());
    }
    release();
  });
  skin.Fail([release]() { release(); });
}

void RiderGraphics::Combine(const RiderMeshes& m) {
  if (!renderers.combined) return;
  std::vector<engine::Transform*> bones;
  std::map<std::string, int, std::less<>> byName;
  std::vector<engine::BoneWeight> weights;
  std::vector<engine::CombineInstance> entries;
  std::vector<engine::Color> colors;  // each part in its gear's first colour
  // Each piece's unit square into its region of the rider texture, the skin booth's layout.
  const compose::RiderTextureLayout* layout =
      meta && !meta->textureLayout.regions.empty() ? &meta->textureLayout : nullptr;
  std::vector<engine::Vector2> uvs;
  // Each part appends its weights, colours and UVs in the same order as its mesh goes into
  // entries. The arrays must stay one entry per vertex across all parts, or later parts would take
  // the values of earlier ones.
  for (RiderGearSlot slot : {RiderGearSlot::Boots, RiderGearSlot::Pants, RiderGearSlot::Torso, RiderGearSlot::Gloves,
                             RiderGearSlot::Goggles, RiderGearSlot::Helmet}) {
    engine::SkinnedMeshRenderer* part = renderers.parts[static_cast<size_t>(slot)];
    const engine::MeshRef& mesh = m[slot];
    if (!part || !mesh) continue;
    const std::vector<engine::Transform*> partBones = part->bones();
    // Maps the part's bone numbers to the merged list, where bones of the same name share one
    // place. If the list holds five bones with "Hips" at 0, a part with "Hips" and a new "Foot"
    // gets {0, 5}.
    std::vector<int> remap(partBones.size(), -1);
    for (size_t i = 0; i < partBones.size(); ++i) {
      if (!partBones[i]) continue;
      const std::string& name = partBones[i]->gameObject().name;
      auto it = byName.find(name);
      if (it == byName.end()) {
        it = byName.emplace(name, static_cast<int>(bones.size())).first;
        bones.push_back(partBones[i]);
      }
      remap[i] = it->second;
    }
    for (engine::BoneWeight w : mesh->boneWeights()) {
      // Numbers that are out of range or point to a null bone fall back to bone 0, so the combined
      // mesh never refers past its bone list. A negative index is left as it is.
      for (int k = 0; k < 4; ++k) {
        int& index = w.boneIndex[k];
        if (index >= 0)
          index = index < static_cast<int>(remap.size()) ? std::max(remap[static_cast<size_t>(index)], 0) : 0;
      }
      weights.push_back(w);
    }
    // Brings the count to one weight per vertex: a mesh with 100 vertices and no weights gets 100
    // default entries.
    if (mesh->boneWeights().size() != mesh->vertices().size())
      weights.resize(weights.size() + mesh->vertices().size() - mesh->boneWeights().size());
    colors.insert(colors.end(), mesh->vertices().size(), bakingEquipment_.color0[static_cast<size_t>(slot)]);
    if (layout) {
      const RiderGearType type = GearTypeOfSlot(slot);
      const compose::RigRect right = layout->Region(type, false), left = layout->Region(type, true);
      const std::vector<engine::Vector2>& own = mesh->uv(0);
      const std::vector<Vector3>& at = mesh->vertices();
      const std::vector<engine::BoneWeight>& w = mesh->boneWeights();
      for (size_t i = 0; i < at.size(); ++i) {
        const engine::Vector2 uv = i < own.size() ? own[i] : engine::Vector2{};
        // A vertex of the skeleton's left limbs (".L", standing at -z) takes the piece's left
        // region: by its strongest bone, or without weights by its side.
        bool isLeft = at[i].z < 0;
        if (i < w.size()) {
          // The indices here are the mesh's own and not the remapped ones, so they are looked up
          // in partBones. On equal weights the earlier slot wins.
          int k = 0;
          for (int j = 1; j < 4; ++j)
            if (w[i].weight[j] > w[i].weight[k]) k = j;
          const int b = w[i].boneIndex[k];
          if (b >= 0 && b < static_cast<int>(partBones.size()) && partBones[static_cast<size_t>(b)])
            isLeft = partBones[static_cast<size_t>(b)]->gameObject().name.ends_with(".L");
        }
        uvs.push_back(compose::RiderTextureLayout::Map(isLeft ? left : right, uv));
      }
    }
    engine::CombineInstance ci;
    ci.mesh = mesh.get();
    ci.transform = engine::LocalToWorldMatrix(part->transform());
    entries.push_back(ci);
  }
  // One matrix per merged bone, in the order of bones. Each vertex is shifted by 0.01 in z before
  // it enters the bone's space, so one at z 0.10 is bound as if it stood at 0.11.
  std::vector<engine::Matrix4x4> bindposes;
  for (engine::Transform* b : bones)
    bindposes.push_back(engine::WorldToLocalMatrix(*b) * engine::Matrix4x4::Translate(Vector3(0, 0, 0.01f)));
  auto combined = std::make_shared<engine::Mesh>();
  combined->name = "RiderCombined";
  combined->CombineMeshes(entries, true, true);
  combined->SetColors(std::move(colors));
  // Without a layout the UVs stay as combining left them, and uvs is empty.
  if (layout) combined->SetUVs(0, std::move(uvs));
  combined->SetBoneWeights(std::move(weights));
  combined->SetBindposes(std::move(bindposes));
  combined->RecalculateBounds();
  renderers.combined->SetBones(bones);
  renderers.combined->sharedMesh = combined;
  const engine::MaterialRef& base = isLocal ? playerIngameLocal : playerIngameOpponent;
  // A copy for this rider, so the skin textures set in LockStep do not show on others using the
  // same base. isLocal picks the base, so Init has to run before the bake gets here.
  material_ = base ? std::make_shared<engine::Material>(*base) : nullptr;
  if (material_) renderers.combined->SetSharedMaterials({material_});
}

void RiderGraphics::OnDestroy() {
  engine::Handle<engine::GameObject>& lock = skinGeneratorLock();
  // Hands back the turn if this rider still holds it, so that others waiting in LockStep can go
  // on; another rider's turn is left alone.
  if (lock.Get() == &gameObject()) lock = nullptr;
}
