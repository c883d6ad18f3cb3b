/*
 * Reduces key, D-pad and left-stick input to one sideways step per call, with the caller's flag
 * carrying the stick's state between frames.
 */
#include "ui/framework/MenuKeys.h"

#include <cmath>

#include "engine/input/Input.h"

namespace menukeys {

int32_t HorizontalStep(bool& stickHeld) {
  using engine::Input;
  const engine::Vector2 stick = Input::GetPadStick(Input::kAnyPad, engine::PadStick::Left);
  const bool stickOut = std::fabs(stick.x) >= 0.5f;
  int32_t step = 0;
  if (Input::GetKeyDown(engine::KeyCode::LeftArrow) ||
      Input::GetPadButtonDown(Input::kAnyPad, engine::PadButton::DPadLeft))
    step = -1;
  if (Input::GetKeyDown(engine::KeyCode::RightArrow) ||
      Input::GetPadButtonDown(Input::kAnyPad, engine::PadButton::DPadRight))
    step = 1;
  // Tested before stickHeld is updated: a push to 0.6 steps once, then 0.7 next frame adds
  // nothing.
  if (stickOut && !stickHeld) step = stick.x > 0 ? 1 : -1;
  stickHeld = stickOut;
  return step;
}

}  // namespace menukeys
