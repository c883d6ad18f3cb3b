/*
 * Derives world placement by walking the parent links: points go up from an object to its root,
 * inverse points and rotations come down from the root. World position and rotation are worked out
 * when first asked for and kept in mutable fields; the tracked flags tell a later change which
 * subtrees hold kept values and must forget them. Setters turn a world value into a local one
 * through the parents, then drop what depended on it. SetParent reads the old world placement
 * before relinking and reports a changed active state last.
 */
#include "core/Transform.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/detail/World.h"

namespace engine {

namespace {
uint64_t NextKeptStamp() {
  // Counts from 1, so 0 stays free for keptStamp() to mean that nothing is kept.
  static uint64_t last = 0;
  return ++last;
}
}  // namespace

Transform::Transform() = default;
Transform::~Transform() = default;

void Transform::DropKept() {
  // Stopping here is sound because a kept value has its tracked flag set on all its parents: with
  // both flags clear, nothing below holds one.
  if (!positionsTracked_ && !rotationsTracked_) return;
  positionsTracked_ = rotationsTracked_ = positionKept_ = rotationKept_ = false;
  for (Transform* c : children_) c->DropKept();
}

void Transform::DropPositions() {
  // Kept rotations and their flag stay, since a shift does not turn anything.
  if (!positionsTracked_) return;
  positionsTracked_ = positionKept_ = false;
  for (Transform* c : children_) c->DropPositions();
}

void Transform::DropTurned() {
  for (Transform* c : children_) c->DropKept();
  rotationKept_ = rotationsTracked_ = false;
  // The children have just dropped everything, so the object's own position is the one kept
  // position that can remain in this subtree.
  positionsTracked_ = positionKept_;
}

void Transform::TrackPosition() const {
  // Stops at the first marked object, whose parents are marked already. The Drop methods keep this
  // true by clearing whole subtrees.
  for (const Transform* t = this; t && !t->positionsTracked_; t = t->parent_) t->positionsTracked_ = true;
}

void Transform::TrackRotation() const {
  for (const Transform* t = this; t && !t->rotationsTracked_; t = t->parent_) t->rotationsTracked_ = true;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (IsDestroyed()) return;
  // IsChildOf is true for the object itself, so this also refuses making it its own parent. A loop
  // of parents would keep the upward walks from ending.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("Cannot make '" + gameObject().name + "' a child of its own descendant '" +
               newParent->gameObject().name + "'.");
    return;
  }
  GameObject& go = gameObject();
  const bool wasActive = go.activeInHierarchy();
  // World values and the scene handle are read while the old parents are still linked; afterwards
  // they would come from the new ones.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  const int scene = detail::SceneHandleOf(go);

  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  // Must come before the new link. Kept values belong to the old parents, and a tracked flag left
  // set here would stop TrackPosition or TrackRotation before it marked the new ones.
  DropKept();
  parent_ = newParent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    detail::WorldAccess::SceneOf(go) = scene;

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    // World scale 3 under a parent scale of 2 gives local 1.5; an axis where the parent scale is 0
    // gets 0.
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  // localScale_ was written directly, so plain_ and unitScale_ are brought up to date here.
  Changed();
  const bool nowActive = go.activeInHierarchy();
  // Runs last, so the enable and disable callbacks see the new parent and final placement.
  if (wasActive != nowActive) detail::WorldAccess::ActiveInHierarchyChanged(go, nowActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    int i = 0;
    for (GameObject* g : gameObject().scene().GetRootGameObjects()) {
      if (&g->transform() == this) return i;
      ++i;
    }
    return 0;
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order is creation order
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the index counts the list without this object: in A, B, C,
  // moving A to 1 gives B, A, C. SetAsLastSibling passes 3 there, which becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

// An empty path returns this object. The first live child with a matching name is taken for good:
// if it lacks the rest of the path, a later sibling of the same name is not tried.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (!c->IsDestroyed() && c->gameObject().name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

void Transform::DetachChildren() {
  // Iterates a copy, because SetParent erases from children_.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

namespace {

// The world queries walk the parents on every call: the quaternion products of Math.cpp, here
// inline and in the same order of operations, so every result keeps its bits.
inline Quaternion Mul(const Quaternion& a, const Quaternion& o) {
  // The product turns by o first, then by a; callers pass the parent's rotation as a.
  return {a.w * o.x + a.x * o.w + a.y * o.z - a.z * o.y, a.w * o.y - a.x * o.z + a.y * o.w + a.z * o.x,
          a.w * o.z + a.x * o.y - a.y * o.x + a.z * o.w, a.w * o.w - a.x * o.x - a.y * o.y - a.z * o.z};
}

// Expects a unit quaternion. A quarter turn about z takes (1, 0, 0) to (0, 1, 0): t is (0, 1.414,
// 0), t * a.w adds (0, 1, 0) and the last cross product adds (-1, 0, 0).
inline Vector3 Turned(const Quaternion& a, Vector3 v) {
  const Vector3 q{a.x, a.y, a.z};
  const Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * a.w + Vector3::Cross(q, t);
}

inline Quaternion Normalized(const Quaternion& a) {
  const float m = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
  // Too short to hold a direction; dividing by a zero length would give not-a-number values.
  if (m < 1e-12f) return Quaternion::identity();
  return {a.x / m, a.y / m, a.z / m, a.w / m};
}

// The chain from the root down to `t`, for the queries that start at the root; false when it
// is deeper than the room (the caller then recurses).
constexpr int kChainRoom = 64;
// chain[0] is `t` itself and chain[n - 1] the root, so callers loop downwards from n - 1. Exactly
// 64 objects still fit.
inline bool RootFirst(const Transform* t, const Transform* (&chain)[kChainRoom], int& n) {
  n = 0;
  for (; t; t = t->parent()) {
    if (n == kChainRoom) return false;
    chain[n++] = t;
  }
  return true;
}

// (+0, +0, +0, 1) exactly.
inline bool IsIdentity(const Quaternion& q) { return SameBits(q, Quaternion::identity()); }

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
  // At each level the order is scale, turn, shift. Point (1, 0, 0) in a child shifted by 1 along x
  // becomes 2; a parent of scale 2 shifted by 5 makes it 9.
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent_)
    p = t->plain_ && Finite(p)
            ? p + t->localPosition_
            : Turned(t->localRotation_, t->unitScale_ ? p : Vector3::Scale(t->localScale_, p)) + t->localPosition_;
  return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* chain[kChainRoom];
  int n = 0;
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  Vector3 p = world;
  if (!RootFirst(this, chain, n)) {
    // Too deep for the array: the parent undoes all levels above, leaving this object's own level
    // for the loop.
    p = parent_->InverseTransformPoint(world);
    n = 1;
    chain[0] = this;
  }
  for (int i = n - 1; i >= 0; --i) {
    const Transform* t = chain[i];
    if (t->plain_) {
      // Turning and dividing by one change a finite difference only where it is a negative zero.
      const Vector3 d = p - t->localPosition_;
      if (Finite(d) && !(d.x == 0 && std::signbit(d.x)) && !(d.y == 0 && std::signbit(d.y)) &&
          !(d.z == 0 && std::signbit(d.z))) {
        p = d;
        continue;
      }
    }
    // Undoes shift, turn and scale in the reverse of TransformPoint's order. A zero scale axis
    // cannot be undone and yields 0.
    p = Turned(Quaternion::Inverse(t->localRotation_), p - t->localPosition_);
    if (!t->unitScale_) p = {div(p.x, t->localScale_.x), div(p.y, t->localScale_.y), div(p.z, t->localScale_.z)};
  }
  return p;
}

// A kept value is the very result the walk gives (the same operations on the same values), so
// keeping changes no bit of any placement.
Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  if (!positionKept_) {
    // Starts at the parent, as the object's own turn and scale do not move its origin.
    worldPosition_ = parent_->TransformPoint(localPosition_);
    positionKept_ = true;
    keptStamp_ = NextKeptStamp();
    TrackPosition();
  }
  return worldPosition_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  ChangedShift();
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (rotationKept_) return worldRotation_;
  // Down from the nearest parent with a kept rotation (or the root), keeping each on the way.
  const Transform* chain[kChainRoom];
  int n = 0;
  const Transform* t = this;
  for (; t->parent_ && !t->rotationKept_; t = t->parent_) {
    if (n == kChainRoom) {
      // More than 64 levels without a kept rotation: the parent works out and keeps its own first.
      worldRotation_ = Normalized(Mul(parent_->rotation(), localRotation_));
      rotationKept_ = true;
      keptStamp_ = NextKeptStamp();
      TrackRotation();
      return worldRotation_;
    }
    chain[n++] = t;
  }
  Quaternion r = t->parent_ ? t->worldRotation_ : t->localRotation_;
  const uint64_t stamp = NextKeptStamp();
  for (int i = n - 1; i >= 0; --i) {
    r = Normalized(Mul(r, chain[i]->localRotation_));
    chain[i]->worldRotation_ = r;
    chain[i]->rotationKept_ = true;
    chain[i]->keptStamp_ = stamp;
  }
  // One call suffices, since the chain consists of this object and its parents.
  TrackRotation();
  return r;
}

void Transform::SetRotation(Quaternion q) {
  // No turn under no turn (a strip laid flat under its unturned holder) is no turn: what the
  // products below give for it, without them.
  if (IsIdentity(q) && (!parent_ || IsIdentity(parent_->rotation()))) {
    localRotation_ = Quaternion::identity();
    ChangedTurn();
    return;
  }
  q = Normalized(q);
  // Takes the parent's turn off from the left: world 90 degrees about z under a parent at 30
  // leaves local 60.
  localRotation_ = parent_ ? Normalized(Mul(Quaternion::Inverse(parent_->rotation()), q)) : q;
  ChangedTurn();
}

Vector3 Transform::lossyScale() const {
  // Multiplied per axis up to the root on each call; unlike position and rotation, it is not kept.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  // SetPosition depends on the parents alone and SetRotation leaves this object's position in
  // place, so neither call disturbs the other.
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
  // A local delta is turned but not scaled, so its length is in world units even under a scaled
  // parent.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
  Quaternion r = Quaternion::Euler(eulerDeg);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

}  // namespace engine
