#pragma once
// Point mass. Shared by reference: a particle may sit in one body's particle array and be
// named by any number of constraints, forces and other bodies.
#include <memory>
#include <string>

#include "physics/StateBuffer.h"
#include "physics/Vector2d.h"

namespace VerletPhysics {

class Particle {
 public:
  std::string name;
  double weight = 1.0;
  double invWeight = 1.0;
  Vector2d position;
  // Velocity is implicit: position - oldPosition per pass.
  Vector2d oldPosition;
  Vector2d acceleration;
  // Sampled once per rendered frame by the scene mirror; the step never touches them.
  Vector2d oldPositionLowFrequency;
  Vector2d olderPositionLowFrequency;

  Particle() = default;
  Particle(Vector2d pos, double w) : weight(w), invWeight(1.0 / w), position(pos), oldPosition(pos) {}
  // Copies the dynamic state, not the name nor the low-frequency samples.
  Particle(const Particle& other) { Copy(other); }
  Particle& operator=(const Particle&) = delete;
  virtual ~Particle() = default;

  void Copy(const Particle& other) {
    weight = other.weight;
    invWeight = other.invWeight;
    position = other.position;
    oldPosition = other.oldPosition;
    acceleration = other.acceleration;
  }

  // olderPosition is accepted for the caller's convenience and not kept.
  void Init(Vector2d pos, Vector2d oldPos, Vector2d /*olderPosition*/, double w) {
    position = pos;
    oldPosition = oldPos;
    SetWeight(w);
  }

  void ApplyForce(const Vector2d& force) { acceleration += force * invWeight; }
  void SetWeight(double w) {
    weight = w;
    invWeight = 1.0 / w;
  }
  void SetInvWeight(double iw) {
    invWeight = iw;
    weight = 1.0 / iw;
  }

  // A fresh default particle of the same class (body state copies keep the class).
  virtual std::shared_ptr<Particle> CreateSameKind() const { return std::make_shared<Particle>(); }
  // The per-particle part of a body state copy; subclasses add their own memory.
  virtual void CopyBodyState(const Particle& other) { Copy(other); }
  // The same state as CopyBodyState, flat.
  virtual void SaveBodyState(StateWriter& w) const {
    w.Put(weight);
    w.Put(invWeight);
    w.Put(position);
    w.Put(oldPosition);
    w.Put(acceleration);
  }
  virtual void LoadBodyState(StateReader& r) {
    weight = r.Get();
    invWeight = r.Get();
    position = r.GetVector();
    oldPosition = r.GetVector();
    acceleration = r.GetVector();
  }
};

using ParticlePtr = std::shared_ptr<Particle>;

}  // namespace VerletPhysics
