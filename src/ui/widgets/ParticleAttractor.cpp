/*
 * Moves live particles by rewriting the effect's particle list once a frame. A step copies each
 * live particle, moves or drops the copy, and hands the kept ones back in one call. The live count
 * remembered from the step before decides which event is raised.
 */
#include "ui/widgets/ParticleAttractor.h"

#include <algorithm>
#include <cmath>

void ParticleAttractor::LateUpdate() {
  if (particleSystem && target) Step();
}

void ParticleAttractor::Step() {
  if (!particleSystem || !target) return;
  const size_t capacity = static_cast<size_t>(std::max(particleSystem->main.maxParticles, 0));
  if (kept_.capacity() < capacity) kept_.reserve(capacity);
  const auto& live = particleSystem->particles();
  const int32_t n = static_cast<int32_t>(live.size());
  if (n == 0) {
    numParticlesAlive = 0;
    const bool wereSome = previousParticleCount > 0;
    previousParticleCount = 0;
    if (wereSome) onAllParticlesConsumed.Invoke();
    return;
  }

  // The target where the particles live: world space, or the effect's own.
  engine::Vector3 to = target->position();
  if (particleSystem->main.simulationSpace == engine::ParticleSystemSimulationSpace::Local)
    to = particleSystem->transform().InverseTransformPoint(to);

  kept_.clear();
  for (engine::Particle p : live) {
    // The seed is scaled to a fraction of the interval: a seed of 2147483648 with an interval of
    // 0.5 waits 0.25 s. Until then the age is negative, the step is 0 and the particle stays put.
    const float delay = timeOffsetInterval * static_cast<float>(static_cast<double>(p.randomSeed) / 4294967296.0);
    const float age = p.age - delay;
    const float dx = to.x - p.position.x;
    const float dy = to.y - p.position.y;
    const float d2 = dx * dx + dy * dy;
    const float d = std::sqrt(d2);
    const float s = scale * std::pow(std::max(age, 0.0f) * timeScale, power);
    // Reaching or passing the target this step: arrived, dropped rather than placed on it.
    if (!(d2 >= s * s)) continue;
    if (d > 0.00001f) {
      p.position.x += dx / d * s;
      p.position.y += dy / d * s;
    }
    kept_.push_back(p);
  }
  numParticlesAlive = static_cast<int32_t>(kept_.size());
  // Compares counts taken before this step's drops, so an arrival shows up on a later step, and
  // several arrivals together raise one event.
  const bool dropped = n < previousParticleCount;
  previousParticleCount = n;
  particleSystem->SetParticles(kept_);
  if (dropped) onParticleConsumed.Invoke();
}
