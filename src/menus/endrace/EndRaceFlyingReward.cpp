/*
 * Moves reward amounts between on-screen counters by flying one counter into another, adding up
 * the amounts and redrawing the label. A flight begins in FlyTo, which stores a deferred and runs
 * two position tweens. On landing, the target's MergeWith takes over the amounts, remembers the
 * arriving counter as its mergeSource and plays a pulse. The end of that pulse completes the
 * source's flight, so a caller waiting on the promise goes on after the pulse, not at touchdown.
 * SplitAndFlyTo builds on this by giving each currency a carrier of its own.
 */
#include "menus/endrace/EndRaceFlyingReward.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "foundation/promise/PromiseFactory.h"
#include "progression/economy/PlayerBuffs.h"

EndRaceFlyingReward* EndRaceFlyingReward::Make(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->SetSizeDelta({260, 60});
  auto* counter = rt->gameObject().AddComponent<EndRaceFlyingReward>();
  engine::RectTransform* label = engine::AsRect(*engine::CreateUIObject("RewardLabel", rt));
  label->Stretch();
  counter->rewardLabel = label->gameObject().AddComponent<engine::Text>();
  counter->rewardLabel->fontSize = 40;
  counter->rewardLabel->alignment = engine::TextAnchor::MiddleCenter;
  counter->rewardLabel->raycastTarget = false;
  return counter;
}

// Replaces all the amounts instead of adding to them, so a counter can be reused; MergeWith is the
// call that adds.
void EndRaceFlyingReward::Init(int32_t softAmount, int64_t repAmount, int64_t battlePassXpAmount, int32_t hardAmount,
                               int32_t rewindAmount, int32_t nitroAmount, int32_t modCoinAmount,
                               int32_t victoryPointAmount, bool icon) {
  soft = softAmount, rep = repAmount, battlePassXp = battlePassXpAmount, hard = hardAmount;
  rewind = rewindAmount, nitro = nitroAmount, modCoin = modCoinAmount, victoryPoints = victoryPointAmount;
  showIcon = icon;
  UpdateText();
}

void EndRaceFlyingReward::InitWithAnimation(int32_t softAmount, int64_t repAmount, int64_t battlePassXpAmount,
                                            int32_t hardAmount, int32_t rewindAmount, int32_t nitroAmount,
                                            int32_t modCoinAmount) {
  Init(softAmount, repAmount, battlePassXpAmount, hardAmount, rewindAmount, nitroAmount, modCoinAmount, 0, true);
  // With no source set, the end of this pulse completes nobody's flight.
  mergeSource.Reset();
  PlayMerge();
}

// One currency is shown at a time, in the order of these tests: a counter with soft 100 and
// modCoin 5 shows just the 100. Experience (rep) has no text here, so a counter holding nothing
// else stays blank.
std::string EndRaceFlyingReward::LabelText() const {
  if (hard >= 1) return showIcon ? fmt::format("<sprite name=currency hard> {}", hard) : fmt::format("{}", hard);
  if (soft >= 1) return showIcon ? fmt::format("<sprite name=currency soft> {}", soft) : fmt::format("{}", soft);
  if (rewind >= 1) return fmt::format("<sprite name=rewind> {}", rewind);
  if (nitro >= 1) return fmt::format("<sprite name=nitro> {}", nitro);
  if (modCoin >= 1) return fmt::format("<sprite name=mod_coin> {}", modCoin);
  if (battlePassXp >= 1) {
    // The stored amount already includes the multiplier; dividing it out splits the label into
    // base and bonus. With 150 and a multiplier of 1.5 the base is 100, shown as 100 + 50.
    const float m = PlayerBuffs::GetBattlePassXpMultiplier();
    if (m == 1.0f) return fmt::format("<sprite name=battlepass_xp> {}", battlePassXp);
    // Single precision, half to even: 2.5 is 2.
    const auto base = static_cast<int64_t>(std::nearbyint(static_cast<float>(battlePassXp) / m));
    return fmt::format("<sprite name=battlepass_xp> {} <color=green>+ {}</color>", base, battlePassXp - base);
  }
  if (victoryPoints >= 1) return fmt::format("+{}", victoryPoints);
  return "";
}

void EndRaceFlyingReward::UpdateText() {
  if (rewardLabel) rewardLabel->SetText(LabelText());
}

Tessolt::Promise<> EndRaceFlyingReward::FlyTo(EndRaceFlyingReward* target, float duration) {
  // A flight still open from an earlier call is resolved before its deferred is replaced, so
  // whoever waits on the old promise is not left hanging.
  if (deferred_) {
    deferred_->Resolve();
    deferred_.reset();
  }
  currentTarget = engine::Handle<EndRaceFlyingReward>(target);
  Tessolt::Deferred<> flight;
  deferred_ = flight;
  engine::Tweens::Kill(this);
  if (!target) {
    // Nothing to fly to: the flight counts as done.
    CompleteFlight();
    return flight.Promise();
  }
  // Both end points are read once at the start, so a target that moves during the flight is not
  // followed.
  const engine::Vector3 from = transform().position();
  const engine::Vector3 to = target->transform().position();
  engine::Handle<EndRaceFlyingReward> self(this);
  engine::Handle<EndRaceFlyingReward> other(target);
  // Horizontal and vertical movement are separate tweens with different easing, which bends the
  // path into a curve. Each one reads the current position and changes its own axis alone, so
  // neither undoes the other's work.
  engine::Tween::Create(duration,
                        [self, from, to](float t) {
                          if (!self) return;
                          engine::Vector3 p = self->transform().position();
                          p.x = from.x + (to.x - from.x) * t;
                          self->transform().SetPosition(p);
                        })
      .SetEase(engine::Ease::InSine)
      .SetTarget(this);
  engine::Tween::Create(duration,
                        [self, from, to](float t) {
                          if (!self) return;
                          engine::Vector3 p = self->transform().position();
                          p.y = from.y + (to.y - from.y) * t;
                          self->transform().SetPosition(p);
                        })
      .SetEase(engine::Ease::InOutSine)
      .SetTarget(this)
      .OnComplete([self, other] {
        // The amounts must be merged before this counter is switched off. The promise is left open
        // here: the target's pulse settles it through mergeSource.
        if (!self) return;
        if (other) other->MergeWith(*self);
        self->currentTarget.Reset();
        self->gameObject().SetActive(false);
      });
  return flight.Promise();
}

Tessolt::Promise<> EndRaceFlyingReward::SplitAndFlyTo(float duration, EndRaceFlyingReward* softTarget,
                                                      EndRaceFlyingReward* repTarget, EndRaceFlyingReward* hardTarget,
                                                      EndRaceFlyingReward* rewindTarget,
                                                      EndRaceFlyingReward* nitroTarget,
                                                      EndRaceFlyingReward* modCoinTarget) {
  struct Part {
    int64_t amount;
    EndRaceFlyingReward* target;
    int which;
  };
  // The amounts are copied before the loop because the first carrier is this counter itself, and
  // its Init below wipes the amounts of the other currencies.
  const Part parts[] = {{soft, softTarget, 0},   {hard, hardTarget, 1}, {rewind, rewindTarget, 2},
                        {nitro, nitroTarget, 3}, {rep, repTarget, 4},   {modCoin, modCoinTarget, 5}};
  std::vector<Tessolt::Promise<>> flights;
  bool first = true;
  for (const Part& part : parts) {
    if (part.amount <= 0 || !part.target) continue;
    EndRaceFlyingReward* carrier = this;
    if (!first) {
      // A copy under the same parent, at rest (the "Idle" state).
      engine::Transform* parent = transform().parent();
      carrier = Make(parent ? *parent : transform(), gameObject().name);
      engine::AsRect(carrier->transform())->SetSizeDelta(engine::AsRect(transform())->sizeDelta());
      carrier->transform().SetPosition(transform().position());
    }
    first = false;
    // Each carrier holds a single currency. With soft 100 and rep 50, this counter becomes the 100
    // and flies first, and a new copy takes the 50.
    carrier->Init(part.which == 0 ? static_cast<int32_t>(part.amount) : 0, part.which == 4 ? part.amount : 0, 0,
                  part.which == 1 ? static_cast<int32_t>(part.amount) : 0,
                  part.which == 2 ? static_cast<int32_t>(part.amount) : 0,
                  part.which == 3 ? static_cast<int32_t>(part.amount) : 0,
                  part.which == 5 ? static_cast<int32_t>(part.amount) : 0, 0, true);
    flights.push_back(carrier->FlyTo(part.target, duration));
  }
  // On the global host: the carriers end their flights inactive.
  if (flights.empty()) return Tessolt::PromiseFactory::StartNew(std::function<void()>());
  // All yields a list of values; this deferred turns it into a plain promise and passes a failure
  // on with its reason.
  Tessolt::Deferred<> all;
  Tessolt::Promise<>::All(std::move(flights))
      .Then([all](const std::vector<Tessolt::Value>&) { all.Resolve(); })
      .Fail([all](const Tessolt::Value& reason) { all.Reject(reason); });
  return all.Promise();
}

void EndRaceFlyingReward::MergeWith(EndRaceFlyingReward& other) {
  mergeSource = engine::Handle<EndRaceFlyingReward>(&other);
  rep += other.rep;
  battlePassXp += other.battlePassXp;
  hard += other.hard;
  soft += other.soft;
  rewind += other.rewind;
  nitro += other.nitro;
  modCoin += other.modCoin;
  UpdateText();
  PlayMerge();
}

void EndRaceFlyingReward::PlayMerge() {
  // The "Merge" clip: a short pulse whose end raises OnMergeAnimationComplete.
  engine::Handle<EndRaceFlyingReward> self(this);
  engine::Tween::Create(mergeSeconds, [self](float t) {
    if (!self) return;
    // Half a sine wave: the scale goes from 1 up to 1.25 at the middle of the clip and back to 1
    // at the end.
    const float s = 1.0f + 0.25f * std::sin(t * 3.14159265f);
    self->transform().SetLocalScale({s, s, 1});
  }).OnComplete([self] {
    if (self) self->OnMergeAnimationComplete();
  });
}

void EndRaceFlyingReward::OnMergeAnimationComplete() {
  if (EndRaceFlyingReward* source = mergeSource.Get()) source->CompleteFlight();
  mergeSource.Reset();
}

// Does nothing without an open flight, so it may be called repeatedly. The deferred is taken out
// before it is resolved, so a continuation that starts a new flight on this counter does not have
// its new deferred cleared here.
void EndRaceFlyingReward::CompleteFlight() {
  if (!deferred_) return;
  Tessolt::Deferred<> flight = *deferred_;
  deferred_.reset();
  flight.Resolve();
}

void EndRaceFlyingReward::Disable() {
  // A flight stopped here never lands: the skip has already put the totals in place.
  engine::Tweens::Kill(this);
  currentTarget.Reset();
  gameObject().SetActive(false);
  // Dropped without being resolved or rejected, so a chain waiting on this flight is not set going
  // by the stop.
  deferred_.reset();
}

void EndRaceFlyingReward::OnDestroy() { engine::Tweens::Kill(this); }
