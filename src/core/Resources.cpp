// Registered prefabs and data, and the construction scope that holds Awake back while a prefab
// is being built.
#include "core/Resources.h"
#include "core/ResourcePaths.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "core/detail/World.h"

namespace engine {

using detail::World;
using detail::WorldAccess;

// ---------------------------------------------------------------------------------------------
// ConstructionScope

ConstructionScope::ConstructionScope() { ++World().constructionDepth; }

// Only the outermost scope wakes components, so nested instantiation waits for the whole tree. The
// list is moved out before the loop because waking a component can run code that adds to heldBack,
// and the outer loop repeats until nothing is left. Components destroyed or inactive by then are
// skipped.
ConstructionScope::~ConstructionScope() {
  auto& w = World();
  if (--w.constructionDepth > 0) return;
  while (!w.heldBack.empty()) {
    auto list = std::move(w.heldBack);
    w.heldBack.clear();
    for (auto& wc : list) {
      auto c = wc.lock();
      if (c && !c->IsDestroyed() && c->gameObject().activeInHierarchy()) WorldAccess::Awaken(*c);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Resources

namespace {
// The value stays null until the first load and is then shared by later loads; type guards the
// cast that the erased pointer needs.
struct DataEntry {
  std::type_index type;
  std::function<std::shared_ptr<void>()> factory;
  std::shared_ptr<void> value;
};
struct ResourceRegistry {
  std::map<std::string, ResourceFactory, std::less<>> objects;
  std::map<std::string, DataEntry, std::less<>> data;
};
ResourceRegistry& Registry() {
  static ResourceRegistry r;
  return r;
}
}  // namespace

// Registering a path again replaces its factory.
void Resources::Register(std::string path, ResourceFactory factory) {
  Registry().objects[std::move(path)] = std::move(factory);
}

// One path can name both an object and a data entry; both are removed.
void Resources::Unregister(std::string_view path) {
  auto& r = Registry();
  if (auto it = r.objects.find(path); it != r.objects.end()) r.objects.erase(it);
  if (auto it = r.data.find(path); it != r.data.end()) r.data.erase(it);
}

bool Resources::Has(std::string_view path) {
  auto& r = Registry();
  return r.objects.find(path) != r.objects.end() || r.data.find(path) != r.data.end();
}

std::vector<std::string> ResourceObjectPaths(std::string_view prefix) {
  std::vector<std::string> out;
  // Keys are sorted, so matches are adjacent: for "ui/" the walk starts at the first key not below
  // it and stops at the first without the prefix. An empty prefix lists everything.
  for (auto it = Registry().objects.lower_bound(prefix);
       it != Registry().objects.end() && std::string_view(it->first).starts_with(prefix); ++it)
    out.push_back(it->first);
  return out;
}

Handle<GameObject> Resources::Instantiate(std::string_view path, Transform* parent) {
  auto& r = Registry();
  auto it = r.objects.find(path);
  if (it == r.objects.end() || !it->second) return {};
  ResourceFactory factory = it->second;  // the factory may register more
  // The scope must open before the factory runs and close after SetParent, so held-back components
  // wake already attached to their parent and are checked against its active state. An unknown
  // path gives an empty handle.
  ConstructionScope scope;
  Handle<GameObject> go = factory();
  if (go && parent) go->transform().SetParent(parent, false);
  return go;
}

void Resources::RegisterDataErased(std::string path, std::type_index type,
                                   std::function<std::shared_ptr<void>()> factory) {
  // Replacing an entry also drops its cached value, so the next load runs the new factory.
  Registry().data.insert_or_assign(std::move(path), DataEntry{type, std::move(factory), nullptr});
}

std::shared_ptr<void> Resources::LoadErased(std::string_view path, std::type_index type) {
  auto& r = Registry();
  auto it = r.data.find(path);
  if (it == r.data.end() || it->second.type != type) return nullptr;
  // The factory runs on first use only; if it returned null, the next load tries again. A type
  // other than the registered one gives null above.
  if (!it->second.value && it->second.factory) it->second.value = it->second.factory();
  return it->second.value;
}

void Resources::Clear() {
  Registry().objects.clear();
  Registry().data.clear();
}

}  // namespace engine
