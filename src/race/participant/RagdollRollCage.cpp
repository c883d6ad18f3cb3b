/*
 * Puts a single rigid body at the roll cage's drawn pose and lets it fly once. Create builds the
 * body, Init takes the participant view that Throw reads, and after its first run Throw does
 * nothing until Reset or Init clears the flag.
 */
#include "race/participant/RagdollRollCage.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "foundation/util/SharedRandom.h"
#include "race/replay/PlayerSnapshot.h"

using engine::Vector3;

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}  // namespace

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
  // The snapshot's spin is taken as degrees per second and doubled: 90 becomes 180, about 3.14
  // radians per second. Without a snapshot the cage starts with no spin.
  const float sledSpin = player.snapshot ? player.snapshot->snowmobile.frame.angularVelocity : 0.0f;
  rigidbody->SetAngularVelocity(Vector3(0, 0, sledSpin * kDegToRad * 2));
  gameObject().SetActive(true);
}

void RagdollRollCage::Reset() {
  gameObject().SetActive(false);
  isThrown = false;
}
