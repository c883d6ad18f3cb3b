/*
 * Plays a named sound through the audio service when a button is clicked or a dropdown or toggle
 * changes. The components that sit beside a control find it in Awake, listen to its event and take
 * the listener off in OnDestroy. PlayGeneralClickSound instead hands its caller a callback to
 * attach, which plays with a cool-down.
 */
#include "race/presentation/audio/ClickSounds.h"

#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "race/presentation/audio/Audio.h"

namespace {
void PlayIfService(const std::string& sound) {
  // An empty name plays nothing, so a toggle can sound in one direction alone. hasInstance must be
  // asked first, because PlaySound would make the service.
  if (!sound.empty() && Audio::hasInstance()) Audio::PlaySound(sound, 1.0f);
}
}  // namespace

void ButtonClickSound::Awake() {
  button = GetComponent<engine::Button>();
  if (button) listener_ = button->onClick.AddListener([this] { OnClick(); });
}

void ButtonClickSound::OnDestroy() {
  if (button && listener_) button->onClick.RemoveListener(listener_);
  listener_ = 0;
}

void ButtonClickSound::OnClick() { PlayIfService(sound); }

void DropdownClickSound::Awake() {
  dropdown = GetComponent<engine::Dropdown>();
  tmpDropdown = GetComponent<engine::TextDropdown>();
  dropdownAlive_ = dropdown;
  tmpDropdownAlive_ = tmpDropdown;
  if (dropdown) dropdownListener_ = dropdown->onValueChanged.AddListener([this](int v) { OnClick(v); });
  if (tmpDropdown) tmpDropdownListener_ = tmpDropdown->onValueChanged.AddListener([this](int v) { OnClick(v); });
}

void DropdownClickSound::OnDestroy() {
  // The handle is tested before the raw pointer is used: once a dropdown is destroyed its pointer
  // dangles, while the handle tests false.
  if (dropdownAlive_ && dropdownListener_) dropdown->onValueChanged.RemoveListener(dropdownListener_);
  if (tmpDropdownAlive_ && tmpDropdownListener_) tmpDropdown->onValueChanged.RemoveListener(tmpDropdownListener_);
  dropdownListener_ = tmpDropdownListener_ = 0;
}

void DropdownClickSound::OnClick(int /*value*/) { PlayIfService(sound); }

void ToggleClickSound::Awake() {
  toggle = GetComponent<engine::Toggle>();
  if (toggle) listener_ = toggle->onValueChanged.AddListener([this](bool on) { OnValueChanged(on); });
}

void ToggleClickSound::OnDestroy() {
  if (toggle && listener_) toggle->onValueChanged.RemoveListener(listener_);
  listener_ = 0;
}

// The toolkit has no multi-state toggle yet: a toggle counts as switched on when it is on.
void ToggleClickSound::OnValueChanged(bool isOn) { PlayIfService(isOn ? soundOn : soundOff); }

PlayGeneralClickSound::ClickAction PlayGeneralClickSound::OnClick(engine::Button& /*button*/,
                                                                  const std::string& sound) {
  // The name is copied, so the callback may outlive the caller's string. The service is looked for
  // at the click, not when the callback is made.
  return [sound] {
    if (Audio::hasInstance()) Audio::PlaySoundCoolDown(sound, coolDown);
  };
}

PlayGeneralClickSound::ToggleAction PlayGeneralClickSound::OnClickToggle(engine::Toggle& /*toggle*/,
                                                                         const std::string& sound) {
  return [sound](bool) {
    if (Audio::hasInstance()) Audio::PlaySoundCoolDown(sound, coolDown);
  };
}
