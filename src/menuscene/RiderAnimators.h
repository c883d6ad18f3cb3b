#pragma once
// The posed riders' animators (the garage rider, the end-of-race podium rider), their
// controller with the parameters "Idle State", "Victory", "Is Winner" and "Show Gloves", and
// NoiseMovement, a slow breathing offset of an object's position or rotation.
#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "engine/ui/Animator.h"

// The riders' controller: idle, showing the gloves, the victory cheer and the winner's pose.
engine::AnimatorControllerRef RiderAnimatorController();

// Every frame "Idle State" takes a new uniform number in [0, 1].
class VictoryRider : public engine::Component {
 public:
  engine::Handle<engine::Animator> animator;
  static constexpr const char* idleStateId = "Idle State";
  void PlayVictory();  // the "Victory" trigger
  void SetIsWinner(bool winner);
  void Start() override;
  void Update() override;
};

class InventoryRider : public engine::Component {
 public:
  engine::Handle<engine::Animator> animator;
  static constexpr const char* idleStateId = "Idle State";
  int32_t handsOnHipsId = 0, showGlovesId = 0;  // not set or read
  void ShowGloves(bool show);
  void Awake() override;
  void Update() override;
};

class NoiseMovement : public engine::Component {
 public:
  float breathingForce = 0.02f;  // amplitude
  float breathingSpeed = 0.5f;   // noise speed
  bool freezeY = false;
  bool rotation = false;  // move the rotation instead of the position
  engine::Vector3 startPosition;
  engine::Quaternion startRotation;
  engine::Handle<engine::Transform> selfTransform;

  // The offset at game time t: each axis (noise - 0.5) x breathingForce.
  engine::Vector3 Offset(float t) const;
  void Start() override;
  void Update() override;
};
