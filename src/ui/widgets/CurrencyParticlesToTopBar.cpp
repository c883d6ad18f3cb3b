/*
 * Sends bursts of icons from a reward to the top bar's counters, and builds the effects for that
 * and for a confetti burst. The play calls all end in Play, which pauses the currency's counter,
 * points the attractor at the target, hooks its two events and restarts the effect with one burst.
 * Those events lead to Resume, which lifts the pause; disabling or destroying the component lifts
 * all five. The attractor and effect fields must be set first, as Build does, or Play does
 * nothing. UIParticleIcons turns the live particles into quads on the canvas.
 */
#include "ui/widgets/CurrencyParticlesToTopBar.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIServices.h"
#include "ui/widgets/ParticleAttractor.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Reward.h"

namespace {

// The bar is asked for at each use rather than kept. The result is null when the service is unset
// or has no bar, so callers check it.
TopBarView* Bar() {
  const auto& topBar = UIServices::Get().topBar;
  return topBar ? topBar() : nullptr;
}

constexpr int Index(TopBarView::Currency c) { return static_cast<int>(c); }

}  // namespace

// ---- playing

void CurrencyParticlesToTopBar::PlayRewardToTopBar(const engine::Transform* start, const Reward* reward) {
  if (!reward || !start) return;
  TopBarView* bar = Bar();
  CurrencyParticlesToTopBar* flight = bar ? bar->particlesToTopBar() : nullptr;
  if (!flight) return;
  const std::pair<Currency, int32_t> amounts[] = {{Currency::Soft, reward->soft},
                                                  {Currency::Hard, reward->hard},
                                                  {Currency::Nitro, reward->nitro},
                                                  {Currency::Rewind, reward->rewind},
                                                  {Currency::ModCoin, reward->modCoin}};
  // A reward of 50 soft, 0 hard and 2 nitro starts two flights, each with its own effect, pause
  // and target.
  for (auto [currency, amount] : amounts)
    if (amount > 0) flight->Play(currency, start->position(), bar->particleTarget(currency), amount);
}

// Defines both overloads for one currency. The Transform one reads the position once, so a start
// that moves afterwards is not followed.
#define GLIMRA_CURRENCY_PLAY(Name, Kind)                                                                               \
  void CurrencyParticlesToTopBar::Play##Name##CurrencyToTopBar(const engine::Transform& start, engine::Transform* end, \
                                                               int32_t amount) {                                       \
    Play(Currency::Kind, start.position(), end, amount);                                                               \
  }                                                                                                                    \
  void CurrencyParticlesToTopBar::Play##Name##CurrencyToTopBar(engine::Vector3 start, engine::Transform* end,          \
                                                               int32_t amount) {                                       \
    Play(Currency::Kind, start, end, amount);                                                                          \
  }
GLIMRA_CURRENCY_PLAY(Soft, Soft)
GLIMRA_CURRENCY_PLAY(Hard, Hard)
GLIMRA_CURRENCY_PLAY(Nitro, Nitro)
GLIMRA_CURRENCY_PLAY(Rewind, Rewind)
GLIMRA_CURRENCY_PLAY(ModCoin, ModCoin)
#undef GLIMRA_CURRENCY_PLAY

CurrencyParticlesToTopBar::Slot CurrencyParticlesToTopBar::SlotOf(Currency currency) {
  // Slot points into listeners_, so the ids Play writes through its copy stay in the component.
  // Each currency needs its own row, or one flight's ids would overwrite another's.
  switch (currency) {
    case Currency::Soft:
      return {particleAttractorSoft, softCurrencyParticleSystem, listeners_[0]};
    case Currency::Hard:
      return {particleAttractorHard, hardCurrencyParticleSystem, listeners_[1]};
    case Currency::Nitro:
      return {particleAttractorNitro, nitroCurrencyParticleSystem, listeners_[2]};
    case Currency::Rewind:
      return {particleAttractorRewind, rewindCurrencyParticleSystem, listeners_[3]};
    case Currency::ModCoin:
      return {particleAttractorModCoin, modCoinCurrencyParticleSystem, listeners_[4]};
  }
  return {nullptr, nullptr, listeners_[0]};
}

int CurrencyParticlesToTopBar::IconCount(int32_t amount, std::mt19937& random) {
  // 19 gives 19 icons, while 20 gives 4 to 6 (its root, 4.47, floors to 4) and 1000 gives 31 to
  // 46. Negative amounts count as zero.
  if (amount <= kOneIconEachUpTo) return std::max(amount, 0);
  const int low = static_cast<int>(std::floor(std::sqrt(static_cast<double>(amount))));
  const int high = static_cast<int>(std::floor(low * 1.5));
  return std::uniform_int_distribution<int>(low, high)(random);
}

void CurrencyParticlesToTopBar::Play(Currency currency, engine::Vector3 start, engine::Transform* end, int32_t amount) {
  const Slot slot = SlotOf(currency);
  // Nothing to fly, or nowhere to fly it: no pause, which no arrival would ever clear.
  if (amount <= 0 || !slot.attractor || !slot.effect || !end) return;
  if (TopBarView* bar = Bar()) bar->SetCountPaused(currency, true);

  ParticleAttractor& attractor = *slot.attractor;
  attractor.particleSystem = slot.effect;
  attractor.target = end;
  // The ids from the previous Play come off first, so repeated flights do not pile up callbacks.
  attractor.onParticleConsumed.RemoveListener(slot.listeners[0]);
  attractor.onAllParticlesConsumed.RemoveListener(slot.listeners[1]);
  // The attractor's events may fire after this component is gone, so the callback holds a handle
  // and checks it instead of capturing this.
  engine::Handle<CurrencyParticlesToTopBar> self(this);
  auto consumed = [self, currency] {
    if (auto* flight = self.Get()) flight->Resume(currency);
  };
  slot.listeners[0] = attractor.onParticleConsumed.AddListener(consumed);
  slot.listeners[1] = attractor.onAllParticlesConsumed.AddListener(consumed);

  engine::ParticleSystem& effect = *slot.effect;
  effect.emission.enabled = true;
  engine::ParticleBurst burst;
  burst.time = 0;
  burst.count = static_cast<float>(IconCount(amount, random_));
  // Assigning the list replaces the last flight's burst; appending would send out the old count as
  // well.
  effect.emission.bursts = {burst};
  effect.transform().SetPosition({start.x, start.y, 0});
  // Again while it still emits: from its start, the icons already out flying on.
  if (effect.isEmitting()) effect.Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
  effect.Play();
}

void CurrencyParticlesToTopBar::Resume(Currency currency) {
  if (TopBarView* bar = Bar()) bar->SetCountPaused(currency, false);
}

void CurrencyParticlesToTopBar::ResumeAll() {
  // Once the flight is off, arrivals cannot be relied on to lift a pause, so every currency is
  // released here. The bar may already be gone during teardown, hence the check.
  TopBarView* bar = Bar();
  if (!bar) return;
  for (Currency c : {Currency::Soft, Currency::Hard, Currency::Nitro, Currency::Rewind, Currency::ModCoin})
    bar->SetCountPaused(c, false);
}

void CurrencyParticlesToTopBar::OnDisable() { ResumeAll(); }
void CurrencyParticlesToTopBar::OnDestroy() { ResumeAll(); }

// ---- the template

CurrencyParticlesToTopBar* CurrencyParticlesToTopBar::Build(engine::Transform& parent) {
  // Settings first: the effects must not wake (and play) before they are told not to.
  engine::ConstructionScope building;
  auto root = engine::CreateUIObject("CurrencyParticlesToTopBar", &parent);
  engine::AsRect(*root)->Stretch();
  auto* flight = root->AddComponent<CurrencyParticlesToTopBar>();
  // Pointers to members let one loop fill the five attractor and effect pairs. A new currency
  // needs a row here, a case in SlotOf, a row in listeners_ and an entry in ResumeAll.
  struct Kind {
    const char* name;
    const char* icon;
    ParticleAttractor* CurrencyParticlesToTopBar::*attractor;
    engine::ParticleSystem* CurrencyParticlesToTopBar::*effect;
  };
  const Kind kinds[] = {
      {"Soft", "currency soft", &CurrencyParticlesToTopBar::particleAttractorSoft,
       &CurrencyParticlesToTopBar::softCurrencyParticleSystem},
      {"Hard", "currency hard", &CurrencyParticlesToTopBar::particleAttractorHard,
       &CurrencyParticlesToTopBar::hardCurrencyParticleSystem},
      {"Nitro", "nitro", &CurrencyParticlesToTopBar::particleAttractorNitro,
       &CurrencyParticlesToTopBar::nitroCurrencyParticleSystem},
      {"Rewind", "rewind", &CurrencyParticlesToTopBar::particleAttractorRewind,
       &CurrencyParticlesToTopBar::rewindCurrencyParticleSystem},
      {"ModCoin", "mod_coin", &CurrencyParticlesToTopBar::particleAttractorModCoin,
       &CurrencyParticlesToTopBar::modCoinCurrencyParticleSystem},
  };
  for (const Kind& k : kinds) {
    // Only name and icon are given; the defaults keep attracted true, so every row gets an
    // attractor.
    const IconBurst burst = MakeIconBurst(root->transform(), {.name = k.name, .icon = k.icon});
    flight->*k.effect = burst.effect;
    flight->*k.attractor = burst.attractor;
  }
  return flight;
}

// Opens no ConstructionScope of its own: both callers here hold one, so the components wake only
// after playOnAwake is off.
IconBurst MakeIconBurst(engine::Transform& parent, const IconBurstDef& def) {
  IconBurst made;
  auto emitter = engine::GameObject::Create(std::string(def.name) + "Particles");
  emitter->transform().SetParent(&parent, false);
  auto* effect = emitter->AddComponent<engine::ParticleSystem>();
  effect->main.duration = 1;
  effect->main.looping = false;
  effect->main.playOnAwake = false;
  effect->main.startLifetime = def.lifetime;
  effect->main.startSpeed = engine::MinMaxCurve::Between(def.minSpeed, def.maxSpeed);
  effect->main.startSize = engine::MinMaxCurve::Between(def.minSize, def.maxSize);
  // World space keeps icons already out on their way when Play moves the emitter for the next
  // flight.
  effect->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  effect->main.maxParticles = def.maxParticles;
  effect->emission.rateOverTime = 0;
  effect->shape.shapeType = engine::ParticleSystemShapeType::Circle;
  effect->shape.radius = 10;
  effect->shape.randomDirection = true;
  made.effect = effect;
  if (def.attracted) {
    made.attractor = emitter->AddComponent<ParticleAttractor>();
    made.attractor->particleSystem = effect;
    // Canvas units are pixels: a longer step than the attractor's own default.
    made.attractor->scale = 40;
  }
  auto icons = engine::CreateUIObject(std::string(def.name) + "Icons", &parent);
  engine::AsRect(*icons)->Stretch();
  made.icons = icons->AddComponent<UIParticleIcons>();
  // This object is stretched over the parent and would otherwise take the pointer from widgets
  // beneath it.
  made.icons->raycastTarget = false;
  made.icons->particles = effect;
  // Without an icon or an atlas the sprite stays empty, and PopulateMesh then draws plain squares.
  if (def.icon)
    if (const auto& atlas = widgets::Icons()) made.icons->sprite = atlas->GetSprite(def.icon);
  return made;
}

engine::ParticleSystem* MakeCelebrationBurst(engine::Transform& parent) {
  engine::ConstructionScope building;  // set up before it can wake and play
  // Unslowed, a piece travels 300 to 720 units in its 1.2 s. The particle limit equals the burst's
  // count, so one whole burst fits.
  const IconBurst burst = MakeIconBurst(parent, {.name = "Celebration",
                                                 .minSize = 10,
                                                 .maxSize = 18,
                                                 .maxParticles = kCelebrationPieces,
                                                 .lifetime = 1.2f,
                                                 .minSpeed = 250,
                                                 .maxSpeed = 600,
                                                 .attracted = false});
  engine::ParticleSystem& effect = *burst.effect;
  effect.main.startColor =
      engine::MinMaxGradient::Between(engine::Color(1, 0.85f, 0.25f, 1), engine::Color(0.93f, 0.44f, 0.2f, 1));
  engine::ParticleBurst pieces;
  pieces.count = static_cast<float>(kCelebrationPieces);
  effect.emission.bursts = {pieces};
  effect.colorOverLifetime.enabled = true;
  engine::Gradient fade;
  // Each key is alpha, then time as a share of life: opaque up to 0.6 (0.72 s of 1.2 s), then down
  // to nothing at the end, passing 0.5 at 0.8.
  fade.alphaKeys = {{1, 0}, {1, 0.6f}, {0, 1}};
  effect.colorOverLifetime.color = fade;
  return &effect;
}

// ---- UIParticleIcons

void UIParticleIcons::PopulateMesh(engine::UIGeometry& out, float) {
  if (!particles) return;
  const engine::TextureRef* texture = sprite ? &sprite->texture : nullptr;
  const engine::Rect uv = sprite ? sprite->uv() : engine::Rect{0, 0, 1, 1};
  for (const engine::Particle& p : particles->particles()) {
    // Particles are placed in world space but quads in this graphic's own, so each position is
    // converted before drawing.
    const engine::Vector3 local = transform().InverseTransformPoint(particles->WorldPosition(p));
    const float size = p.startSize * sizeScale;
    const engine::Color c = particles->GetCurrentColor(p);
    // The quad is centred on the particle: size 50 at (100, 20) starts at (75, -5). The graphic's
    // own colour multiplies the particle's, alpha included, so fading the graphic fades its icons.
    out.AddQuad(texture, material.get(), {local.x - size / 2, local.y - size / 2, size, size}, uv,
                {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a});
  }
}
