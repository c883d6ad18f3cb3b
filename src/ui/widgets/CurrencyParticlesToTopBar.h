#pragma once
// The currency flight: when the player receives currency, icons burst from where the reward is
// shown and fly into the matching counter of the menus' top bar, one effect and one attractor
// per currency (soft, hard, nitro, rewinds, mod coins). The counter holds still while its icons
// fly (the bar's pause flag) and starts counting up as the first one arrives. The top bar owns
// one; rewards play through the bar's own (UIServices::topBar).
#include <cstdint>
#include <random>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "ui/framework/TopBarView.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine
class ParticleAttractor;
struct Reward;

class CurrencyParticlesToTopBar : public engine::Component {
 public:
  using Currency = TopBarView::Currency;
  // Up to this many, one icon per unit; from one more on about the square root.
  static constexpr int kOneIconEachUpTo = 19;

  ParticleAttractor* particleAttractorSoft = nullptr;
  ParticleAttractor* particleAttractorHard = nullptr;
  ParticleAttractor* particleAttractorNitro = nullptr;
  ParticleAttractor* particleAttractorRewind = nullptr;
  ParticleAttractor* particleAttractorModCoin = nullptr;
  engine::ParticleSystem* softCurrencyParticleSystem = nullptr;
  engine::ParticleSystem* hardCurrencyParticleSystem = nullptr;
  engine::ParticleSystem* nitroCurrencyParticleSystem = nullptr;
  engine::ParticleSystem* rewindCurrencyParticleSystem = nullptr;
  engine::ParticleSystem* modCoinCurrencyParticleSystem = nullptr;

  // Through the top bar's own flight: every currency of the reward above zero, soft, hard,
  // nitro, rewinds, mod coins in that order, from start into its counter. No reward, no bar or
  // no flight on it: nothing.
  static void PlayRewardToTopBar(const engine::Transform* start, const Reward* reward);

  void PlaySoftCurrencyToTopBar(const engine::Transform& start, engine::Transform* end, int32_t amount);
  void PlaySoftCurrencyToTopBar(engine::Vector3 start, engine::Transform* end, int32_t amount);
  void PlayHardCurrencyToTopBar(const engine::Transform& start, engine::Transform* end, int32_t amount);
  void PlayHardCurrencyToTopBar(engine::Vector3 start, engine::Transform* end, int32_t amount);
  void PlayNitroCurrencyToTopBar(const engine::Transform& start, engine::Transform* end, int32_t amount);
  void PlayNitroCurrencyToTopBar(engine::Vector3 start, engine::Transform* end, int32_t amount);
  void PlayRewindCurrencyToTopBar(const engine::Transform& start, engine::Transform* end, int32_t amount);
  void PlayRewindCurrencyToTopBar(engine::Vector3 start, engine::Transform* end, int32_t amount);
  void PlayModCoinCurrencyToTopBar(const engine::Transform& start, engine::Transform* end, int32_t amount);
  void PlayModCoinCurrencyToTopBar(engine::Vector3 start, engine::Transform* end, int32_t amount);
  // Any currency by its kind.
  void Play(Currency currency, engine::Vector3 start, engine::Transform* end, int32_t amount);

  // Icons for an amount: the amount itself up to 19; from 20 on a draw between floor(sqrt(a))
  // and floor(floor(sqrt(a)) x 1.5), both included.
  static int IconCount(int32_t amount, std::mt19937& random);
  // Seeds the icon-count draws (tests).
  void SeedRandom(uint32_t seed) { random_.seed(seed); }

  // Each clears its currency's pause on the bar.
  void OnSoftConsumed() { Resume(Currency::Soft); }
  void OnHardConsumed() { Resume(Currency::Hard); }
  void OnNitroConsumed() { Resume(Currency::Nitro); }
  void OnRewindConsumed() { Resume(Currency::Rewind); }
  void OnModCoinConsumed() { Resume(Currency::ModCoin); }

  // The five effects and attractors under parent (the bar's content), each effect drawn by a
  // UIParticleIcons with its currency's icon.
  static CurrencyParticlesToTopBar* Build(engine::Transform& parent);

 protected:
  // No counter stays frozen once the flight is gone.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Slot {
    ParticleAttractor* attractor;
    engine::ParticleSystem* effect;
    int* listeners;
  };
  Slot SlotOf(Currency currency);
  void Resume(Currency currency);
  void ResumeAll();
  std::mt19937 random_{std::random_device{}()};
  // The ids this flight added to each attractor's two events.
  int listeners_[5][2] = {};
};

class UIParticleIcons;

// A burst of icons: a one-shot effect under parent on a plain object (the canvas's layout never
// moves its emitter), flung in every direction from a small circle and simulated in the canvas's
// world space, drawn by a UIParticleIcons stretched over parent ("NAMEParticles", "NAMEIcons").
// With an attractor, which pulls the icons to its target once it has one.
struct IconBurstDef {
  const char* name = "";
  const char* icon = nullptr;  // none: plain squares in the particles' colour
  float minSize = 44, maxSize = 56;
  int maxParticles = 64;
  float lifetime = 4;
  float minSpeed = 150, maxSpeed = 350;
  bool attracted = true;
};
struct IconBurst {
  engine::ParticleSystem* effect = nullptr;
  ParticleAttractor* attractor = nullptr;
  UIParticleIcons* icons = nullptr;
};
IconBurst MakeIconBurst(engine::Transform& parent, const IconBurstDef& def);

// Confetti thrown up around something just bought: kCelebrationPieces warm squares under parent,
// fading as they fall apart. Played where the purchase happened.
constexpr int kCelebrationPieces = 40;
engine::ParticleSystem* MakeCelebrationBurst(engine::Transform& parent);

// Draws the live particles of an effect on the canvas as icons: each a square of the effect's
// particle size (times sizeScale) in the particle's colour, at its place on the canvas. The
// effect simulates in the canvas's world space.
class UIParticleIcons : public engine::Graphic {
 public:
  engine::ParticleSystem* particles = nullptr;
  engine::SpriteRef sprite;
  float sizeScale = 1;

  void PopulateMesh(engine::UIGeometry& out, float pixelsPerUnit) override;
};
