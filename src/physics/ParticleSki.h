#pragma once
// The front ski: four nodes along the ski and a support above them, all rigid, and its
// ground contact with sinking, buoyancy, friction and water.
#include <array>
#include <memory>

#include "physics/Bounds.h"
#include "physics/ConstraintCollisionObject.h"

namespace VerletPhysics {

class ParticleSki : public PhysicsObject {
 public:
  // A node with a collision memory.
  class SkiParticle : public Particle {
   public:
    // Where the node was at the end of the previous collision check.
    Vector2d oldCollisionPosition;
    // How deep the node stayed in the ground after the previous hard response.
    double previousSinkDepth = 0.0;

    SkiParticle() = default;
    SkiParticle(const Vector2d& pos, double w) : Particle(pos, w), oldCollisionPosition(pos) {}
    SkiParticle(const SkiParticle& other) : Particle() { Copy(other); }

    void Copy(const SkiParticle& other) {
      Particle::Copy(other);
      oldCollisionPosition = other.oldCollisionPosition;
      previousSinkDepth = other.previousSinkDepth;
    }
    std::shared_ptr<Particle> CreateSameKind() const override { return std::make_shared<SkiParticle>(); }
    void CopyBodyState(const Particle& other) override;
    void SaveBodyState(StateWriter& w) const override {
      Particle::SaveBodyState(w);
      w.Put(oldCollisionPosition);
      w.Put(previousSinkDepth);
    }
    void LoadBodyState(StateReader& r) override {
      Particle::LoadBodyState(r);
      oldCollisionPosition = r.GetVector();
      previousSinkDepth = r.Get();
    }
  };
  using SkiParticlePtr = std::shared_ptr<SkiParticle>;

  // 0 the rear end, 1 the attachment, 2 the bend, 3 the tip; the sled faces +x.
  std::array<SkiParticlePtr, 4> skiNodes;
  double stokeStiffness = 560.0;
  double rimDamp = 1.0;
  // 0.01 as stored in single precision.
  double supportWeight = static_cast<double>(0.01f);
  double throttleAmount = 0.0;
  double brakeAmount = 0.0;
  SkiParticlePtr center;

  explicit ParticleSki(std::string skiName) : PhysicsObject(std::move(skiName)) {}

  // rig: leftEnd, attachment, bend, rightEnd and support, relative to the sled.
  template <class Rig>
  void Init(const Vector2d& position, const Rig& rig, double weight, double xScale, double yScale) {
    Build(position,
          {ToVector(rig.leftEnd), ToVector(rig.attachment), ToVector(rig.bend), ToVector(rig.rightEnd),
           ToVector(rig.support)},
          weight, xScale, yScale);
  }
  // points: left end, attachment, bend, right end, support.
  void Build(const Vector2d& position, const std::array<Vector2d, 5>& points, double weight, double xScale,
             double yScale);

  SkiParticlePtr AddSkiParticle(const Vector2d& position, double weight);
  const ParticlePtr& support() const { return support_; }
  void support(ParticlePtr value) { support_ = std::move(value); }
  const Vector2d& position() const { return center->position; }
  const SkiParticlePtr& leftEdge() const { return skiNodes.front(); }
  const SkiParticlePtr& rightEdge() const { return skiNodes.back(); }
  const SkiParticlePtr& bend() const { return skiNodes[skiNodes.size() - 2]; }
  Bounds bounds() const;
  void Reset();
  void SetBrake(double amount) { brakeAmount = amount * 0.001; }
  // The support below the ski line, or a segment pointing back along the ski.
  bool isBroken() const;

 private:
  template <class V>
  static Vector2d ToVector(const V& v) {
    return Vector2d(v.x, v.y);
  }
  ParticlePtr support_;
};

class ConstraintCollisionParticleSki : public ConstraintCollisionObject {
 public:
  ParticleSki* ski = nullptr;
  // A node touched ground or water in the current check.
  bool collided = false;
  // Resistance of the ski when it leaves soft ground.
  double area = 0.0;

  ConstraintCollisionParticleSki(ParticleSki* body, CollisionStructurePtr structure, double bounce, double grip);

  bool HasContact() const { return collided; }
  void ResetOldSkiPositions();
  void Restart() override { ResetOldSkiPositions(); }

  // Reads the front-ski fields of the sled's physics settings.
  template <class Settings>
  void SetPhysicsSettings(const Settings& s) {
    elasticity = s.frontSkiElasticity;
    friction = s.frontSkiFriction;
    buoyancy = s.frontSkiBuoyancy;
    area = s.frontSkiArea;
    surfaceTensionFactor = s.frontSkiSurfaceTensionFactor;
    fluidDragFactor = s.frontSkiFluidDragFactor;
  }

  const IntersectionResult* CheckCollisionsAndRespond(double tpf) override;
  void RespondHard(ParticleSki::SkiParticle& particle, const IntersectionResult& hit, double tpf);
  void RespondFluid(ParticleSki::SkiParticle& particle, double tpf, double sinkDepth);

 private:
  IntersectionResult waterContact_;
};

}  // namespace VerletPhysics
