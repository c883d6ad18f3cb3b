/*
 * Assembles a participant's visuals and poses them from physics snapshots. Create builds the two
 * skeletons, the optional drawn looks on top, and the colliders; Init ties them to a level and
 * SetEquipment dresses them. UpdateGraphics then places the root joints, updates the drawn rider
 * and sled, turns the skeleton to match the drawn rider and finally moves the colliders and the
 * name tag. The skeleton follows in two passes: joints read from the trunk within the step, those
 * that depend on the reach of arms and legs later, when the drawn limbs are posed.
 */
#include "race/presentation/graphics/PlayerGraphics.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/render/QualityUtil.h"
#include "engine/render/Renderer.h"
#include "foundation/promise/PromiseFactory.h"
#include "core/Transform.h"
#include "engine/physics2d/Rigidbody.h"
#include "foundation/util/Errors.h"
#include "level/builder/Level.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/participant/RagdollGround.h"
#include "level/effects/LevelEffects.h"
#include "race/presentation/compose/SledGraphicsComposer.h"
#include "race/presentation/graphics/BoothRiderSkin.h"
#include "race/presentation/graphics/PlayerShadow.h"
#include "race/presentation/graphics/TrackSnowEdge.h"
#include "race/presentation/graphics/TurnAboutZ.h"
#include "race/RaceObjects.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kRadToDeg = 57.29577951308232f;

// The angle in degrees, counter-clockwise from the x axis: from (0, 0) to (0, 1) gives 90.
float Direction(engine::Vector2 from, engine::Vector2 to) {
  return std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg;
}

// The snow edges stand on the sled's two ski lines.
constexpr float kSnowEdgeFarZ = 0.45f, kSnowEdgeNearZ = -0.45f;

// The skeletons are flat: two markers beside the root joint give a shadow its depth.
constexpr float kSledHalfWidth = 0.55f, kRiderHalfWidth = 0.3f;

// Without a root joint the list holds just the joints, with no depth markers. The markers are
// children of the root joint, so they move with it and need no update of their own.
std::vector<engine::Transform*> Joints(const BuiltRagdoll& r, float halfWidth) {
  std::vector<engine::Transform*> out;
  for (engine::GameObject* j : r.joints) out.push_back(&j->transform());
  if (!r.rootJoint) return out;
  for (float z : {-halfWidth, halfWidth}) {
    engine::GameObject* m = engine::GameObject::Create(z < 0 ? "ShadowNear" : "ShadowFar").Get();
    m->transform().SetParent(r.rootJoint, false);
    m->transform().SetLocalPosition({0, 0, z});
    out.push_back(&m->transform());
  }
  return out;
}

}  // namespace

// The order matters: the limbs and colliders below look up bones of the drawn rider, so the looks
// have to be built first. Both templates need at least one body, because the first is taken as the
// root.
PlayerGraphics* PlayerGraphics::Create(const RagdollTemplate& riderT, const RagdollTemplate& sledT,
                                       const NickCanvasSettings& nameTag, std::shared_ptr<PlayerLooks> looks) {
  engine::GameObject* go = engine::GameObject::Create("PlayerGraphics").Get();
  BuiltRagdoll r = BuildRagdoll(riderT, false);
  BuiltRagdoll s = BuildRagdoll(sledT, false);
  r.root->transform().SetParent(&go->transform(), false);
  s.root->transform().SetParent(&go->transform(), false);
  auto* g = go->AddComponent<PlayerGraphics>();
  // Set before the looks are built, since their textures are made according to it.
  Race().useSledAndRiderMipMaps = !QualityUtil::shouldSaveMemoryInGarage();
  g->rider = r.root;
  g->snowmobileGraphics = s.root;
  g->riderRoot = r.rootJoint;
  g->sledRoot = s.rootJoint;
  const RagdollBodyTemplate& pelvis = riderT.bodies.front();
  const RagdollBodyTemplate* spine = riderT.Find("Spine");
  // The torso runs from the start of the pelvis to the end of the spine, or to the end of the
  // pelvis in a template without a spine. The pelvis joint's own angle is kept apart, as the two
  // can differ.
  g->riderRestAngle_ = Direction(pelvis.from, spine ? spine->to : pelvis.to);
  g->pelvisRestAngle_ = Direction(pelvis.from, pelvis.to);
  const RagdollBodyTemplate& chassis = sledT.bodies.front();
  // Where the root joint starts in the sled's own frame; UpdateGraphics turns this offset with the
  // sled before adding it to the frame's position.
  g->sledRootOffset_ = Vector3(chassis.from.x, chassis.from.y, 0);
  g->sledRootAngle_ = Direction(chassis.from, chassis.to);

  g->shadow = PlayerShadow::Create("SledShadow", &go->transform());
  // The shadows follow the joints of the skeletons, so they need no drawn looks.
  g->shadow->followJoints = Joints(s, kSledHalfWidth);
  g->riderShadow = PlayerShadow::Create("RiderShadow", &go->transform());
  g->riderShadow->followJoints = Joints(r, kRiderHalfWidth);
  g->trackSnowEdgeFar = TrackSnowEdge::Create("TrackSnowEdgeFar", &go->transform(), kSnowEdgeFarZ);
  g->trackSnowEdgeNear = TrackSnowEdge::Create("TrackSnowEdgeNear", &go->transform(), kSnowEdgeNearZ);
  for (TrackSnowEdge* e : {g->trackSnowEdgeFar, g->trackSnowEdgeNear}) e->followJoints = {g->sledRoot};
  // No atlas is passed, so the mod icons stay hidden unless iconAtlas is set on the tag before its
  // Init.
  g->nickCanvas = NickCanvas::Create(nameTag, &go->transform());

  if (looks) {
    // Shares ownership: the skins are given a pointer to the meta inside the looks, and
    // SetEquipment reads the sled template again later.
    g->looks_ = looks;
    // The skeletons stay for the colliders and the ragdolls; the looks are what is drawn.
    for (engine::GameObject* holder : {g->rider, g->snowmobileGraphics})
      for (auto* r : holder->GetComponentsInChildren<engine::MeshRenderer>()) r->SetEnabled(false);
    g->sled_ = BuildSledGraphics(looks->sled, &go->transform());
    g->snowmobileGraphicsLooks = g->sled_.graphics;
    g->riderGraphics = BuildRiderGraphics(looks->rider, &looks->meta, g->sled_, &go->transform());
    if (BoothRiderSkin::Available()) {
      // The rider wears the booth's photographs of its gear, in the rider shader.
      g->boothSkin_ = std::make_unique<BoothRiderSkin>(go, &looks->meta, QualityUtil::raceRiderResolution(),
                                                       QualityUtil::raceBikeResolution());
      // The drawn rider gets a bare pointer; the skin itself is owned by this component, through
      // boothSkin_ here and as the member flatSkin_ in the other branch.
      g->riderGraphics->skinSource = g->boothSkin_.get();
      for (engine::MaterialRef* m : {&g->riderGraphics->playerIngameLocal, &g->riderGraphics->playerIngameOpponent})
        if (*m) *m = BoothRiderSkin::RiderMaterial(**m);
    } else {
      g->riderGraphics->skinSource = &g->flatSkin_;
    }
    if (ComposedSled::Available()) {
      // The composer's look replaces the plain parts; it lands with the equipment.
      g->composedSled_ = std::make_unique<ComposedSled>(looks->sled, g->sled_, QualityUtil::raceBikeResolution());
      g->sled_.graphics->composer = g->composedSled_.get();
      g->sled_.composer.reset();
    } else {
      // Composed with tier 1 so that a sled stands before any equipment is known; SetEquipment
      // composes it again with the real tier.
      g->sled_.composer->Compose(looks->sled, g->sled_.model,
                                 g->sled_.graphics->snowmobileGraphicsInGame->snowguardPivot,
                                 g->sled_.graphics->snowmobileGraphicsInGame->skiMeshLeft,
                                 g->sled_.graphics->snowmobileGraphicsInGame->skiMeshRight, 1, 1);
    }
  }

  // With a drawn rider the skeleton takes its limbs' directions, so the ragdoll starts as drawn.
  if (g->riderGraphics) {
    engine::Transform* drawn = &g->riderGraphics->transform();
    // The number of bone names decides how a limb is read: two give the direction from the first
    // bone to the second, one gives the bone's up axis, none leaves the joint unlinked.
    for (size_t i = 0; i < riderT.bodies.size() && i < r.joints.size(); ++i) {
      const auto& names = riderT.bodies[i].riderBones;
      DrawnLimb limb;
      limb.joint = &r.joints[i]->transform();
      limb.bone = names.empty() ? nullptr : FindJoint(drawn, names[0]);
      limb.toward = names.size() > 1 ? FindJoint(drawn, names[1]) : nullptr;
      // A limb read from the bones the arms' and legs' reach turns is taken once they are posed.
      auto reached = [&](const engine::Transform* t) {
        // Climbs from the bone to the top of the hierarchy; meeting the upper bone of any reach
        // chain means that posing the chain will still move this bone.
        for (; t; t = t->parent())
          for (const LimbChain& c : g->riderGraphics->ik.chains)
            if (t == c.upper) return true;
        return false;
      };
      limb.afterReach = reached(limb.bone) || reached(limb.toward);
      // A limb that names two bones is dropped when the second is missing, instead of falling back
      // to the up axis.
      if (limb.bone && (names.size() < 2 || limb.toward)) g->drawnLimbs_.push_back(limb);
    }
    // The root limb places the skeleton: without it nothing follows the drawn rider.
    if (g->drawnLimbs_.empty() || g->drawnLimbs_.front().joint != g->riderRoot) g->drawnLimbs_.clear();
    // A joint turned every step keeps its world turn only under a parent turned with it.
    for (DrawnLimb& limb : g->drawnLimbs_)
      for (const DrawnLimb& earlier : g->drawnLimbs_) {
        // Looks just at the limbs before this one. As parents stand before their children, a mark
        // passes down a whole chain in a single sweep: a marked upper arm marks the forearm, which
        // then marks the hand.
        if (&earlier == &limb) break;
        if (earlier.afterReach && earlier.joint == limb.joint->parent()) limb.afterReach = true;
      }
    // The limbs' directions are taken when the drawn limbs are posed (a draw, a crash's copy).
    g->riderGraphics->afterLimbPose = [self = engine::Handle<engine::Component>(g)] {
      // The handle gives null once this component is gone, so a drawn rider posed after that does
      // nothing here.
      if (auto* graphics = static_cast<PlayerGraphics*>(self.Get())) graphics->PoseSkeletonIfPending();
    };
  }

  const int layer = RagdollLayer(riderT.layer);
  for (const auto& c : riderT.colliders) {
    engine::Transform* joint = FindJoint(g->riderRoot, c.joint);
    engine::Transform* two = FindJoint(g->riderRoot, c.jointTwo);
    // An empty second joint is allowed and means that the collider follows one joint; a name that
    // is given but not found is an error in the template.
    if (!joint || (!c.jointTwo.empty() && !two))
      throw ZarnothUtils::FormatError(riderT.name + ": collider " + c.name + " names a joint the rider lacks");
    engine::GameObject* cgo = engine::GameObject::Create(c.name).Get();
    cgo->layer = layer;
    cgo->transform().SetParent(joint, false);
    auto* circle = cgo->AddComponent<engine::CircleCollider>();
    circle->Set(Vector3::zero(), c.radius);
    auto* rb = cgo->AddComponent<engine::Rigidbody>();
    // Kinematic, because the colliders are placed by code every step and must not be pushed by
    // forces.
    rb->SetKinematic(true);
    auto* rc = cgo->AddComponent<RiderCollision>();
    rc->rigidBody = rb;
    rc->parentTwo = two;
    rc->parentLerpPercent = c.lerp;
    rc->collisionCanExit = c.collisionCanExit;
    g->riderColliders.push_back(rc);
    // Kept twice: riderColliders holds bare pointers for the work of each step, ownColliders_
    // holds handles that show whether a collider still exists when it is time to destroy it.
    g->ownColliders_.push_back(rc);
    // The drawn rider may need a circle of another size. With a radius of 0.2 and a riderRadius of
    // 0 both sizes are 0.2, and the circle is not resized when the parents change.
    ColliderParents follow{rc, joint, two, nullptr, circle, c.radius, c.riderRadius > 0 ? c.riderRadius : c.radius};
    if (engine::Transform* bone =
            g->riderGraphics ? FindJoint(&g->riderGraphics->transform(), c.riderJoint) : nullptr) {
      // A child of the bone carries the offset, so the collider can follow a spot beside the bone.
      // Without a matching bone, drawn stays null and this collider keeps to the skeleton.
      engine::GameObject* point = engine::GameObject::Create(c.name + "Point").Get();
      point->transform().SetParent(bone, false);
      point->transform().SetLocalPosition(c.riderPoint);
      follow.drawn = &point->transform();
    }
    g->colliderParents_.push_back(follow);
  }
  // Switches off contacts within the whole layer, so the head and seat do not hit each other, nor
  // anything else placed on that layer.
  engine::Physics2D::IgnoreLayerCollision(layer, layer);
  return g;
}

std::shared_ptr<PlayerLooks> PlayerLooks::Load(const std::filesystem::path& playerDir) {
  auto looks = std::make_shared<PlayerLooks>();
  looks->sled = SledGraphicsTemplate::Load(playerDir / "SledGraphics.json");
  looks->rider = RiderGraphicsTemplate::Load(playerDir / "RiderGraphics.json");
  looks->meta = RiderMeta::Load(playerDir / "RiderMeta.json");
  return looks;
}

// Works without a level: the start line then keeps its value and no elevation function is handed
// on. It should run before SetEquipment, which takes the sky colours from the level effects stored
// here.
void PlayerGraphics::Init(Level* level, const SnowEdgeRider* snowEdgeRider, SledGraphicsHooks hooks) {
  if (level) RagdollGround::EnsureChain(*level);
  for (PlayerShadow* s : {shadow, riderShadow})
    if (s) s->Init(level);
  for (TrackSnowEdge* e : {trackSnowEdgeFar, trackSnowEdgeNear})
    if (e) e->Init(level, snowEdgeRider);
  if (level) levelEffects_ = level->effects;
  if (level && level->levelData && level->levelData->trackData)
    startLinePosition = level->levelData->startLinePosition();
  // Runs before the colliders are initialised below, so a replay reaches that loop with an empty
  // list. The points on the drawn bones go as well, since nothing follows them any more.
  if (hooks.isReplay) {
    // A ghost hits nothing: only the local rider's head and seat stay in the rigid-body world.
    for (const auto& c : ownColliders_)
      if (c) engine::Destroy(&c->gameObject());
    for (const ColliderParents& f : colliderParents_)
      if (f.drawn) engine::Destroy(&f.drawn->gameObject());
    ownColliders_.clear();
    riderColliders.clear();
    colliderParents_.clear();
  }
  for (RiderCollision* c : riderColliders) c->Init(level);
  if (riderGraphics) {
    std::function<float(float)> elevation;
    // Captures the bare level pointer, so the level has to outlive the drawn rider's use of this
    // function.
    if (level) elevation = [level](float x) { return level->GetCachedElevation(x); };
    riderGraphics->Init(startLinePosition, hooks.isLocal, std::move(elevation));
  }
  // The hooks are moved away here, which is why their isLocal flag is read before this line.
  if (snowmobileGraphicsLooks) snowmobileGraphicsLooks->InitInGameGraphics(startLinePosition, std::move(hooks));
}

namespace {

// Resolves once every part has, rejects with the first failure; at once when all have settled.
Tessolt::Promise<> BothLoaded(std::vector<Tessolt::Promise<>> parts) {
  Tessolt::Deferred<> done;
  // Shared by the handlers, which can run long after this function has returned. With two parts of
  // which one is already resolved, it goes from 2 to 1 here and the other's arrival brings it to
  // 0. A failure sets it to 0 at once, so later arrivals change nothing.
  auto left = std::make_shared<size_t>(parts.size());
  auto arrived = [done, left] {
    if (*left > 0 && --*left == 0) done.Resolve();
  };
  for (const Tessolt::Promise<>& part : parts) {
    // A handler added to a settled promise never runs: a settled part counts now.
    switch (part.State()) {
      case Tessolt::DeferredState::Resolved:
        arrived();
        break;
      case Tessolt::DeferredState::Rejected:
        *left = 0;
        done.Reject(std::string("The participant's looks did not load"));
        break;
      default:
        part.Done(arrived);
        part.Fail([done, left](const Tessolt::Value& reason) {
          // Either an earlier failure has already been reported or everything has arrived.
          if (*left == 0) return;
          *left = 0;
          done.Reject(reason);
        });
    }
  }
  // With no parts there is no arrival to bring the count to 0, so the promise is resolved
  // directly.
  if (parts.empty()) done.Resolve();
  return done.Promise();
}

}  // namespace

// Dresses the sled by one of two routes, the composed look or the plain parts, and then the rider.
// The plain route finishes within the call and adds nothing to wait for; the composed look and the
// rider's gear each add a promise.
Tessolt::Promise<> PlayerGraphics::SetEquipment(const ZarnNet::Glimra::UserData::Equipment& equipment) {
  std::vector<Tessolt::Promise<>> parts;
  if (looks_ && composedSled_) {
    // The participant has loaded once its look stands; the glows take its material then.
    engine::Handle<engine::Component> self(this);
    Tessolt::Promise<> composed = composedSled_->Compose(equipment, levelEffects_);
    // A handler on a promise that has already resolved would not run, so the glow is set up
    // directly in that case. A rejected one needs nothing here: BothLoaded passes the failure on.
    if (composed.State() == Tessolt::DeferredState::Resolved) {
      sled_.graphics->SetupGlow();
    } else {
      composed.Done([self, this] {
        // The look can arrive after this component has been destroyed; the handle is tested before
        // any member is touched.
        if (self) sled_.graphics->SetupGlow();
      });
    }
    parts.push_back(composed);
  } else if (looks_ && sled_.composer) {
    SledGraphicsInGame* g = sled_.graphics->snowmobileGraphicsInGame;
    sled_.composer->Compose(looks_->sled, sled_.model, g->snowguardPivot, g->skiMeshLeft, g->skiMeshRight,
                            equipment.bikeTier, 1);
    sled_.graphics->SetupGlow();
  }
  if (riderGraphics) {
    if (levelEffects_) {
      // The level's sky on the rider's edges and in its reflections, as on the sled.
      auto& setting = const_cast<LevelEffects*>(levelEffects_)->currentSetting();
      // Both values are in place before the gear below is requested. Without level effects the
      // rider keeps those it has.
      riderGraphics->rimColor = setting.fogSkyColor();
      riderGraphics->environment = setting.GetTexture(LevelEffects::EffectTextureTypes::ENVIRONMENT);
    }
    parts.push_back(riderGraphics->SetEquipment(RiderGearLook::From(equipment.rider)));
  }
  return BothLoaded(std::move(parts));
}

void PlayerGraphics::UpdateJumpStance(const JumpStanceInputs& inputs) {
  if (riderGraphics) riderGraphics->UpdateJumpStance(inputs);
}

void PlayerGraphics::OnRestart() {
  if (riderGraphics) riderGraphics->OnRestart();
  for (RiderCollision* c : riderColliders) c->OnRestart();
}

// Runs once per fixed step. The steps build on each other: the drawn rider is updated before the
// skeleton reads its bones, the skeleton is posed before the colliders follow it, and the tag
// comes last because it stands above the final pelvis position.
void PlayerGraphics::UpdateGraphics(const PlayerSnapshot& s) {
  const float z = transform().position().z;
  // Following the drawn rider, the root joint is turned once, by the skeleton's pose below (the
  // physics turn stands in when the drawn pelvis gives no direction).
  rootTurnPending_ = false;
  if (riderRoot) {
    // The snapshot gives the torso's angle, so the change from its rest angle is added to the
    // pelvis joint's own. With a torso rest of 80, a pelvis rest of 70 and a snapshot angle of 95,
    // the turn is 15 and the joint stands at 85.
    const float turn = s.rider.angle - riderRestAngle_;
    const Vector3 at(startLinePosition + s.rider.position.x, s.rider.position.y, z);
    rootTurn_ = pelvisRestAngle_ + turn;
    if (followsDrawnRider() && !drawnLimbs_.empty()) {
      riderRoot->SetPosition(at);
      rootTurnPending_ = true;
    } else {
      riderRoot->SetPositionAndRotation(at, graphics::TurnAboutZ(rootTurn_));
    }
  }
  if (sledRoot) {
    const auto& f = s.snowmobile.frame;
    const Quaternion q = graphics::TurnAboutZ(f.angle);
    // The offset turns with the sled: at a frame angle of 90 an offset of (-0.5, 0.2) becomes
    // (-0.2, -0.5).
    const Vector3 at = Vector3(startLinePosition + f.position.x, f.position.y, z) + q * sledRootOffset_;
    sledRoot->SetPositionAndRotation(at, graphics::TurnAboutZ(sledRootAngle_ + f.angle));
  }
  if (riderGraphics) riderGraphics->UpdateGraphics(s, engine::Time::fixedDeltaTime());
  if (snowmobileGraphicsLooks) snowmobileGraphicsLooks->UpdateGraphics(s);
  // Asked again, because the update above may have changed whether the drawn rider can be
  // followed.
  const bool drawn = followsDrawnRider();
  if (drawn && !drawnLimbs_.empty()) {
    PoseSkeletonFromDrawnRider(false);
    skeletonPending_ = true;
  }
  // Still set when the pose above did not turn the root, for instance because the drawn rider
  // could no longer be followed; the physics angle is then used.
  if (rootTurnPending_) {
    rootTurnPending_ = false;
    riderRoot->SetRotation(graphics::TurnAboutZ(rootTurn_));
  }
  for (ColliderParents& f : colliderParents_) {
    // Chosen anew each step, so a collider returns to the skeleton's joints while the rider's mesh
    // is being baked and goes back to the drawn bone afterwards.
    const bool onDrawn = drawn && f.drawn;
    f.collider->parent = onDrawn ? f.drawn : f.joint;
    f.collider->parentTwo = onDrawn ? nullptr : f.jointTwo;
    // The circle is set again just when the source changes and the two radii differ, not on every
    // step.
    if (onDrawn != f.onDrawn && f.circle && f.radius != f.drawnRadius)
      f.circle->Set(Vector3::zero(), onDrawn ? f.drawnRadius : f.radius);
    f.onDrawn = onDrawn;
  }
  for (RiderCollision* c : riderColliders) c->UpdatePosition(s.rider.velocity);
  if (nickCanvas && riderRoot) nickCanvas->transform().SetPosition(riderRoot->position() + nickCanvas->positionOffset);
}

bool PlayerGraphics::followsDrawnRider() const {
  return riderGraphics && riderGraphics->didBuildMesh && !riderGraphics->isBakingMesh && riderGraphics->pelvis;
}

void PlayerGraphics::FinishPose() {
  // Posing the limbs calls afterLimbPose, which runs the skeleton's second pass if a step left one
  // waiting.
  if (riderGraphics) riderGraphics->PoseForDrawing();
}

void PlayerGraphics::PoseSkeletonIfPending() {
  if (!skeletonPending_) return;
  // Cleared first, so several draws between two fixed steps pose the skeleton once.
  skeletonPending_ = false;
  PoseSkeletonFromDrawnRider(true);
}

void PlayerGraphics::PoseSkeletonFromDrawnRider(bool afterReach) {
  if (drawnLimbs_.empty()) return;
  // Only the directions are taken (the limbs keep their lengths, so the ragdoll's hinges start
  // closed); the root joint stands on the drawn pelvis. Parents come first: a limb's parent is
  // either in the same pass or an earlier one.
  if (!afterReach) {
    // The hips give x and y while the joint keeps its own depth, so the flat skeleton stays in its
    // plane. The first limb is the root one: Create empties the list otherwise.
    const float z = riderRoot->position().z;
    const Vector3 hips = drawnLimbs_.front().bone->position();
    riderRoot->SetPosition(Vector3(hips.x, hips.y, z));
  }
  for (const DrawnLimb& limb : drawnLimbs_) {
    if (limb.afterReach != afterReach) continue;
    const Vector3 from = limb.bone->position();
    const Vector3 d = limb.toward ? limb.toward->position() - from : limb.bone->rotation() * Vector3(0, 1, 0);
    // Compares the squared length, so the limit is a millionth of a unit. A limb pointing straight
    // along z has no angle in the plane and keeps the rotation it has.
    const bool none = d.x * d.x + d.y * d.y < 1e-12f;
    if (limb.joint == riderRoot && rootTurnPending_) {
      // Turned once, before anything below it.
      rootTurnPending_ = false;
      if (none) riderRoot->SetRotation(graphics::TurnAboutZ(rootTurn_));
    }
    if (none) continue;
    // This is a world rotation, so the parent must already have its final turn; a parent turned
    // later would carry this joint with it.
    limb.joint->SetRotation(graphics::TurnAboutZ(std::atan2(d.y, d.x) * kRadToDeg));
  }
}

void PlayerGraphics::InitNickCanvas(std::string_view name, bool isLocalPlayer, const NameTagGameMode& gameMode,
                                    int bikePower, std::string_view team, const EquippedMods* equipment) {
  if (nickCanvas) nickCanvas->Init(name, isLocalPlayer, gameMode, bikePower, team, equipment);
}

// False when there are no colliders, as after a replay's Init.
bool PlayerGraphics::isCollided() const {
  for (const RiderCollision* c : riderColliders)
    if (c->isCollided) return true;
  return false;
}

void PlayerGraphics::SetIsCollided(bool value) {
  for (RiderCollision* c : riderColliders) c->isCollided = value;
}

// Switches skeletons, looks and shadows together. The name tag and the snow edges are not touched
// and keep their own state.
void PlayerGraphics::SetVisible(bool visible) {
  if (rider) rider->SetActive(visible);
  if (snowmobileGraphics) snowmobileGraphics->SetActive(visible);
  if (riderGraphics) riderGraphics->gameObject().SetActive(visible);
  if (snowmobileGraphicsLooks) snowmobileGraphicsLooks->gameObject().SetActive(visible);
  for (PlayerShadow* s : {shadow, riderShadow})
    if (s) s->gameObject().SetActive(visible);
}

// Reads the flag of the skeleton's holder itself, so an inactive parent does not count as hidden
// here.
bool PlayerGraphics::isVisible() const { return rider && rider->activeSelf(); }

void PlayerGraphics::OnDestroy() {
  // The colliders live under the level once initialised.
  for (const auto& c : ownColliders_)
    if (c) engine::Destroy(&c->gameObject());
  ownColliders_.clear();
  riderColliders.clear();
}
