#pragma once
// Toggles whose on, off and pressed looks are several graphics: MultiToggle colours and shows
// each of its records; MultiToggleWithGraphics enables the graphics below it whose flag set
// holds the state.
#include <functional>
#include <vector>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

struct ToggleGraphic {
  engine::Graphic* graphic = nullptr;  // null: the record is skipped
  bool showIfOn = false;
  bool showIfOff = false;
  bool showIfPressed = false;
  engine::Color normalColor = engine::Color::white();
  engine::Color selectedColor = engine::Color::white();
  engine::Color disabledColor = engine::Color::white();
  engine::Color pressedColor = engine::Color::white();
};

class MultiToggle : public engine::Toggle {
 public:
  std::vector<ToggleGraphic> toggleGraphics;
  bool wasOn() const { return wasOn_; }

 protected:
  void Start() override;
  void Update() override;
  void DoStateTransition(State state, bool instant) override;

 private:
  bool wasOn_ = false;
};

class MultiToggleGraphic : public engine::Component {
 public:
  enum SelectionState : int { Normal = 1, Pressed = 2, Selected = 4, Disabled = 8 };
  int states = Normal;
  // The graphic on its object.
  engine::Graphic* graphic() const { return GetComponent<engine::Graphic>(); }
};

class MultiToggleWithGraphics : public engine::Toggle {
 public:
  // Raised with the on state when it is pressed while off.
  engine::UIEvent<bool> onToggling;
  // Called when a click switched it on; code may set it.
  std::function<void()> onClicked;

  const std::vector<MultiToggleGraphic*>& toggleGraphics() const { return toggleGraphics_; }
  // In the pressed state now.
  bool isPressed() const { return currentState() == State::Pressed; }
  // On now and off at the last per-frame check (a change handler sees this click's switch-on).
  bool didBecomeEnabled() const { return isOn() && !wasOn_; }
  // Takes the on state and gathers the graphics below it, inactive ones too: what creation does
  // (a template built in code calls it once they are in place; else the first frame does).
  void Gather();

 protected:
  void Awake() override { Gather(); }
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void DoStateTransition(State state, bool instant) override;

 private:
  void Refresh();
  std::vector<MultiToggleGraphic*> toggleGraphics_;
  bool wasOn_ = false;
  bool gathered_ = false;
};
