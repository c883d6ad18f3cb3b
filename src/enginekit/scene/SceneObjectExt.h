#pragma once
// Helpers on scene objects and their transforms.
#include <memory>
#include <string>
#include <type_traits>

#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Transform.h"
#include "engine/ui/RectTransform.h"

class SceneObjectExt {
 public:
  // Sets the layer, and with applyToChildren that of every descendant, depth first.
  static void SetLayer(engine::GameObject& self, int layer, bool applyToChildren = true);
  // (mask AND (1 << layer % 32)) > 0 as a signed 32-bit number: layer 31 never matches.
  static bool IsInLayerMask(const engine::GameObject& self, int mask);
  static void DestroyChildren(engine::GameObject& self, bool immediate = false);
  template <class T>
  static T* GetOrAddComponent(engine::GameObject& self) {
    if (T* existing = self.GetComponent<T>()) return existing;
    return self.AddComponent<T>();
  }
  // "Root/Parent/Name"; a root object's path is its name.
  static std::string GetFullPathInHierarchy(const engine::GameObject& self);

  // True for none, and for an engine object that has been destroyed; false for anything else.
  // raiseError has no effect.
  static bool IsNullOrDestroyed(const engine::Object* obj, bool raiseError = true) {
    (void)raiseError;
    return obj == nullptr || obj->IsDestroyed();
  }
  template <class T>
  static bool IsNullOrDestroyed(const engine::Handle<T>& obj, bool raiseError = true) {
    (void)raiseError;
    return !obj.IsAlive();
  }
  template <class T>
  static bool IsNullOrDestroyed(const std::shared_ptr<T>& obj, bool raiseError = true) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      return IsNullOrDestroyed(static_cast<const engine::Object*>(obj.get()), raiseError);
    } else {
      return obj == nullptr;
    }
  }
  template <class T>
  requires(!std::is_base_of_v<engine::Object, T>) static bool IsNullOrDestroyed(const T* obj, bool raiseError = true) {
    (void)raiseError;
    return obj == nullptr;
  }
};

class TransformExt {
 public:
  // immediate: destroys the last child now, again and again, until none is left; otherwise
  // every child, first to last, is destroyed at the end of the frame.
  static void DestroyChildren(engine::Transform& self, bool immediate = false);
  // World position and rotation of other; the scale is left.
  static void CopyWorldTransform(engine::Transform& self, const engine::Transform& other);
  // Local position zero, rotation identity, scale one.
  static void Reset(engine::Transform& self);
  // The transform as a UI rectangle when it is one, else null.
  static engine::RectTransform* AsRect(engine::Transform& self) { return engine::AsRect(self); }
  static engine::RectTransform* GetRectTransform(engine::Component& self) { return engine::AsRect(self.transform()); }
  static engine::RectTransform* GetRectTransform(engine::GameObject& self) { return engine::AsRect(self.transform()); }
};
