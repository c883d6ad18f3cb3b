/*
 * Turns forces into acceleration of their target particle, and copies or streams their state.
 * Force keeps its computed vector until a setter or Reset marks it dirty, while Torque works its
 * vector out afresh from the two positions. SaveState and LoadState must name the same fields in
 * the same order.
 */
#include "physics/Forces.h"

namespace VerletPhysics {

void Force::Apply() {
  if (!target_) return;
  if (isDirty) {
    // A reset force has no direction: it pushes nothing and is not worth a log line.
    forceVector = direction_ == Vector2d::zero ? Vector2d::zero : direction_.WithLength(magnitude_);
    isDirty = false;
  }
  target_->ApplyForce(forceVector);
}

void Force::Reset() {
  magnitude_ = 0.0;
  direction_ = Vector2d::zero;
  forceVector = Vector2d::zero;
  isDirty = true;
}

// The target is shared, not cloned, so the copy pushes the same particle.
void Force::Copy(const Force& other) {
  target_ = other.target_;
  forceVector = other.forceVector;
  isDirty = other.isDirty;
  applyOnce_ = other.applyOnce_;
  name_ = other.name_;
  magnitude_ = other.magnitude_;
  direction_ = other.direction_;
}

void Force::SaveState(StateWriter& w) const {
  w.Put(forceVector);
  w.Put(isDirty);
  w.Put(applyOnce_);
  w.Put(magnitude_);
  w.Put(direction_);
}

void Force::LoadState(StateReader& r) {
  forceVector = r.GetVector();
  isDirty = r.GetBool();
  applyOnce_ = r.GetBool();
  magnitude_ = r.Get();
  direction_ = r.GetVector();
}

void Torque::Apply() {
  if (!target_ || !center_) return;
  const Vector2d r = center_->position - target_->position;
  // The resulting force has length magnitude / distance: magnitude 6 and r = (0, 2) give a = 1.5
  // and the force (3, 0).
  const double a = magnitude / r.lengthSquared();
  direction_ = Vector2d(r.y * a, -r.x * a);
  target_->ApplyForce(direction_);
}

void Torque::Copy(const Torque& other) {
  magnitude = other.magnitude;
  center_ = other.center_;
  applyOnce_ = other.applyOnce_;
  name_ = other.name_;
  target_ = other.target_;
  direction_ = other.direction_;
}

void Torque::SaveState(StateWriter& w) const {
  w.Put(magnitude);
  w.Put(applyOnce_);
  w.Put(direction_);
}

void Torque::LoadState(StateReader& r) {
  magnitude = r.Get();
  applyOnce_ = r.GetBool();
  direction_ = r.GetVector();
}

}  // namespace VerletPhysics
