#pragma once
// Components a screen template puts beside a button, dropdown or toggle so that using it plays a named
// sound through the audio service. They never make the service: before it exists, nothing plays.
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace engine {
class Button;
class Dropdown;
class TextDropdown;
class Toggle;
}  // namespace engine

class ButtonClickSound : public engine::Component {
 public:
  std::string sound = "UI_interaction_general";
  engine::Button* button = nullptr;

  void OnClick();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

// Plays on every change of either kind of dropdown on its object (once per change of each).
class DropdownClickSound : public engine::Component {
 public:
  std::string sound = "UI_interaction_general";
  engine::Dropdown* dropdown = nullptr;
  engine::TextDropdown* tmpDropdown = nullptr;

  void OnClick(int value);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // A dropdown destroyed first has taken its listeners with it.
  engine::Handle<engine::Dropdown> dropdownAlive_;
  engine::Handle<engine::TextDropdown> tmpDropdownAlive_;
  int dropdownListener_ = 0;
  int tmpDropdownListener_ = 0;
};

class ToggleClickSound : public engine::Component {
 public:
  std::string soundOn = "UI_interaction_general";
  std::string soundOff;
  engine::Toggle* toggle = nullptr;

  void OnValueChanged(bool isOn);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

// Markers that no code reads.
class ButtonCustomSound : public engine::Component {
 public:
  std::string sound;
};
class ButtonSilencer : public engine::Component {};

class PlayGeneralClickSound : public engine::Component {
 public:
  static constexpr float coolDown = 0.2f;
  using ClickAction = std::function<void()>;
  using ToggleAction = std::function<void(bool)>;
  // Callbacks that play the sound with the cool-down when the service exists.
  static ClickAction OnClick(engine::Button& button, const std::string& sound);
  static ToggleAction OnClickToggle(engine::Toggle& toggle, const std::string& sound);
};
