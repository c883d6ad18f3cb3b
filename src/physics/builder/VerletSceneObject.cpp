/*
 * Steps a physics world and keeps the scene object at the mean of its bodies' reference points.
 * UpdatePhysics ticks the helpers, steps the world and then places the object, while
 * UpdateTransform and CalculateCenter use the same mean without stepping. The remaining methods
 * keep earlier positions and angles, check for NaN, or blend and copy state from a second world.
 * Those last two pair bodies and particles by index, so both worlds need the same build order;
 * surplus entries on either side are ignored.
 */
#include "physics/builder/VerletSceneObject.h"

#include <cmath>
#include <numbers>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "physics/ParticleSki.h"
#include "physics/Wheel.h"

namespace VerletBuilder {

using VerletPhysics::ParticleSki;
using VerletPhysics::PhysicsObjectPtr;
using VerletPhysics::Vector2d;
using VerletPhysics::Wheel;

void VerletSceneObject::Start() {
  if (!physicsSystem) engine::Log::Error("no PhysicsSystem");
}

void VerletSceneObject::FixedUpdate() { UpdatePhysics(engine::Time::fixedDeltaTime()); }

// Needs a non-null physicsSystem, which the callers check. The type is compared as well as the
// address because a new body can be allocated where a destroyed one lay. The returned reference is
// to the cache itself, which a later call may refill.
const std::vector<VerletSceneObject::BodyClass>& VerletSceneObject::BodyClasses() const {
  const auto& bodies = physicsSystem->physicsObjects();
  bool same = bodyClasses_.size() == bodies.size();
  for (size_t b = 0; same && b < bodies.size(); ++b) {
    // A body's address and class decide both casts.
    same = bodyClasses_[b].body == bodies[b].get() && bodyClasses_[b].type == &typeid(*bodies[b]);
  }
  if (!same) {
    bodyClasses_.clear();
    for (const PhysicsObjectPtr& body : bodies) {
      bodyClasses_.push_back(
          {body.get(), &typeid(*body), dynamic_cast<Wheel*>(body.get()), dynamic_cast<const ParticleSki*>(body.get())});
    }
  }
  return bodyClasses_;
}

// Leaves mean untouched when it returns false. Reference points (0,0), (2,0) and (1,3) give the
// mean (1,1).
bool VerletSceneObject::ReferencePosition(bool skiRule, engine::Vector2& mean) const {
  float sumX = 0.0f, sumY = 0.0f;
  int count = 0;
  for (const BodyClass& known : BodyClasses()) {
    const VerletPhysics::PhysicsObject* body = known.body;
    Vector2d p;
    if (const Wheel* wheel = known.wheel) {
      // A wheel without a centre is left out of the mean; it does not fall back to its first
      // particle.
      if (!wheel->center) continue;
      p = wheel->center->position;
    } else if (const auto* ski = skiRule ? known.ski : nullptr; ski && ski->center) {
      p = ski->center->position;
    } else if (!body->particles.empty()) {
      p = body->particles[0]->position;
    } else {
      continue;
    }
    sumX += static_cast<float>(p.x);
    sumY += static_cast<float>(p.y);
    ++count;
  }
  if (count == 0) return false;
  mean = engine::Vector2(sumX / static_cast<float>(count), sumY / static_cast<float>(count));
  return true;
}

void VerletSceneObject::UpdatePhysics(double deltaTime) {
  if (!physicsSystem) return;
  // Helpers run before the step, so what they change in the world is already in place when it is
  // stepped.
  for (ICompilableModel* model : compilableModels) model->Tick(deltaTime);
  physicsSystem->UpdatePhysics(deltaTime);
  engine::Vector2 mean;
  if (ReferencePosition(true, mean)) transform().SetPosition(engine::Vector3(mean.x, mean.y, 0));
}

void VerletSceneObject::UpdateTransform() {
  if (!physicsSystem) return;
  engine::Vector2 mean;
  // With the ski rule off, a ski counts by its first particle, so the object can land elsewhere
  // than after UpdatePhysics.
  if (ReferencePosition(false, mean)) transform().SetPosition(engine::Vector3(mean.x, mean.y, 0));
}

engine::Vector2 VerletSceneObject::CalculateCenter() const {
  engine::Vector2 mean;
  // The origin also stands for "no reference point", so a caller cannot tell that from a real
  // centre at (0,0).
  if (!physicsSystem || !ReferencePosition(false, mean)) return engine::Vector2(0, 0);
  return mean;
}

void VerletSceneObject::StoreOldPositions() {
  if (!physicsSystem) return;
  for (const PhysicsObjectPtr& body : physicsSystem->physicsObjects()) {
    for (const auto& p : body->particles) {
      // The older value must be taken first; in the other order both fields would end up with the
      // current position.
      p->olderPositionLowFrequency = p->oldPositionLowFrequency;
      p->oldPositionLowFrequency = p->position;
    }
  }
}

void VerletSceneObject::StoreOldAngles() {
  if (!physicsSystem) return;
  for (const BodyClass& known : BodyClasses()) {
    if (Wheel* wheel = known.wheel) wheel->oldAngleLowFrequency = wheel->angle;
  }
}

void VerletSceneObject::UpdateLowPass(const VerletSceneObject& physicsExtrapolated, double filterStrength) {
  if (!physicsSystem || !physicsExtrapolated.physicsSystem) return;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  // Strength 0 jumps to the other world's values and 1 keeps this world's. With 0.75, a is 0.25
  // and a coordinate at 2 with target 6 moves to 3.
  const double a = 1.0 - filterStrength;
  const auto& mine = physicsSystem->physicsObjects();
  const auto& theirs = physicsExtrapolated.physicsSystem->physicsObjects();
  for (size_t b = 0; b < mine.size() && b < theirs.size(); ++b) {
    auto* wheel = dynamic_cast<Wheel*>(mine[b].get());
    const auto* other = dynamic_cast<const Wheel*>(theirs[b].get());
    if (wheel && other) {
      // The remainder lies within half a turn either way, so the wheel turns the short way across
      // the wrap. From 6.2 to 0.1 the raw difference is -6.1 but shortest is about 0.183; with a =
      // 0.5 the angle reaches about 6.292, which fmod brings to about 0.008.
      const double shortest = std::remainder(other->angle - wheel->angle, kTwoPi);
      wheel->angle = std::fmod(wheel->angle + a * shortest, kTwoPi);
    }
    const auto& ps = mine[b]->particles;
    const auto& os = theirs[b]->particles;
    for (size_t i = 0; i < ps.size() && i < os.size(); ++i) ps[i]->position += (os[i]->position - ps[i]->position) * a;
  }
}

void VerletSceneObject::SetState(const VerletSceneObject& physicsRead) {
  if (!physicsSystem || !physicsRead.physicsSystem) return;
  const auto& mine = physicsSystem->physicsObjects();
  const auto& theirs = physicsRead.physicsSystem->physicsObjects();
  for (size_t b = 0; b < mine.size() && b < theirs.size(); ++b) {
    const auto& ps = mine[b]->particles;
    const auto& os = theirs[b]->particles;
    for (size_t i = 0; i < ps.size() && i < os.size(); ++i) {
      ps[i]->position = os[i]->position;
      // Verlet integration takes velocity from the gap between position and oldPosition, so both
      // are copied together. Wheel angles and the low-frequency positions keep their values.
      ps[i]->oldPosition = os[i]->oldPosition;
      ps[i]->acceleration = os[i]->acceleration;
    }
  }
}

bool VerletSceneObject::isSane() const {
  if (!physicsSystem) return true;
  for (const PhysicsObjectPtr& body : physicsSystem->physicsObjects()) {
    for (const auto& p : body->particles) {
      if (std::isnan(p->position.x) || std::isnan(p->position.y) || std::isnan(p->oldPosition.x) ||
          std::isnan(p->oldPosition.y)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace VerletBuilder
