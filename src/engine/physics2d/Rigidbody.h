#pragma once
// Rigid bodies of the side view over a Box2D world: z is dropped, a body moves in x-y and spins
// about z. A Rigidbody takes the colliders on its own object as its shapes; the 2D shape
// colliders (circle, capsule, polygon, chain) on an object without a Rigidbody are static
// ground, and a BoxCollider takes part only on a Rigidbody (the level's box and mesh colliders
// stay ray and trigger shapes). Trigger colliders become sensors and report no collisions.
//
// The world steps once per fixed step after every FixedUpdate (Engine.cpp), with the engine
// gravity. Before the step, moved transforms, kinematic moves and changed shapes are pushed into
// the world; after it, bodies write their poses back and collision events go out.
//
// Collisions: OnCollisionEnter once when two colliders first touch, OnCollisionExit when their
// last contact ends, on every CollisionReceiver of both objects; the relative velocity and the
// contact points are those of the first touch. Box2D makes no contacts between a kinematic body
// and static ground, so after each step every kinematic body's shapes are also tested against
// the static shapes and report the same events. Layers filter contacts through the layer
// collision matrix. A collider that is disabled or destroyed while touching leaves without exit.
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/physics2d/Physics.h"

class b2Body;
class b2Joint;
struct b2Shape;

namespace engine {

class Rigidbody;

struct ContactPoint {
  Vector3 point;   // z of the collider's object
  Vector3 normal;  // from this collider towards the other
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, none for static ground
  Collider* thisCollider = nullptr;
  Vector3 relativeVelocity;  // this body's velocity at the contact minus the other's
  std::vector<ContactPoint> contacts;
  float relativeSpeed() const { return relativeVelocity.magnitude(); }
  GameObject& gameObject() const { return collider->gameObject(); }
};

class CollisionReceiver {
 public:
  virtual ~CollisionReceiver() = default;
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  // Scene units per second; z reads 0 and is ignored when set.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  // Radians per second about z (x and y read 0).
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  float drag = 0, angularDrag = 0.05f;

  // Kinematic moves: the body is at the pose when the next step starts and moves on from there
  // with its own velocity; a dynamic body is placed there.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // The world centre of mass in x-y, the object's z.
  Vector3 worldCenterOfMass() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct RigidWorldAccess;
  b2Body* body_ = nullptr;
  float mass_ = 1;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool hasMove_ = false, hasTurn_ = false;
  Vector3 movePosition_;
  Quaternion moveRotation_;
  Vector3 pendingVelocity_;
  float pendingSpin_ = 0;
  bool massDirty_ = true;
  // The pose written after the last step: a transform that differs was placed from outside.
  bool synced_ = false;
  Vector3 syncedPosition_;
  Quaternion syncedRotation_;
};

// A hinge between this object's Rigidbody and another at an anchor on this body, with optional
// angle limits (degrees, relative to the pose when the hinge was made).
class HingeJoint : public Component {
 public:
  ~HingeJoint() override;
  Rigidbody* connectedBody = nullptr;
  Vector3 anchor;  // local to this object
  bool useLimits = false;
  float lowerAngle = 0, upperAngle = 0;
  // Call after changing the fields so the next step remakes the hinge.
  void MarkChanged() { changed_ = true; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct RigidWorldAccess;
  b2Joint* joint_ = nullptr;
  Rigidbody* jointedA_ = nullptr;
  Rigidbody* jointedB_ = nullptr;
  bool changed_ = true;
};

// A collider whose shape is a 2D outline in its object's x-y plane; halfDepth is its z extent
// for boxes and rays.
class Collider2D : public Collider {
 public:
  ~Collider2D() override;
  float halfDepth = 0.5f;
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) const override;
  // Whether the outline holds a world point (its x and y), enabled or not.
  bool OverlapPoint(Vector2 worldPoint) const;
  // The shapes in the object's frame (scale applied).
  virtual std::vector<std::unique_ptr<b2Shape>> MakeShapes() const = 0;

 protected:
  // Rigid-body shapes only: not in the ray and trigger tree of Physics.
  void OnEnable() override;
  void OnDisable() override;
  Bounds ComputeWorldBounds() const override;
};

class CircleCollider : public Collider2D {
 public:
  Vector3 center;
  float radius = 0.5f;
  void Set(Vector3 c, float r) {
    center = c;
    radius = r;
    MarkShapeChanged();
  }
  std::vector<std::unique_ptr<b2Shape>> MakeShapes() const override;
};

class CapsuleCollider : public Collider2D {
 public:
  Vector3 center;
  float radius = 0.5f, height = 2;  // height end to end, along x (direction 0) or y (1)
  int direction = 1;
  void Set(Vector3 c, float r, float h, int dir) {
    center = c;
    radius = r;
    height = h;
    direction = dir;
    MarkShapeChanged();
  }
  std::vector<std::unique_ptr<b2Shape>> MakeShapes() const override;
};

// A convex outline of 3 to 8 points; more points or a degenerate outline makes no shape.
class PolygonCollider : public Collider2D {
 public:
  std::vector<Vector2> points;
  void Set(std::vector<Vector2> p) {
    points = std::move(p);
    MarkShapeChanged();
  }
  std::vector<std::unique_ptr<b2Shape>> MakeShapes() const override;
};

// An open line of points, left to right, that bodies collide with from above: the level ground.
// Rays hit it from either side.
class ChainCollider : public Collider2D {
 public:
  ChainCollider() { halfDepth = 1000; }
  std::vector<Vector2> points;
  void Set(std::vector<Vector2> p) {
    points = std::move(p);
    MarkShapeChanged();
  }
  // Points (x0 + i * step, heights[i]).
  void SetFromHeights(float x0, float step, const std::vector<float>& heights);
  std::vector<std::unique_ptr<b2Shape>> MakeShapes() const override;
};

// The world's gravity, layer matrix and step.
class Physics2D {
 public:
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Whether the fixed step runs the world and calm worlds take the calm step: EngineRun()'s
  // switches (engine/EngineObjects.h).
  // Steps taken the calm way so far.
  static int64_t calmStepCount();
  static void Simulate(float step);
  static int bodyCount();
};

namespace detail {
// The engine's fixed step.
void SimulateRigidbodiesFixedStep();
// One proxy of the rigid-body broad phase.
struct BroadPhaseProxy {
  const Collider* collider = nullptr;
  int child = 0;
  float lowerX = 0, lowerY = 0, upperX = 0, upperY = 0;  // its fat box
};
// The broad phase's proxies in the order a query over the whole world meets them, which its
// tree decides (tests compare trees).
std::vector<BroadPhaseProxy> BroadPhaseOrder();
}  // namespace detail

}  // namespace engine
