#pragma once
// Placement of a GameObject: parent and children, local position, rotation and scale; world
// values are derived through the parents (rotation and scale compose; no shear).
//
// Children are reached through raw pointers that stay valid until the child is freed at the end
// of the frame in which it was destroyed; keep a Handle to hold one longer.
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  Transform* parent() const { return parent_; }
  Transform& root();
  // Keeps the world placement by default, else keeps the local values. Null makes it a root
  // object of its current scene. A parent inside this object's own subtree is refused (logged).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // null when out of range
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;  // true for itself, too
  // A direct child by name, or a path of names "a/b/c" below this one.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    ChangedShift();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    ChangedTurn();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Changed();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
  void Translate(Vector3 delta, bool worldSpace = false);
  void Rotate(Vector3 eulerDeg, bool worldSpace = false);

  // Set by every change of the local values; cleared by whoever watches it.
  bool hasChanged = true;

  // Names the world position and rotation kept now: while it reads the same (and not 0) they
  // have not been worked out again, so nothing here or above changed and the world scale is
  // the same too. 0 for a root object or while either is not kept.
  uint64_t keptStamp() const { return parent_ && positionKept_ && rotationKept_ ? keptStamp_ : 0; }

 private:
  friend struct detail::WorldAccess;
  void Changed() {
    hasChanged = true;
    plain_ = IsPlain(localPosition_, localRotation_, localScale_);
    unitScale_ = localScale_.x == 1 && localScale_.y == 1 && localScale_.z == 1;
    if (positionsTracked_ || rotationsTracked_) DropKept();
  }
  // A shift alone: world rotations (this object's and below) do not depend on shifts.
  void ChangedShift() {
    hasChanged = true;
    plain_ = IsPlain(localPosition_, localRotation_, localScale_);
    if (positionsTracked_) DropPositions();
  }
  // A turn alone: this object's own world position depends only on its parents and its shift.
  void ChangedTurn() {
    hasChanged = true;
    plain_ = IsPlain(localPosition_, localRotation_, localScale_);
    if (positionsTracked_ || rotationsTracked_) DropTurned();
  }
  // A pure shift: no turn, unit scale and no negative zero in the shift. For a finite point the
  // walk's turn and scale then leave it as it is (up to the sign of a zero, which adding the
  // shift settles), so the walk may just add the shift and get the same bits.
  static bool IsPlain(Vector3 p, Quaternion q, Vector3 s) {
    auto negativeZero = [](float v) { return v == 0 && std::signbit(v); };
    return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && s.x == 1 && s.y == 1 && s.z == 1 && !negativeZero(p.x) &&
           !negativeZero(p.y) && !negativeZero(p.z);
  }
  // Forgets the kept world values of this object and everything below it.
  void DropKept();
  // Forgets the kept world positions of this object and everything below it.
  void DropPositions();
  // Forgets this object's kept rotation and everything kept below it.
  void DropTurned();
  // Marks this object and its parents as holding a kept position (or rotation), or having
  // children that do, so a change above reaches them.
  void TrackPosition() const;
  void TrackRotation() const;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  // Kept world values; each tracked flag is set on every object holding that kind of value and
  // on all its parents.
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable uint64_t keptStamp_ = 0;  // fresh whenever a kept value is worked out
  mutable bool positionKept_ = false;
  mutable bool rotationKept_ = false;
  mutable bool positionsTracked_ = false;
  mutable bool rotationsTracked_ = false;
  bool plain_ = true;
  // A scale of one: the walks' scaling by it (times or over one) leaves every value as it is.
  bool unitScale_ = true;
};

}  // namespace engine
