#pragma once
// The rider after a crash: eleven rigid bodies in a fixed order, posed from the rider graphics'
// skeleton and thrown with the physics rider's particle velocities (or, for a ghost, one velocity
// with a random spread). Slowed in water; contacts with the world throw snow particles. Nothing
// of the race result reads its state.
#include <array>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "engine/physics2d/Rigidbody.h"
#include "race/participant/RagdollGround.h"
#include "race/participant/RagdollTemplate.h"

class BikeRider;
class Level;
class PlayerGraphics;
class PlayerShadow;
class RiderAnimator;

class RagdollRider : public engine::Component {
 public:
  static constexpr int kBodyCount = 11;
  // The bodies, pelvis first and head last, each on the limb of the particle whose velocity it
  // takes (the head takes the shoulder's).
  static constexpr std::array<std::string_view, kBodyCount> kBodyNames{
      "Pelvis",       "LeftThigh",   "LeftCalf",      "RightThigh",   "RightCalf", "Spine",
      "LeftUpperArm", "LeftForearm", "RightUpperArm", "RightForearm", "Head"};

  // A new ragdoll from the template; throws ZarnothUtils::FormatError when the template's first
  // eleven bodies are not the names above in that order.
  static RagdollRider* Create(const RagdollTemplate& t);

  engine::Transform* pelvis = nullptr;
  std::vector<engine::Rigidbody*> bodies;
  // The ragdoll's animation controller: its "Ragdoll" state leaves the joints to the bodies.
  RiderAnimator* animator = nullptr;
  // The ground shadow under the tumbling bodies.
  PlayerShadow* shadow = nullptr;
  RagdollParticleSink riderParticles;
  float minSpeedForParticles = 0;
  RagdollGround level;
  int playerLayer = -1, trackStructureLayer = -1;
  std::vector<engine::GameObject*> debugMeshes;

  void Init(Level& level);
  void Init(const RagdollGround& ground);
  // Takes the colours of the rider graphics' limbs.
  void SetEquipment(const PlayerGraphics& graphics);
  // Switches the animator to "Ragdoll", then takes the graphics' pose.
  void CopyRig(const engine::Transform& graphicsPelvis);
  void ThrowRider(const BikeRider& rider);
  void ThrowRider(engine::Vector3 velocity);
  engine::Vector3 centerOfMass() const;

  // The engine collision callback of every body.
  void OnBodyCollision(const engine::Collision& collision);

 protected:
  void FixedUpdate() override;
};

// Copies the world pose of `from` onto `to`, then recurses into each child of `to` and the first
// child of `from` with the same name; children without a namesake keep their pose.
void CopyJointPose(engine::Transform& to, const engine::Transform& from);

// Relays a ragdoll body's collisions to its ragdoll.
class RagdollBodyContacts : public engine::Component, public engine::CollisionReceiver {
 public:
  std::function<void(const engine::Collision&)> onEnter;
  void OnCollisionEnter(const engine::Collision& c) override {
    if (onEnter) onEnter(c);
  }
};
