/*
 * Plays the parts of a chest opening as routines that wait between steps and tweens that move
 * things meanwhile. The chest shakes, swaps its closed picture for the open one and then starts
 * the glow, whose own update turns a timer into the mask strength. Cards fly, grow and turn on
 * delays given by the caller. Coins are emitted over time, and the shown total is worked out from
 * how many particles have gone, not from the coins emitted. Tweens of the cards and the chest are
 * tied to their component and killed when it is destroyed.
 */
#include "menus/garage/ModUnboxingAnimations.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/tween/Shake.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "garage/mods/ModItem.h"
#include "menus/garage/GarageModsCards.h"
#include "race/presentation/audio/Audio.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/ParticleAttractor.h"

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The eases the engine's list lacks, applied in the tweens' own update.
float InOutCirc(float t) {
  // Two quarter circles joined at the middle: 0.25 gives about 0.07, 0.5 gives 0.5 and 0.75 gives
  // about 0.93.
  return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
}
// Fast at first, then slowing: 0.5 already gives about 0.87.
float OutCirc(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }

void PlaySound(const char* name) {
  if (Audio::hasInstance()) Audio::PlaySound(name);
}

void KeepAtDepthZero(engine::ParticleSystem* particles, engine::Vector3 at) {
  if (!particles) return;
  particles->transform().SetPosition({at.x, at.y, 0});
}

}  // namespace

float PingPong01(float x) {
  // fmod keeps the sign of x, so negative input is shifted up by 2. For example -0.5 becomes 1.5
  // and yields 0.5, the same as 0.5 does.
  float r = std::fmod(x, 2.0f);
  if (r < 0) r += 2;
  return 1 - std::fabs(std::clamp(r, 0.0f, 2.0f) - 1);
}

float GlowAnimValue::sample(float time) const {
  // One swing from min to max and back takes 2 / speed seconds; offset shifts the starting point
  // within it.
  const float p = PingPong01(offset + time * speed);
  return min + (max - min) * Clamp01(p);
}

float GlowAnimValue::sample(const engine::AnimationCurve& c, float time) const {
  const float p = PingPong01(offset + time * speed);
  // The clamp keeps a curve that overshoots 0..1 from leaving the min..max range.
  return min + (max - min) * Clamp01(c.Evaluate(p));
}

// ---- ModCardAnimation

void ModCardAnimation::DoUnboxingAnimation(engine::Vector3 start, float delay) {
  if (!card) return;
  // The card rests at zero in its cell: it starts where the spawn point is in the cell's space.
  engine::Transform& t = card->transform();
  t.SetLocalPosition(t.parent() ? t.parent()->InverseTransformPoint(start) : start);
  StartRoutine(Fly(delay));
}

// After the delay a card needs one second: 0.6 s of flight, then two quarter turns of 0.2 s. The
// reveal particles follow.
engine::Routine ModCardAnimation::Fly(float delay) {
  co_await engine::WaitForSecondsRealtime{delay};
  GarageModsCardSmall* c = card;
  if (!c) co_return;
  if (c->content) c->content->SetState("back");
  PlaySound("UI_bag_presentcard");
  engine::Transform* t = &c->transform();
  const engine::Vector3 from = t->localPosition();
  // The target is the cell's origin, so scaling the starting position down to zero is the whole
  // path.
  engine::Tween::Create(flightSeconds, [t, from](float p) { t->SetLocalPosition(from * (1 - InOutCirc(p))); })
      .SetUnscaledTime(true)
      .SetTarget(this);
  // Set by hand because the growing tween waits 0.15 s before its first step. It is done at 0.45
  // s, before the flight ends, and OutBack carries it briefly past full size.
  t->SetLocalScale({0, 0, 0});
  engine::Tween::Create(growSeconds,
                        [t](float p) {
                          const float s = p;
                          t->SetLocalScale({s, s, s});
                        })
      .SetEase(engine::Ease::OutBack)
      .SetDelay(growDelay)
      .SetUnscaledTime(true)
      .SetTarget(this);
  co_await engine::WaitForSecondsRealtime{flightSeconds};
  engine::Tween::Create(turnSeconds,
                        [t](float p) {
                          t->SetLocalEulerAngles({0, 90 * p, 0});
                        })
      .SetEase(engine::Ease::InSine)
      .SetUnscaledTime(true)
      .SetTarget(this)
      .OnComplete([c, t, self = this] {
        // The card is edge-on at 90 degrees here, so the change from back to face can't be seen.
        // The second tween then turns it back to 0.
        if (c->content) c->content->SetState("normal");
        engine::Tween::Create(turnSeconds,
                              [t](float p) {
                                t->SetLocalEulerAngles({0, 90 * (1 - OutCirc(p)), 0});
                              })
            .SetUnscaledTime(true)
            .SetTarget(self);
      });
  // Covers both quarter turns, so the reveal does not start on a card still turning.
  co_await engine::WaitForSecondsRealtime{2 * turnSeconds};
  const auto mod = c->GetModItem();
  engine::ParticleSystem* reveal = nullptr;
  if (mod && mod->rarity == ModRarity::Legendary) {
    // Recorded even when the card has no particles for this rarity.
    revealPlayed_ = "legendary";
    reveal = c->legendaryParticles;
  } else if (mod && mod->rarity == ModRarity::Rare) {
    revealPlayed_ = "rare";
    reveal = c->rareParticles;
  } else if (mod && mod->rarity == ModRarity::Common) {
    revealPlayed_ = "common";
    reveal = c->commonParticles;
  }
  if (reveal) reveal->Play();
}

// The tweens hold raw pointers to the card's transform, so they must not outlive this component.
void ModCardAnimation::OnDestroy() { engine::Tweens::Kill(this); }

// ---- ModChestGlowAnimation

void ModChestGlowAnimation::Awake() {
  if (particles) particles->Stop();
  // The glow's own material copy, so its parameters are this chest's alone.
  if (glow) glow->material = std::make_shared<engine::Material>(*engine::DefaultUIMaterial());
}

void ModChestGlowAnimation::FadeIn(float delay) {
  // A negative timer is the delay: with 0.1 it climbs from -0.1 to 0 while the mask stays at 0,
  // then on to fadeInDuration.
  fadeTimer = -delay;
  doFadeIn = true;
  maskFade_ = 0;
  if (glow && glow->material) glow->material->SetFloat("_MaskFade", 0);
}

void ModChestGlowAnimation::Update() {
  if (particles) KeepAtDepthZero(particles, particles->transform().position());
  // Until FadeIn() is called the timer keeps its initial -1, which holds back both the particles
  // and the mask.
  if (doFadeIn) fadeTimer = std::min(fadeTimer + engine::Time::deltaTime(), fadeInDuration);
  if (particles && !particles->isPlaying() && fadeTimer >= 0) particles->Play();
  const float now = engine::Time::time();
  // A duration of zero turns the fade into a step at time 0 and avoids the division.
  maskFade_ = fadeInDuration > 0 ? Clamp01(fadeTimer / fadeInDuration) : (fadeTimer >= 0 ? 1.0f : 0.0f);
  if (!glow || !glow->material) return;
  engine::Material& m = *glow->material;
  m.SetFloat("_AngleA", angleA.sample(curve, now));
  m.SetFloat("_AngleB", angleB.sample(curve, now));
  m.SetFloat("_ScaleA", scaleA.sample(curve, now));
  m.SetFloat("_ScaleB", scaleB.sample(curve, now));
  m.SetFloat("_MaskFade", maskFade_);
}

// ---- ModChestAnimation

void ModChestAnimation::Start() {
  if (openImage) openImage->gameObject().SetActive(false);
  if (closedImage) closedImage->gameObject().SetActive(true);
  DoOpenAnimation(startDelay);
}

void ModChestAnimation::DoOpenAnimation(float delay) {
  opened_ = false;
  StartRoutine(Open(delay));
}

engine::Routine ModChestAnimation::Open(float delay) {
  co_await engine::WaitForSeconds{delay};
  PlaySound("UI_bag_openanimation");
  co_await engine::WaitForSecondsRealtime{0.3f};
  engine::RectTransform* closed = closedImage ? engine::AsRect(closedImage->gameObject()) : nullptr;
  // With nothing to shake, the chest opens straight away.
  if (!closed) {
    Opened();
    co_return;
  }
  // The shake gives offsets, not positions. They are added to this resting place, which is
  // restored at the end so that no offset is left over.
  const engine::Vector2 rest = closed->anchoredPosition();
  engine::Shake(
      shakeSeconds, {shakeStrength, shakeStrength, shakeStrength}, shakeVibrato, shakeRandomness,
      [closed, rest](engine::Vector3 o) {
        closed->SetAnchoredPosition({rest.x + o.x, rest.y + o.y});
      },
      true)
      .SetTarget(this)
      .OnComplete([this, closed, rest] {
        closed->SetAnchoredPosition(rest);
        Opened();
      });
}

void ModChestAnimation::Opened() {
  opened_ = true;
  if (openImage) openImage->gameObject().SetActive(true);
  if (closedImage) closedImage->gameObject().SetActive(false);
  if (glow) glow->FadeIn(0.1f);
  engine::RectTransform* open = openImage ? engine::AsRect(openImage->gameObject()) : nullptr;
  if (!open) return;
  const engine::Vector2 rest = open->anchoredPosition();
  // The punch lifts the open chest around its resting place; it starts only now because the
  // picture was hidden until the swap above.
  engine::Punch(punchSeconds, {0, punchUp, 0}, 10, 1,
                [open, rest](engine::Vector3 o) {
                  open->SetAnchoredPosition({rest.x + o.x, rest.y + o.y});
                })
      .SetEase(engine::Ease::InQuad)
      .SetTarget(this);
}

void ModChestAnimation::OnDestroy() { engine::Tweens::Kill(this); }

// ---- ModCoinsAnimation

float ModCoinsAnimation::PourSeconds(int32_t coins) {
  // Integer division makes this a step, not a slope: 749 coins still pour for 0.5 s.
  return 0.5f + 0.8f * static_cast<float>(std::min(coins / 750, 1));
}

int32_t ModCoinsAnimation::ParticlesDue(float t, float d, int32_t coins, int32_t perParticle, int32_t spawned) {
  if (perParticle <= 0 || d <= 0) return 0;
  // The share of time passed times the particles in total. Halfway through 500 coins at 5 each, 50
  // are due; with 30 already out, 20 remain.
  const int32_t due =
      static_cast<int32_t>(std::floor((t / d) * static_cast<float>(coins) / static_cast<float>(perParticle)));
  return std::max(0, due - spawned);
}

const char* ModCoinsAnimation::StackState(int32_t consumed, int32_t perParticle) {
  if (perParticle <= 0) return "empty";
  // Tested from the largest down. At 5 coins per particle, more than 160 particles is large and
  // more than 40 is medium.
  if (consumed > 800 / perParticle) return "large";
  if (consumed > 200 / perParticle) return "medium";
  if (consumed > 0) return "small";
  return "empty";
}

int32_t ModCoinsAnimation::CountShown(int32_t consumed, int32_t burst, int32_t coins, int32_t perParticle) {
  // The burst counts as part of the whole. With 500 coins, 5 per particle and a burst of 20, all
  // is 120, so 60 consumed shows 250 coins.
  const float all = static_cast<float>(burst) + (perParticle > 0 ? static_cast<float>(coins / perParticle) : 0.0f);
  if (all <= 0) return coins;
  return static_cast<int32_t>(std::floor(Clamp01(static_cast<float>(consumed) / all) * static_cast<float>(coins)));
}

void ModCoinsAnimation::Awake() {
  if (countLabel) countLabel->SetText("---");
  if (coinStack) coinStack->SetState("empty", true);
}

void ModCoinsAnimation::DoGainCoinsAnimation(int32_t coins, float delay) {
  coinsGained = coins;
  // Listeners are added once, however often the animation is started.
  if (attractor && !listening_) {
    listening_ = true;
    attractor->onParticleConsumed.AddListener([this] { OnParticleConsumed(); });
    // Sharing the handler does no harm, since it recomputes the count instead of adding to it.
    attractor->onAllParticlesConsumed.AddListener([this] { OnParticleConsumed(); });
  }
  StartRoutine(Pour(delay));
}

engine::Routine ModCoinsAnimation::Pour(float delay) {
  co_await engine::WaitForSeconds{delay};
  started_ = true;
  if (coinParticles) coinParticles->Play();
  PlaySound("UI_shop_purchase");
  // The burst is not entered in particlesSpawned; OnParticleConsumed() adds it separately.
  if (coinParticles) coinParticles->Emit(initialParticleBurst);
  co_await engine::NextFrame{};
  const float d = PourSeconds(coinsGained);
  particlesSpawned = 0;
  float t = 0;
  while (t < d) {
    const int32_t due = ParticlesDue(t, d, coinsGained, coinsPerParticle, particlesSpawned);
    if (due > 0) {
      if (coinParticles) coinParticles->Emit(due);
      particlesSpawned += due;
    }
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  // The loop ends once t reaches d without emitting for that last moment, so the shortfall is made
  // up here. Coins too few for a whole particle get none, but CountShown() still reaches the full
  // sum.
  const int32_t rest = (coinsPerParticle > 0 ? coinsGained / coinsPerParticle : 0) - particlesSpawned;
  if (rest > 0) {
    if (coinParticles) coinParticles->Emit(rest);
    particlesSpawned += rest;
  }
}

void ModCoinsAnimation::OnParticleConsumed() {
  const int32_t alive = attractor ? attractor->particlesAlive() : 0;
  // Emitted minus alive: 20 + 100 - 30 gives 90 consumed, which for 500 coins shows "+375".
  const int32_t consumed = initialParticleBurst + particlesSpawned - alive;
  if (coinStack) coinStack->SetState(StackState(consumed, coinsPerParticle));
  shownCoins_ = CountShown(consumed, initialParticleBurst, coinsGained, coinsPerParticle);
  if (countLabel) countLabel->SetText("+" + std::to_string(shownCoins_));
}

void ModCoinsAnimation::Update() {
  if (coinParticles && chest) KeepAtDepthZero(coinParticles, chest->position());
}
