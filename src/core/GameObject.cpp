// Scene objects: creation, activity, components, lookup.
#include "core/GameObject.h"

#include <utility>

#include "core/Log.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "core/detail/World.h"

namespace engine {

using detail::World;
using detail::WorldAccess;

namespace detail {

Handle<GameObject> CreateGameObject(std::string name, std::shared_ptr<Transform> transform) {
  std::shared_ptr<GameObject> go = WorldAccess::NewGameObject();
  WorldAccess::InitObject(*go, std::move(name), std::move(transform));
  // The world's list holds the owning reference; the handle is made from the raw pointer.
  World().objects.push_back(go);
  return Handle<GameObject>(go.get());
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// GameObject

Handle<GameObject> GameObject::Create(std::string name) {
  return detail::CreateGameObject(std::move(name), std::make_shared<Transform>());
}

GameObject::~GameObject() = default;

// Nothing is cached: each call climbs from this object to its root, so the cost grows with depth.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool before = activeInHierarchy();
  activeSelf_ = value;
  bool after = activeInHierarchy();
  // Only a change of the effective state is passed on. Under an inactive parent both values are
  // false, so just the object's own flag changes and no callbacks follow.
  if (before != after && !IsDestroyed()) WorldAccess::ActiveInHierarchyChanged(*this, after);
}

Scene GameObject::scene() const { return Scene(detail::SceneHandleOf(*this)); }

// The three behaviour lists in the world are parallel: one component has the same index in each,
// so they must grow together.
void GameObject::Attach(std::shared_ptr<Component> c) {
  auto& w = World();
  WorldAccess::OwnerOf(*c) = this;
  components_.push_back(c);
  w.behaviours.push_back(c);
  w.behaviourBasePhases.push_back(0);
  w.behaviourPointers.push_back(c.get());
  // A component added to a destroyed object is born destroyed: AddComponent still returns it, but
  // it never wakes here.
  if (IsDestroyed()) {
    WorldAccess::Destroyed(*c) = true;
    return;
  }
  if (activeInHierarchy()) {
    // While a construction is open, waking is postponed: the component waits in heldBack. On an
    // inactive object neither happens here.
    if (w.constructionDepth > 0)
      w.heldBack.push_back(c);
    else
      WorldAccess::Awaken(*c);
  }
}

std::vector<Component*> GameObject::GetAllComponents() const {
  std::vector<Component*> out;
  for (const auto& c : components_)
    if (!c->IsDestroyed()) out.push_back(c.get());
  return out;
}

GameObject* GameObject::Find(std::string_view n) {
  ++World().sceneWalks;
  // With duplicate names the first in list order wins. The activity test comes last because it
  // climbs the parents.
  for (auto& g : World().objects)
    if (!g->IsDestroyed() && g->name == n && g->activeInHierarchy()) return g.get();
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
  ++World().sceneWalks;
  for (auto& g : World().objects)
    if (!g->IsDestroyed() && g->tag == t && g->activeInHierarchy()) return g.get();
  return nullptr;
}

void DontDestroyOnLoad(GameObject& go) {
  if (go.IsDestroyed()) return;
  if (go.transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: '" + go.name + "' has a parent.");
    return;
  }
  // Only the root's own scene entry is changed here; its children's entries are not touched.
  WorldAccess::SceneOf(go) = World().dontDestroyScene;
}

}  // namespace engine
