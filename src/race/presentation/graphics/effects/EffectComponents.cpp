/*
 * Switches the holiday lights' animator flag and, on every updateInterval-th frame, rewrites a
 * particle system's start rotation so that it cancels its object's own turn.
 */
#include "race/presentation/graphics/effects/EffectComponents.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Animator.h"

void HolidayLightsEffect::Start() {
  if (animator) animator->SetBool(animateParameter, true);
}

void HolidayLightsEffect::TurnOffLights() {
  if (animator) animator->SetBool(animateParameter, false);
}

void ParticleLocalStartRotation::Start() {
  if (!ps) ps = gameObject().GetComponent<engine::ParticleSystem>();
}

void ParticleLocalStartRotation::Update() {
  // The test for a positive interval comes first, so 0 turns the updates off instead of dividing
  // by zero.
  if (updateInterval > 0 && engine::Time::frameCount() % updateInterval == 0) UpdateRotation();
}

void ParticleLocalStartRotation::UpdateRotation() {
  if (!ps) return;
  const engine::Vector3 e = transform().eulerAngles();
  float a = 0;
  switch (affectedAxis) {
    case Axis::x:
      a = e.x;
      break;
    case Axis::y:
      a = e.y;
      break;
    case Axis::z:
      a = e.z;
      break;
    default:
      return;
  }
  const float r =
      randomRotation > 0 ? std::uniform_real_distribution<float>(-randomRotation, randomRotation)(random_) : 0.0f;
  // With offset 0, no random part and the object turned 90 degrees, new particles start at -pi/2.
  ps->main.startRotation = engine::MinMaxCurve((offset + r - a) * 3.14159265f / 180.0f);
}
