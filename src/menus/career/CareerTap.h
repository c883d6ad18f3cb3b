#pragma once
#include <functional>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"

// A control pressed by touch or mouse only, never selected by keys or pads: those move the
// carousel and race (the race and retry buttons are the screen's only selectable controls).
class CareerTap : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::function<void()> onClick;
  void OnPointerClick(engine::PointerEventData&) override {
    if (onClick) onClick();
  }
};
