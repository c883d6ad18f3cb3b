#pragma once
// Pulls a particle effect's live particles towards a target, late in every frame: each particle
// steps straight at the target, slowly at first and faster with age, and is dropped once the
// step would reach or pass it. Movement is in the x-y plane only, one step a frame (not scaled
// by the frame time). The menus' currency icons fly into their counters this way.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/EventSystem.h"

class ParticleAttractor : public engine::Component {
 public:
  engine::ParticleSystem* particleSystem = nullptr;
  engine::Transform* target = nullptr;
  // Step length = scale x (max(age, 0) x timeScale) ^ power, in the effect's units a frame.
  float scale = 0.5f;
  float power = 4.0f;
  float timeScale = 0.75f;
  // A particle starts up to this many seconds late (by its random seed).
  float timeOffsetInterval = 0.5f;
  // Raised on a step that finds fewer live particles than the step before.
  engine::UIEvent<> onParticleConsumed;
  // Raised on the first step that finds none left after some were.
  engine::UIEvent<> onAllParticlesConsumed;

  // Particles kept by the last step.
  int32_t particlesAlive() const { return numParticlesAlive; }

  // One step; LateUpdate calls it while both the effect and the target are set.
  void Step();
  void LateUpdate() override;

 private:
  // The particles a step keeps, made once as long as the effect's most particles.
  std::vector<engine::Particle> kept_;
  int32_t previousParticleCount = 0;
  int32_t numParticlesAlive = 0;
};
