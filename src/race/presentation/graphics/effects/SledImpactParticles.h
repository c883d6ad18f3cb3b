#pragma once
// The bursts where the track or the ski lands: a splash with its debris and smoke, sized by the
// impact speed through the entry's curves and tinted with the snow colour of that slope.
#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "engine/particles/ParticleSystem.h"
#include "core/Curves.h"
#include "level/TrackMaterial.h"

class TrackParticles;
class ParticleTrack;

struct ImpactParticles {
  engine::Handle<engine::ParticleSystem> splash, debris, smoke;
  float impactSpeedNeeded = 10;
  engine::AnimationCurve quantityAtImpactSpeed, speedAtImpactSpeed, sizeAtImpactSpeed;
  bool playOnPacked = true, playOnPowder = true, playOnIce = true, playOnRamp = false, playOnWater = false;
  bool useSharedMaterial = false, useLevelReflectionMap = false;

  bool PlaysOn(TrackMaterial material) const;
};

class SledImpactParticles {
 public:
  std::vector<ImpactParticles> band, ski;

  // The landing at absolute x with impact speed v: every entry of the band's (or the ski's)
  // list that the speed reaches and the material allows plays.
  void PlayImpactParticlesBand(float v, float x, const ParticleTrack& track, const TrackParticles& colours) {
    Play(band, true, v, x, track, colours);
  }
  void PlayImpactParticlesSki(float v, float x, const ParticleTrack& track, const TrackParticles& colours) {
    Play(ski, false, v, x, track, colours);
  }

  // A product truncated to a 16-bit count; 0 when it is not finite.
  static uint16_t BurstCount(float value);

 private:
  static void Play(std::vector<ImpactParticles>& entries, bool isBand, float v, float x, const ParticleTrack& track,
                   const TrackParticles& colours);
};
