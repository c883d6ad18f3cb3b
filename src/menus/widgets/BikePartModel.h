#pragma once
// A won sled part shown on its own in a menu: an object on the menu's render layer under the
// given parent, a scaler the caller sizes, and an animator with "hide", "show" and "pop" that the
// row drives; it idles from the start. The part's meshes are not drawn yet: the object stands in
// for them and names the part's first mesh.
#include <string>

#include "core/Component.h"
#include "garage/BikePart.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

class BikePartModel : public engine::Component {
 public:
  static constexpr const char* kIdleState = "Idle";
  const BikePart* part = nullptr;
  std::string mesh;
  engine::Transform* scaler = nullptr;
  engine::Animator* animator = nullptr;

  static BikePartModel* Create(const BikePart& part, int layer, engine::Transform& parent);
  void StartIdleAnimation();
  bool isIdling() const { return idling_; }

 private:
  bool idling_ = false;
};
