/*
 * Advances all bodies together and saves, restores, rotates or stops them as a group. An update
 * prepares accelerations once, runs the passes on them, then refreshes each body's transform,
 * velocities and centre of mass and clears the accelerations. Restoring and rotating edit
 * particles directly, so they set a flag that makes the next update integrate without satisfying
 * constraints.
 */
#include "physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "physics/StateBuffer.h"

namespace VerletPhysics {

// The platform's default world gravity; the sled model sets its own before racing.
PhysicsSystem::PhysicsSystem() { gravity(Vector2d(0.0, -9.81)); }

void PhysicsSystem::gravity(const Vector2d& value) {
  gravity_ = value;
  for (const PhysicsObjectPtr& body : physicsObjects_) body->gravity = value;
}

void PhysicsSystem::AddPhysicsObject(PhysicsObjectPtr obj) {
  obj->gravity = gravity_;
  physicsObjects_.push_back(std::move(obj));
  StructureChanged();
}

bool PhysicsSystem::RemovePhysicsObject(const PhysicsObject* obj) {
  auto it = std::find_if(physicsObjects_.begin(), physicsObjects_.end(),
                         [&](const PhysicsObjectPtr& b) { return b.get() == obj; });
  if (it == physicsObjects_.end()) return false;
  physicsObjects_.erase(it);
  StructureChanged();
  return true;
}

void PhysicsSystem::UpdatePhysics(double) {
  // A paused update leaves everything as it is, including accelerations already added and a
  // pending noContraintSatisfactionThisFrame.
  if (isPaused) return;
  const double dt = maximumTimeStep_;
  const double whole = dt * kPassesPerUpdate;

  for (const PhysicsObjectPtr& body : physicsObjects_) {
    body->BeforePhysicsStep(whole);
    // Added, not set, so accelerations put on particles between updates still count; they last one
    // update because the end of this method zeroes them.
    body->AddAccelerationOnAllParticles(body->gravity);
  }
  for (const PhysicsObjectPtr& body : physicsObjects_) body->ApplyForces();

  if (noContraintSatisfactionThisFrame) {
    noContraintSatisfactionThisFrame = false;
    for (int pass = 0; pass < kPassesPerUpdate; ++pass) {
      for (const PhysicsObjectPtr& body : physicsObjects_) body->Integrate(dt);
    }
  } else {
    // Each pass, each body integrates, then satisfies its constraints, in an order that gives
    // the same bits.
    schedule_.Prepare(physicsObjects_);
    schedule_.Step(dt);
  }

  weight_ = 0.0;
  centerOfMass_ = Vector2d::zero;
  for (const PhysicsObjectPtr& body : physicsObjects_) {
    // Must come before AfterPhysicsStep, which divides the change of transform made here by the
    // whole step, 17/1020 = 1/60 s.
    body->UpdateTransform();
    body->AfterPhysicsStep(whole);
    centerOfMass_ += body->centerOfMass() * body->weight();
    weight_ += body->weight();
    body->SetAccelerationOnAllParticles(Vector2d::zero);
  }
  // Turns the weighted sum into a mean: weights 2 at x 0 and 6 at x 4 give 24 / 8 = 3.
  centerOfMass_ = centerOfMass_ / weight_;
}

void PhysicsSystem::SaveInitialState() {
  initialParticleState_.clear();
  initialParticleState_.reserve(physicsObjects_.size());
  initialMotionState_.clear();
  initialMotionState_.reserve(physicsObjects_.size());
  for (const PhysicsObjectPtr& body : physicsObjects_) {
    std::vector<ParticlePtr> saved;
    saved.reserve(body->particles.size());
    for (const ParticlePtr& p : body->particles) {
      saved.push_back(p->CreateSameKind());
      saved.back()->CopyBodyState(*p);
    }
    initialParticleState_.push_back(std::move(saved));
    // The first call only counts and the second fills the block, so SaveMotionState must write the
    // same number of values both times.
    StateWriter counter;
    body->SaveMotionState(counter);
    std::vector<double> motion(counter.count());
    StateWriter writer(motion.data());
    body->SaveMotionState(writer);
    initialMotionState_.push_back(std::move(motion));
  }
}

void PhysicsSystem::ResetToInitialState(const Vector2d& atPosition) {
  // Bodies pair with saved states by index; a body beyond the saved count is left as it is.
  for (size_t b = 0; b < physicsObjects_.size() && b < initialParticleState_.size(); ++b) {
    PhysicsObject& body = *physicsObjects_[b];
    const std::vector<double>& motion = initialMotionState_[b];
    StateReader reader(motion.data(), motion.size());
    body.LoadMotionState(reader);
    const std::vector<ParticlePtr>& saved = initialParticleState_[b];
    for (size_t i = 0; i < body.particles.size() && i < saved.size(); ++i) {
      Particle& p = *body.particles[i];
      p.CopyBodyState(*saved[i]);
      // Both positions get the same shift, so the saved velocity survives: 5.0 and 4.9 shifted by
      // 10 still differ by 0.1.
      p.position += atPosition;
      p.oldPosition += atPosition;
    }
    body.Restart();
  }
  noContraintSatisfactionThisFrame = true;
}

void PhysicsSystem::ClearVelocities() {
  for (const PhysicsObjectPtr& body : physicsObjects_) {
    // With no gap between the positions, the next integration carries no displacement over.
    for (const ParticlePtr& p : body->particles) p->oldPosition = p->position;
    body->Restart();
  }
}

namespace {

// Rotates the offset from c, then adds c back. A quarter turn (cs 0, sn 1) of (3, 1) about (1, 1)
// gives (1, 3).
Vector2d RotateAbout(const Vector2d& p, const Vector2d& c, double cs, double sn) {
  const double dx = p.x - c.x;
  const double dy = p.y - c.y;
  return {c.x + cs * dx - sn * dy, c.y + sn * dx + cs * dy};
}

}  // namespace

void PhysicsSystem::SetRotation(const Vector2d& aroundPosition, double angleRadians) {
  const double cs = std::cos(angleRadians);
  const double sn = std::sin(angleRadians);
  for (const PhysicsObjectPtr& body : physicsObjects_) {
    for (const ParticlePtr& p : body->particles) {
      p->position = RotateAbout(p->position, aroundPosition, cs, sn);
      p->oldPosition = RotateAbout(p->oldPosition, aroundPosition, cs, sn);
    }
  }
  noContraintSatisfactionThisFrame = true;
}

// Adds no gravity or forces and leaves the transforms alone; particles move by their current
// displacement and whatever acceleration they hold.
void PhysicsSystem::SatisfyConstraints() {
  for (const PhysicsObjectPtr& body : physicsObjects_) {
    body->Integrate(maximumTimeStep_);
    body->SatisfyConstraints(maximumTimeStep_);
  }
}

}  // namespace VerletPhysics
