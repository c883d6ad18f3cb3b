#pragma once
// The component of a cosmetic trail or helmet effect object: switches its trail renderers and
// particle systems with the ground, recolours them with the trail colour the player chose,
// nudges the particles' velocities with the rider's speed and plays the trail's sound.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Component.h"
#include "core/Curves.h"
#include "race/presentation/graphics/effects/TrackParticles.h"

namespace engine {
class TrailRenderer;
class ParticleSystem;
namespace audio {
class AudioSource;
}
}  // namespace engine

class TrailEmissionHandler : public engine::Component {
 public:
  std::vector<engine::TrailRenderer*> trailRenderers;
  bool customizableColors = false;
  std::vector<engine::TrailRenderer*> customColoredTrails;
  bool changeColorsTrails = true, changeColorsParticles = true;
  bool useWheelParticles = false;
  std::vector<TrackParticles::ParticleSetting> particleSettings;
  std::vector<engine::ParticleSystem*> particleSystems;
  bool useSoundEffect = false;
  engine::audio::AudioSource* audioSource = nullptr;
  int32_t hasBeenPlayingFramesCount = 0;
  engine::AnimationCurve initialSpeedFixCurve = engine::AnimationCurve::Constant(0, 1, 1);
  float upwardsSpeed = 0.1f;
  float afterResetTimer = 0.5f;

  bool hasBeenPlayingFewFrames() const { return hasBeenPlayingFramesCount > 4; }
  void AdjustStartVelocity(float x, float y, float z);
  void UpdateEmitters(float currentSpeed, bool isOnGround, float emissionThreshold);
  void UpdateColors(std::optional<engine::Color> itemColor);
  void ResetParticles();
  void ResetTrails();
  void CheckAndPlayAudio(bool shouldPlaySound);
};
