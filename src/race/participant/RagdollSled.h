#pragma once
// The sled after a crash: rigid bodies posed from the sled graphics' skeleton and thrown with the
// sled's velocity; it marks the snow while it tumbles and is slowed in water.
#include <functional>
#include <vector>

#include "core/Component.h"
#include "engine/physics2d/Rigidbody.h"
#include "race/participant/RagdollGround.h"
#include "race/participant/RagdollTemplate.h"

class Level;
class PlayerGraphics;
class PlayerShadow;
class PlayerSnapshot;

// What the ragdolls use of their participant (the participant fills it).
struct RagdollParticipantView {
  int type = 0;       // the participant's kind (Player.Type)
  int startLane = 0;  // its lane of the snow trace
  const PlayerSnapshot* snapshot = nullptr;
  // The world pose the roll cage is thrown from: the sled graphics' roll-cage mod visual when
  // they have one, else the in-game sled graphics.
  std::function<const engine::Transform*()> rollCageVisual;
  const engine::Transform* sledGraphics = nullptr;
};

class RagdollSled : public engine::Component, public engine::CollisionReceiver {
 public:
  static RagdollSled* Create(const RagdollTemplate& t);

  engine::Transform* root = nullptr;
  std::vector<engine::Rigidbody*> bodies;
  PlayerShadow* shadow = nullptr;  // under the tumbling sled
  RagdollParticleSink bikeParticles;
  float minSpeedForParticles = 0;
  engine::Transform* vehiclePlacement = nullptr;
  RagdollGround level;
  int trackStructureLayer = -1;
  int type = 0;
  RagdollParticipantView player;
  bool hasContact = false;
  bool hasCrashed = false;

  void Init(Level& level, const RagdollParticipantView& participant);
  void Init(const RagdollGround& ground, const RagdollParticipantView& participant);
  // Takes the colours of the sled graphics' parts.
  void SetEquipment(const PlayerGraphics& graphics);
  void CopyRig(const engine::Transform& graphicsRoot);
  void ThrowBike(engine::Vector3 velocity);
  void Exit();

  void OnBodyCollision(const engine::Collision& collision);

 protected:
  void FixedUpdate() override;
};
