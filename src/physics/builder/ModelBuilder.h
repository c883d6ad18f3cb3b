#pragma once
// The development sandbox: scene objects for particles, wheels, sticks, height maps and tuning
// parameters, turned into a physics body when the scene starts, and the reverse conversion.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Transform.h"
#include "physics/Collision.h"
#include "physics/Constraints.h"
#include "physics/PhysicsSystem.h"
#include "physics/Wheel.h"
#include "physics/builder/VerletSceneObject.h"

namespace VerletBuilder {

class HeightMap;
class Stick;

class Particle : public engine::Component {
 public:
  static constexpr engine::Color classColor{1, 0, 0, 1};
  double weight = 1.0;
  std::shared_ptr<VerletPhysics::Particle> physicsParticle;

  void Init(double particleWeight) { weight = particleWeight; }

 protected:
  void Update() override;
};

class Wheel : public Particle {
 public:
  static constexpr engine::Color classColor{0, 0, 1, 1};
  double radius = 1.0;
  // The grounds it collides with.
  std::vector<engine::Handle<HeightMap>> heightMaps;
  engine::Handle<Stick> driveStick;
  std::shared_ptr<VerletPhysics::Wheel> physicsWheel;

  void Init(double wheelRadius, double wheelWeight) {
    radius = wheelRadius;
    weight = wheelWeight;
  }

 protected:
  void Update() override;
};

class Stick : public engine::Component {
 public:
  static constexpr engine::Color classColor{1, 0, 1, 1};
  static constexpr double maxStiffness = 10.0;
  static constexpr double maxDamping = 300.0;
  double stiffness = 0.0;
  double damping = 0.0;
  bool pulling = true;
  bool pushing = true;
  engine::Handle<Particle> particle1;
  engine::Handle<Particle> particle2;
  double restLength = 0.0;
  std::shared_ptr<VerletPhysics::ConstraintStick> physicsStick;

  bool isSpring() const { return stiffness < maxStiffness; }
  bool isDamper() const { return damping > 0.0; }
  void Init(Particle* first, Particle* second) {
    particle1 = first;
    particle2 = second;
    stiffness = 10.0;
    damping = 0.0;
  }
};

class HeightMap : public engine::Component {
 public:
  static constexpr engine::Color classColor{0, 0, 0, 1};
  std::shared_ptr<VerletPhysics::CollisionHeightMap> physicsHeightMap;
  std::vector<float> heightData;
  engine::Vector2 scale{1, 1};

  void Init(std::vector<float> data, engine::Vector2 mapScale);

 protected:
  void Update() override;
};

// Tuning values for model helpers, set in the editor.
class Params : public engine::Component {
 public:
  double stickyForce = 0, stickyForceWhenHoldingDown = 0, stickyForceFrontWheel = 0;
  double yLeanP = 0, yLeanI = 0, yLeanD = 0, yLeanBias = 0;
  double gyroForce = 0, gyroForceWhenHoldingDown = 0, gyroForceMultiplier = 0;
};

class BuilderStateMachine : public engine::Component {
 public:
  enum class State { Idle = 0, StickPickFirst = 1, StickPickSecond = 2 };

  engine::Handle<engine::GameObject> selectedObject;
  engine::Handle<Particle> stickParticle1;
  engine::Handle<Particle> stickParticle2;
  std::shared_ptr<VerletPhysics::PhysicsSystem> physicsSystem = std::make_shared<VerletPhysics::PhysicsSystem>();
  std::shared_ptr<VerletPhysics::PhysicsObject> physicsObject;
  engine::Handle<Particle> originParticle;
  engine::Handle<Particle> orientationParticle;
  std::vector<engine::Handle<HeightMap>> heightMaps;
  State state = State::Idle;
  engine::Handle<Particle> particle;
  bool followWithSceneViewCamera = false;
  engine::Handle<Params> param;

  // The first builder in the scene, or null.
  static BuilderStateMachine* instance();

  void OnSelectionChanged(engine::GameObject* selected);
  static std::shared_ptr<VerletPhysics::ConstraintStick> CreatePhysicsStick(const Stick& stick);

  // The first T among the builder's children on an object named `name`; throws otherwise.
  template <class T>
  T& FindModelPart(const std::string& name) const {
    for (T* part : gameObject().GetComponentsInChildren<T>(true)) {
      if (part->gameObject().name == name) return *part;
    }
    throw std::runtime_error("Could not find model part (" + name + ")");
  }
  std::shared_ptr<VerletPhysics::Particle> FindPhysicsParticle(const std::string& name) const {
    return FindModelPart<Particle>(name).physicsParticle;
  }
  std::shared_ptr<VerletPhysics::ConstraintStick> FindPhysicsStick(const std::string& name) const {
    return FindModelPart<Stick>(name).physicsStick;
  }

  // The scene object that steps the built model, once the scene has started.
  engine::Handle<VerletSceneObject> sceneObject;

 protected:
  void Start() override;
};

// Turns a world's bodies back into builder scene parts under a builder.
class ModelConverter {
 public:
  std::shared_ptr<VerletPhysics::PhysicsSystem> physicsSystem;
  int givenParticleNumber = 0;
  int givenStickNumber = 0;

  explicit ModelConverter(std::shared_ptr<VerletPhysics::PhysicsSystem> system) : physicsSystem(std::move(system)) {}

  // Throws std::invalid_argument, naming the class, for a constraint that is not a stick.
  void Convert(BuilderStateMachine& builder);
  void ConvertWheel(engine::GameObject& object, const VerletPhysics::Wheel& wheel);
  void ConvertParticles(engine::GameObject& object, const VerletPhysics::PhysicsObject& body);
  void ConvertConstraints(engine::GameObject& object, const VerletPhysics::PhysicsObject& body);

 private:
  std::vector<std::pair<const VerletPhysics::Particle*, engine::Handle<Particle>>> converted_;
  Particle* Converted(const VerletPhysics::Particle* p) const;
};

}  // namespace VerletBuilder
