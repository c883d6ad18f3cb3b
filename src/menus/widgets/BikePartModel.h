#pragma once
// A won sled part shown on its own in a menu: an object on the menu's render layer under the
// given parent, a scaler the caller sizes, and an animator with "hide", "show" and "pop" that the
// row drives; it idles from the start. Under the scaler the part's meshes are composed alone at
// detail 0 (SledGraphicsComposer's one-part form) when the looks' resources are registered.
#include <string>

#include <optional>

#include "core/Component.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePart.h"

class SledGraphicsComposer;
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
  SledGraphicsComposer* composer = nullptr;  // none without the looks' resources
  std::optional<Tessolt::Promise<>> composed;

  static BikePartModel* Create(const BikePart& part, int layer, engine::Transform& parent);
  void StartIdleAnimation();
  bool isIdling() const { return idling_; }

 private:
  bool idling_ = false;
};
