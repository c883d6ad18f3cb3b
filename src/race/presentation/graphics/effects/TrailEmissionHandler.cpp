/*
 * Turns a cosmetic trail's renderers and particle systems on and off with the ground, recolours
 * them and starts or stops their sound. UpdateEmitters applies the ground flag, but ResetTrails
 * first arms a countdown that UpdateEmitters runs down, and while time remains the flag is
 * overruled. Null entries in the lists are skipped.
 */
#include "race/presentation/graphics/effects/TrailEmissionHandler.h"

#include "core/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "race/presentation/audio/Audio.h"

using engine::Color;

void TrailEmissionHandler::AdjustStartVelocity(float x, float y, float z) {
  for (engine::ParticleSystem* ps : particleSystems) {
    if (!ps) continue;
    if (ps->isStopped()) ps->Play(true);
    auto& v = ps->velocityOverLifetime;
    v.enabled = true;
    // Only y gets upwardsSpeed on top: with the default 0.1, a y of 2 goes in as 2.1, while x and
    // z pass unchanged.
    v.x = engine::MinMaxCurve::FromCurve(initialSpeedFixCurve, x);
    v.y = engine::MinMaxCurve::FromCurve(initialSpeedFixCurve, y + upwardsSpeed);
    v.z = engine::MinMaxCurve::FromCurve(initialSpeedFixCurve, z);
  }
}

void TrailEmissionHandler::UpdateEmitters(float, bool isOnGround, float) {
  if (afterResetTimer > 0) {
    afterResetTimer -= engine::Time::deltaTime();
    // Straight after a reset the trail stays off, wherever the sled is.
    if (afterResetTimer > 0) isOnGround = false;
  }
  for (engine::TrailRenderer* t : trailRenderers)
    if (t) t->emitting = isOnGround;
  for (engine::ParticleSystem* ps : particleSystems) {
    if (!ps) continue;
    // Play and Stop are called only on a change of state, so a running system is not restarted on
    // each call. StopEmitting lets the particles already in the air live out their time.
    if (isOnGround && !ps->isPlaying()) {
      ps->Play(true);
    } else if (!isOnGround && ps->isEmitting()) {
      ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    }
  }
}

void TrailEmissionHandler::UpdateColors(std::optional<Color> itemColor) {
  if (!itemColor || !customizableColors) return;
  const Color c = *itemColor;
  if (changeColorsTrails) {
    for (engine::TrailRenderer* t : customColoredTrails) {
      if (!t) continue;
      // The chosen colour replaces red, green and blue only, so a trail that fades out through its
      // end alpha still does.
      const float startAlpha = t->startColor().a, endAlpha = t->endColor().a;
      t->SetStartColor({c.r, c.g, c.b, startAlpha});
      t->SetEndColor({c.r, c.g, c.b, endAlpha});
    }
  }
  if (changeColorsParticles) {
    float hue = 0, sat = 0, val = 0;
    Color::RGBToHSV(c, hue, sat, val);
    for (engine::ParticleSystem* ps : particleSystems) {
      if (!ps) continue;
      const float alpha = ps->main.startColor.Evaluate(0, 1).a;
      ps->main.startColor = engine::MinMaxGradient(Color(c.r, c.g, c.b, alpha));
      const engine::Gradient& old = ps->colorOverLifetime.color.gradientMax;
      engine::Gradient g;
      g.alphaKeys = old.alphaKeys;
      for (const auto& k : old.colorKeys) {
        float h = 0, s = 0, v = 0;
        Color::RGBToHSV(k.color, h, s, v);
        // Only the hue is swapped. Each key keeps its own saturation, brightness and time, so a
        // white or grey key, with saturation 0, stays white or grey.
        g.colorKeys.push_back({Color::HSVToRGB(hue, s, v, true), k.time});
      }
      ps->colorOverLifetime.color = engine::MinMaxGradient(g);
    }
  }
}

void TrailEmissionHandler::ResetParticles() {
  for (engine::ParticleSystem* ps : particleSystems) {
    if (!ps) continue;
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    ps->Clear(true);
  }
}

void TrailEmissionHandler::ResetTrails() {
  afterResetTimer = 0.5f;
  for (engine::TrailRenderer* t : trailRenderers) {
    if (!t) continue;
    t->emitting = false;
    t->Clear();
  }
}

void TrailEmissionHandler::CheckAndPlayAudio(bool shouldPlaySound) {
  // Counted before the early return, so hasBeenPlayingFewFrames also advances for a trail without
  // sound.
  ++hasBeenPlayingFramesCount;
  if (!useSoundEffect || !audioSource) return;
  if (!shouldPlaySound) {
    audioSource->Stop();
  } else if (hasBeenPlayingFramesCount >= 5 && !audioSource->isPlaying()) {
    audioSource->Stop();
    Audio::PlayAudioSource(*audioSource);
    hasBeenPlayingFramesCount = 0;
  }
}
