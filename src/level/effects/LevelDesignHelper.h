#pragma once
// A level-design tool: SnapToGround drops every scene object whose name contains
// snapToGroundObjectName onto what lies below it, turned to the ground's normal. In the game it
// removes itself when its scene starts.
#include <string>

#include "core/Component.h"

class LevelDesignHelper : public engine::Component {
 public:
  std::string snapToGroundObjectName;
  bool randomizeRotationY = false;
  float randomRotation = 15;  // not used

  // Returns the number of objects moved.
  int SnapToGround();

 protected:
  void Start() override;
};
