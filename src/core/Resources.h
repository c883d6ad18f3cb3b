#pragma once
// Resources by path. Object resources are factories that build a fresh object tree in code
// ("Menu/Menus/CareerMenu" -> the menu's objects); Instantiate runs the factory with the
// components' Awake/OnEnable held back until the whole tree exists (as when loading a template).
// Data resources are shared, read-only values made once on first Load.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "core/GameObject.h"

namespace engine {

using ResourceFactory = std::function<Handle<GameObject>()>;

class Resources {
 public:
  // Replaces an earlier factory of the same path.
  static void Register(std::string path, ResourceFactory factory);
  static void Unregister(std::string_view path);
  static bool Has(std::string_view path);
  // A new object tree, or an empty handle when the path is unknown. The factory's exceptions
  // reach the caller. With a parent, the new root keeps its local placement under it.
  static Handle<GameObject> Instantiate(std::string_view path, Transform* parent = nullptr);
  // The new tree's first component of type T, or null (the tree is kept either way).
  template <class T>
  static T* Instantiate(std::string_view path, Transform* parent = nullptr) {
    auto go = Instantiate(path, parent);
    return go ? go->GetComponent<T>() : nullptr;
  }

  template <class T>
  static void RegisterData(std::string path, std::function<std::shared_ptr<T>()> factory) {
    RegisterDataErased(std::move(path), std::type_index(typeid(T)),
                       [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); });
  }
  // The data resource of this path and type (made on first use), or null.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(path, std::type_index(typeid(T))));
  }

  // Forgets every registration.
  static void Clear();

 private:
  static void RegisterDataErased(std::string path, std::type_index type,
                                 std::function<std::shared_ptr<void>()> factory);
  static std::shared_ptr<void> LoadErased(std::string_view path, std::type_index type);
};

// While one lives, components added to active objects wait with Awake/OnEnable; they run, in the
// order the components were added, when the outermost scope ends.
class ConstructionScope {
 public:
  ConstructionScope();
  ~ConstructionScope();
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace engine
