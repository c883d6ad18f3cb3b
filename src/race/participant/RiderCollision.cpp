/*
 * Keeps collision bodies on the rider's joints and passes wheel hits on to the crash animation.
 * Init detaches a collider from its joint but remembers it, so UpdatePosition can drive the body
 * there by physics moves. A hit stays recorded until OnRestart, or until the contact ends when
 * collisionCanExit is set.
 */
#include "race/participant/RiderCollision.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "level/builder/Level.h"

using engine::Vector3;

void RiderCollision::Awake() {
  if (!rigidBody) rigidBody = GetComponent<engine::Rigidbody>();
}

void RiderCollision::Init(Level* level) {
  parent = transform().parent();
  transform().SetParent(level ? &level->transform() : nullptr, true);
}

Vector3 RiderCollision::Target() const {
  if (!parent) return transform().position();
  if (!parentTwo) return parent->position();
  // With joints at x = 0 and x = 4, a share of 0.25 puts the target at 1.
  return Vector3::Lerp(parent->position(), parentTwo->position(), std::clamp(parentLerpPercent, 0.0f, 1.0f));
}

void RiderCollision::OnRestart() {
  if (rigidBody) {
    rigidBody->MovePosition(Target());
    rigidBody->SetVelocity(Vector3::zero());
  }
  isCollided = false;
}

void RiderCollision::UpdatePosition(engine::Vector2 v) {
  if (!rigidBody) return;
  rigidBody->MovePosition(Target());
  if (parent) rigidBody->MoveRotation(parent->rotation());
  rigidBody->SetVelocity(Vector3(v.x * predictionFrames, v.y * predictionFrames, 0));
}

void RiderCollision::OnCollisionEnter(const engine::Collision&) { isCollided = true; }

void RiderCollision::OnCollisionExit(const engine::Collision&) {
  if (collisionCanExit) isCollided = false;
}

void CollisionDetector::OnCollisionEnter(const engine::Collision& collision) {
  // Iterates over a copy, so a handler may add or remove handlers without invalidating the loop.
  const auto handlers = callback;
  for (const auto& h : handlers)
    if (h) h(collision);
}

void PlayerCrashDetection::Start() {
  // The detectors keep this hook, so it holds a handle and does nothing once the component is
  // gone.
  auto hook = [self = engine::Handle<PlayerCrashDetection>(this)](const engine::Collision& c) {
    if (self) self->OnHit(c);
  };
  if (frontWheelDetector) frontWheelDetector->callback.push_back(hook);
  if (rearWheelDetector) rearWheelDetector->callback.push_back(hook);
}

void PlayerCrashDetection::OnHit(const engine::Collision& collision) {
  engine::Log::Info("Oj! Olyckan har varit framme: " + collision.gameObject().name);
  if (player.setAnimatorBool) player.setAnimatorBool("IsCrashing", true);
}
