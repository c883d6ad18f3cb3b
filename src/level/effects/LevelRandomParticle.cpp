/*
 * Waits out a random delay, plays the particle systems collected in Awake, plays a random clip and
 * draws the next delay. Delays and clips come from one generator, so a firing that is muted or has
 * no clips skips a draw and shifts the later ones.
 */
#include "level/effects/LevelRandomParticle.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "level/LevelServices.h"

std::mt19937& LevelRandomParticle::random() {
  static std::mt19937 generator(20231);
  // The static's initializer runs on the first call only, so one reset listener is added however
  // often this is called.
  static const bool registered = [] {
    engine::Engine::AddResetListener([] { generator.seed(20231); });
    return true;
  }();
  (void)registered;
  return generator;
}

namespace {
float Uniform(float a, float b) {
  // The top 24 bits fit a float exactly and give u in [0, 1); with 5 and 10, u = 0.5 gives 7.5.
  const float u = static_cast<float>(LevelRandomParticle::random()() >> 8) * (1.0f / 16777216.0f);
  return a + (b - a) * u;
}
}  // namespace

void LevelRandomParticle::Awake() {
  particleSystems = gameObject().GetComponentsInChildren<engine::ParticleSystem>(true);
  DrawDelay();
  for (auto* ps : particleSystems) ps->Stop();
}

void LevelRandomParticle::DrawDelay() { startDelayTime = Uniform(randomStartDelayTime.x, randomStartDelayTime.y); }

void LevelRandomParticle::Update() {
  timer += engine::Time::deltaTime();
  if (timer < startDelayTime) return;
  timer = 0;
  for (auto* ps : particleSystems) {
    engine::Handle<engine::ParticleSystem> h(ps);
    if (h) h->Play();
  }
  PlaySound();
  DrawDelay();
}

void LevelRandomParticle::PlaySound() {
  const LevelServices& services = LevelServices::Get();
  if (services.ambientIsMuted && services.ambientIsMuted()) return;
  if (audioClips.empty()) return;
  const auto n = static_cast<uint32_t>(audioClips.size());
  currentClip = audioClips[random()() % n];
  engine::Handle<engine::GameObject> source(audioSource);
  if (source && services.playAudioSource) services.playAudioSource(*source, currentClip);
}
