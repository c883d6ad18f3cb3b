/*
 * Translates models in both directions between editable scene parts and physics objects.
 * BuilderStateMachine turns selections into stick parts, and its Start compiles the parts in
 * dependency order: height maps, particles and wheels, sticks, drive links, collisions, then
 * helper components. Each stage stores its physics object on the part, where later stages look it
 * up, and the parts are destroyed at the end. ModelConverter goes the other way, creating parts
 * for all bodies before the sticks that join them and using a table from physics particle to part.
 */
#include "physics/builder/ModelBuilder.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "core/Log.h"
#include "core/Scene.h"
#include "physics/ParticleWheels.h"

namespace VerletBuilder {
namespace {

using VerletPhysics::Vector2d;

// "Namespace.Type" of an object's dynamic class.
template <class T>
std::string TypeName(const T& object) {
  int status = 0;
  // The demangler allocates raw with malloc, so it is copied into the string and then freed. If
  // demangling fails the mangled name is used.
  char* raw = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && raw ? raw : typeid(object).name();
  std::free(raw);
  // Turns VerletBuilder::Stick into VerletBuilder.Stick.
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at)) name.replace(at, 2, ".");
  return name;
}

Vector2d PlanePosition(const engine::Component& c) {
  const engine::Vector3 p = c.transform().position();
  return Vector2d(p.x, p.y);
}

engine::GameObject& CreateChild(const std::string& name, engine::Transform& parent) {
  engine::GameObject& object = *engine::GameObject::Create(name);
  object.transform().SetParent(&parent, false);
  return object;
}

}  // namespace

void Particle::Update() {
  if (weight == 0.0) engine::Log::Error("Weight of particle " + name() + " cannot be 0");
}

void Wheel::Update() {
  Particle::Update();
  // A zero radius would give the physics wheel zero inertia and so an infinite inverse.
  if (radius == 0.0) engine::Log::Error("Radius of wheel " + name() + " cannot be 0");
}

void HeightMap::Init(std::vector<float> data, engine::Vector2 mapScale) {
  heightData = std::move(data);
  scale = mapScale;
  transform().SetLocalScale(engine::Vector3(mapScale.x, mapScale.y, 0));
}

// Pins the map to the origin, so a move made in the scene lasts only until the next update.
void HeightMap::Update() { transform().SetPosition(engine::Vector3(0, 0, 0)); }

BuilderStateMachine* BuilderStateMachine::instance() { return engine::FindObjectOfType<BuilderStateMachine>(); }

void BuilderStateMachine::OnSelectionChanged(engine::GameObject* selected) {
  selectedObject = selected;
  Particle* picked = selected ? selected->GetComponent<Particle>() : nullptr;
  switch (state) {
    case State::Idle:
      return;
    case State::StickPickFirst:
      // Selecting something without a Particle leaves the first pick pending.
      if (picked) {
        stickParticle1 = picked;
        state = State::StickPickSecond;
        engine::Log::Info("particle 1: " + picked->name());
      }
      return;
    case State::StickPickSecond: {
      if (picked) {
        stickParticle2 = picked;
        state = State::Idle;
        engine::Log::Info("particle 2: " + picked->name());
      }
      // Counted before the new part is added, so with three sticks found the next is named Stick
      // 4.
      const size_t sticks = engine::FindObjectsOfType<Stick>(true).size();
      engine::GameObject& object = CreateChild("Stick " + std::to_string(sticks + 1), transform());
      Stick* stick = object.AddComponent<Stick>();
      stick->Init(stickParticle1.Get(), stickParticle2.Get());
      return;
    }
  }
}

// Chooses the constraint class from the part's flags and numbers. The ends must already have
// physics particles; otherwise the result is null and Start adds no constraint.
std::shared_ptr<VerletPhysics::ConstraintStick> BuilderStateMachine::CreatePhysicsStick(const Stick& stick) {
  using namespace VerletPhysics;
  if (!stick.particle1 || !stick.particle2 || !stick.particle1->physicsParticle || !stick.particle2->physicsParticle) {
    engine::Log::Error("Stick " + stick.name() + " has no particles");
    return nullptr;
  }
  const ParticlePtr& a = stick.particle1->physicsParticle;
  const ParticlePtr& b = stick.particle2->physicsParticle;
  if (stick.pulling && stick.pushing) {
    // Below maxStiffness the stick is a spring, damped only if damping is positive. At or above
    // it, an undamped stick becomes a rigid ConstraintStick, while a damped one still needs the
    // spring class to carry its damping.
    if (stick.stiffness < Stick::maxStiffness) {
      if (stick.damping <= 0.0) return std::make_shared<ConstraintSpring>(a, b, stick.stiffness);
      return std::make_shared<ConstraintSpringDamped>(a, b, stick.stiffness, stick.damping);
    }
    if (stick.damping > 0.0) return std::make_shared<ConstraintSpringDamped>(a, b, stick.stiffness, stick.damping);
    return std::make_shared<ConstraintStick>(a, b);
  }
  if (stick.pulling) return std::make_shared<ConstraintPullingSpringDamped>(a, b, stick.stiffness, stick.damping);
  if (stick.pushing) return std::make_shared<ConstraintPushingSpringDamped>(a, b, stick.stiffness, stick.damping);
  // With neither pulling nor pushing, zero stiffness leaves just the damping.
  return std::make_shared<ConstraintSpringDamped>(a, b, 0.0, stick.damping);
}

// Needs physicsSystem to be set beforehand, as the new body is added to it at once.
void BuilderStateMachine::Start() {
  using namespace VerletPhysics;
  param = GetComponent<Params>();
  physicsObject = std::make_shared<PhysicsObject>();
  physicsSystem->AddPhysicsObject(physicsObject);

  heightMaps.clear();
  for (HeightMap* map : engine::FindObjectsOfType<HeightMap>()) {
    // The heights are copied into a vector of their own, so later edits to the part do not reach
    // the physics map.
    map->physicsHeightMap =
        std::make_shared<CollisionHeightMap>(std::make_shared<std::vector<float>>(map->heightData), Vector2d(1, 1));
    heightMaps.emplace_back(map);
  }
  engine::Log::Info("Created " + std::to_string(heightMaps.size()) + " heightmaps");

  // The consumed parts go once the whole model is built: sticks still read their particles.
  std::vector<engine::GameObject*> consumed;
  int plain = 0, wheels = 0;
  for (Particle* part : engine::FindObjectsOfType<Particle>()) {
    const Vector2d at = PlanePosition(*part);
    // The search for Particle parts also yields wheels, and the cast separates them: a wheel
    // becomes a body of its own, while plain particles all join the shared physicsObject.
    if (auto* wheelPart = dynamic_cast<Wheel*>(part)) {
      auto wheel = std::make_shared<VerletPhysics::Wheel>(wheelPart->name());
      wheel->Init(at, wheelPart->weight, wheelPart->radius, 1.0, 0.9998, 0.9998);
      physicsSystem->AddPhysicsObject(wheel);
      wheelPart->physicsWheel = wheel;
      // Exposing the centre as the part's particle lets sticks attach to a wheel just as they do
      // to a plain particle.
      wheelPart->physicsParticle = wheel->center;
      for (const engine::Handle<HeightMap>& map : wheelPart->heightMaps) {
        // Empty map slots are skipped. The others already have a physicsHeightMap, because the
        // maps were built in the first loop.
        if (!map) continue;
        wheel->AddConstraint(
            std::make_shared<ConstraintCollisionWheel>(wheel.get(), map->physicsHeightMap, 0.75, 1.0, 0.0));
      }
      ++wheels;
    } else {
      auto p = std::make_shared<VerletPhysics::Particle>(at, part->weight);
      p->name = part->name();
      physicsObject->AddParticle(p);
      part->physicsParticle = p;
      ++plain;
    }
    consumed.push_back(&part->gameObject());
  }
  // Has to follow the particle loop, which fills in both physicsParticle pointers.
  if (originParticle && orientationParticle) {
    physicsObject->SetCoordinateFrameDefines(originParticle->physicsParticle, orientationParticle->physicsParticle);
  }
  engine::Log::Info("Created " + std::to_string(plain) + " particles");
  engine::Log::Info("Created " + std::to_string(wheels) + " wheels");

  int sticks = 0;
  for (Stick* stick : engine::FindObjectsOfType<Stick>()) {
    stick->physicsStick = CreatePhysicsStick(*stick);
    if (stick->physicsStick) {
      physicsObject->AddConstraint(stick->physicsStick);
      ++sticks;
    }
    consumed.push_back(&stick->gameObject());
  }
  // A separate pass, since physicsStick exists only after the stick loop. If that stick could not
  // be built, the wheel gets a null driveStick and its ApplyBrake and ApplyTorque return early.
  for (Wheel* wheelPart : engine::FindObjectsOfType<Wheel>()) {
    if (wheelPart->driveStick && wheelPart->physicsWheel)
      wheelPart->physicsWheel->driveStick = wheelPart->driveStick->physicsStick;
  }
  engine::Log::Info("Created " + std::to_string(sticks) + " sticks");

  engine::GameObject& holder = *engine::GameObject::Create("PhysicsObject");
  VerletSceneObject* mirror = holder.AddComponent<VerletSceneObject>();
  mirror->physicsSystem = physicsSystem;
  sceneObject = mirror;

  // These collisions cover the shared body against every map, while wheels collide only with the
  // maps listed on their parts.
  for (const engine::Handle<HeightMap>& map : heightMaps) {
    physicsObject->AddConstraint(
        std::make_shared<ConstraintCollisionObject>(physicsObject.get(), map->physicsHeightMap, 0.75, 1.0));
  }

  // Helpers run once bodies, sticks and collisions are in place, so OnCompile can use the finished
  // model. The mirror keeps plain pointers to them.
  for (engine::Transform* child : transform().children()) {
    for (engine::Component* c : child->gameObject().GetComponents<engine::Component>()) {
      auto* model = dynamic_cast<ICompilableModel*>(c);
      if (!model) continue;
      model->OnCompile(*this);
      mirror->compilableModels.push_back(model);
      engine::Log::Info("Added Helper: " + TypeName(*c));
    }
  }

  for (engine::GameObject* object : consumed) engine::Destroy(object);
}

// A linear search that gives null for a particle no part was made for.
Particle* ModelConverter::Converted(const VerletPhysics::Particle* p) const {
  for (const auto& [physics, part] : converted_) {
    if (physics == p) return part.Get();
  }
  return nullptr;
}

void ModelConverter::Convert(BuilderStateMachine& builder) {
  if (!physicsSystem) return;
  // Drops pairs from an earlier run so that lookups find only parts made in this one.
  converted_.clear();
  std::vector<engine::GameObject*> objects;
  for (const VerletPhysics::PhysicsObjectPtr& body : physicsSystem->physicsObjects()) {
    engine::GameObject& object = CreateChild(body->name, builder.transform());
    engine::Log::Info("Creating object: " + body->name + " (" + object.name + ")");
    if (const auto* wheel = dynamic_cast<const VerletPhysics::Wheel*>(body.get())) {
      ConvertWheel(object, *wheel);
    } else {
      ConvertParticles(object, *body);
    }
    objects.push_back(&object);
  }
  const auto& bodies = physicsSystem->physicsObjects();
  // Runs after all bodies have parts, because a stick may join particles of different bodies, such
  // as a wheel centre and a plain particle. One object was pushed per body, so the indexes match.
  for (size_t i = 0; i < bodies.size(); ++i) ConvertConstraints(*objects[i], *bodies[i]);
}

void ModelConverter::ConvertWheel(engine::GameObject& object, const VerletPhysics::Wheel& wheel) {
  Wheel* part = object.AddComponent<Wheel>();
  part->Init(wheel.radius, wheel.weight());
  const Vector2d c = wheel.center->position;
  object.transform().SetPosition(engine::Vector3(static_cast<float>(c.x), static_cast<float>(c.y), 0));
  // Registering the centre makes sticks that end on it resolve to the wheel part.
  converted_.emplace_back(wheel.center.get(), part);
}

void ModelConverter::ConvertParticles(engine::GameObject& object, const VerletPhysics::PhysicsObject& body) {
  for (const VerletPhysics::ParticlePtr& p : body.particles) {
    // Only unnamed particles use up a number, and Convert does not reset the counter, so numbering
    // continues over repeated runs.
    const std::string name = p->name.empty() ? "Particle" + std::to_string(++givenParticleNumber) : p->name;
    engine::GameObject& child = CreateChild(name, object.transform());
    Particle* part = child.AddComponent<Particle>();
    part->Init(p->weight);
    child.transform().SetPosition(
        engine::Vector3(static_cast<float>(p->position.x), static_cast<float>(p->position.y), 0));
    converted_.emplace_back(p.get(), part);
  }
}

void ModelConverter::ConvertConstraints(engine::GameObject& object, const VerletPhysics::PhysicsObject& body) {
  for (const VerletPhysics::ConstraintPtr& c : body.constraints) {
    const auto* stick = dynamic_cast<const VerletPhysics::ConstraintStick*>(c.get());
    // Only sticks and classes derived from them have a scene part. Any other constraint ends the
    // conversion with its type name, and the objects created so far stay in the scene.
    if (!stick) throw std::invalid_argument(TypeName(*c));
    const std::string name = stick->name.empty() ? "Stick" + std::to_string(++givenStickNumber) : stick->name;
    engine::GameObject& child = CreateChild(name, object.transform());
    Stick* part = child.AddComponent<Stick>();
    part->Init(Converted(stick->particle0.get()), Converted(stick->particle1.get()));
    // Two independent tests, so a constraint that matches both classes passes on stiffness and
    // damping alike; a plain stick keeps the part's defaults.
    if (const auto* spring = dynamic_cast<const VerletPhysics::ConstraintSpring*>(stick))
      part->stiffness = spring->stiffness;
    if (const auto* damped = dynamic_cast<const VerletPhysics::ConstraintSpringDamped*>(stick))
      part->damping = damped->damping;
  }
}

}  // namespace VerletBuilder
