/*
 * Steps a body's particles by position Verlet and derives the body's transform and velocities from
 * them. Integration reads a particle's velocity as the gap between position and oldPosition, so
 * code that moves particles must treat the two together. A step puts accelerations on the
 * particles, integrates, satisfies the constraints and then updates the transform. Edits of the
 * particle and constraint lists call StructureChanged, so that schedules built from them notice.
 */
#include "physics/PhysicsObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "physics/Constraints.h"
#include "physics/Forces.h"

namespace VerletPhysics {

PhysicsObject::PhysicsObject() = default;

PhysicsObject::PhysicsObject(std::string bodyName) : damp(0.999999), name(std::move(bodyName)) {}

// Builds matching particle and force objects first, because Copy fills existing ones by index and
// creates none. A force that is not a Torque becomes a plain Force.
PhysicsObject::PhysicsObject(const PhysicsObject& other) : ITransform2d(), damp(0.999999), name(other.name) {
  particles.reserve(other.particles.size());
  for (const ParticlePtr& p : other.particles) particles.push_back(p->CreateSameKind());
  for (const ForcePtr& f : other.forces) {
    if (dynamic_cast<const Torque*>(f.get())) {
      forces.push_back(std::make_shared<Torque>());
    } else {
      forces.push_back(std::make_shared<Force>());
    }
  }
  Copy(other);
}

void PhysicsObject::Copy(const PhysicsObject& other) {
  translation(other.translation());
  orientation(other.orientation());
  damp = other.damp;
  velocity = other.velocity;
  angularVelocity = other.angularVelocity;
  weight(other.weight());
  gravity = other.gravity;
  oldTranslation = other.oldTranslation;
  oldOrientation = other.oldOrientation;
  centerOfMass_ = other.centerOfMass_;
  // The copied centre is only a cached value; marking it dirty makes the next centerOfMass call
  // recompute it from the copied particles.
  isCenterOfMassDirty = true;
  for (size_t i = 0; i < particles.size(); ++i) particles[i]->CopyBodyState(*other.particles[i]);
  for (size_t i = 0; i < forces.size(); ++i) {
    if (auto* torque = dynamic_cast<Torque*>(forces[i].get())) {
      torque->Copy(dynamic_cast<const Torque&>(*other.forces[i]));
    } else if (auto* force = dynamic_cast<Force*>(forces[i].get())) {
      force->Copy(dynamic_cast<const Force&>(*other.forces[i]));
    }
  }
}

// The order of the Put calls is the format: LoadBodyState must read the same fields in the same
// order, so change both together.
void PhysicsObject::SaveBodyState(StateWriter& w) const {
  w.Put(translation());
  w.Put(orientation());
  w.Put(damp);
  w.Put(velocity);
  w.Put(angularVelocity);
  w.Put(weight());
  w.Put(gravity);
  w.Put(oldTranslation);
  w.Put(oldOrientation);
  w.Put(centerOfMass_);
  for (const ParticlePtr& p : particles) p->SaveBodyState(w);
  for (const ForcePtr& f : forces) {
    if (const auto* torque = dynamic_cast<const Torque*>(f.get())) {
      torque->SaveState(w);
    } else if (const auto* force = dynamic_cast<const Force*>(f.get())) {
      force->SaveState(w);
    }
  }
}

void PhysicsObject::SaveMotionState(StateWriter& w) const {
  w.Put(translation_);
  w.Put(orientation_);
  w.Put(velocity);
  w.Put(angularVelocity);
  w.Put(oldTranslation);
  w.Put(oldOrientation);
  w.Put(centerOfMass_);
  w.Put(isCenterOfMassDirty);
}

void PhysicsObject::LoadMotionState(StateReader& r) {
  translation_ = r.GetVector();
  orientation_ = r.Get();
  velocity = r.GetVector();
  angularVelocity = r.Get();
  oldTranslation = r.GetVector();
  oldOrientation = r.Get();
  centerOfMass_ = r.GetVector();
  isCenterOfMassDirty = r.GetBool();
}

void PhysicsObject::LoadBodyState(StateReader& r) {
  translation(r.GetVector());
  orientation(r.Get());
  damp = r.Get();
  velocity = r.GetVector();
  angularVelocity = r.Get();
  weight(r.Get());
  gravity = r.GetVector();
  oldTranslation = r.GetVector();
  oldOrientation = r.Get();
  centerOfMass_ = r.GetVector();
  isCenterOfMassDirty = true;
  for (const ParticlePtr& p : particles) p->LoadBodyState(r);
  for (const ForcePtr& f : forces) {
    if (auto* torque = dynamic_cast<Torque*>(f.get())) {
      torque->LoadState(r);
    } else if (auto* force = dynamic_cast<Force*>(f.get())) {
      force->LoadState(r);
    }
  }
}

ParticlePtr PhysicsObject::AddParticle(ParticlePtr particle) {
  // Inserting at the front shifts every index, but loops from the last index down still visit
  // particles in the order added.
  particles.insert(particles.begin(), particle);
  StructureChanged();
  isCenterOfMassDirty = true;
  double sum = 0.0;
  for (const ParticlePtr& p : particles) sum += p->weight;
  weight(sum);
  return particle;
}

ParticlePtr PhysicsObject::AddParticle(Vector2d position, double particleWeight) {
  return AddParticle(std::make_shared<Particle>(position, particleWeight));
}

ParticlePtr PhysicsObject::AddParticle(double posX, double posY, double particleWeight) {
  return AddParticle(Vector2d(posX, posY), particleWeight);
}

void PhysicsObject::AddPlainConstraint(ConstraintPtr constraint) {
  // Skips the leading precise constraints so the new one lands just behind them. With P precise
  // and A plain in the list, adding B gives P, B, A, which runs from the back as A, B, P.
  size_t precise = 0;
  while (precise < constraints.size() && dynamic_cast<const IConstraintPrecise*>(constraints[precise].get())) ++precise;
  constraints.insert(constraints.begin() + static_cast<std::ptrdiff_t>(precise), std::move(constraint));
  StructureChanged();
}

void PhysicsObject::AddPreciseConstraint(std::shared_ptr<IConstraintPrecise> constraint) {
  constraints.insert(constraints.begin(), std::move(constraint));
  StructureChanged();
}

void PhysicsObject::RemoveConstraint(const IConstraint* constraint) {
  auto it = std::find_if(constraints.begin(), constraints.end(),
                         [&](const ConstraintPtr& c) { return c.get() == constraint; });
  if (it == constraints.end()) return;
  constraints.erase(it);
  StructureChanged();
}

void PhysicsObject::AddForce(ForcePtr force) {
  // The map insertion comes first and fails on a duplicate, so the throw leaves the force list
  // unchanged.
  if (!forceIndices.emplace(force.get(), static_cast<int>(forces.size())).second) {
    throw std::invalid_argument("An item with the same key has already been added: " + force->name());
  }
  forces.push_back(std::move(force));
}

void PhysicsObject::RemoveForce(const IForce* force) {
  auto it = std::find_if(forces.begin(), forces.end(), [&](const ForcePtr& f) { return f.get() == force; });
  if (it != forces.end()) forces.erase(it);
  forceIndices.erase(force);
}

void PhysicsObject::ApplyForces() {
  for (const ForcePtr& f : forces) {
    f->Apply();
    // Reset follows Apply at once, so a force marked applyOnce goes into the next update from its
    // reset state.
    if (f->applyOnce()) f->Reset();
  }
}

void PhysicsObject::SetAccelerationOnAllParticles(const Vector2d& acc) {
  for (size_t i = particles.size(); i-- > 0;) particles[i]->acceleration = acc;
}

void PhysicsObject::AddAccelerationOnAllParticles(const Vector2d& acc) {
  for (size_t i = particles.size(); i-- > 0;) particles[i]->acceleration += acc;
}

void PhysicsObject::Restart() {
  // Applying the forces gets the one-shot ones reset. The accelerations are zeroed after that, so
  // nothing the forces added reaches the next step.
  ApplyForces();
  for (size_t i = constraints.size(); i-- > 0;) constraints[i]->Restart();
  SetAccelerationOnAllParticles(Vector2d::zero);
}

void PhysicsObject::SetCoordinateFrameDefines(ParticlePtr origin, ParticlePtr orientationDefine) {
  originParticle = std::move(origin);
  orientationParticle = std::move(orientationDefine);
  UpdateTransform();
}

void PhysicsObject::MultiplyConstraintStiffness(double factor) {
  for (const ConstraintPtr& c : constraints) {
    if (auto* spring = dynamic_cast<ConstraintSpring*>(c.get())) spring->stiffness *= factor;
  }
}

void PhysicsObject::MultiplyConstraintDamping(double factor) {
  for (const ConstraintPtr& c : constraints) {
    if (auto* damper = dynamic_cast<ConstraintDamper*>(c.get())) damper->stiffness *= factor;
    if (auto* damped = dynamic_cast<ConstraintSpringDamped*>(c.get())) damped->damping *= factor;
  }
}

void PhysicsObject::Update(double tpf) {
  // Overwrites the accelerations, so anything added to them before this call is lost. Gravity and
  // forces are set once here, not per slice.
  SetAccelerationOnAllParticles(gravity);
  ApplyForces();
  constexpr double slice = 0.001;
  double remaining = tpf;
  while (remaining > slice) {
    Integrate(slice);
    SatisfyConstraints(slice);
    remaining -= slice;
  }
  // The rest is never longer than a slice and runs even when the loop did not: 0.0025 s gives two
  // slices of 0.001 and one of about 0.0005.
  Integrate(remaining);
  SatisfyConstraints(remaining);
  UpdateTransform();
}

void PhysicsObject::IntegrateParticles(double tpf) {
  const double dt2 = tpf * tpf;
  for (size_t i = particles.size(); i-- > 0;) {
    Particle& particle = *particles[i];
    const Vector2d p = particle.position;
    const Vector2d o = particle.oldPosition;
    // The last displacement, scaled by damp, carries on and the acceleration adds its share. With
    // damp 1, no acceleration, p.x 1.0 and o.x 0.9, the new x is 1.1.
    particle.position = p + ((p - o) * damp + dt2 * particle.acceleration);
    particle.oldPosition = p;
  }
}

void PhysicsObject::Integrate(double tpf) {
  IntegrateParticles(tpf);
  isCenterOfMassDirty = true;
}

Vector2d PhysicsObject::centerOfMass() {
  if (!isCenterOfMassDirty) return centerOfMass_;
  // Recomputing also refreshes the body's weight from its particles, so weight() can change when
  // this runs on a dirty cache.
  weight(0.0);
  Vector2d sum;
  double total = 0.0;
  for (size_t i = particles.size(); i-- > 0;) {
    sum += particles[i]->position * particles[i]->weight;
    total += particles[i]->weight;
  }
  weight(total);
  centerOfMass_ = sum / weight();
  isCenterOfMassDirty = false;
  return centerOfMass_;
}

void PhysicsObject::UpdateTransform() {
  if (!originParticle) return;
  oldTranslation = translation_;
  oldOrientation = orientation_;
  translation_ = originParticle->position;
  if (!orientationParticle) return;
  const Vector2d d = orientationParticle->position - originParticle->position;
  orientation_ = std::atan2(d.y, d.x);
  const double diff = orientation_ - oldOrientation;
  // atan2 jumps by a full turn at pi. Going from 3.1 to -3.1 gives a difference of -6.2, so
  // oldOrientation becomes about -3.18 and the turn comes out as about 0.08.
  if (diff < -std::numbers::pi) {
    oldOrientation -= 2.0 * std::numbers::pi;
  } else if (diff > std::numbers::pi) {
    oldOrientation += 2.0 * std::numbers::pi;
  }
}

// Relies on UpdateTransform having just stored the previous transform, and on tpf being the whole
// time between the two, not one pass.
void PhysicsObject::AfterPhysicsStep(double tpf) {
  velocity = (translation_ - oldTranslation) / tpf;
  angularVelocity = (orientation_ - oldOrientation) / tpf;
}

}  // namespace VerletPhysics
