/*
 * Shows four wallet balances as labels that glide towards the real numbers. Start puts each label
 * straight on its balance, then Update moves the ones that are not paused, both through Follow.
 * Mod coins have a pause flag and a flight target but no label, so they are never followed. Build
 * adds the component to the bar's own object and creates the labels and icons as boxes on the bar.
 */
#include "ui/standins/TopBarCounters.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/NumberCounter.h"
#include "ui/widgets/Smoothing.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

// Mod coins are left out because they have no label to write to.
constexpr TopBarView::Currency kCounted[] = {TopBarView::Currency::Soft, TopBarView::Currency::Hard,
                                             TopBarView::Currency::Nitro, TopBarView::Currency::Rewind};

int64_t Balance(TopBarView::Currency c) {
  const Wallet& w = PlayerData().wallet();
  switch (c) {
    case TopBarView::Currency::Soft:
      return w.softAmount();
    case TopBarView::Currency::Hard:
      return w.hardAmount();
    case TopBarView::Currency::Nitro:
      return w.nitroAmount();
    case TopBarView::Currency::Rewind:
      return w.rewindAmount();
    case TopBarView::Currency::ModCoin:
      return w.modCoinAmount();
  }
  return 0;
}

}  // namespace

engine::Text* TopBarCounters::LabelOf(Currency c) const {
  switch (c) {
    case Currency::Soft:
      return softLabel;
    case Currency::Hard:
      return hardLabel;
    case Currency::Nitro:
      return nitroLabel;
    case Currency::Rewind:
      return rewindLabel;
    case Currency::ModCoin:
      return nullptr;
  }
  return nullptr;
}

// Handing out the flag's address lets the getter and the setter share one switch. The last return
// keeps the result non-null for a value outside the enum, as both callers dereference it
// unchecked.
bool* TopBarCounters::PauseOf(Currency c) {
  switch (c) {
    case Currency::Soft:
      return &pauseSoftCount;
    case Currency::Hard:
      return &pauseHardCount;
    case Currency::Nitro:
      return &pauseNitroCount;
    case Currency::Rewind:
      return &pauseRewindCount;
    case Currency::ModCoin:
      return &pauseModCoinCount;
  }
  return &pauseSoftCount;
}

engine::Transform* TopBarCounters::particleTarget(Currency c) const {
  if (c == Currency::ModCoin) return modCoinParticleTarget;
  engine::Text* label = LabelOf(c);
  return label ? &label->transform() : nullptr;
}

// The cast only gets past PauseOf being non-const; nothing is written through the pointer here.
bool TopBarCounters::isCountPaused(Currency c) const { return *const_cast<TopBarCounters*>(this)->PauseOf(c); }

void TopBarCounters::SetCountPaused(Currency c, bool paused) { *PauseOf(c) = paused; }

// The enum value is the index, so the currencies must stay within 0 to 4. For mod coins this stays
// 0.
int64_t TopBarCounters::shownAmount(Currency c) const { return counters_[static_cast<int>(c)].shown; }

void TopBarCounters::Follow(Currency c, int64_t balance, float dt, bool snap) {
  Counter& counter = counters_[static_cast<int>(c)];
  if (snap || !counter.started) {
    counter.smoothed = static_cast<float>(balance);
    counter.velocity = 0;
    counter.started = true;
  } else {
    counter.smoothed =
        widgets::SmoothDamp(counter.smoothed, static_cast<float>(balance), counter.velocity, kSmoothTime, dt);
  }
  const int64_t shown = widgets::RoundToInt32(counter.smoothed);
  engine::Text* label = LabelOf(c);
  // Skips rewriting an unchanged number, but still fills an empty label: with a balance of 0 the
  // first call finds shown already 0, and the "0" must be written all the same.
  if (shown == counter.shown && label && !label->text().empty()) return;
  counter.shown = shown;
  if (label) label->SetText(NumberCounter::Format(shown));
}

// Snaps regardless of the pause flags, so the bar opens on the wallet's numbers instead of
// counting up from 0.
void TopBarCounters::Start() {
  for (Currency c : kCounted) Follow(c, Balance(c), 0, true);
}

void TopBarCounters::Update() {
  // Unscaled time keeps the counters moving while the game's time scale is 0.
  const float dt = engine::Time::unscaledDeltaTime();
  for (Currency c : kCounted)
    if (!isCountPaused(c)) Follow(c, Balance(c), dt, false);
}

TopBarCounters* TopBarCounters::Build(engine::RectTransform& bar) {
  auto* counters = bar.gameObject().AddComponent<TopBarCounters>();
  struct Slot {
    const char* name;
    const char* icon;
    engine::Text* TopBarCounters::*label;
  };
  // From the bar's right edge leftwards: hard, soft, nitro, rewinds; the mod coins' icon last.
  const Slot slots[] = {{"Hard", "currency hard", &TopBarCounters::hardLabel},
                        {"Soft", "currency soft", &TopBarCounters::softLabel},
                        {"Nitro", "nitro", &TopBarCounters::nitroLabel},
                        {"Rewind", "rewind", &TopBarCounters::rewindLabel}};
  // Compact, so a short menu title in the bar's middle stays clear.
  float x = -24;
  // Each slot takes 180 units: a 110 label, a gap of 2, a 48 icon and 20 before the next. The
  // first label spans -134 to -24 and its icon -184 to -136; the labels' right edges fall at -24,
  // -204, -384 and -564, which leaves the mod coin at -744.
  for (const Slot& s : slots) {
    auto* label = widgets::Box(bar, s.name, {1, 0.5f}, {1, 0.5f}, {x, 0}, {110, 60});
    counters->*s.label = widgets::Label(*label, 32, engine::TextAnchor::MiddleLeft);
    auto* icon = widgets::Box(bar, "Icon", {1, 0.5f}, {1, 0.5f}, {x - 112, 0}, {48, 48});
    widgets::Icon(*icon, s.icon);
    x -= 180;
  }
  auto* modCoin = widgets::Box(bar, "ModCoin", {1, 0.5f}, {1, 0.5f}, {x, 0}, {52, 52});
  widgets::Icon(*modCoin, "mod_coin");
  counters->modCoinParticleTarget = modCoin;
  counters->particlesToTopBar = CurrencyParticlesToTopBar::Build(bar);
  return counters;
}
