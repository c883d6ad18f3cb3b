/*
 * Walks the object tree for the helpers: SetLayer recurses downwards, GetFullPathInHierarchy
 * climbs through the parents, and the object version of DestroyChildren hands over to the
 * transform version.
 */
#include "enginekit/scene/SceneObjectExt.h"

#include <cstdint>
#include <vector>

void SceneObjectExt::SetLayer(engine::GameObject& self, int layer, bool applyToChildren) {
  self.layer = layer;
  if (!applyToChildren) return;
  for (engine::Transform* child : self.transform().children()) SetLayer(child->gameObject(), layer, true);
}

bool SceneObjectExt::IsInLayerMask(const engine::GameObject& self, int mask) {
  // Shift counts wrap at 32, as the layer arithmetic of the engine does.
  const unsigned shift = static_cast<unsigned>(self.layer % 32) & 31u;
  // Layer 5 gives bit 32, and layer 33 wraps to bit 2. For layer 31 the bit is the sign bit, so
  // the AND is negative or zero and the test fails.
  const auto bit = static_cast<std::int32_t>(1u << shift);
  return (static_cast<std::int32_t>(mask) & bit) > 0;
}

void SceneObjectExt::DestroyChildren(engine::GameObject& self, bool immediate) {
  TransformExt::DestroyChildren(self.transform(), immediate);
}

std::string SceneObjectExt::GetFullPathInHierarchy(const engine::GameObject& self) {
  std::string path = self.name;
  for (const engine::Transform* t = self.transform().parent(); t; t = t->parent()) {
    // Names are put in front while climbing, so the root ends up first.
    path = t->gameObject().name + "/" + path;
  }
  return path;
}

void TransformExt::DestroyChildren(engine::Transform& self, bool immediate) {
  if (immediate) {
    while (self.childCount() > 0) {
      const int before = self.childCount();
      engine::DestroyImmediate(&self.GetChild(before - 1)->gameObject());
      // Without this check a child that stays attached would keep the loop running forever.
      if (self.childCount() >= before) break;  // a child the engine would not free now
    }
    return;
  }
  // The copy keeps the loop valid even if the child list changes meanwhile.
  const std::vector<engine::Transform*> children = self.children();
  for (engine::Transform* child : children) engine::Destroy(&child->gameObject());
}

void TransformExt::CopyWorldTransform(engine::Transform& self, const engine::Transform& other) {
  self.SetPositionAndRotation(other.position(), other.rotation());
}

void TransformExt::Reset(engine::Transform& self) {
  // These are local values, so the object lands on its parent's origin, not the world's.
  self.SetLocalPosition(engine::Vector3{});
  self.SetLocalRotation(engine::Quaternion::identity());
  self.SetLocalScale(engine::Vector3::one());
}
