/*
 * Drives the snow, exhaust and trail particles of a sled or ragdoll from its contacts, speed and
 * the track below. Init blends one colour ramp per material, records each system's designed size,
 * speed and rates, and sets the rates to 0, so it has to run before the frame updates.
 * UpdateParticles then refreshes colours first, since that step also stores the moisture and
 * hardness that the size and rate curves read, and afterwards scales the recorded values into each
 * system. SetCustomTrail can add more settings to the same list, and the trail toggles decide
 * which trail object is active. Emit is a separate path that places single particles without using
 * the contact flags.
 */
#include "race/presentation/graphics/effects/TrackParticles.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Material.h"
#include "level/TrackData.h"
#include "level/builder/Level.h"
#include "level/effects/LevelEffects.h"
#include "race/core/TrailOptions.h"
#include "race/presentation/graphics/effects/TrailEmissionHandler.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"

using engine::Color;
using engine::Gradient;

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Scale(Color a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// Overlay blend of one channel: a top of 0.5 leaves the base as it is, a lighter top brightens it
// and a darker one dims it. Base 0.25 with top 0.8 gives 0.4; at base 0.5 both branches give the
// top itself, so there is no jump between them.
float OverlayChannel(float base, float top) { return base < 0.5f ? 2 * base * top : 1 - 2 * (1 - base) * (1 - top); }

}  // namespace

// --- the level ---

TrackMaterialProportions LevelParticleTrack::MaterialAt(float x) const { return level_.GetTrackMaterialProportions(x); }
// Without track data the ground counts as packed snow, so callers get a usable material in any
// case.
TrackMaterial LevelParticleTrack::MaterialKindAt(float x) const {
  return level_.levelData && level_.levelData->trackData ? level_.levelData->trackData->GetMaterial(x)
                                                         : TrackMaterial::Packed;
}
float LevelParticleTrack::SlopeAt(float x) const { return level_.GetSlope(x); }
float LevelParticleTrack::ElevationAt(float x) const { return level_.GetElevation(x); }
// Without track data the ground elevation stands in for the water surface.
float LevelParticleTrack::WaterSurfaceAt(float x) const {
  return level_.levelData && level_.levelData->trackData ? level_.levelData->trackData->GetWaterSurfaceLevel(x)
                                                         : level_.GetElevation(x);
}

ParticleColours ParticleColours::FromLevel(Level& level) {
  ParticleColours c;
  // A level without effect settings keeps the default colours; leaving here also keeps
  // currentSetting() from being asked for a setting that does not exist.
  if (!level.effects || level.effects->settings.empty()) return c;
  const LevelEffects::Setting& s = level.effects->currentSetting();
  c.lighting = s.lighting.ramp;
  c.fog = s.trackFogColor();
  c.packed = s.packedParticleColor;
  c.powder = s.powderParticleColor;
  c.ice = s.iceParticleColor;
  c.ramp = s.rampParticleColor;
  c.water = s.waterParticleColor;
  c.environment = s.GetTexture(LevelEffects::EffectTextureTypes::ENVIRONMENT);
  return c;
}

// With ownCopy the texture goes to the renderer's own material; otherwise it is written to the
// shared one, and everything drawn with that material shows the change. A null system or one
// without a billboard renderer is skipped.
void ApplyParticleMaterial(engine::ParticleSystem* system, bool ownCopy, bool levelReflection,
                           const engine::TextureRef& environment) {
  auto* renderer = system ? system->GetComponent<engine::ParticleBillboardRenderer>() : nullptr;
  if (!renderer) return;
  const engine::MaterialRef material = ownCopy ? renderer->material() : renderer->sharedMaterial();
  if (material && levelReflection) material->SetTexture("_Reflection", environment);
}

// --- ramps ---

Color TrackParticles::Overlay(Color base, Color top) {
  // The alpha is the base's; the top's alpha has no effect.
  return {OverlayChannel(base.r, top.r), OverlayChannel(base.g, top.g), OverlayChannel(base.b, top.b), base.a};
}

// Each light key is laid over the particle colour and the fog over that result, keeping the key's
// time. A channel with particle 0.5, light 0.8 and fog 0.25 becomes 0.8 and then 1 - 2 * 0.2 *
// 0.75 = 0.7. The particle colour's own alpha is not carried into the ramp, as the alpha keys come
// from the lighting.
Gradient TrackParticles::BuildRamp(const Gradient& lighting, Color particle, Color fog) {
  Gradient g;
  g.alphaKeys = lighting.alphaKeys;
  for (const auto& k : lighting.colorKeys) g.colorKeys.push_back({Overlay(Overlay(particle, k.color), fog), k.time});
  return g;
}

const Gradient& TrackParticles::GetRampByMaterial(TrackMaterial material) const {
  switch (material) {
    case TrackMaterial::Powder:
      return colorRampPowder;
    case TrackMaterial::Ice:
      return colorRampIce;
    case TrackMaterial::Ramp:
      return colorRampRamps;
    case TrackMaterial::Water:
      return colorRampWater;
    default:
      return colorRampPacked;
  }
}

// --- set-up ---

void TrackParticles::Init(const ParticleTrack* t, const ParticleColours& colours, uint32_t seed) {
  // Only the pointer is kept, so the track has to outlive its use here. It may be null: the slope
  // is then taken as 0, and FollowGround and Emit do nothing.
  track = t;
  // The token guards against subscribing twice. The callback captures this, so OnDestroy has to
  // unsubscribe before the object goes away.
  if (!trailOptionsToken_) {
    trailOptionsToken_ = std::make_shared<int>(0);
    TrailOptions::onTrailOptionClicked().Subscribe(trailOptionsToken_, [this] { DisableTrailsOptions(); });
  }
  colorRampPacked = BuildRamp(colours.lighting, colours.packed, colours.fog);
  colorRampPowder = BuildRamp(colours.lighting, colours.powder, colours.fog);
  colorRampIce = BuildRamp(colours.lighting, colours.ice, colours.fog);
  colorRampRamps = BuildRamp(colours.lighting, colours.ramp, colours.fog);
  colorRampWater = BuildRamp(colours.lighting, colours.water, colours.fog);
  for (size_t i = 0; i < particles.size(); ++i) {
    ParticleSetting& s = particles[i];
    engine::ParticleSystem* ps = s.particleSystem.Get();
    if (!ps) continue;
    ApplyParticleMaterial(ps, !s.useSharedMaterial, s.useLevelReflectionMap, colours.environment);
    // These have to be read before the rates are zeroed below, because every later update
    // multiplies its curve results by them.
    s.defaultStartSize = ps->main.startSizeMultiplier;
    s.defaultStartSpeedMultiplier = ps->main.startSpeedMultiplier;
    s.defaultRateOverTime = ps->emission.rateOverTimeMultiplier;
    s.defaultRateOverDistance = ps->emission.rateOverDistanceMultiplier;
    if (ps->useAutoRandomSeed) {
      const bool wasPlaying = ps->isPlaying();
      // The system is stopped and cleared so that the fixed seed applies from its first particle,
      // then restarted if it was playing. Adding the index gives each system its own sequence:
      // seed 100 makes the third setting use 102.
      ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
      ps->useAutoRandomSeed = false;
      ps->randomSeed = seed + static_cast<uint32_t>(i);
      if (wasPlaying) ps->Play();
    }
    // Nothing should emit until UpdateParticles has worked out a rate from contact and speed.
    ps->emission.rateOverTimeMultiplier = 0;
    ps->emission.rateOverDistanceMultiplier = 0;
  }
}

void TrackParticles::quality(EffectQuality q) {
  quality_ = q;
  switch (q) {
    case EffectQuality::Low:
      lodMultiplier = 0.25f;
      break;
    case EffectQuality::Medium:
      lodMultiplier = 0.5f;
      break;
    case EffectQuality::High:
      lodMultiplier = 1.0f;
      break;
    // Any other quality, Off included, multiplies the emission rates by 0.
    default:
      lodMultiplier = 0.0f;
      break;
  }
}

void TrackParticles::SetTrailRules(float totalStats) {
  // Dividing by 35 brings the result to the unit of the speed passed to UpdateParticles. A sum of
  // 70 gives 2, and CheckAcceleration then asks for a speed of at least 1.
  bikePowerMaxSpeed = (totalStats * powerCoefficent + lowestBikeMaxSpeed) / 35.0f;
}

// Without an effect nothing changes, so the speed trail stays in use. A ground-only trail hands
// its settings to this model's list, where band or ski contact drives them; any other custom trail
// is driven through UpdateEmitters in UpdateParticles. The settings are appended, so this is meant
// to run once per trail.
void TrackParticles::SetCustomTrail(bool hasEffect, bool showOnlyOnGround, std::optional<Color> colour, uint32_t seed) {
  if (!hasEffect) return;
  isCustomTrailWheelOnly = showOnlyOnGround;
  if (customTrailEmission && showOnlyOnGround) {
    for (size_t i = 0; i < customTrailEmission->particleSettings.size(); ++i) {
      // A copy: the defaults recorded below go into this model's list and not back into the
      // handler's settings.
      ParticleSetting s = customTrailEmission->particleSettings[i];
      if (engine::ParticleSystem* ps = s.particleSystem.Get()) {
        s.defaultStartSize = ps->main.startSizeMultiplier;
        s.defaultStartSpeedMultiplier = ps->main.startSpeedMultiplier;
        s.defaultRateOverTime = ps->emission.rateOverTimeMultiplier;
        s.defaultRateOverDistance = ps->emission.rateOverDistanceMultiplier;
        if (ps->useAutoRandomSeed) {
          ps->useAutoRandomSeed = false;
          ps->randomSeed = seed + static_cast<uint32_t>(i);
        }
        ps->emission.rateOverTimeMultiplier = 0;
        ps->emission.rateOverDistanceMultiplier = 0;
      }
      particles.push_back(std::move(s));
    }
    customTrailEmission->CheckAndPlayAudio(false);
  }
  if (customTrailEmission && colour) customTrailEmission->UpdateColors(colour);
  // The custom trail takes the speed trail's place; ApplyTrailToggles can bring the speed trail
  // back when only normal trails are wanted.
  if (speedTrail) speedTrail->gameObject().SetActive(false);
}

// onlyNormalTrails outranks disableTrails: with both set, the speed trail shows and the custom one
// does not. With neither set, the custom trail shows if there is one, and the speed trail
// otherwise.
void TrackParticles::ApplyTrailToggles(bool disableTrails, bool onlyNormalTrails) {
  const bool hasCustom = customTrail != nullptr;
  if (speedTrail) speedTrail->gameObject().SetActive(onlyNormalTrails || (!disableTrails && !hasCustom));
  if (customTrail) customTrail->gameObject().SetActive(!disableTrails && !onlyNormalTrails);
}

void TrackParticles::DisableTrailsOptions() {
  const auto& settings = PlayerData().settings.data;
  ApplyTrailToggles(settings.disableTrailsToggle, settings.onlyNormalTrailsToggle);
}

void TrackParticles::OnDestroy() {
  if (!trailOptionsToken_) return;
  TrailOptions::onTrailOptionClicked().Unsubscribe(trailOptionsToken_);
  trailOptionsToken_.reset();
}

void TrackParticles::OnReset() {
  wheelieTime = 0;
  // The throttle has to be held for the full 0.25 s again before the trail may return.
  accelerationTime = 0;
  if (customTrailEmission) {
    shouldEmitTrail = false;
    customTrailEmission->ResetTrails();
  }
}

// Measures one unbroken stretch on the band alone; ski contact, leaving the ground or a crash sets
// it back to 0.
void TrackParticles::CheckWheelies(bool frontContact, bool rearContact, bool crashing) {
  if (crashing) {
    wheelieTime = 0;
  } else if (rearContact && !frontContact) {
    wheelieTime += engine::Time::deltaTime();
  } else {
    wheelieTime = 0;
  }
}

// --- the emission rate ---

float TrackParticles::ParticleSetting::GetEmissionRate(const TrackMaterialProportions& mix, float moist, float hard,
                                                       float speed, bool throttling, bool inAir,
                                                       float airborneTime) const {
  if (playWhileThrottlingOnly && !throttling) return 0.0f;
  float air = 1.0f;
  if (inAir) {
    // Fades from 1 at the start time to 0 at the stop time. With start 0.5 and stop 1.5, an
    // airborne time of 1.0 gives 0.5 and anything below 0.5 gives 1. Equal times would divide by
    // zero, so they count as no emission.
    air = playInAirStartAttuniateTime == playInAirStopAttuniateTime
              ? 0.0f
              : std::clamp((airborneTime - playInAirStopAttuniateTime) /
                               (playInAirStartAttuniateTime - playInAirStopAttuniateTime),
                           0.0f, 1.0f);
  }
  const float curves = emissionByTrackMoisture.Evaluate(moist) * emissionByTrackHardness.Evaluate(hard) *
                       emissionByBikeSpeed.Evaluate(speed);
  // Adds up the parts of the ground this setting reacts to. On 0.6 packed and 0.3 ice, a setting
  // with both switched on gets 0.9, and one for powder alone gets 0.
  float share = 0;
  if (packedSnow) share += mix.packed01();
  if (powderSnow) share += mix.powder01();
  if (ice) share += mix.ice01();
  if (ramp) share += mix.ramp01();
  if (water) share += mix.water01();
  return air * curves * std::clamp(share, 0.0f, 1.0f);
}

// --- the frame ---

void TrackParticles::CheckAcceleration(float speed) {
  if (isCurrentlyThrottling) {
    accelerationTime += engine::Time::deltaTime();
    // The time is a continuous hold, since releasing the throttle clears it; a short tap never
    // lights the trail, however fast the sled is.
    isAccelerating = speed >= 0.5f * bikePowerMaxSpeed && accelerationTime >= 0.25f;
  } else {
    accelerationTime = 0;
    isAccelerating = false;
  }
}

void TrackParticles::UpdateColor(const TrackMaterialProportions& front, const TrackMaterialProportions& rear,
                                 float slope) {
  // The order of these five has to match the index order of TrackMaterialProportions, because the
  // loop below pairs them by number.
  const Color c[5] = {colorRampPacked.Evaluate(slope), colorRampPowder.Evaluate(slope), colorRampIce.Evaluate(slope),
                      colorRampRamps.Evaluate(slope), colorRampWater.Evaluate(slope)};
  Color tf = Color::clear(), tr = Color::clear();
  for (int m = 0; m < 5; ++m) {
    tf = Add(tf, Scale(c[m], front[m]));
    tr = Add(tr, Scale(c[m], rear[m]));
  }
  for (ParticleSetting& s : particles) {
    // Exhaust and trail keep their own colours, and their moisture and hardness stay as they were
    // too.
    if (s.part == Part::Exhaust || s.part == Part::Trail) continue;
    const TrackMaterialProportions& side = s.part == Part::FrontWheel ? front : rear;
    // Moisture is the packed share and hardness half the powder share, so 0.8 powder gives 0.4.
    // Emit uses the same mapping, and the two have to stay in step.
    s.moisture = side.packed01();
    s.hardness = 0.5f * side.powder01();
    const float h = s.alphaByTrackHardness.Evaluate(s.hardness);
    // Starts from the designer's colour each time, so the alpha factor and the tint do not build
    // up over the frames.
    s.startColorMin = Color(s.colorMin.r, s.colorMin.g, s.colorMin.b, s.colorMin.a * h);
    s.startColorMax = Color(s.colorMax.r, s.colorMax.g, s.colorMax.b, s.colorMax.a * h);
    const Color tint = s.part == Part::FrontWheel ? tf : tr;
    if (auto* ps = s.particleSystem.Get())
      ps->main.startColor = engine::MinMaxGradient::Between(Mul(s.startColorMin, tint), Mul(s.startColorMax, tint));
  }
}

void TrackParticles::UpdateExhaust(ParticleSetting& s, const TrackMaterialProportions& rearMix, float speed,
                                   bool throttling) {
  engine::ParticleSystem* ps = s.particleSystem.Get();
  if (!ps) return;
  const bool crossed = (speed >= 0.1f && previousSpeed < 0.1f) || (speed <= 0.1f && previousSpeed > 0.1f);
  if (crossed && !ps->emission.bursts.empty()) ps->emission.bursts.front().cycleCount = speed > 0.1f ? 1 : 0;
  float kick = 0;
  if (throttling) {
    throttleTime += engine::Time::deltaTime();
    // An extra push when the throttle opens, falling from 1 to 0 over 0.3 s: after 0.15 s it adds
    // 0.5, which lifts a rate of 0.4 to 0.9. The clamp below keeps the sum from passing the
    // designed rate.
    kick = std::clamp(1.0f - throttleTime / 0.3f, 0.0f, 1.0f);
  } else {
    throttleTime = 0;
  }
  const float rate =
      std::clamp(s.GetEmissionRate(rearMix, s.moisture, s.hardness, speed, throttling, true, 0.0f) + kick, 0.0f, 1.0f);
  ps->emission.rateOverTimeMultiplier = lodMultiplier * s.defaultRateOverTime * rate;
  ps->emission.rateOverDistanceMultiplier = s.defaultRateOverDistance * rate * lodMultiplier;
}

void TrackParticles::FollowGround(const TrackMaterialProportions& frontMix, const TrackMaterialProportions& rearMix,
                                  engine::Vector3 frontPosition, engine::Vector3 rearPosition) {
  if (!track) return;
  // Index 0 is the ski and 1 the band; each side's height is looked up at most once per call, and
  // only if some setting needs it.
  float height[2] = {0, 0};
  bool looked[2] = {false, false};
  for (ParticleSetting& s : particles) {
    if (!s.followGroundLevel) continue;
    engine::ParticleSystem* ps = s.particleSystem.Get();
    if (!ps) continue;
    const int side = s.part == Part::FrontWheel ? 0 : 1;
    if (!looked[side]) {
      const float x = side == 0 ? frontPosition.x : rearPosition.x;
      const TrackMaterialProportions& mix = side == 0 ? frontMix : rearMix;
      // Particles sit on the water surface only where water makes up at least 0.9 of the mix, and
      // on the ground elsewhere.
      height[side] = mix.water01() >= 0.9f ? track->WaterSurfaceAt(x) : track->ElevationAt(x);
      looked[side] = true;
    }
    engine::Transform& t = ps->transform();
    // Going back to the parent's origin first drops last frame's height offset, which would
    // otherwise shift the system sideways once the parent has turned.
    t.SetLocalPosition({0, 0, 0});
    engine::Vector3 p = t.position();
    p.y = height[side];
    t.SetPosition(p);
  }
}

void TrackParticles::UpdateParticles(const TrackMaterialProportions& frontMix, const TrackMaterialProportions& rearMix,
                                     engine::Vector3 frontPosition, engine::Vector3 rearPosition, bool frontContact,
                                     bool rearContact, float speed, bool throttling, bool crashing,
                                     float airborneTime) {
  const float slope = track ? track->SlopeAt(transform().position().x) : 0.0f;
  isCurrentlyThrottling = throttling;
  isCrashing = crashing;
  if (hasPlayer) {
    CheckAcceleration(speed);
    // Needs the player's own sled, a landing bonus above 0.33 and a held throttle at speed;
    // without hasPlayer the flag is not touched here.
    shouldEmitTrail = playerIsProtagonist && playerLandingBonus > 0.33f && isAccelerating;
  }
  // Has to come before the loops below, which read the moisture and hardness it stores.
  UpdateColor(frontMix, rearMix, slope);
  // A crash counts as a closed throttle for the particles, while CheckAcceleration above sees the
  // raw input.
  const bool throttlingNow = throttling && !crashing;
  for (ParticleSetting& s : particles) {
    engine::ParticleSystem* ps = s.particleSystem.Get();
    if (!ps) continue;
    ps->main.startSpeedMultiplier = s.speedByBikeSpeed.Evaluate(speed) * s.defaultStartSpeedMultiplier;
    ps->main.startSizeMultiplier = s.sizeByTrackMoisture.Evaluate(s.moisture) *
                                   s.sizeByTrackHardness.Evaluate(s.hardness) * s.sizeByBikeSpeed.Evaluate(speed) *
                                   s.defaultStartSize;
  }
  for (ParticleSetting& s : particles) {
    engine::ParticleSystem* ps = s.particleSystem.Get();
    if (!ps) continue;
    if (s.part == Part::Exhaust) {
      UpdateExhaust(s, rearMix, speed, throttlingNow);
      continue;
    }
    bool emits = false;
    switch (s.part) {
      case Part::FrontWheel:
        emits = frontContact;
        break;
      case Part::RearWheel:
      case Part::Trail:
        // Trail settings follow the band's contact; the burnout below never plays in the air, even
        // with alsoPlayWhileInAir set.
        emits = rearContact || s.alsoPlayWhileInAir;
        break;
      case Part::RearWheelBurnout:
        emits = rearContact && throttlingNow;
        break;
      default:
        break;
    }
    if (s.isUsedAsSpeedTrail) emits = emits && shouldEmitTrail;
    float rate = 0;
    if (emits) {
      const TrackMaterialProportions& mix = s.part == Part::FrontWheel ? frontMix : rearMix;
      rate = s.GetEmissionRate(mix, s.moisture, s.hardness, speed, throttlingNow, s.alsoPlayWhileInAir, airborneTime);
    }
    // Written even when the rate is 0, since that is what stops a system once contact is lost.
    ps->emission.rateOverTimeMultiplier = rate * s.defaultRateOverTime * lodMultiplier;
    ps->emission.rateOverDistanceMultiplier = rate * s.defaultRateOverDistance * lodMultiplier;
  }
  FollowGround(frontMix, rearMix, frontPosition, rearPosition);
  if (speedTrail) speedTrail->emitting = shouldEmitTrail;
  if (customTrail && customTrailEmission) {
    customTrailEmission->CheckAndPlayAudio(shouldEmitTrail);
    // A ground-only trail already emits through the settings loop above.
    if (!isCustomTrailWheelOnly) customTrailEmission->UpdateEmitters(speed, shouldEmitTrail, 0.6f);
  }
  wasFrontWheelInContact = frontContact;
  wasRearWheelInContact = rearContact;
  // Stored last because UpdateExhaust compares it with the new speed to notice when 0.1 is
  // crossed.
  previousSpeed = speed;
}

// Emits one particle at the position for each setting whose rate on that ground is above 0.05. The
// throttle is passed as closed, so throttle-only settings stay out, and the airborne fade does not
// apply.
void TrackParticles::Emit(engine::Vector3 position, float speed) {
  if (!track) return;
  const TrackMaterialProportions mix = track->MaterialAt(position.x);
  const float moist = mix.packed01(), hard = 0.5f * mix.powder01();
  for (ParticleSetting& s : particles) {
    engine::ParticleSystem* ps = s.particleSystem.Get();
    if (!ps || s.GetEmissionRate(mix, moist, hard, speed, false, false, 0.0f) <= 0.05f) continue;
    s.moisture = moist;
    s.hardness = hard;
    ps->main.startSpeedMultiplier = s.speedByBikeSpeed.Evaluate(speed) * s.defaultStartSpeedMultiplier;
    engine::ParticleSystem::EmitParams p;
    p.position = position;
    ps->Emit(p, 1);
  }
}
