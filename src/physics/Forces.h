#pragma once
// Forces act once per world update, before the passes, by adding to their targets'
// accelerations.
#include <string>

#include "physics/Interfaces.h"
#include "physics/StateBuffer.h"

namespace VerletPhysics {

// A push of given direction and magnitude on one particle.
class Force : public IForce {
 public:
  Force() { Reset(); }
  explicit Force(ParticlePtr target) : target_(std::move(target)) { Reset(); }
  Force(ParticlePtr target, const Vector2d& dir, bool once) : target_(std::move(target)) {
    Reset();
    direction(dir);
    applyOnce_ = once;
  }
  Force(const Force& other) : IForce() { Copy(other); }
  Force& operator=(const Force&) = delete;

  void Apply() override;
  const ParticlePtr& target() const override { return target_; }
  void target(ParticlePtr value) { target_ = std::move(value); }
  Vector2d direction() const override { return direction_; }
  void direction(const Vector2d& value) {
    direction_ = value;
    isDirty = true;
  }
  double magnitude() const { return magnitude_; }
  void magnitude(double value) {
    magnitude_ = value;
    isDirty = true;
  }
  void Reset() override;
  bool applyOnce() const override { return applyOnce_; }
  void applyOnce(bool value) { applyOnce_ = value; }
  const std::string& name() const override { return name_; }
  void name(const std::string& value) override { name_ = value; }
  void Copy(const Force& other);
  // Copy's state less the identity (target and name), flat.
  void SaveState(StateWriter& w) const;
  void LoadState(StateReader& r);

  Vector2d forceVector;
  bool isDirty = true;

 private:
  ParticlePtr target_;
  bool applyOnce_ = false;
  std::string name_;
  double magnitude_ = 0.0;
  Vector2d direction_;
};

// Turns a target particle about a centre particle; the centre takes no reaction.
class Torque : public IForce {
 public:
  Torque() = default;
  Torque(ParticlePtr target, ParticlePtr center, std::string torqueName)
      : center_(std::move(center)), name_(std::move(torqueName)), target_(std::move(target)) {}
  Torque(const Torque& other) : IForce() { Copy(other); }
  Torque& operator=(const Torque&) = delete;

  void Apply() override;
  const ParticlePtr& target() const override { return target_; }
  void target(ParticlePtr value) { target_ = std::move(value); }
  const ParticlePtr& center() const { return center_; }
  void center(ParticlePtr value) { center_ = std::move(value); }
  // The force vector of the last application.
  Vector2d direction() const override { return direction_; }
  void Reset() override { magnitude = 0.0; }
  bool applyOnce() const override { return applyOnce_; }
  void applyOnce(bool value) { applyOnce_ = value; }
  const std::string& name() const override { return name_; }
  void name(const std::string& value) override { name_ = value; }
  void SetParticles(ParticlePtr target, ParticlePtr center) {
    target_ = std::move(target);
    center_ = std::move(center);
  }
  void SetMagnitude(double value) { magnitude = value; }
  void Copy(const Torque& other);
  void SaveState(StateWriter& w) const;
  void LoadState(StateReader& r);

  // Counter-clockwise positive, about the centre.
  double magnitude = 0.0;

 private:
  ParticlePtr center_;
  bool applyOnce_ = false;
  std::string name_;
  ParticlePtr target_;
  Vector2d direction_;
};

}  // namespace VerletPhysics
