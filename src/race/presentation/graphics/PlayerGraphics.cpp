#include "race/presentation/graphics/PlayerGraphics.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics2d/Rigidbody.h"
#include "foundation/util/Errors.h"
#include "level/builder/Level.h"
#include "race/core/replay/PlayerSnapshot.h"
#include "race/participant/RagdollGround.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kRadToDeg = 57.29577951308232f;

float Direction(engine::Vector2 from, engine::Vector2 to) { return std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg; }

}  // namespace

PlayerGraphics* PlayerGraphics::Create(const RagdollTemplate& riderT, const RagdollTemplate& sledT) {
  engine::GameObject* go = engine::GameObject::Create("PlayerGraphics").Get();
  BuiltRagdoll r = BuildRagdoll(riderT, false);
  BuiltRagdoll s = BuildRagdoll(sledT, false);
  r.root->transform().SetParent(&go->transform(), false);
  s.root->transform().SetParent(&go->transform(), false);
  auto* g = go->AddComponent<PlayerGraphics>();
  g->rider = r.root;
  g->snowmobileGraphics = s.root;
  g->riderRoot = r.rootJoint;
  g->sledRoot = s.rootJoint;
  const RagdollBodyTemplate& pelvis = riderT.bodies.front();
  const RagdollBodyTemplate* spine = riderT.Find("Spine");
  g->riderRestAngle_ = Direction(pelvis.from, spine ? spine->to : pelvis.to);
  g->pelvisRestAngle_ = Direction(pelvis.from, pelvis.to);
  const RagdollBodyTemplate& chassis = sledT.bodies.front();
  g->sledRootOffset_ = Vector3(chassis.from.x, chassis.from.y, 0);
  g->sledRootAngle_ = Direction(chassis.from, chassis.to);

  const int layer = RagdollLayer(riderT.layer);
  for (const auto& c : riderT.colliders) {
    engine::Transform* joint = FindJoint(g->riderRoot, c.joint);
    engine::Transform* two = FindJoint(g->riderRoot, c.jointTwo);
    if (!joint || (!c.jointTwo.empty() && !two))
      throw ZarnothUtils::FormatError(riderT.name + ": collider " + c.name + " names a joint the rider lacks");
    engine::GameObject* cgo = engine::GameObject::Create(c.name).Get();
    cgo->layer = layer;
    cgo->transform().SetParent(joint, false);
    cgo->AddComponent<engine::CircleCollider>()->Set(Vector3::zero(), c.radius);
    auto* rb = cgo->AddComponent<engine::Rigidbody>();
    rb->SetKinematic(true);
    auto* rc = cgo->AddComponent<RiderCollision>();
    rc->rigidBody = rb;
    rc->parentTwo = two;
    rc->parentLerpPercent = c.lerp;
    rc->collisionCanExit = c.collisionCanExit;
    g->riderColliders.push_back(rc);
    g->ownColliders_.push_back(rc);
  }
  engine::Physics2D::IgnoreLayerCollision(layer, layer);
  return g;
}

void PlayerGraphics::Init(Level* level) {
  if (level) RagdollGround::EnsureChain(*level);
  if (level && level->levelData && level->levelData->trackData) startLinePosition = level->levelData->startLinePosition();
  for (RiderCollision* c : riderColliders) c->Init(level);
}

void PlayerGraphics::OnRestart() {
  for (RiderCollision* c : riderColliders) c->OnRestart();
}

void PlayerGraphics::UpdateGraphics(const PlayerSnapshot& s) {
  const float z = transform().position().z;
  if (riderRoot) {
    const float turn = s.rider.angle - riderRestAngle_;
    riderRoot->SetPositionAndRotation(Vector3(startLinePosition + s.rider.position.x, s.rider.position.y, z),
                                      Quaternion::Euler(0, 0, pelvisRestAngle_ + turn));
  }
  if (sledRoot) {
    const auto& f = s.snowmobile.frame;
    const Quaternion q = Quaternion::Euler(0, 0, f.angle);
    const Vector3 at = Vector3(startLinePosition + f.position.x, f.position.y, z) + q * sledRootOffset_;
    sledRoot->SetPositionAndRotation(at, Quaternion::Euler(0, 0, sledRootAngle_ + f.angle));
  }
  for (RiderCollision* c : riderColliders) c->UpdatePosition(s.rider.velocity);
}

bool PlayerGraphics::isCollided() const {
  for (const RiderCollision* c : riderColliders)
    if (c->isCollided) return true;
  return false;
}

void PlayerGraphics::SetIsCollided(bool value) {
  for (RiderCollision* c : riderColliders) c->isCollided = value;
}

void PlayerGraphics::SetVisible(bool visible) {
  if (rider) rider->SetActive(visible);
  if (snowmobileGraphics) snowmobileGraphics->SetActive(visible);
}

bool PlayerGraphics::isVisible() const { return rider && rider->activeSelf(); }

void PlayerGraphics::OnDestroy() {
  // The colliders live under the level once initialised.
  for (const auto& c : ownColliders_)
    if (c) engine::Destroy(&c->gameObject());
  ownColliders_.clear();
  riderColliders.clear();
}
