#pragma once
// A scene object: name, tag, layer, active flag, a Transform and components.
//
// GameObject::Create makes an active root object in the active scene. Components are owned by
// their object; AddComponent returns the new component (valid while it lives: keep a Handle).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  static Handle<GameObject> Create(std::string name = "New Game Object");
  // With a derived Transform type (the UI's layout rectangle) in place of the plain one.
  template <class TTransform>
  static Handle<GameObject> CreateWithTransform(std::string name);

  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform& transform() const { return *transform_; }
  Scene scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  // First component of type T (or derived from it), null when none.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its descendants depth first. Inactive objects are skipped unless
  // asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  // Live components in order (the Transform first).
  std::vector<Component*> GetAllComponents() const;

  // The first active object with this name / tag in the loaded scenes.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);

  std::string GetName() const override { return name; }

 private:
  friend struct detail::WorldAccess;
  GameObject() = default;
  void Attach(std::shared_ptr<Component> c);  // takes ownership, runs Awake/OnEnable as due

  bool activeSelf_ = true;
  int sceneHandle_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Component>> components_;
};

// Keeps a root object (with its children) when a scene is loaded in Single mode. A child object
// is refused with a warning.
void DontDestroyOnLoad(GameObject& go);
inline void DontDestroyOnLoad(const Handle<GameObject>& go) {
  if (go) DontDestroyOnLoad(*go);
}

namespace detail {
Handle<GameObject> CreateGameObject(std::string name, std::shared_ptr<Transform> transform);
}

template <class TTransform>
Handle<GameObject> GameObject::CreateWithTransform(std::string name) {
  static_assert(std::is_base_of_v<Transform, TTransform>);
  return detail::CreateGameObject(std::move(name), std::make_shared<TTransform>());
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one Transform");
  auto c = std::make_shared<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  Attach(std::move(c));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->IsDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->IsDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (IsDestroyed() || (!includeInactive && !activeInHierarchy())) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (IsDestroyed() || (!includeInactive && !activeInHierarchy())) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children())
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject().GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject().GetComponentInParent<T>();
}

}  // namespace engine
