/*
 * Merges the action set's buttons and stick into the flags the touch panel has set, and lets nitro
 * through only with both gates open and the nitro allowance granted. UpdateControllerInput keeps a
 * raised flag while its gate is open, so ClearRaceButtons has to run after each reading, or a
 * released button would still count as held.
 */
#include "race/core/GameInput.h"

#include <cmath>

#include "core/Time.h"
#include "race/core/PlayerInput.h"

bool NitroAllowance::Allows() const {
  return hasNitroSection && hasNitroSection() && currentModeAllowsNitro && currentModeAllowsNitro() &&
         nitroLeftAsPercentage && nitroLeftAsPercentage() > 0.0f;
}

void GameInput::SetNitro(bool v) {
  const bool gatesOpen = !core || (core->allowPlayerInput && core->allowPlayerToThrottle);
  if (v && gatesOpen && RaceServices::Get().nitroAllowance.Allows()) {
    nitro_ = true;
    throttle_ = allowPlayerToThrottle();
  } else {
    nitro_ = false;
  }
}

void GameInput::ClearRaceButtons() {
  go_ = whip_ = throttle_ = brake_ = false;
  leanLeft_ = leanRight_ = leanUp_ = leanDown_ = false;
  SetNitro(false);
  lean_ = {0, 0};
}

void GameInput::Unpause() {
  isWaitingForInputToResume_ = false;
  engine::Time::SetTimeScale(1.0f);
}

float GameInput::AbsMax(std::initializer_list<float> values) {
  float best = 0.0f;
  // The values 0.3 and -0.8 give -0.8, sign kept. A NaN is passed over, since its comparison is
  // false.
  for (float v : values)
    if (std::abs(v) > std::abs(best)) best = v;
  return best;
}

void GameInput::UpdateControllerInput(const PlayerInput& in) {
  const bool restartDown = in.Pressed(in.restart), pauseDown = in.Pressed(in.pause);
  const bool restartPressed = restartDown && !restartHeld_, pausePressed = pauseDown && !pauseHeld_;
  // Stored before the gate test below: a button held while input is refused would otherwise count
  // as a new press once the gate opens.
  restartHeld_ = restartDown;
  pauseHeld_ = pauseDown;
  if (core && !core->allowPlayerInput) return;
  throttle_ = (throttle_ || in.Pressed(in.throttle) || in.Pressed(in.whip)) && allowPlayerToThrottle();
  const bool on = isInputOn();
  brake_ = (brake_ || in.Pressed(in.brake)) && on;
  leanLeft_ = (leanLeft_ || in.Pressed(in.leanLeft)) && on;
  leanRight_ = (leanRight_ || in.Pressed(in.leanRight)) && on;
  leanUp_ = (leanUp_ || in.Pressed(in.leanUp)) && on;
  leanDown_ = (leanDown_ || in.Pressed(in.leanDown)) && on;
  restart_ = (restart_ || restartPressed) && on;
  pause_ = (pause_ || pausePressed) && on;
  whip_ = (whip_ || in.Pressed(in.whip)) && on;
  const engine::Vector2 stick = in.lean2D();
  lean_ = {AbsMax({lean_.x, stick.x}), AbsMax({lean_.y, stick.y})};
  // The flag is passed in again so that gates and allowance are tested on every merge; an empty
  // tank ends the burn.
  SetNitro(nitro_ || in.Pressed(in.nitro));
}
