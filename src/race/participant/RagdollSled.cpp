/*
 * Turns a crashed sled into loose bodies and reports where they tumble. Create builds the joint
 * tree and ties the bodies' collisions to OnBodyCollision; after Init, CopyRig sets the pose and
 * ThrowBike the speed, which also arms FixedUpdate. From then on a contact flag set by the
 * collisions lets the fixed step mark the snow, until Exit clears both flags.
 */
#include "race/participant/RagdollSled.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Renderer.h"
#include "level/builder/Level.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/participant/RagdollRider.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/PlayerShadow.h"

using engine::Vector3;

namespace {

// Matches by object name: a body without a namesake, or with a renderer missing on either side,
// keeps the materials it has.
void CopyLooks(engine::Transform* from, const std::vector<engine::Rigidbody*>& bodies) {
  if (!from) return;
  for (engine::Rigidbody* b : bodies) {
    if (!b) continue;
    const engine::Transform* t = FindJoint(from, b->gameObject().name);
    auto* src = t ? t->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    auto* dst = b->gameObject().GetComponent<engine::MeshRenderer>();
    if (src && dst) dst->SetSharedMaterials(src->sharedMaterials());
  }
}
}  // namespace

RagdollSled* RagdollSled::Create(const RagdollTemplate& t) {
  BuiltRagdoll built = BuildRagdoll(t, true);
  auto* s = built.root->AddComponent<RagdollSled>();
  s->root = built.rootJoint;
  s->minSpeedForParticles = t.minSpeedForParticles;
  s->vehiclePlacement = built.rootJoint->Find("VehiclePlacement");
  // With no placement point in the template the root joint stands in, so FixedUpdate still has a
  // position to test.
  if (!s->vehiclePlacement) s->vehiclePlacement = built.rootJoint;
  for (engine::GameObject* j : built.joints) {
    s->bodies.push_back(j->GetComponent<engine::Rigidbody>());
    j->AddComponent<RagdollBodyContacts>()->onEnter = [s](const engine::Collision& c) { s->OnBodyCollision(c); };
  }
  s->shadow = PlayerShadow::Create("RagdollShadow", &built.root->transform());
  for (engine::GameObject* j : built.joints) s->shadow->followJoints.push_back(&j->transform());
  // The bodies are flat: two markers beside the root give the shadow its depth.
  for (float z : {-0.55f, 0.55f}) {
    engine::GameObject* m = engine::GameObject::Create(z < 0 ? "ShadowNear" : "ShadowFar").Get();
    m->transform().SetParent(built.rootJoint, false);
    m->transform().SetLocalPosition(Vector3(0, 0, z));
    s->shadow->followJoints.push_back(&m->transform());
  }
  return s;
}

void RagdollSled::Init(Level& lvl, const RagdollParticipantView& participant) {
  RagdollGround::EnsureChain(lvl);
  Init(RagdollGround::For(lvl), participant);
}

void RagdollSled::Init(const RagdollGround& ground, const RagdollParticipantView& participant) {
  level = ground;
  if (shadow) shadow->Init(ground.level);
  player = participant;
  type = participant.type;
  trackStructureLayer = RagdollLayer("TrackStructure");
  const int playerLayer = RagdollLayer("Player");
  // Switched off for the whole layer, so bodies on "Player" pass through one another and through
  // other objects there.
  engine::Physics2D::IgnoreLayerCollision(playerLayer, playerLayer);
  hasCrashed = hasContact = false;
}

void RagdollSled::SetEquipment(const PlayerGraphics& graphics) { CopyLooks(graphics.sledRoot, bodies); }

void RagdollSled::CopyRig(const engine::Transform& graphicsRoot) {
  if (root) CopyJointPose(*root, graphicsRoot);
}

void RagdollSled::ThrowBike(Vector3 v) {
  for (engine::Rigidbody* b : bodies) {
    if (!b) continue;
    b->SetVelocity(v);
    b->SetAngularVelocity(Vector3::zero());
  }
  // Contacts from before the throw must not count, or the snow would be marked before the thrown
  // sled touches it.
  hasContact = false;
  hasCrashed = true;
}

void RagdollSled::Exit() { hasContact = hasCrashed = false; }

void RagdollSled::OnBodyCollision(const engine::Collision& c) {
  // No exit callback clears the flag, so after the first touch it holds through later bounces.
  if (c.gameObject().layer != trackStructureLayer) hasContact = true;
}

void RagdollSled::FixedUpdate() {
  if (!hasCrashed || !vehiclePlacement) return;
  const Vector3 at = vehiclePlacement->position();
  // One point decides for the whole sled: when it is under water, all bodies are slowed.
  if (level.IsUnderWater(at.x, at.y)) DampRagdollInWater(bodies);
  if (hasContact && level.level) level.level->TouchTrace(at.x, player.startLane, 1, Level::TraceChannel::crash);
}
