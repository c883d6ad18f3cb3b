#include "race/participant/RagdollSled.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"
#include "foundation/util/SharedRandom.h"
#include "level/builder/Level.h"
#include "race/core/replay/PlayerSnapshot.h"
#include "race/participant/RagdollRider.h"
#include "race/presentation/graphics/PlayerGraphics.h"

using engine::Vector3;

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

void CopyLooks(const engine::Transform* from, const std::vector<engine::Rigidbody*>& bodies) {
  if (!from) return;
  for (engine::Rigidbody* b : bodies) {
    if (!b) continue;
    const engine::Transform* t = from->gameObject().name == b->gameObject().name ? from : from->Find(b->gameObject().name);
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
  if (!s->vehiclePlacement) s->vehiclePlacement = built.rootJoint;
  for (engine::GameObject* j : built.joints) {
    s->bodies.push_back(j->GetComponent<engine::Rigidbody>());
    j->AddComponent<RagdollBodyContacts>()->onEnter = [s](const engine::Collision& c) { s->OnBodyCollision(c); };
  }
  return s;
}

void RagdollSled::Init(Level& lvl, const RagdollParticipantView& participant) {
  RagdollGround::EnsureChain(lvl);
  Init(RagdollGround::For(lvl), participant);
}

void RagdollSled::Init(const RagdollGround& ground, const RagdollParticipantView& participant) {
  level = ground;
  player = participant;
  type = participant.type;
  trackStructureLayer = RagdollLayer("TrackStructure");
  const int playerLayer = RagdollLayer("Player");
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
  hasContact = false;
  hasCrashed = true;
}

void RagdollSled::Exit() { hasContact = hasCrashed = false; }

void RagdollSled::OnBodyCollision(const engine::Collision& c) {
  if (c.gameObject().layer != trackStructureLayer) hasContact = true;
}

void RagdollSled::FixedUpdate() {
  if (!hasCrashed || !vehiclePlacement) return;
  const Vector3 at = vehiclePlacement->position();
  if (level.IsUnderWater(at.x, at.y)) DampRagdollInWater(bodies);
  if (hasContact && level.level) level.level->TouchTrace(at.x, player.startLane, 1, Level::TraceChannel::crash);
}

// ---- RagdollRollCage ----

RagdollRollCage* RagdollRollCage::Create(const RagdollTemplate& t) {
  BuiltRagdoll built = BuildRagdoll(t, true);
  auto* c = built.root->AddComponent<RagdollRollCage>();
  c->rigidbody = built.joints.front()->GetComponent<engine::Rigidbody>();
  return c;
}

void RagdollRollCage::Init(const RagdollParticipantView& participant) {
  player = participant;
  isThrown = false;
}

void RagdollRollCage::Throw(Vector3 v) {
  if (isThrown || !rigidbody) return;
  isThrown = true;
  const engine::Transform* pose = player.rollCageVisual ? player.rollCageVisual() : nullptr;
  if (!pose) pose = player.sledGraphics;
  if (pose) rigidbody->transform().SetPositionAndRotation(pose->position(), pose->rotation());
  rigidbody->SetVelocity(v);
  using ZarnothUtils::SharedRandom;
  const float spinX = SharedRandom::Range(-5.0f, 5.0f);
  const float spinY = SharedRandom::Range(-5.0f, 5.0f);
  (void)spinX;  // about x and y: dropped by the side view, drawn to keep the shared sequence
  (void)spinY;
  const float sledSpin = player.snapshot ? player.snapshot->snowmobile.frame.angularVelocity : 0.0f;
  rigidbody->SetAngularVelocity(Vector3(0, 0, sledSpin * kDegToRad * 2));
  gameObject().SetActive(true);
}

void RagdollRollCage::Reset() {
  gameObject().SetActive(false);
  isThrown = false;
}
