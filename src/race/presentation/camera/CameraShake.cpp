/*
 * Offsets a transform by a random vector that shrinks to nothing as the shake runs out, measured
 * from the local position captured on enable, so offsets never accumulate.
 */
#include "race/presentation/camera/CameraShake.h"

#include <algorithm>

#include "core/Time.h"
#include "core/Transform.h"

void CameraShake::Awake() {
  if (!cameraTransform) cameraTransform = &transform();
}

void CameraShake::OnEnable() {
  if (cameraTransform) originalPos = cameraTransform->localPosition();
}

void CameraShake::Update() { Tick(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); }

void CameraShake::Tick(float frameTime, float unscaledFrameTime) {
  if (shakeBlockTimer > 0) shakeBlockTimer -= frameTime;
  if (shakeAmount <= 0) shakeAmount = kDefaultAmount;
  // Zero marks no shake in progress, so the first tick latches the starting values the fade is
  // measured against.
  if (originalShakeDuration == 0) {
    originalShakeDuration = shakeDuration;
    originalShakeAmount = shakeAmount;
  }
  if (shakeDuration > 0) {
    shakeDuration -= unscaledFrameTime * decreaseFactor;
    // With 2 s latched and 0.5 s left, t is 0.75 and a quarter of the amount remains; the clamp
    // covers overshoot below zero.
    const float t = std::clamp(1 - shakeDuration / originalShakeDuration, 0.0f, 1.0f);
    shakeAmount = originalShakeAmount * (1 - t);
    if (cameraTransform) cameraTransform->SetLocalPosition(originalPos + InsideUnitSphere() * shakeAmount);
  } else {
    if (cameraTransform) cameraTransform->SetLocalPosition(originalPos);
    shakeDuration = 0;
    originalShakeDuration = 0;
  }
}

engine::Vector3 CameraShake::InsideUnitSphere() {
  // xorshift: a shake needs no quality, only no allocation and no shared state.
  auto next = [this] {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits fit a float exactly, giving [-1, 1).
    return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
  };
  for (;;) {
    const engine::Vector3 p{next(), next(), next()};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}
