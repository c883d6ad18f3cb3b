/*
 * Builds a rider's ragdoll, poses it like the drawn rider, throws its bodies and reports their
 * hits as particles. Create wires the bodies, contacts, animator and shadow, and Init then binds
 * the ground and the layers that the collision handler compares against. CopyRig sets the pose and
 * the two ThrowRider forms set the speeds, either from the simulated rider's own motion or from
 * one given velocity with random spread. Each fixed step slows the bodies while the pelvis is
 * under water.
 */
#include "race/participant/RagdollRider.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/Renderer.h"
#include "foundation/util/Errors.h"
#include "foundation/util/SharedRandom.h"
#include "level/builder/Level.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/PlayerShadow.h"
#include "race/presentation/graphics/RiderGraphics.h"
#include "race/sled/BikeRider.h"

using engine::Vector3;

// Copies world poses down the tree, parent before child, because moving a parent later would shift
// children already placed. Children are paired by name, and one without a match keeps its local
// pose.
void CopyJointPose(engine::Transform& to, const engine::Transform& from) {
  to.SetPositionAndRotation(from.position(), from.rotation());
  // World scale through the local scale of the parent.
  const Vector3 parentScale = to.parent() ? to.parent()->lossyScale() : Vector3::one();
  const Vector3 s = from.lossyScale();
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  // A world scale of 2 under a parent of scale 4 gives a local scale of 0.5. A parent scale of 0
  // leaves the value undivided.
  to.SetLocalScale(Vector3(div(s.x, parentScale.x), div(s.y, parentScale.y), div(s.z, parentScale.z)));
  for (engine::Transform* child : to.children()) {
    const engine::Transform* match = nullptr;
    for (const engine::Transform* c : from.children())
      if (c->gameObject().name == child->gameObject().name) {
        match = c;
        break;
      }
    if (match) CopyJointPose(*child, *match);
  }
}

RagdollRider* RagdollRider::Create(const RagdollTemplate& t) {
  // The names are checked in order because ThrowRider pairs bodies with the rider's particles by
  // index alone.
  if (t.bodies.size() < kBodyCount) throw ZarnothUtils::FormatError(t.name + ": a rider ragdoll needs eleven bodies");
  for (int i = 0; i < kBodyCount; ++i)
    if (t.bodies[static_cast<size_t>(i)].name != kBodyNames[static_cast<size_t>(i)])
      throw ZarnothUtils::FormatError(t.name + ": body " + std::to_string(i) + " must be " +
                                      std::string(kBodyNames[static_cast<size_t>(i)]));
  BuiltRagdoll built = BuildRagdoll(t, true);
  auto* r = built.root->AddComponent<RagdollRider>();
  r->pelvis = built.rootJoint;
  r->minSpeedForParticles = t.minSpeedForParticles;
  for (engine::GameObject* j : built.joints) {
    // One entry per joint, in joint order, even if the joint has no rigid body; the loops over
    // bodies therefore test for null.
    r->bodies.push_back(j->GetComponent<engine::Rigidbody>());
    j->AddComponent<RagdollBodyContacts>()->onEnter = [r](const engine::Collision& c) { r->OnBodyCollision(c); };
  }
  r->animator = built.root->AddComponent<RiderAnimator>();
  for (engine::GameObject* j : built.joints) r->animator->bones.push_back(&j->transform());
  r->shadow = PlayerShadow::Create("RagdollShadow", &built.root->transform());
  for (engine::GameObject* j : built.joints) r->shadow->followJoints.push_back(&j->transform());
  // The bodies are flat: two markers beside the root give the shadow its depth.
  for (float z : {-0.3f, 0.3f}) {
    engine::GameObject* m = engine::GameObject::Create(z < 0 ? "ShadowNear" : "ShadowFar").Get();
    m->transform().SetParent(built.rootJoint, false);
    m->transform().SetLocalPosition(Vector3(0, 0, z));
    r->shadow->followJoints.push_back(&m->transform());
  }
  return r;
}

void RagdollRider::Init(Level& lvl) {
  // The chain has to exist before the ragdoll falls, or the bodies have no ground to land on.
  RagdollGround::EnsureChain(lvl);
  Init(RagdollGround::For(lvl));
}

void RagdollRider::Init(const RagdollGround& ground) {
  level = ground;
  if (shadow) shadow->Init(ground.level);
  // OnBodyCollision compares against these two layers, so they are looked up here once rather than
  // on each hit.
  playerLayer = RagdollLayer("Player");
  trackStructureLayer = RagdollLayer("TrackStructure");
  // The participants' bodies pass through each other and through their own limbs.
  engine::Physics2D::IgnoreLayerCollision(playerLayer, playerLayer);
}

void RagdollRider::SetEquipment(const PlayerGraphics& graphics) {
  if (graphics.riderRoot) {
    for (engine::Rigidbody* b : bodies) {
      if (!b) continue;
      // Joints are paired by name, and a body takes over materials only when both sides have a
      // mesh renderer.
      engine::Transform* from = FindJoint(graphics.riderRoot, b->gameObject().name);
      auto* src = from ? from->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
      auto* dst = b->gameObject().GetComponent<engine::MeshRenderer>();
      if (src && dst) dst->SetSharedMaterials(src->sharedMaterials());
    }
  }
  for (engine::GameObject* m : debugMeshes) engine::Destroy(m);
  debugMeshes.clear();
}

void RagdollRider::CopyRig(const engine::Transform& graphicsPelvis) {
  if (animator) animator->SetTrigger("Ragdoll");
  if (pelvis) CopyJointPose(*pelvis, graphicsPelvis);
}

void RagdollRider::ThrowRider(const BikeRider& rider) {
  // A delta time of 0 would divide by zero below, so the fixed step stands in for it.
  const float dt = engine::Time::deltaTime() > 0 ? engine::Time::deltaTime() : engine::Time::fixedDeltaTime();
  // In the order of kBodyNames, which Create enforces. The shoulder particle drives two bodies, at
  // indices 5 and 10.
  const VerletPhysics::Particle* source[kBodyCount] = {
      rider.ass.get(),        rider.leftKnee.get(),  rider.leftFoot.get(),  rider.rightKnee.get(),
      rider.rightFoot.get(),  rider.shoulder.get(),  rider.leftElbow.get(), rider.leftHand.get(),
      rider.rightElbow.get(), rider.rightHand.get(), rider.shoulder.get()};
  for (size_t i = 0; i < bodies.size() && i < kBodyCount; ++i) {
    if (!bodies[i] || !source[i]) continue;
    // Speed is the distance moved since the stored older position over dt: 0.1 units in 0.02 s is
    // 5 units a second, which is then scaled to metres.
    const auto d = (source[i]->position - source[i]->oldPositionLowFrequency) / dt * PhysicsScaleWrapper::verlet2Meters;
    bodies[i]->SetVelocity(Vector3(static_cast<float>(d.x), static_cast<float>(d.y), 0));
    bodies[i]->SetAngularVelocity(Vector3::zero());
  }
}

void RagdollRider::ThrowRider(Vector3 v) {
  using ZarnothUtils::SharedRandom;
  // The spread is a tenth of the speed but at least 7: 100 gives plus or minus 10, while 20 gives
  // plus or minus 7.
  const Vector3 range(std::max(v.x * 0.1f, 7.0f), std::max(v.y * 0.1f, 7.0f), 3);
  for (engine::Rigidbody* b : bodies) {
    if (!b) continue;
    // Each body draws its own offsets, so the limbs fly apart instead of moving as one.
    const float x = SharedRandom::Range(-range.x, range.x);
    const float y = SharedRandom::Range(-range.y, range.y);
    const float z = SharedRandom::Range(-range.z, range.z);
    // The side view drops z; the draw is kept so the shared sequence stays the same.
    (void)z;
    b->SetVelocity(Vector3(v.x + x, v.y + y, 0));
  }
}

Vector3 RagdollRider::centerOfMass() const {
  Vector3 sum;
  float mass = 0;
  for (const engine::Rigidbody* b : bodies) {
    if (!b) continue;
    // Positions are weighted by mass: 3 at x = 0 and 1 at x = 4 put the centre at x = 1.
    sum = sum + b->transform().position() * b->mass();
    mass += b->mass();
  }
  // With no mass to divide by, the pelvis position is used, or zero if there is no pelvis.
  return mass > 0 ? sum * (1.0f / mass) : (pelvis ? pelvis->position() : Vector3::zero());
}

void RagdollRider::OnBodyCollision(const engine::Collision& c) {
  const int layer = c.gameObject().layer;
  // Hits on other riders, on the ragdoll's own limbs and on track structures give no particles.
  if (layer == playerLayer || layer == trackStructureLayer) return;
  if (c.relativeSpeed() < minSpeedForParticles || !riderParticles) return;
  // One emission per contact point, each with the material and slope at its own x but the speed of
  // the whole collision.
  for (const auto& p : c.contacts)
    riderParticles({Vector3(p.point.x, p.point.y, p.point.z - 0.2f), c.relativeSpeed(), level.MaterialAt(p.point.x),
                    level.SlopeAt(p.point.x)});
}

void RagdollRider::FixedUpdate() {
  if (!pelvis) return;
  const Vector3 at = pelvis->position();
  // The pelvis decides for the whole ragdoll: once it is under, limbs still above the surface are
  // slowed too. Before Init there is no track, so nothing is damped.
  if (level.IsUnderWater(at.x, at.y)) DampRagdollInWater(bodies);
}
