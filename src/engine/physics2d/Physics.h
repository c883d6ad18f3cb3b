#pragma once
// Colliders, triggers and ray casts of the scene. The side view keeps everything in a Box2D
// dynamic tree over the colliders' x-y boxes (the broad phase); hits are then tested exactly in
// 3D, so a ray at one depth does not hit a wall that stands at another.
//
// Trigger events: once per fixed step (from the colliders' own FixedUpdate) every trigger is
// tested against every other enabled collider by their world boxes; a new overlap calls
// OnTriggerEnter, an ended one OnTriggerExit, on every TriggerReceiver component of both objects.
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Transform.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace engine {

class Collider;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
};

// Layer names of the scene (bit per layer in masks).
class LayerMask {
 public:
  // -1 for an unknown name. Built in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
  // 4 "Water", 5 "UI".
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Names layer 6..31 for the game's own uses.
  static void SetLayerName(int layer, std::string name);
  // A mask of the named layers (unknown names add nothing).
  static int GetMask(std::initializer_list<std::string_view> names);
};

// Receives trigger events of the colliders on its object.
class TriggerReceiver {
 public:
  virtual ~TriggerReceiver() = default;
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
};

class Collider : public Component {
 public:
  // Every collider's FixedUpdate runs the one trigger pass of the step (subclasses keep it).
  Collider() { fixedUpdateOncePerStep_ = true; }
  ~Collider() override;
  bool isTrigger = false;

  // The world box of the collider (an empty box at the object when it has no shape).
  Bounds bounds() const;
  // Exact hit of the ray within maxDistance, nearest first; direction must be normalised.
  virtual bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) const = 0;
  // Call after changing the shape (size, mesh) so the broad phase learns it.
  void MarkShapeChanged() { ++shapeVersion_; }
  uint64_t shapeVersion() const { return shapeVersion_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  virtual Bounds ComputeWorldBounds() const = 0;
  uint64_t shapeVersion_ = 0;

 private:
  friend class Physics;
  void SyncProxy() {
    // The kept world values of the last sync still stand: nothing here or above has moved.
    if (syncedStamp_ != 0 && syncedVersion_ == shapeVersion_ && transform().keptStamp() == syncedStamp_) return;
    Resync();
  }
  void Resync();
  int proxy_ = -1;
  uint64_t syncedVersion_ = ~uint64_t{0};
  Vector3 syncedPosition_;
  Quaternion syncedRotation_;
  Vector3 syncedScale_;
  uint64_t syncedStamp_ = 0;  // the transform's kept stamp at the last sync
  mutable Bounds cachedBounds_;
};

class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::one();
  void Set(Vector3 c, Vector3 s) {
    center = c;
    size = s;
    MarkShapeChanged();
  }
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) const override;
  // The box's corners in world space, the first four on the near face (-z), counter-clockwise
  // seen from the camera, starting bottom left.
  std::vector<Vector3> WorldCorners() const;

 protected:
  Bounds ComputeWorldBounds() const override;

 private:
  std::array<Vector3, 8> Corners() const;
};

class MeshCollider : public Collider {
 public:
  const MeshRef& sharedMesh() const { return mesh_; }
  void SetSharedMesh(MeshRef m) {
    mesh_ = std::move(m);
    MarkShapeChanged();
  }
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) const override;

 protected:
  Bounds ComputeWorldBounds() const override;

 private:
  MeshRef mesh_;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The nearest hit of enabled, non-trigger colliders on the masked layers.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = -1);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                            int layerMask = -1);
  // Colliders (triggers included) whose world box overlaps the box.
  static std::vector<Collider*> OverlapBox(const Bounds& box, int layerMask = -1);
  // Runs the trigger tests now (normally once per fixed step).
  static void SimulateTriggers();
  static int colliderCount();
};

namespace detail {
// Drops the collider's rigid-body shapes (Rigidbody.cpp).
void DetachColliderShapes(Collider* collider);
// Tells the rigid-body step that a collider was enabled (Rigidbody.cpp).
void ColliderEnabled();
}  // namespace detail

}  // namespace engine
