#pragma once
// Short random shakes of a camera, fading linearly to nothing over their duration. The shake runs
// on unscaled time, so it goes on while the race is slowed or stopped; StopShake refuses new
// shakes for the next second.
#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"

namespace engine {
class Transform;
}

class CameraShake : public engine::Component {
 public:
  static constexpr float kDefaultAmount = 0.15f;

  engine::Transform* cameraTransform = nullptr;  // its own transform unless set
  float shakeDuration = 0;                       // seconds left
  float shakeAmount = kDefaultAmount;            // radius
  float decreaseFactor = 1.0f;
  float originalShakeDuration = 0;
  float originalShakeAmount = 0;
  engine::Vector3 originalPos;  // the rest position; the race camera moves it as it follows
  float shakeBlockTimer = 0;

  bool isShakeBlocked() const { return shakeBlockTimer > 0; }
  void DoCameraShake(float duration) {
    if (!isShakeBlocked()) shakeDuration = duration;
  }
  void DoCameraShake(float duration, float amount) {
    if (isShakeBlocked()) return;
    shakeDuration = duration;
    shakeAmount = amount;
  }
  void StopShake() {
    shakeBlockTimer = 1;
    shakeDuration = 0;
  }
  // One frame: the block counts down by frameTime, the shake by unscaledFrameTime.
  void Tick(float frameTime, float unscaledFrameTime);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::Vector3 InsideUnitSphere();
  uint32_t random_ = 0x2545F491u;
};
