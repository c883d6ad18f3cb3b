/*
 * Plays the landing bursts: an entry whose speed threshold and material switches admit the landing
 * gets its splash, debris and smoke retuned from three curves of the impact speed, and then its
 * splash is restarted. The slope and the material at the landing x pick one colour for the whole
 * call from the ramps of the TrackParticles passed in, so its Init has to have built those ramps
 * first. The results live in the particle systems themselves, where the next admitted landing
 * overwrites them.
 */
#include "race/presentation/graphics/effects/SledImpactParticles.h"

#include <cmath>
#include <limits>

#include "race/presentation/graphics/effects/TrackParticles.h"

using engine::MinMaxCurve;

bool ImpactParticles::PlaysOn(TrackMaterial material) const {
  switch (material) {
    case TrackMaterial::Packed:
      return playOnPacked;
    case TrackMaterial::Powder:
      return playOnPowder;
    case TrackMaterial::Ice:
      return playOnIce;
    case TrackMaterial::Ramp:
      return playOnRamp;
    case TrackMaterial::Water:
      return playOnWater;
  }
  // Reached only by a value outside the five materials, which then blocks nothing.
  return true;
}

// 8.9 gives 8, negative values give 0, and 65535 or more is held at 65535, because casting an
// out-of-range float to an integer is undefined.
uint16_t SledImpactParticles::BurstCount(float value) {
  if (!std::isfinite(value)) return 0;
  const float t = std::trunc(value);
  if (t <= 0) return 0;
  if (t >= static_cast<float>(std::numeric_limits<uint16_t>::max())) return std::numeric_limits<uint16_t>::max();
  return static_cast<uint16_t>(t);
}

void SledImpactParticles::Play(std::vector<ImpactParticles>& entries, bool isBand, float v, float x,
                               const ParticleTrack& track, const TrackParticles& colours) {
  const float slope = track.SlopeAt(x);
  const TrackMaterial material = track.MaterialKindAt(x);
  const engine::Color colour = colours.GetRampByMaterial(material).Evaluate(slope);
  for (ImpactParticles& e : entries) {
    // Written as a negated comparison so that a NaN speed skips the entry too.
    if (!(e.impactSpeedNeeded <= v) || !e.PlaysOn(material)) continue;
    const float q = e.quantityAtImpactSpeed.Evaluate(v), s = e.speedAtImpactSpeed.Evaluate(v),
                f = e.sizeAtImpactSpeed.Evaluate(v);
    struct Row {
      engine::ParticleSystem* ps;
      float countMin, countMax, speedMin, speedMax, sxMin, sxMax, syMin, syMax;
    };
    // With q = 0.5 the band's splash gets 6 to 8 particles and the ski's 3 to 4, while the debris
    // gets 4 to 6 for both.
    const Row rows[3] = {
        {e.splash.Get(), (isBand ? 12 : 6) * q, (isBand ? 16 : 8) * q, 2 * s, 6 * s, 1.5f * f, f, f, 0.3f * f},
        {e.debris.Get(), 8 * q, 12 * q, 4 * s, 10 * s, 0.2f * f, 0.3f * f, 0.25f * f, 0.1f * f},
        {e.smoke.Get(), (isBand ? 12 : 6) * q, (isBand ? 16 : 8) * q, 2 * s, 6 * s, 1.2f * f, f, f, 0.8f * f},
    };
    for (const Row& r : rows) {
      if (!r.ps) continue;
      r.ps->main.startColor = engine::MinMaxGradient(colour);
      engine::ParticleBurst burst;
      burst.time = 0.01f;
      burst.count = MinMaxCurve::Between(BurstCount(r.countMin), BurstCount(r.countMax));
      burst.cycleCount = 1;
      // Replacing the first burst keeps repeated landings from piling up bursts on the system.
      if (r.ps->emission.bursts.empty())
        r.ps->emission.bursts.push_back(burst);
      else
        r.ps->emission.bursts.front() = burst;
      r.ps->main.startSpeed = MinMaxCurve::Between(r.speedMin, r.speedMax);
      r.ps->main.startSize3D = true;
      r.ps->main.startSizeX = MinMaxCurve::Between(r.sxMin, r.sxMax);
      r.ps->main.startSizeY = MinMaxCurve::Between(r.syMin, r.syMax);
    }
    // The debris and smoke are the splash's children and play with it.
    if (auto* splash = e.splash.Get()) {
      // Stopped before Play so that the system starts over and reaches the burst time again; this
      // stop mode ends emission without asking for living particles to be cleared.
      splash->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
      splash->Play(true);
    }
  }
}
