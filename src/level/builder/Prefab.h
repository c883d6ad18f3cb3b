#pragma once
// Copies of code-built templates. A template object carries a Prefab whose factory builds a
// fresh copy (sharing the template's materials and meshes); Instantiate runs it under a parent.
// The copy carries the same Prefab, so copies can be copied again.
#include <functional>

#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Transform.h"

class Prefab : public engine::Component {
 public:
  using Factory = std::function<engine::Handle<engine::GameObject>()>;
  Factory make;

  // A copy of the original under the parent (keeping the copy's local placement), or an empty
  // handle when the original has no Prefab.
  static engine::Handle<engine::GameObject> Instantiate(const engine::GameObject& original, engine::Transform* parent) {
    auto* p = original.GetComponent<Prefab>();
    if (!p || !p->make) return {};
    Factory f = p->make;
    engine::Handle<engine::GameObject> copy;
    {
      engine::ConstructionScope scope;
      copy = f();
      if (!copy) return {};
      if (!copy->GetComponent<Prefab>()) copy->AddComponent<Prefab>()->make = f;
      if (parent) copy->transform().SetParent(parent, false);
    }
    return copy;
  }
  // Registers a factory as a template: the object it makes carries the factory.
  static engine::Handle<engine::GameObject> Make(Factory f) {
    auto go = f();
    if (go && !go->GetComponent<Prefab>()) go->AddComponent<Prefab>()->make = std::move(f);
    return go;
  }
};
