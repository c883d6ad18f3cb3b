#pragma once
// The top bar's currency counters, until the front end's bar comes: soft, hard, nitro and
// rewinds as labels along the bar's right, each following the wallet with a 0.5 s spring unless
// its pause flag is set (the currency flight holds it while icons fly), the mod coins' target
// icon, and the bar's currency flight. The top bar stand-in hands these out as a TopBarView.
#include <cstdint>

#include "core/Component.h"
#include "ui/framework/TopBarView.h"

namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class CurrencyParticlesToTopBar;

class TopBarCounters : public engine::Component {
 public:
  using Currency = TopBarView::Currency;
  static constexpr float kSmoothTime = 0.5f;

  engine::Text* softLabel = nullptr;
  engine::Text* hardLabel = nullptr;
  engine::Text* nitroLabel = nullptr;
  engine::Text* rewindLabel = nullptr;
  engine::Transform* modCoinParticleTarget = nullptr;
  bool pauseSoftCount = false;
  bool pauseHardCount = false;
  bool pauseNitroCount = false;
  bool pauseRewindCount = false;
  bool pauseModCoinCount = false;
  CurrencyParticlesToTopBar* particlesToTopBar = nullptr;

  engine::Transform* particleTarget(Currency currency) const;
  bool isCountPaused(Currency currency) const;
  void SetCountPaused(Currency currency, bool paused);
  // The number a counter shows now (tests and harnesses).
  int64_t shownAmount(Currency currency) const;

  // The counters, the mod coins' target and the flight, built into the bar.
  static TopBarCounters* Build(engine::RectTransform& bar);

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Counter {
    float smoothed = 0;
    float velocity = 0;
    int64_t shown = 0;
    bool started = false;
  };
  engine::Text* LabelOf(Currency currency) const;
  bool* PauseOf(Currency currency);
  void Follow(Currency currency, int64_t balance, float dt, bool snap);
  Counter counters_[5];
};
