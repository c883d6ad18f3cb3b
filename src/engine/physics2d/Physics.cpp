/*
 * Answers ray and box queries against the enabled colliders and tells trigger receivers when
 * overlaps begin and end. A box2d dynamic tree holds each collider's x-y box and yields
 * candidates, which are then tested in three dimensions. Colliders enter the tree when enabled and
 * leave it when disabled or destroyed, and queries bring the boxes up to date before searching.
 * The trigger pass runs once per fixed step and compares the overlaps it finds with those kept
 * from the previous pass. All of this shares one World without locking, so calls must come from
 * one thread at a time.
 */
#include "engine/physics2d/Physics.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"

namespace engine {
namespace {

// Collects every collider whose box a tree query meets.
struct TreeCollector {
  b2DynamicTree* tree;
  std::vector<Collider*>* out;
  bool QueryCallback(int32 id) {
    out->push_back(static_cast<Collider*>(tree->GetUserData(id)));
    // Returning true keeps the query going; false would end it at the first collider.
    return true;
  }
};

using Overlap = std::pair<Collider*, Collider*>;  // (trigger, other)

struct World {
  b2DynamicTree tree;
  std::vector<Collider*> colliders;  // registered (enabled) colliders
  // The order matters: the trigger pass looks pairs up by binary search.
  std::vector<Overlap> overlaps;     // sorted
  std::vector<Overlap> now;          // the trigger pass's working room
  int64_t lastTriggerStep = -1;
};

World& W() {
  // Never destroyed: colliders still alive at exit unregister themselves from it.
  static World* w = new World;
  return *w;
}

// Dropping the pairs here means a disabled collider causes no exit message, and one enabled again
// while still overlapping is reported as entering anew. Erasing keeps the remaining pairs sorted.
void ForgetOverlapsOf(const Collider* c) {
  std::erase_if(W().overlaps, [c](const Overlap& p) { return p.first == c || p.second == c; });
}

std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

// Depth is left out, so colliders at quite different z can share a place in the tree. Callers must
// check z themselves.
b2AABB ToAABB(const Bounds& b) {
  // A small margin so flat shapes (a floor seen edge-on) still have an area.
  const Vector3 lo = b.min(), hi = b.max();
  b2AABB a;
  a.lowerBound.Set(lo.x - 0.01f, lo.y - 0.01f);
  a.upperBound.Set(hi.x + 0.01f, hi.y + 0.01f);
  return a;
}

bool InMask(const Collider* c, int mask) {
  const int layer = c->gameObject().layer;
  // A layer outside 0 to 31 passes every mask. Otherwise the layer's bit decides: layer 5 with
  // mask 32 gives 32 >> 5 = 1, a match.
  return layer < 0 || layer > 31 || ((mask >> layer) & 1);
}

// Ray against a triangle (both faces); t is the distance along the normalised direction.
bool RayTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c, float& t, Vector3& n) {
  // Möller-Trumbore test: u and v are the hit's barycentric coordinates along e1 and e2, and the
  // point lies inside when both are at least 0 and their sum is at most 1.
  const Vector3 e1 = b - a, e2 = c - a;
  const Vector3 p = Vector3::Cross(d, e2);
  const float det = Vector3::Dot(e1, p);
  // A determinant near zero means the ray runs parallel to the triangle or the triangle has no
  // area; dividing by it would give useless values.
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  const Vector3 s = o - a;
  const float u = Vector3::Dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const Vector3 q = Vector3::Cross(s, e1);
  const float v = Vector3::Dot(d, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  t = Vector3::Dot(e2, q) * inv;
  if (t < 0.0f) return false;
  n = Vector3::Cross(e1, e2).normalized();
  // Turned to face the ray's origin, so the winding of the triangle does not affect the reported
  // normal.
  if (Vector3::Dot(n, d) > 0) n = -n;
  return true;
}

}  // namespace

// ---- LayerMask ----

int LayerMask::NameToLayer(std::string_view name) {
  const auto& n = LayerNames();
  // Slots without a name are skipped, so an empty name finds no layer instead of the first unnamed
  // one.
  for (int i = 0; i < 32; ++i)
    if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return LayerNames()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  // Layers 0 to 5 are fixed; a call for them or for an index out of range is ignored.
  if (layer < 6 || layer > 31) return;
  LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    // Unknown names add nothing. "Default" and "Water" give 1 | 16 = 17.
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

// ---- Collider ----

// Destroyed, it leaves the world as a disabled one does.
Collider::~Collider() { Collider::OnDisable(); }

void Collider::OnEnable() {
  auto& w = W();
  if (proxy_ < 0) {
    cachedBounds_ = ComputeWorldBounds();
    proxy_ = w.tree.CreateProxy(ToAABB(cachedBounds_), this);
    // Records the state the box was computed from, so that Resync can tell whether anything has
    // changed since.
    syncedVersion_ = shapeVersion_;
    syncedPosition_ = transform().position();
    syncedRotation_ = transform().rotation();
    syncedScale_ = transform().lossyScale();
    syncedStamp_ = transform().keptStamp();
  }
  if (std::find(w.colliders.begin(), w.colliders.end(), this) == w.colliders.end()) w.colliders.push_back(this);
  detail::ColliderEnabled();
}

void Collider::OnDisable() {
  detail::DetachColliderShapes(this);
  auto& w = W();
  // This also runs from the destructor, possibly after an earlier disable; the -1 left in proxy_
  // keeps the proxy from being destroyed twice.
  if (proxy_ >= 0) {
    w.tree.DestroyProxy(proxy_);
    proxy_ = -1;
  }
  std::erase(w.colliders, this);
  ForgetOverlapsOf(this);
}

void Collider::FixedUpdate() {
  auto& w = W();
  // Each enabled collider gets this call, but the first one in a step does the pass for all of
  // them and the rest return here.
  if (w.lastTriggerStep == Time::fixedStepCount()) return;
  w.lastTriggerStep = Time::fixedStepCount();
  Physics::SimulateTriggers();
}

Bounds Collider::bounds() const {
  if (proxy_ >= 0) {
    // Syncing only refreshes cached state, hence the cast in a const method. Without a proxy the
    // box is worked out afresh on each call.
    const_cast<Collider*>(this)->SyncProxy();
    return cachedBounds_;
  }
  return ComputeWorldBounds();
}

void Collider::Resync() {
  const Transform& t = transform();
  const Vector3 p = t.position();
  const Quaternion r = t.rotation();
  const Vector3 s = t.lossyScale();
  syncedStamp_ = t.keptStamp();
  // The comparison is exact, so the smallest move refreshes the box, while an unchanged pose and
  // shape skip both the bounds and the tree.
  if (syncedVersion_ == shapeVersion_ && p == syncedPosition_ && r == syncedRotation_ && s == syncedScale_) return;
  syncedVersion_ = shapeVersion_;
  syncedPosition_ = p;
  syncedRotation_ = r;
  syncedScale_ = s;
  cachedBounds_ = ComputeWorldBounds();
  // The zero displacement keeps box2d from stretching the stored box ahead along a predicted
  // motion.
  if (proxy_ >= 0) W().tree.MoveProxy(proxy_, ToAABB(cachedBounds_), b2Vec2(0, 0));
}

// ---- BoxCollider ----

std::array<Vector3, 8> BoxCollider::Corners() const {
  const Vector3 e = size * 0.5f;
  const Transform& t = transform();
  std::array<Vector3, 8> out;
  // The four corners at -z come first, then the four at +z, each set going round in the same order
  // from (-x, -y).
  const float zs[2] = {-e.z, e.z};
  size_t i = 0;
  for (float z : zs) {
    out[i++] = t.TransformPoint(center + Vector3(-e.x, -e.y, z));
    out[i++] = t.TransformPoint(center + Vector3(e.x, -e.y, z));
    out[i++] = t.TransformPoint(center + Vector3(e.x, e.y, z));
    out[i++] = t.TransformPoint(center + Vector3(-e.x, e.y, z));
  }
  return out;
}

std::vector<Vector3> BoxCollider::WorldCorners() const {
  const auto c = Corners();
  return {c.begin(), c.end()};
}

Bounds BoxCollider::ComputeWorldBounds() const {
  // Worked out whenever the box moves: on the stack.
  const auto c = Corners();
  Bounds b(c[0], Vector3::zero());
  for (const auto& p : c) b.Encapsulate(p);
  return b;
}

bool BoxCollider::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) const {
  // Slab test in the box's local space.
  const Transform& t = transform();
  const Vector3 o = t.InverseTransformPoint(origin) - center;
  const Vector3 far = t.InverseTransformPoint(origin + direction) - center;
  // Left unnormalised on purpose: the slab parameters then count world units even when the box is
  // scaled, so they compare directly with maxDistance.
  const Vector3 d = far - o;  // local direction per world unit
  const Vector3 e = size * 0.5f;
  float tmin = 0.0f, tmax = maxDistance;
  int axisHit = -1;
  float sign = 0;
  const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ea[3] = {e.x, e.y, e.z};
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: the ray either stays between them all the way or misses the
    // box.
    if (std::fabs(da[i]) < 1e-12f) {
      if (oa[i] < -ea[i] || oa[i] > ea[i]) return false;
      continue;
    }
    float t1 = (-ea[i] - oa[i]) / da[i], t2 = (ea[i] - oa[i]) / da[i];
    // The sign of the outward normal on the face entered. Going along +x the ray enters at the -x
    // face, hence -1; a swap means it travels the other way.
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axisHit = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    // The ray must be inside all three slabs at once. For a unit box at the origin and a ray from
    // x = -3 along +x, t1 = 2.5 and t2 = 3.5, so the distance is 2.5; with maxDistance 2 it is a
    // miss. A box behind the origin makes tmax negative and fails here too.
    if (tmin > tmax) return false;
  }
  hit.distance = tmin;
  hit.point = origin + direction * tmin;
  Vector3 ln = Vector3::zero();
  if (axisHit == 0) ln.x = sign;
  if (axisHit == 1) ln.y = sign;
  if (axisHit == 2) ln.z = sign;
  // No axis was entered when the origin is already inside the box: the distance is then 0 and the
  // normal points back along the ray.
  hit.normal = axisHit < 0 ? -direction : t.TransformDirection(ln).normalized();
  hit.collider = const_cast<BoxCollider*>(this);
  return true;
}

// ---- MeshCollider ----

Bounds MeshCollider::ComputeWorldBounds() const {
  const Transform& t = transform();
  // With no vertices there is nothing to enclose, so the box shrinks to the object's position.
  if (!mesh_ || mesh_->vertexCount() == 0) return Bounds(t.position(), Vector3::zero());
  Bounds b(t.TransformPoint(mesh_->vertices()[0]), Vector3::zero());
  for (const auto& v : mesh_->vertices()) b.Encapsulate(t.TransformPoint(v));
  return b;
}

bool MeshCollider::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) const {
  if (!mesh_) return false;
  const Transform& t = transform();
  const auto& v = mesh_->vertices();
  bool found = false;
  float best = maxDistance;
  for (int s = 0; s < mesh_->subMeshCount(); ++s) {
    const auto& idx = mesh_->GetTriangles(s);
    // Tests every triangle in world space, so the cost grows with the mesh. An incomplete group of
    // indices at the end is ignored.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const Vector3 a = t.TransformPoint(v[static_cast<size_t>(idx[i])]);
      const Vector3 b = t.TransformPoint(v[static_cast<size_t>(idx[i + 1])]);
      const Vector3 c = t.TransformPoint(v[static_cast<size_t>(idx[i + 2])]);
      float d;
      Vector3 n;
      // Lowering best as hits are found leaves the nearest one in hit; on a miss, hit is not
      // written.
      if (RayTriangle(origin, direction, a, b, c, d, n) && d <= best) {
        best = d;
        found = true;
        hit.distance = d;
        hit.point = origin + direction * d;
        hit.normal = n;
        hit.collider = const_cast<MeshCollider*>(this);
      }
    }
  }
  return found;
}

// ---- Physics ----

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  auto& w = W();
  const float len = direction.magnitude();
  if (len < 1e-12f) return hits;
  // The colliders' own tests report distances in world units only for a direction of unit length.
  direction = direction / len;
  // Must come before the tree is searched, or colliders that moved would be looked for at their
  // old places.
  for (Collider* c : w.colliders) c->SyncProxy();
  // The broad phase needs a finite segment; the scene is far smaller than this.
  const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  b2RayCastInput in;
  in.p1.Set(origin.x, origin.y);
  in.p2.Set(origin.x + direction.x * reach, origin.y + direction.y * reach);
  in.maxFraction = 1.0f;
  std::vector<Collider*> candidates;
  // The tree's ray cast needs a segment of non-zero length in x-y, so a tiny box around the point
  // is queried instead.
  if (std::fabs(direction.x) < 1e-9f && std::fabs(direction.y) < 1e-9f) {
    // Along the view axis: the x-y segment is a point.
    b2AABB box;
    box.lowerBound.Set(origin.x - 0.001f, origin.y - 0.001f);
    box.upperBound.Set(origin.x + 0.001f, origin.y + 0.001f);
    TreeCollector q{&w.tree, &candidates};
    w.tree.Query(&q, box);
  } else {
    struct R {
      b2DynamicTree* tree;
      std::vector<Collider*>* out;
      float RayCastCallback(const b2RayCastInput& input, int32 id) {
        out->push_back(static_cast<Collider*>(tree->GetUserData(id)));
        // Returning the fraction unchanged leaves the ray at full length; returning a shorter one
        // would clip it and lose colliders farther along.
        return input.maxFraction;
      }
    } r{&w.tree, &candidates};
    w.tree.RayCast(&r, in);
  }
  for (Collider* c : candidates) {
    // Triggers never stop a ray, though OverlapBox does return them.
    if (!c || c->isTrigger || !InMask(c, layerMask)) continue;
    RaycastHit h;
    if (c->Raycast(origin, direction, maxDistance, h)) hits.push_back(h);
  }
  // Nearest first, which Raycast relies on when it takes the front hit. Hits at equal distance
  // come in no particular order.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  auto hits = RaycastAll(origin, direction, maxDistance, layerMask);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

// The tree stores enlarged x-y boxes, so its answer is only a preliminary choice. The final
// Intersects test uses the real boxes and rejects those apart in z.
std::vector<Collider*> Physics::OverlapBox(const Bounds& box, int layerMask) {
  auto& w = W();
  for (Collider* c : w.colliders) c->SyncProxy();
  std::vector<Collider*> candidates, out;
  TreeCollector q{&w.tree, &candidates};
  w.tree.Query(&q, ToAABB(box));
  for (Collider* c : candidates)
    if (c && InMask(c, layerMask) && c->bounds().Intersects(box)) out.push_back(c);
  return out;
}

int Physics::colliderCount() { return static_cast<int>(W().colliders.size()); }

void Physics::SimulateTriggers() {
  auto& w = W();
  auto& now = w.now;
  now.clear();
  // The tests add and drop no collider: the list is walked in place.
  const auto& colliders = w.colliders;
  // Nothing moves during the tests, so the boxes are brought up to date once, in the order
  // the first trigger's overlap query always used (that trigger, then every collider), and
  // each query then reads the synced boxes. The triggers are listed on the way, so the
  // colliders are walked once.
  static std::vector<Collider*> triggers;
  triggers.clear();
  const auto firstTrigger =
      std::find_if(colliders.begin(), colliders.end(), [](const Collider* c) { return c->isTrigger; });
  Bounds firstBox;
  if (firstTrigger != colliders.end()) {
    firstBox = (*firstTrigger)->bounds();
    for (Collider* c : colliders) {
      c->SyncProxy();
      if (c->isTrigger) triggers.push_back(c);
    }
  }
  static std::vector<Collider*> candidates;
  TreeCollector q{&w.tree, &candidates};
  for (Collider* trig : triggers) {
    // Reads the boxes synced above; only a trigger without a proxy has its box computed here.
    const Bounds box = trig == *firstTrigger ? firstBox : trig->proxy_ >= 0 ? trig->cachedBounds_ : trig->bounds();
    candidates.clear();
    w.tree.Query(&q, ToAABB(box));
    for (Collider* other : candidates) {
      if (!other || !InMask(other, -1) || !other->cachedBounds_.Intersects(box)) continue;
      // Colliders on the trigger's own object are not reported to it.
      if (other == trig || &other->gameObject() == &trig->gameObject()) continue;
      now.push_back({trig, other});
    }
  }
  // Sorting puts duplicates side by side for unique and prepares the binary searches below. The
  // order follows pointer values, so receivers should not count on the order of messages.
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  std::vector<std::pair<Handle<Collider>, Handle<Collider>>> entered, exited;
  // A pair only in the new list has entered, one only in the old list has exited. From {(T, A),
  // (T, B)} to {(T, B), (T, C)}, C enters, A exits and B causes no message.
  for (const auto& p : now)
    if (!std::binary_search(w.overlaps.begin(), w.overlaps.end(), p)) entered.push_back({p.first, p.second});
  for (const auto& p : w.overlaps)
    if (!std::binary_search(now.begin(), now.end(), p)) exited.push_back({p.first, p.second});
  // Stored before any message goes out, so a receiver that disables a collider removes its pairs
  // from the current list.
  w.overlaps.swap(now);
  auto send = [](Collider& on, Collider& other, bool enter) {
    for (Component* c : on.gameObject().GetComponents<Component>()) {
      auto* r = dynamic_cast<TriggerReceiver*>(c);
      if (!r || !c->isActiveAndEnabled()) continue;
      if (enter)
        r->OnTriggerEnter(other);
      else
        r->OnTriggerExit(other);
    }
  };
  for (auto& [a, b] : entered) {
    // The handles are checked again before the second send, because the first receiver may have
    // destroyed either collider.
    if (a && b) send(*a, *b, true);
    if (a && b) send(*b, *a, true);
  }
  for (auto& [a, b] : exited) {
    if (a && b) send(*a, *b, false);
    if (a && b) send(*b, *a, false);
  }
}

}  // namespace engine
