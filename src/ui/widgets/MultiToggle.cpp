/*
 * Drives several graphics from one toggle. Both classes compare isOn with wasOn_ in Update to
 * catch a changed value and then reapply the look through DoStateTransition. One sets colour and
 * visibility record by record; the other reduces the state to a single flag and tests it against
 * each graphic's mask.
 */
#include "ui/widgets/MultiToggle.h"

#include "core/GameObject.h"

void MultiToggle::Start() {
  wasOn_ = isOn();
  DoStateTransition(State::Normal, true);
}

void MultiToggle::Update() {
  if (isOn() != wasOn_) DoStateTransition(IsInteractable() ? State::Normal : State::Disabled, true);
}

void MultiToggle::DoStateTransition(State state, bool) {
  const bool on = isOn();
  for (ToggleGraphic& r : toggleGraphics) {
    if (!r.graphic || r.graphic->IsDestroyed()) continue;
    // Disabled wins over on, and on wins over pressed: pressing a toggle that is on keeps its
    // selected colour.
    engine::Color c = r.normalColor;
    if (state == State::Disabled)
      c = r.disabledColor;
    else if (on)
      c = r.selectedColor;
    else if (state == State::Pressed)
      c = r.pressedColor;
    // Visibility does not depend on Disabled: a disabled toggle that is off shows its showIfOff
    // graphics, in disabledColor.
    r.graphic->SetEnabled(on ? r.showIfOn : state == State::Pressed ? r.showIfPressed : r.showIfOff);
    r.graphic->color = c;
  }
  wasOn_ = on;
}

void MultiToggleWithGraphics::Gather() {
  wasOn_ = isOn();
  toggleGraphics_ = gameObject().GetComponentsInChildren<MultiToggleGraphic>(true);
  gathered_ = !toggleGraphics_.empty();
}

void MultiToggleWithGraphics::Start() {
  if (!gathered_) {
    Gather();
    Refresh();
  }
}

void MultiToggleWithGraphics::OnEnable() {
  Toggle::OnEnable();
  Refresh();
}

void MultiToggleWithGraphics::Refresh() {
  State s = currentState() == State::Pressed ? State::Pressed : State::Normal;
  if (!IsInteractable())
    s = State::Disabled;
  else if (isOn())
    s = State::Selected;
  DoStateTransition(s, true);
}

void MultiToggleWithGraphics::Update() {
  if (isOn() == wasOn_) return;
  Refresh();
  // Runs before wasOn_ is updated, so didBecomeEnabled is still true when the callback starts.
  if (isOn() && onClicked) onClicked();
  wasOn_ = isOn();
}

void MultiToggleWithGraphics::DoStateTransition(State state, bool) {
  if (state == State::Highlighted || toggleGraphics_.empty()) return;
  const bool on = isOn();
  int flag = MultiToggleGraphic::Normal;
  switch (state) {
    case State::Pressed:
      flag = on ? MultiToggleGraphic::Selected : MultiToggleGraphic::Pressed;
      break;
    case State::Normal:
      flag = on ? MultiToggleGraphic::Selected : MultiToggleGraphic::Normal;
      break;
    case State::Selected:
      flag = MultiToggleGraphic::Selected;
      break;
    case State::Disabled:
      flag = MultiToggleGraphic::Disabled;
      break;
    default:
      return;
  }
  // A mask may hold several flags: states of 5 (Normal and Selected) enables the graphic both off
  // and on, but not while Pressed or Disabled.
  for (MultiToggleGraphic* g : toggleGraphics_)
    if (g && !g->IsDestroyed())
      if (engine::Graphic* graphic = g->graphic()) graphic->SetEnabled((g->states & flag) != 0);
  if (flag == MultiToggleGraphic::Pressed) onToggling.Invoke(on);
}
