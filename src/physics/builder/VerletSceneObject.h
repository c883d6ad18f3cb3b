#pragma once
// The scene component that owns a physics world, steps it and places its scene object at the
// bodies' reference position.
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "physics/PhysicsSystem.h"

namespace VerletPhysics {
class ParticleSki;
class Wheel;
}  // namespace VerletPhysics

namespace VerletBuilder {

class BuilderStateMachine;

// Model helpers ticked before every update.
class ICompilableModel {
 public:
  virtual ~ICompilableModel() = default;
  virtual void OnCompile(BuilderStateMachine& builder) = 0;
  virtual void Tick(double tpf) = 0;
};

class VerletSceneObject : public engine::Component {
 public:
  engine::Color bikeColor{0, 1, 1, 1};
  engine::Color riderColor{0.5f, 0.5f, 0.5f, 1};
  std::shared_ptr<VerletPhysics::PhysicsSystem> physicsSystem;
  // Components on scene objects; each stays valid while its object lives.
  std::vector<ICompilableModel*> compilableModels;
  engine::Vector3 particleSize{0.02f, 0.02f, 0.02f};

  // Ticks the helpers, steps the world once and moves the scene object.
  virtual void UpdatePhysics(double deltaTime);
  // Moves the scene object without stepping.
  virtual void UpdateTransform();
  void StoreOldPositions();
  void StoreOldAngles();
  // Moves this world's state toward the other's by 1 - filterStrength.
  void UpdateLowPass(const VerletSceneObject& physicsExtrapolated, double filterStrength);
  void SetState(const VerletSceneObject& physicsRead);
  bool isSane() const;
  engine::Vector2 CalculateCenter() const;

 protected:
  void Start() override;
  // Steps once per fixed step. Owners that drive the step themselves override this.
  void FixedUpdate() override;

 private:
  // The mean reference position of the bodies; false when no body has one.
  bool ReferencePosition(bool skiRule, engine::Vector2& mean) const;

  // Each body as a wheel or a ski (else null), found once per body and class.
  struct BodyClass {
    const VerletPhysics::PhysicsObject* body;
    const std::type_info* type;
    VerletPhysics::Wheel* wheel;
    const VerletPhysics::ParticleSki* ski;
  };
  const std::vector<BodyClass>& BodyClasses() const;
  mutable std::vector<BodyClass> bodyClasses_;
};

}  // namespace VerletBuilder
