/*
 * Switches a two-sided control by swapping its sprite and moving its knob, and colours a graphic
 * from a toggle on each update. A click sets the state before raising its event, so listeners read
 * the new side.
 */
#include "ui/widgets/ToggleButton.h"

#include <stdexcept>
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

void ToggleButton::SetState(State s) {
  const engine::SpriteRef* sprite = nullptr;
  switch (s) {
    case State::Left:
      sprite = &left;
      break;
    case State::Right:
      sprite = &right;
      break;
    case State::Neutral:
      sprite = &neutral;
      break;
  }
  // Thrown before anything is stored, so a bad value leaves state, image and knob as they were.
  if (!sprite) throw std::out_of_range("ToggleButton state " + std::to_string(static_cast<int>(s)));
  state = s;
  if (image) image->sprite = *sprite;
  if (knob) {
    const float x = s == State::Left ? 0.25f : s == State::Right ? 0.75f : 0.5f;
    knob->SetAnchors({x, 0.5f}, {x, 0.5f});
  }
}

void ToggleButton::OnClickedLeft() {
  SetState(State::Left);
  onTouchedLeft.Invoke();
}

void ToggleButton::OnClickedRight() {
  SetState(State::Right);
  onTouchedRight.Invoke();
}

void ToggleIconColor::Update() {
  if (toggle && target) target->color = toggle->isOn() ? colorOn : colorOff;
}
