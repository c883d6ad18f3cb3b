#pragma once
// The rider's head and seat colliders: kinematic bodies moved every fixed step to the rider
// joints they follow, with the rider's velocity stretched by a few frames so a fast rider's
// contact is seen a little early. A hit crashes a sled without an active roll cage.
//
// The bodies are kinematic, which Box2D keeps apart from static ground: the engine tests
// kinematic bodies against static shapes itself after every step (Rigidbody.h).
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/physics2d/Rigidbody.h"

class Level;

class RiderCollision : public engine::Component, public engine::CollisionReceiver {
 public:
  engine::Rigidbody* rigidBody = nullptr;
  bool isCollided = false;
  bool collisionCanExit = false;
  engine::Transform* parent = nullptr;
  engine::Transform* parentTwo = nullptr;
  float parentLerpPercent = 0;
  float predictionFrames = 1.25f;
  engine::GameObject* displayCollider = nullptr;

  // Remembers the object's parent as `parent` and moves the object under the level (the scene
  // root without one).
  void Init(Level* level);
  void OnRestart();
  // The rider's velocity (scene units per second).
  void UpdatePosition(engine::Vector2 velocity);
  void SetParentLerpPercent(float value) { parentLerpPercent = value; }
  void SetPredictionFrames(float value) { predictionFrames = value < 0 ? 0 : value; }
  engine::Transform* GetParent() const { return parent; }

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

 protected:
  void Awake() override;

 private:
  engine::Vector3 Target() const;
};

// Passes every collision start on its object to its handlers.
class CollisionDetector : public engine::Component, public engine::CollisionReceiver {
 public:
  std::vector<std::function<void(const engine::Collision&)>> callback;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

// What the crash detection sets on its participant.
struct CrashDetectionParticipantView {
  std::function<void(const std::string& name, bool value)> setAnimatorBool;
};

// Registers with the two wheel detectors; a hit logs the other object's name and sets the
// participant animation's "IsCrashing". No game code makes one: only templates carry it.
class PlayerCrashDetection : public engine::Component {
 public:
  CollisionDetector* frontWheelDetector = nullptr;
  CollisionDetector* rearWheelDetector = nullptr;
  CrashDetectionParticipantView player;

 protected:
  void Start() override;

 private:
  void OnHit(const engine::Collision& collision);
};
