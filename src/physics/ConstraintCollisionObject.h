#pragma once
// Ground collisions are constraints satisfied after a body's other constraints in every pass.
#include <functional>
#include <memory>
#include <vector>

#include "physics/Collision.h"
#include "physics/Interfaces.h"
#include "physics/PhysicsObject.h"

namespace VerletPhysics {

// The base of every ground collision: contact bookkeeping, material and water values, the
// pass, and the plain hard response for ordinary particles.
class ConstraintCollisionObject : public IConstraintPrecise {
 public:
  // The lowest single-precision value: no water.
  static constexpr double kNoWater = -3.4028234663852886e38;

  // The body whose particles collide; the body owns this constraint, so it is not owned here.
  PhysicsObject* physicsObject = nullptr;
  CollisionStructurePtr collisionStructure;
  IntersectionResult lastCollision;
  bool isInContact = false;
  double timeSinceContact = 0.0;
  std::function<void(const IntersectionResult&)> collisionCallback;
  double elasticity = 1.0;
  double friction = 1.0;
  double buoyancy = 0.0;
  double surfaceTensionFactor = 0.0;
  double fluidDragFactor = 0.0;
  double materialFrictionFactor = 1.0;
  double materialRollDamp = 0.0;
  double materialDensity = 0.0;
  double materialMaxSinkDepth = 0.0;
  double materialSurfaceTension = 0.0;
  double materialFluidDrag = 0.0;
  double waterSurfaceLevel = kNoWater;
  IntersectionResult result;
  Vector2d gravity;
  double precalculatedFriction = 0.0;
  // Weighs a particle against the surface in the hard response.
  Vector2d fakeGravity{0.0, -9.82};

  ConstraintCollisionObject() = default;
  ConstraintCollisionObject(PhysicsObject* body, CollisionStructurePtr structure, double bounce, double grip)
      : physicsObject(body), collisionStructure(std::move(structure)), elasticity(bounce), friction(grip) {}

  void BeforePhysicsStep(double tpf) override;
  void Satisfy(double tpf) override {
    if (!active_ || !physicsObject) return;
    gravity = physicsObject->gravity;
    Report(CheckCollisionsAndRespond(tpf));
  }
  // Satisfy with the pass of C, this constraint's exact class, called directly.
  template <class C>
  void SatisfyAs(double tpf) {
    if (!active_ || !physicsObject) return;
    gravity = physicsObject->gravity;
    Report(static_cast<C*>(this)->C::CheckCollisionsAndRespond(tpf));
  }
  bool isActive() const override { return active_; }
  void isActive(bool value) override { active_ = value; }
  void Restart() override {}
  // The contact to report for this pass, or null.
  virtual const IntersectionResult* CheckCollisionsAndRespond(double tpf);
  void RespondHard(Particle& particle, IntersectionResult& hit, double tpf);

 protected:
  // Segment tests of each particle's motion, last array index first.
  const IntersectionResult* CheckParticles(const std::vector<ParticlePtr>& ps, IntersectionResult& scratch, double tpf);
  // The structure as a height map or a box (else null), so their queries are called directly.
  const CollisionHeightMap* heightMap() {
    if (!IsKnown()) Recognise();
    return heightMap_;
  }
  const Quad* box() {
    if (!IsKnown()) Recognise();
    return box_;
  }
  bool active_ = true;

 private:
  void Report(const IntersectionResult* contact) {
    if (!contact) return;
    isInContact = true;
    if (collisionCallback) collisionCallback(*contact);
  }
  // The same object and owner as last recognised. The weak reference keeps the owner's count
  // alive, so a new structure cannot pass for the old one at a reused address.
  bool IsKnown() const {
    return collisionStructure.get() == knownPointer_ && !knownStructure_.owner_before(collisionStructure) &&
           !collisionStructure.owner_before(knownStructure_);
  }
  void Recognise();
  std::weak_ptr<ICollisionStructure> knownStructure_;
  const ICollisionStructure* knownPointer_ = nullptr;
  const CollisionHeightMap* heightMap_ = nullptr;
  const Quad* box_ = nullptr;
};

// A collision for a chosen, changeable set of particles.
class ConstraintCollisionParticles : public ConstraintCollisionObject {
 public:
  IntersectionResult result;
  std::vector<ParticlePtr> particles;
  // Copy of the list used by the pass, so the pass never touches the list.
  std::vector<ParticlePtr> particlesArray;

  ConstraintCollisionParticles(PhysicsObject* body, const std::vector<ParticlePtr>& ps, CollisionStructurePtr structure)
      : ConstraintCollisionObject(body, std::move(structure), 1.0, 1.0), particles(ps), particlesArray(ps) {}

  void AddParticle(ParticlePtr particle) {
    particles.push_back(std::move(particle));
    UpdateParticles();
  }
  bool RemoveParticle(const Particle* particle);
  void UpdateParticles() {
    particlesArray = particles;
    StructureChanged();
  }
  const IntersectionResult* CheckCollisionsAndRespond(double tpf) override;
};

// Keeps chosen particles, each with a radius, out of the finish area's box.
class ConstraintCollisionEndgate : public ConstraintCollisionObject {
 public:
  struct CollisionPoint {
    ParticlePtr particle;
    double radius = 0.0;
  };
  std::vector<CollisionPoint> collisionPoints;
  bool collided = false;

  ConstraintCollisionEndgate(PhysicsObject* body, CollisionStructurePtr structure, double bounce, double grip)
      : ConstraintCollisionObject(body, std::move(structure), bounce, grip) {}

  void AddCollisionPoint(ParticlePtr particle, double radius) {
    collisionPoints.push_back({std::move(particle), radius});
    StructureChanged();
  }
  const IntersectionResult* CheckCollisionsAndRespond(double tpf) override;
  // Whether no point can come near the box in an update of `passes` passes of dt from now: a
  // point moves no further than four times what its displacement and acceleration carry it,
  // plus twice the points' spread and 50 units, so the box is beyond even that. The gate is
  // far from the sled most of the race; its passes then test nothing.
  bool OutOfReach(double dt, int passes);
  // A pass in an update out of reach: what a pass does when every point is far from the box.
  void SatisfyOutOfReach() {
    if (!active_ || !physicsObject) return;
    gravity = physicsObject->gravity;
    collided = false;
  }
};

// The sled's optional roll cage: joints tied to the frame's footrest and front.
class RollCage : public PhysicsObject {
 public:
  static constexpr double kParticleWeight = 0.1;

  explicit RollCage(std::string cageName) : PhysicsObject(std::move(cageName)) {}

  ParticlePtr AddParticle(const Vector2d& position) { return PhysicsObject::AddParticle(position, kParticleWeight); }

  // rig.joints: ordered points relative to the sled; frame.footrest and frame.front: particles.
  template <class Rig, class Frame>
  void Init(const Vector2d& position, const Rig& rig, const Frame& frame, double xScale, double yScale) {
    std::vector<Vector2d> joints;
    for (const auto& joint : rig.joints) joints.emplace_back(joint.x, joint.y);
    Build(position, joints, frame.footrest, frame.front, xScale, yScale);
  }
  void Build(const Vector2d& position, const std::vector<Vector2d>& joints, const ParticlePtr& footrest,
             const ParticlePtr& front, double xScale, double yScale);
};

}  // namespace VerletPhysics
