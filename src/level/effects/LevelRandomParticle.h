#pragma once
// Ambient effects of an environment that fire at random moments: every particle system below
// the object plays together after a delay drawn from randomStartDelayTime, a sound drawn from
// audioClips plays with them, and a new delay is drawn.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/particles/ParticleSystem.h"

class LevelRandomParticle : public engine::Component {
 public:
  bool isLooping = true;                        // not used
  engine::Vector2 randomStartDelayTime{5, 10};  // x min, y max, seconds
  std::vector<engine::ParticleSystem*> particleSystems;
  float startDelayTime = 0;
  float endDelayTime = 0;  // not used
  float timer = 0;
  engine::GameObject* audioSource = nullptr;  // the object the sound plays from
  std::vector<std::string> audioClips;
  std::string currentClip;  // the clip set on the source by the last firing

  // The generator of the delays and clips; the environment may seed it.
  static std::mt19937& random();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void DrawDelay();
  void PlaySound();
};
