#pragma once
// Turns its object about the z axis every frame (a waiting spinner), by game time.
#include "core/Component.h"
#include "core/Time.h"
#include "core/Transform.h"

class UISpinnerAnimation : public engine::Component {
 public:
  // Degrees per second; negative turns clockwise.
  float speed = -360;

 protected:
  void Update() override { transform().Rotate({0, 0, speed * engine::Time::deltaTime()}); }
};
