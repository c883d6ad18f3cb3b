/*
 * Switches a button's look objects by its state, and a toggle's two object sets by its value. The
 * pointer handlers record only whether the button is pressed; RefreshLook, run by Update and
 * SetInteractable, turns that flag and the button's state into one look, which Show applies.
 * MenuToggle works by event instead: Subscribe attaches one listener, and OnChanged swaps the
 * sets.
 */
#include "ui/widgets/MenuButton.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UIServices.h"

using engine::GameObject;

void MenuButton::Awake() {
  if (!button) button = GetComponent<engine::Button>();
}

void MenuButton::SetText(std::string_view text) {
  const engine::Transform& root = button ? button->transform() : transform();
  for (engine::Text* t : root.gameObject().GetComponentsInChildren<engine::Text>(true)) t->SetText(text);
}

bool MenuButton::interactable() const { return button && button->interactable(); }

void MenuButton::SetInteractable(bool value) {
  if (button) button->SetInteractable(value);
  RefreshLook();
}

void MenuButton::Show(GameObject* look) {
  for (GameObject* g : {active, disabled, pressed})
    if (g) g->SetActive(g == look);
}

void MenuButton::RefreshLook() {
  GameObject* look = nullptr;
  // Interactability is tested before the press, so a button switched off while held down shows its
  // disabled look.
  if (button && button->IsInteractable() && isActiveAndEnabled())
    look = isPressed_ ? pressed : active;
  else
    look = disabled;
  // A look the template lacks falls back to the active one rather than showing nothing.
  Show(look ? look : active);
}

void MenuButton::OnEnable() {
  // A press left over from before the disable would otherwise show as pressed at the next Update.
  isPressed_ = false;
  Show(active);
}

void MenuButton::OnDisable() {
  if (disabled) Show(disabled);
}

void MenuButton::OnPointerDown(engine::PointerEventData&) { isPressed_ = true; }
void MenuButton::OnPointerUp(engine::PointerEventData&) { isPressed_ = false; }
// A pointer that left and returns while its press can still become a click presses the button
// again; a plain hover does not.
void MenuButton::OnPointerEnter(engine::PointerEventData& e) { isPressed_ = e.eligibleForClick; }
void MenuButton::OnPointerExit(engine::PointerEventData&) { isPressed_ = false; }
void MenuButton::OnPointerClick(engine::PointerEventData&) { isPressed_ = false; }

void MenuToggle::Awake() { Subscribe(); }

// A toggle set after creation (a template built in code) is taken at the first frame.
void MenuToggle::Start() { Subscribe(); }

void MenuToggle::Subscribe() {
  // Awake, Start and outside code may all call this; a toggle already subscribed returns here, so
  // OnChanged is not added twice.
  if (!toggle || subscribed_.Get() == toggle) return;
  if (engine::Toggle* old = subscribed_.Get()) old->onValueChanged.RemoveListener(listener_);
  subscribed_ = toggle;
  listener_ = toggle->onValueChanged.AddListener([this](bool isOn) { OnChanged(isOn); });
  ShowObjects(toggle->isOn());
}

void MenuToggle::OnDestroy() {
  if (engine::Toggle* t = subscribed_.Get()) t->onValueChanged.RemoveListener(listener_);
}

void MenuToggle::SetIsOnWithoutNotify(bool value) {
  if (toggle) toggle->SetIsOnWithoutNotify(value);
  ShowObjects(value);
}

void MenuToggle::ShowObjects(bool isOn) {
  for (GameObject* g : on)
    if (g) g->SetActive(isOn);
  for (GameObject* g : off)
    if (g) g->SetActive(!isOn);
}

void MenuToggle::OnChanged(bool isOn) {
  if (const auto& play = UIServices::Get().playSound) play("UI_interaction_general");
  ShowObjects(isOn);
}
