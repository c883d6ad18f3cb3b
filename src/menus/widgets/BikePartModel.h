#pragma once
// A sled part shown on its own in a menu or popup: an object "BikePartModel" on the given layer
// under the given parent, a scaler the caller sizes, and an animator with "hide", "show" and "pop"
// that the row drives, and "idle"/"bikePart" for the idle pose. Under the scaler the part's meshes
// are composed alone at detail 0 (SledGraphicsComposer's one-part form) when the looks' resources
// are registered; they draw at the open popup's canvas order, else just above the menu canvas.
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

  BikePartType lastBikePartType = BikePartType::Bar;
  bool startIdleAnimation = false;      // an idle request waits for the animator
  bool idleAnimationParameter = false;  // the waiting request's argument

  static BikePartModel* Create(const BikePart& part, int layer, engine::Transform& parent);
  // Rebuilds the model for another part.
  void SetBikePart(const BikePart& newPart);
  void StartIdleAnimation();
  // Sets "idle" and "bikePart" once the animator is active (asked again every frame until then).
  void IdleAnimation(bool isIdling);
  bool isIdling() const { return idling_; }
  // The canvas order the model's renderers take: the open popup's, else the menu canvas's + 1.
  static int SortingOrder();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Compose();
  void ApplySortingOrder();
  bool idling_ = false;
  int layer_ = 0;
};
