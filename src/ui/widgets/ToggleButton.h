#pragma once
// A two-sided switch (left, right, or neutral between), each side a sprite of one image; and a
// graphic coloured by whether a toggle is on.
#include "core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {
class RectTransform;
class Toggle;
}  // namespace engine

class ToggleButton : public engine::Component {
 public:
  enum class State { Left = 0, Right = 1, Neutral = 2 };

  engine::UIEvent<> onTouchedLeft;
  engine::UIEvent<> onTouchedRight;
  engine::SpriteRef left, right, neutral;
  engine::Image* image = nullptr;
  // When set, moved to the chosen side (the middle for Neutral).
  engine::RectTransform* knob = nullptr;
  State state = State::Left;

  // Stores the state and shows its sprite; a value outside 0 to 2 throws std::out_of_range.
  void SetState(State s);
  // Bound to the two halves' clicks.
  void OnClickedLeft();
  void OnClickedRight();
};

class ToggleIconColor : public engine::Component {
 public:
  engine::Color colorOn = engine::Color::white();
  engine::Color colorOff = engine::Color::white();
  engine::Toggle* toggle = nullptr;  // null: nothing changes
  engine::Graphic* target = nullptr;

 protected:
  void Update() override;
};
