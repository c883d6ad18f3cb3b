#pragma once
// The snow a sled throws: spray from under the front ski, a roost from the track, a burnout cloud
// when the track spins on the ground, exhaust puffs and a speed trail. How much, how big, how
// fast and in which colour follows the snow under each contact (the material mix), the slope, the
// sled's speed and the throttle. Every sled has one model fed by its BikeParticlesController;
// every rider ragdoll has its own, which throws snow where it hits the ground (Emit).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/particles/ParticleSystem.h"
#include "core/Curves.h"
#include "engine/render/Texture.h"
#include "level/TrackMaterial.h"

namespace engine {
class TrailRenderer;
}
class TrailEmissionHandler;
class Level;

// What the snow model reads of the track; a built level answers it (LevelParticleTrack).
class ParticleTrack {
 public:
  virtual ~ParticleTrack() = default;
  // Absolute x throughout.
  virtual TrackMaterialProportions MaterialAt(float x) const = 0;
  virtual TrackMaterial MaterialKindAt(float x) const = 0;
  virtual float SlopeAt(float x) const = 0;
  virtual float ElevationAt(float x) const = 0;
  virtual float WaterSurfaceAt(float x) const = 0;
};

class LevelParticleTrack : public ParticleTrack {
 public:
  explicit LevelParticleTrack(const Level& level) : level_(level) {}
  TrackMaterialProportions MaterialAt(float x) const override;
  TrackMaterial MaterialKindAt(float x) const override;
  float SlopeAt(float x) const override;
  float ElevationAt(float x) const override;
  float WaterSurfaceAt(float x) const override;

 private:
  const Level& level_;
};

// The colours of the level's current effects setting the ramps are built from.
struct ParticleColours {
  engine::Gradient lighting;
  engine::Color fog{0.5f, 0.5f, 0.5f, 1};
  engine::Color packed{0.5f, 0.5f, 0.5f, 1}, powder{0.5f, 0.5f, 0.5f, 1}, ice{0.5f, 0.5f, 0.5f, 1},
      ramp{0.5f, 0.5f, 0.5f, 1}, water{0.5f, 0.5f, 0.5f, 1};
  // The environment reflection of the level's current setting, for the effects that ask for it.
  engine::TextureRef environment;
  // Those of the level's current setting; the defaults when it has no effects.
  static ParticleColours FromLevel(Level& level);
};

// An effect's material as its flags ask: the renderer's own copy or the shared one, with the
// level's environment reflection on "_Reflection" when asked.
void ApplyParticleMaterial(engine::ParticleSystem* system, bool ownCopy, bool levelReflection,
                           const engine::TextureRef& environment);

class TrackParticles : public engine::Component {
 public:
  enum class Part : int32_t {
    FrontWheel = 0,
    RearWheel = 1,
    RearWheelBurnout = 2,
    Ragdoll = 3,
    Exhaust = 4,
    Trail = 5,
    Chassis = 6
  };
  enum class EffectQuality : int32_t { Off = 0, Low = 1, Medium = 2, High = 3 };
  static constexpr float powerCoefficent = 0.00165f;
  static constexpr float lowestBikeMaxSpeed = 20.9195f;

  struct ParticleSetting {
    Part part = Part::FrontWheel;
    engine::Handle<engine::ParticleSystem> particleSystem;
    engine::Color colorMin = engine::Color::white(), colorMax = engine::Color::white();
    engine::AnimationCurve emissionByTrackMoisture, sizeByTrackMoisture, emissionByTrackHardness, sizeByTrackHardness,
        alphaByTrackHardness, speedByBikeSpeed, sizeByBikeSpeed, emissionByBikeSpeed;
    bool playWhileThrottlingOnly = false, isUsedAsSpeedTrail = false, alsoPlayWhileInAir = false,
         followGroundLevel = false;
    bool useSharedMaterial = true, useLevelReflectionMap = false;
    bool packedSnow = true, powderSnow = true, ice = true, ramp = true, water = true;
    float playInAirStartAttuniateTime = 0, playInAirStopAttuniateTime = 0;
    // Captured from the system at set-up, and the last values the model computed.
    float defaultRateOverTime = 1, defaultRateOverDistance = 1, defaultStartSize = 1, defaultStartSpeedMultiplier = 1;
    engine::Color startColorMin = engine::Color::white(), startColorMax = engine::Color::white();
    float moisture = 0, hardness = 0;

    float GetEmissionRate(const TrackMaterialProportions& mix, float moisture, float hardness, float speed,
                          bool throttling, bool alsoPlayWhileInAir, float airborneTime) const;
  };

  engine::Gradient colorRampPacked, colorRampPowder, colorRampIce, colorRampRamps, colorRampWater;
  const ParticleTrack* track = nullptr;
  std::shared_ptr<const ParticleTrack> ownedTrack;  // when the model keeps its track itself
  TrailEmissionHandler* customTrailEmission = nullptr;
  engine::TrailRenderer* speedTrail = nullptr;
  engine::TrailRenderer* customTrail = nullptr;
  std::vector<ParticleSetting> particles;

  // The trail rule reads the rider: whether it is in lane 0 and its landing bonus.
  bool hasPlayer = false, playerIsProtagonist = false;
  float playerLandingBonus = 0;
  bool shouldEmitTrail = false, isAccelerating = false, isCurrentlyThrottling = false, isCrashing = false;
  bool isCustomTrailWheelOnly = false;
  float accelerationTime = 0, bikePowerMaxSpeed = 0;
  float previousSpeed = 0, throttleTime = 0, wheelieTime = 0;
  bool wasFrontWheelInContact = true, wasRearWheelInContact = true;
  float lodMultiplier = 1;

  // Builds the ramps, captures each system's defaults, seeds it (seed + index) and silences it.
  void Init(const ParticleTrack* track, const ParticleColours& colours, uint32_t seed);
  EffectQuality quality() const { return quality_; }
  void quality(EffectQuality q);
  void UpdateParticles(const TrackMaterialProportions& frontMix, const TrackMaterialProportions& rearMix,
                       engine::Vector3 frontPosition, engine::Vector3 rearPosition, bool frontContact, bool rearContact,
                       float speed, bool throttling, bool crashing, float airborneTime);
  void UpdateColor(const TrackMaterialProportions& frontMix, const TrackMaterialProportions& rearMix, float slope);
  // One particle at the position from every setting that would emit there (the ragdoll).
  void Emit(engine::Vector3 position, float speed);
  // The speed trail needs half the sled's nominal top speed: (stats x coefficient + lowest) / 35.
  void SetTrailRules(float totalStats);
  // The equipped trail: when it has an effect, ground-only trails emit through the handler's own
  // settings (appended once), the handler takes the colour, and the speed trail's object goes
  // off until the toggles are applied.
  void SetCustomTrail(bool hasEffect, bool showOnlyOnGround, std::optional<engine::Color> colour, uint32_t seed);
  // Applies the trail toggles (the speed trail, or the custom one).
  void ApplyTrailToggles(bool disableTrails, bool onlyNormalTrails);
  // The settings section's toggles again; the options' trail-option event calls it from Init on,
  // until the model is destroyed.
  void DisableTrailsOptions();
  const engine::Gradient& GetRampByMaterial(TrackMaterial material) const;
  void OnReset();
  void CheckWheelies(bool frontContact, bool rearContact, bool crashing);
  bool listensToTrailOptions() const { return trailOptionsToken_ != nullptr; }

  // The overlay blend per red, green and blue channel; the alpha is the base's.
  static engine::Color Overlay(engine::Color base, engine::Color top);
  // L's alpha keys; each colour key c becomes Overlay(Overlay(particle, c), fog).
  static engine::Gradient BuildRamp(const engine::Gradient& lighting, engine::Color particle, engine::Color fog);

 private:
  void CheckAcceleration(float speed);
  void UpdateExhaust(ParticleSetting& s, const TrackMaterialProportions& rearMix, float speed, bool throttling);
  void FollowGround(const TrackMaterialProportions& frontMix, const TrackMaterialProportions& rearMix,
                    engine::Vector3 frontPosition, engine::Vector3 rearPosition);
  EffectQuality quality_ = EffectQuality::High;
  // The trail-option subscription's lifetime: a destroyed model is never called.
  std::shared_ptr<int> trailOptionsToken_;

 protected:
  void OnDestroy() override;
};
