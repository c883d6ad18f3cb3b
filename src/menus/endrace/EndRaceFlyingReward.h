#pragma once
// The small reward counter of the end-of-race reward layers: a label with one or more currency
// amounts that flies across the screen into another counter and merges with it, or splits into
// one flight per currency. The challenge rewards flowing into the totals are built from FlyTo and
// SplitAndFlyTo alone.
//
// The "Merge" clip (mergeSeconds) raises OnMergeAnimationComplete at its end; the flight's promise
// settles then (or on CompleteFlight, or when a later FlyTo starts). Disable drops it for good.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Component.h"
#include "engine/ui/Text.h"
#include "foundation/promise/Promise.h"

class EndRaceFlyingReward : public engine::Component {
 public:
  static constexpr float mergeSeconds = 0.3f;

  engine::Text* rewardLabel = nullptr;
  int32_t hard = 0, soft = 0;
  int64_t rep = 0, battlePassXp = 0;
  int32_t rewind = 0, nitro = 0, modCoin = 0;
  bool showIcon = false;
  int32_t victoryPoints = 0;
  engine::Handle<EndRaceFlyingReward> currentTarget;
  engine::Handle<EndRaceFlyingReward> mergeSource;

  // A counter under parent with its label (the code template).
  static EndRaceFlyingReward* Make(engine::Transform& parent, const std::string& name);

  void Init(int32_t softAmount, int64_t repAmount, int64_t battlePassXpAmount, int32_t hardAmount, int32_t rewindAmount,
            int32_t nitroAmount, int32_t modCoinAmount, int32_t victoryPointAmount, bool icon);
  void InitWithAnimation(int32_t softAmount, int64_t repAmount, int64_t battlePassXpAmount, int32_t hardAmount,
                         int32_t rewindAmount, int32_t nitroAmount, int32_t modCoinAmount);
  void UpdateText();
  // The label's text for these amounts (the first currency that applies).
  std::string LabelText() const;

  Tessolt::Promise<> FlyTo(EndRaceFlyingReward* target, float duration);
  // Parts flown in the order soft, hard, rewind, nitro, experience, mod coins; a part without a
  // target (or amount) stays out. Resolves when every flight has; none flown: next frame.
  Tessolt::Promise<> SplitAndFlyTo(float duration, EndRaceFlyingReward* softTarget, EndRaceFlyingReward* repTarget,
                                   EndRaceFlyingReward* hardTarget, EndRaceFlyingReward* rewindTarget,
                                   EndRaceFlyingReward* nitroTarget, EndRaceFlyingReward* modCoinTarget);
  void MergeWith(EndRaceFlyingReward& other);
  void OnMergeAnimationComplete();
  void CompleteFlight();
  void Disable();
  bool isFlying() const { return deferred_.has_value(); }

 protected:
  void OnDestroy() override;

 private:
  void PlayMerge();
  std::optional<Tessolt::Deferred<>> deferred_;
};
