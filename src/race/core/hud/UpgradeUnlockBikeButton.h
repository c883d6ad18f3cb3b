#pragma once
// Stand-in until the garage screens come.
// The garage's upgrade-or-unlock sled button as the race's sled power panel calls it: it keeps
// what it was asked and draws nothing of its own.
#include <cstdint>
#include <functional>

#include "core/Component.h"
#include "core/GameObject.h"
#include "race/RaceServices.h"

class UpgradeUnlockBikeButton : public engine::Component {
 public:
  enum class State : int32_t { Null = 0, Unlock = 1, Upgrade = 2 };
  int32_t tier = -1;
  bool forceShowNothing = false;
  State state = State::Null;

  // Unlock when the tier is above the best owned one, else upgrade; no tier (below 1): Null.
  // showNothing keeps the button hidden whatever its state.
  void Setup(int32_t forTier, bool showNothing) {
    tier = forTier;
    forceShowNothing = showNothing;
    const auto& bestOwnedTier = RaceServices::Get().bestOwnedBikeTier;  // the best sled tier owned
    const int32_t best = bestOwnedTier ? bestOwnedTier() : 1;
    state = forTier < 1 ? State::Null : forTier > best ? State::Unlock : State::Upgrade;
  }
  void Activate() { gameObject().SetActive(state != State::Null && !forceShowNothing); }
  void Reset() {
    tier = -1;
    forceShowNothing = false;
    state = State::Null;
  }
};
