#pragma once
// The unboxing popup's animations: a card flying out of the chest and turning face up, the chest
// shaking open with its glow fading in, and the mod coins pouring out and being counted. Each
// runs on its own object and stops with it.
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/Curves.h"
#include "core/Math.h"
#include "core/Routine.h"
#include "core/tween/Tween.h"

namespace engine {
class Image;
class ParticleSystem;
class RawImage;
class Text;
class Transform;
}  // namespace engine
class GarageModsCardSmall;
class ParticleAttractor;
class UIDeck;

// Ping-pong of x between 0 and 1: 1 - |clamp(x mod 2, 0, 2) - 1|.
float PingPong01(float x);

struct GlowAnimValue {
  float min = 0, max = 1, speed = 1, offset = 0;

  float sample(float time) const;
  // The curve's value at the ping-pong point, clamped to 0..1, in place of the point itself.
  float sample(const engine::AnimationCurve& curve, float time) const;
};

class ModCardAnimation : public engine::Component {
 public:
  static constexpr float flightSeconds = 0.6f;
  static constexpr float growSeconds = 0.3f, growDelay = 0.15f;
  static constexpr float turnSeconds = 0.2f;

  GarageModsCardSmall* card = nullptr;

  // From `start` (a world position) into the card's place after `delay` real seconds.
  void DoUnboxingAnimation(engine::Vector3 start, float delay);
  // The reveal played at the end: "legendary", "rare", "common" or empty.
  const std::string& revealPlayed() const { return revealPlayed_; }

 protected:
  void OnDestroy() override;

 private:
  engine::Routine Fly(float delay);
  std::string revealPlayed_;
};

class ModChestGlowAnimation : public engine::Component {
 public:
  engine::Image* glow = nullptr;
  engine::ParticleSystem* particles = nullptr;
  GlowAnimValue angleA, angleB, scaleA, scaleB;
  engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float fadeInDuration = 0.5f;
  float fadeTimer = -1;
  bool doFadeIn = false;

  void FadeIn(float delay);
  // The last "_MaskFade" written.
  float maskFade() const { return maskFade_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float maskFade_ = 0;
};

class ModChestAnimation : public engine::Component {
 public:
  static constexpr float startDelay = 1.0f;
  static constexpr float shakeSeconds = 0.85f, shakeStrength = 15, shakeRandomness = 90;
  static constexpr int shakeVibrato = 10;
  static constexpr float punchSeconds = 0.4f, punchUp = 50;

  engine::RawImage* openImage = nullptr;
  engine::RawImage* closedImage = nullptr;
  ModChestGlowAnimation* glow = nullptr;

  void DoOpenAnimation(float delay);
  bool opened() const { return opened_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Open(float delay);
  void Opened();
  bool opened_ = false;
};

class ModCoinsAnimation : public engine::Component {
 public:
  engine::Text* countLabel = nullptr;
  engine::ParticleSystem* coinParticles = nullptr;
  engine::Transform* chest = nullptr;
  ParticleAttractor* attractor = nullptr;
  UIDeck* coinStack = nullptr;
  int32_t coinsPerParticle = 5;
  int32_t coinsGained = 0;
  int32_t particlesSpawned = 0;
  int32_t initialParticleBurst = 20;

  // How long the coins pour: 0.5 s, or 1.3 s from 750 coins on.
  static float PourSeconds(int32_t coins);
  // Particles due after t of d seconds beyond those already spawned (never below 0).
  static int32_t ParticlesDue(float t, float d, int32_t coins, int32_t perParticle, int32_t spawned);
  // "large", "medium", "small" or "empty" for the particles consumed so far.
  static const char* StackState(int32_t consumed, int32_t perParticle);
  // The count shown for the particles consumed so far.
  static int32_t CountShown(int32_t consumed, int32_t burst, int32_t coins, int32_t perParticle);

  void DoGainCoinsAnimation(int32_t coins, float delay);
  void OnParticleConsumed();
  // The count the label shows (0 before any coin arrived).
  int32_t shownCoins() const { return shownCoins_; }
  bool started() const { return started_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine Pour(float delay);
  int32_t shownCoins_ = 0;
  bool started_ = false;
  bool listening_ = false;
};
