// Scene objects, components and their life cycle; the frame loop.
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <utility>

#include <cxxabi.h>
#include <fmt/format.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/detail/World.h"
#include "engine/tween/Tween.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Object

namespace {
// Engine::Reset leaves this counter alone, so an object made after a reset does not get the id of
// one made before it.
int g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++) {}
Object::~Object() = default;
std::string Object::GetName() const { return TypeName(typeid(*this)); }

// __cxa_demangle allocates its result with malloc, hence the free. When it fails the mangled name
// is returned, and freeing the null pointer does nothing.
std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : type.name();
  std::free(d);
  return out;
}

namespace detail {

WorldState::WorldState() { ResetScenes(); }

// Handles start again with each reset: the persistent scene gets 1, "Main" gets 2 and the first
// scene loaded gets 3. 0 is left over to mean that no scene is being loaded.
void WorldState::ResetScenes() {
  scenes.clear();
  nextSceneHandle = 1;
  dontDestroyScene = nextSceneHandle++;
  scenes.push_back({dontDestroyScene, "DontDestroyOnLoad", true});
  activeScene = nextSceneHandle++;
  scenes.push_back({activeScene, "Main", true});
  loadingScene = 0;
}

WorldState& World() {
  static WorldState w;
  return w;
}

// Only the root's handle counts. A child's own handle may differ and is ignored, so a whole tree
// changes scene through its root.
int SceneHandleOf(const GameObject& go) {
  const Transform* t = &go.transform();
  while (t->parent()) t = t->parent();
  return WorldAccess::SceneOf(const_cast<GameObject&>(t->gameObject()));
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void WorldAccess::Call(Component& c, const char* what, void (Component::*fn)()) {
  // What a component throws is logged and goes no further, so the remaining components still get
  // their callbacks and the frame goes on.
  try {
    (c.*fn)();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} in {}.{}: {}", TypeName(typeid(e)), c.GetName(), what, e.what()));
  } catch (...) {
    Log::Error(fmt::format("Unknown exception in {}.{}", c.GetName(), what));
  }
}

// Does the same as Call, which takes only methods without arguments.
void WorldAccess::CallPause(Component& c, bool paused) {
  try {
    c.OnApplicationPause(paused);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} in {}.OnApplicationPause: {}", TypeName(typeid(e)), c.GetName(), e.what()));
  } catch (...) {
    Log::Error(fmt::format("Unknown exception in {}.OnApplicationPause", c.GetName()));
  }
}

// Awake runs once, since the flag is set before the call and a nested attempt returns at once. It
// also runs on a component whose enabled flag is off; EnableCallbacks then stops at its first
// test, and OnEnable waits for SetEnabled.
void WorldAccess::Awaken(Component& c) {
  if (c.awake_ || c.destroyed_ || !c.receivesCallbacks_) return;
  c.awake_ = true;
  Call(c, "Awake", &Component::Awake);
  EnableCallbacks(c);
}

// OnEnable comes only when the component is awake, switched on and on an active object. A repeated
// call does nothing, as onEnabled_ is already set.
void WorldAccess::EnableCallbacks(Component& c) {
  if (!c.awake_ || c.destroyed_ || c.onEnabled_ || !c.enabled_) return;
  if (!c.gameObject_ || !c.gameObject_->activeInHierarchy()) return;
  c.onEnabled_ = true;
  // Queued weakly, so waiting for Start does not keep a component alive. One that is switched off
  // and on again before its Start is queued twice, and RunStarts passes over the second entry
  // because started_ is set by then.
  if (!c.started_) World().pendingStarts.push_back(std::static_pointer_cast<Component>(c.shared_from_this()));
  Call(c, "OnEnable", &Component::OnEnable);
}

// The routines are stopped before the test, so they end even when the component had no OnEnable to
// answer.
void WorldAccess::DisableCallbacks(Component& c) {
  StopRoutinesOf(c);
  if (!c.onEnabled_) return;
  c.onEnabled_ = false;
  Call(c, "OnDisable", &Component::OnDisable);
}

void WorldAccess::StopRoutinesOf(Component& c) {
  // The list is taken out first, so whatever stopping a routine does to routines_ cannot upset the
  // loop.
  auto list = std::move(c.routines_);
  c.routines_.clear();
  for (auto& w : list)
    if (auto s = w.lock()) StopRoutine(*s);
}

namespace {
// The object and its descendants, pre-order; with onlyActiveSelf, descendants switched off
// themselves are left out with their subtrees.
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out, bool onlyActiveSelf) {
  // The starting object is taken without a test; the filter applies to its descendants.
  out.push_back(&go);
  for (Transform* child : go.transform().children())
    if (!onlyActiveSelf || child->gameObject().activeSelf()) CollectSubtree(child->gameObject(), out, onlyActiveSelf);
}

// The shared pointers keep the components alive while their callbacks run, even when a callback
// takes one off its object.
std::vector<std::shared_ptr<Component>> ComponentsOfAll(const std::vector<GameObject*>& objs) {
  std::vector<std::shared_ptr<Component>> out;
  for (GameObject* g : objs)
    for (auto& c : WorldAccess::ComponentsOf(*g)) out.push_back(c);
  return out;
}
}  // namespace

void WorldAccess::ActiveInHierarchyChanged(GameObject& go, bool nowActive) {
  // Objects under go whose own flags are on change with it; those switched off stay as they are.
  std::vector<GameObject*> objs;
  // The objects and components are gathered before the first callback, so callbacks that add,
  // destroy or move objects do not disturb the walk.
  CollectSubtree(go, objs, true);
  auto comps = ComponentsOfAll(objs);
  auto& w = World();
  for (auto& c : comps) {
    if (c->destroyed_ || !c->receivesCallbacks_) continue;
    if (nowActive) {
      // An earlier callback in this loop may have switched the object off again, so its state is
      // asked afresh.
      if (!c->gameObject_->activeInHierarchy()) continue;
      if (!c->awake_) {
        // While a ConstructionScope is open the tree may be incomplete, so Awake is held back
        // until the outermost scope closes.
        if (w.constructionDepth > 0)
          w.heldBack.push_back(c);
        else
          Awaken(*c);
      } else {
        EnableCallbacks(*c);
      }
    } else {
      DisableCallbacks(*c);
    }
  }
}

// At most 16 passes run in one call, so components that keep enabling new ones cannot hold up the
// frame for ever. What is left stays queued for the next call.
void WorldAccess::RunStarts() {
  auto& w = World();
  // Start may enable further components; those start in this pass too.
  for (int pass = 0; pass < 16 && !w.pendingStarts.empty(); ++pass) {
    auto list = std::move(w.pendingStarts);
    w.pendingStarts.clear();
    for (auto& wc : list) {
      auto c = wc.lock();
      // A component switched off before its Start leaves the queue here; EnableCallbacks queues it
      // again when it comes back.
      if (!c || c->destroyed_ || c->started_ || !c->onEnabled_) continue;
      // Set before the call, so a Start that throws is not tried again.
      c->started_ = true;
      Call(*c, "Start", &Component::Start);
    }
  }
}

void WorldAccess::RunPhase(Phase phase) {
  auto& w = World();
  void (Component::*fn)() = nullptr;
  const char* what = "";
  switch (phase) {
    case Phase::FixedUpdate: fn = &Component::FixedUpdate; what = "FixedUpdate"; break;
    case Phase::Update: fn = &Component::Update; what = "Update"; break;
    case Phase::LateUpdate: fn = &Component::LateUpdate; what = "LateUpdate"; break;
  }
  // The count is fixed on entry, so components attached during the phase wait for the next one.
  // The loop goes by index because Attach may grow the vector and move its storage. The list must
  // not shrink meanwhile: destroying leaves the entries in place until EndOfFrame.
  const size_t n = w.behaviours.size();
  for (size_t i = 0; i < n; ++i) {
    auto c = w.behaviours[i].lock();
    // Start has to have run first; a component enabled in the middle of a phase waits for
    // RunStarts.
    if (!c || c->destroyed_ || !c->started_ || !c->onEnabled_) continue;
    Call(*c, what, fn);
  }
}

void WorldAccess::Finalize(Object& o) {
  if (o.finalized_) return;
  // Holds the object until the method ends, as leaving its owner's list may drop the last other
  // reference.
  auto keep = o.shared_from_this();
  o.destroyed_ = true;
  auto& w = World();
  if (auto* go = dynamic_cast<GameObject*>(&o)) {
    std::vector<GameObject*> objs;
    CollectSubtree(*go, objs, false);
    for (GameObject* g : objs) {
      // The whole subtree is marked before the first callback, so a callback already sees all of
      // it as destroyed, and Awaken and EnableCallbacks turn those components away.
      Destroyed(*g) = true;
      for (auto& c : g->components_) {
        c->destroyed_ = true;
        StopRoutinesOf(*c);
      }
    }
    // Callbacks first, for the whole tree, then detach.
    auto comps = ComponentsOfAll(objs);
    for (auto& c : comps) {
      if (c->finalized_) continue;
      // Set before the callbacks, so a DestroyImmediate on this component from inside them returns
      // early instead of running them twice.
      c->finalized_ = true;
      if (c->onEnabled_) {
        c->onEnabled_ = false;
        Call(*c, "OnDisable", &Component::OnDisable);
      }
      // A component that never woke hears no OnDestroy, so the two calls come in pairs.
      if (c->awake_) Call(*c, "OnDestroy", &Component::OnDestroy);
    }
    for (GameObject* g : objs) g->finalized_ = true;
    Transform& t = go->transform();
    // Only the top object is cut from its parent; the links inside the subtree stay as they are.
    if (Transform* p = t.parent_) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
      t.parent_ = nullptr;
    }
    w.objectsToCompact = true;  // dropped from the world list by CompactObjects
    return;
  }
  if (auto* c = dynamic_cast<Component*>(&o)) {
    c->finalized_ = true;
    StopRoutinesOf(*c);
    if (c->onEnabled_) {
      c->onEnabled_ = false;
      Call(*c, "OnDisable", &Component::OnDisable);
    }
    if (c->awake_) Call(*c, "OnDestroy", &Component::OnDestroy);
    // Only the owner lets go of it here. The entry in the behaviours list stays until EndOfFrame,
    // because a phase may be walking that list.
    if (GameObject* g = c->gameObject_) {
      auto& comps = g->components_;
      comps.erase(std::remove_if(comps.begin(), comps.end(),
                                 [&](const std::shared_ptr<Component>& x) { return x.get() == c; }),
                  comps.end());
    }
    return;
  }
  o.finalized_ = true;
}

void WorldAccess::CompactObjects() {
  auto& w = World();
  if (!w.objectsToCompact) return;
  w.objectsToCompact = false;
  auto& list = w.objects;
  list.erase(std::remove_if(list.begin(), list.end(), [](const std::shared_ptr<GameObject>& g) { return g->finalized_; }),
             list.end());
}

void WorldAccess::EndOfFrame() {
  auto& w = World();
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!w.destroyQueue.empty()) {
    // Moved out before the walk, because callbacks run by Finalize may call Destroy and push onto
    // the queue.
    auto queue = std::move(w.destroyQueue);
    w.destroyQueue.clear();
    for (auto& o : queue) Finalize(*o);
  }
  CompactObjects();
  auto& b = w.behaviours;
  b.erase(std::remove_if(b.begin(), b.end(),
                         [](const std::weak_ptr<Component>& wc) {
                           auto c = wc.lock();
                           return !c || c->finalized_;
                         }),
          b.end());
}

void WorldAccess::SendApplicationPause(bool paused) {
  auto& w = World();
  // Works on a copy, as a callback may attach components and grow the list; those added meanwhile
  // are not told. Being awake and enabled is enough to hear of it, even before Start.
  auto list = w.behaviours;
  for (auto& wc : list) {
    auto c = wc.lock();
    if (c && !c->destroyed_ && c->awake_ && c->onEnabled_) CallPause(*c, paused);
  }
}

void WorldAccess::SendApplicationQuit() {
  auto& w = World();
  auto list = w.behaviours;
  for (auto& wc : list) {
    auto c = wc.lock();
    if (c && !c->destroyed_ && c->awake_ && c->onEnabled_) Call(*c, "OnApplicationQuit", &Component::OnApplicationQuit);
  }
}

void WorldAccess::InitObject(GameObject& go, std::string name, std::shared_ptr<Transform> transform) {
  auto& w = World();
  go.name = std::move(name);
  // While a scene is being built new objects belong to it, even when it is loaded beside another
  // that stays active.
  go.sceneHandle_ = w.loadingScene ? w.loadingScene : w.activeScene;
  // The transform goes straight into components_ and not through Attach, so it is missing from the
  // behaviours list as well and gets neither Awake nor the frame callbacks.
  transform->receivesCallbacks_ = false;
  // The raw pointers are taken before the last line moves the shared pointer away.
  go.transform_ = transform.get();
  transform->gameObject_ = &go;
  go.components_.push_back(std::move(transform));
}

Handle<GameObject> CreateGameObject(std::string name, std::shared_ptr<Transform> transform) {
  std::shared_ptr<GameObject> go = WorldAccess::NewGameObject();
  WorldAccess::InitObject(*go, std::move(name), std::move(transform));
  // The world's list is what keeps the object alive once this function returns.
  World().objects.push_back(go);
  return Handle<GameObject>(go.get());
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// GameObject

using detail::World;
using detail::WorldAccess;

Handle<GameObject> GameObject::Create(std::string name) {
  return detail::CreateGameObject(std::move(name), std::make_shared<Transform>());
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  // Taken before the flag changes. Under a parent that is switched off both answers are false, so
  // only the object's own flag changes and no callback runs.
  bool before = activeInHierarchy();
  activeSelf_ = value;
  bool after = activeInHierarchy();
  if (before != after && !IsDestroyed()) WorldAccess::ActiveInHierarchyChanged(*this, after);
}

Scene GameObject::scene() const { return Scene(detail::SceneHandleOf(*this)); }

void GameObject::Attach(std::shared_ptr<Component> c) {
  auto& w = World();
  WorldAccess::OwnerOf(*c) = this;
  // Entered in both lists before any callback, so the component's own Awake can already find it on
  // the object.
  components_.push_back(c);
  w.behaviours.push_back(c);
  // An object that is already destroyed still takes the component, but marked destroyed from the
  // start, so it never wakes.
  if (IsDestroyed()) {
    WorldAccess::Destroyed(*c) = true;
    return;
  }
  // On an inactive object nothing happens yet; ActiveInHierarchyChanged wakes the component when
  // the object becomes active.
  if (activeInHierarchy()) {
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

// Goes through the objects in the order they were made, so of several with the same name the
// oldest active one is found.
GameObject* GameObject::Find(std::string_view n) {
  for (auto& g : World().objects)
    if (!g->IsDestroyed() && g->name == n && g->activeInHierarchy()) return g.get();
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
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
  // DestroySceneObjects picks roots by this handle, so a scene load passes this object by and its
  // children stay with it.
  WorldAccess::SceneOf(go) = World().dontDestroyScene;
}

// ---------------------------------------------------------------------------------------------
// Component

Component::Component() = default;
Component::~Component() = default;

// Throws instead of giving null, and transform(), name() and CompareTag pass that on. GetName
// tests the pointer itself, so an unattached component can still be named in a log line.
GameObject& Component::gameObject() const {
  if (!gameObject_) throw MissingReferenceError("The component is not attached to an object");
  return *gameObject_;
}
Transform& Component::transform() const { return gameObject().transform(); }
const std::string& Component::name() const { return gameObject().name; }
bool Component::CompareTag(std::string_view t) const { return gameObject().tag == t; }
std::string Component::GetName() const {
  return gameObject_ ? gameObject_->name + " (" + TypeName(typeid(*this)) + ")" : TypeName(typeid(*this));
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before Awake only the flag is kept; Awaken looks at it later through EnableCallbacks.
  if (IsDestroyed() || !awake_) return;
  if (value)
    WorldAccess::EnableCallbacks(*this);
  else
    WorldAccess::DisableCallbacks(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

// ---------------------------------------------------------------------------------------------
// Destroy

namespace {
// Marks the whole subtree and stops its routines at once, so the rest of the frame treats it as
// gone, although OnDisable and OnDestroy wait for Finalize.
void MarkDestroyed(GameObject& go) {
  WorldAccess::Destroyed(go) = true;
  for (auto& c : WorldAccess::ComponentsOf(go)) {
    WorldAccess::Destroyed(*c) = true;
    WorldAccess::StopRoutinesOf(*c);
  }
  for (Transform* child : go.transform().children()) MarkDestroyed(child->gameObject());
}

// Answers false when there is nothing more to do, which also keeps an object from being queued
// twice.
bool BeginDestroy(Object* obj) {
  if (!obj || obj->IsDestroyed()) return false;
  // Tested before the Component branch, because a Transform is a Component too and would be
  // accepted there.
  if (dynamic_cast<Transform*>(obj)) {
    Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject instead.");
    return false;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    MarkDestroyed(*go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    WorldAccess::Destroyed(*c) = true;
    WorldAccess::StopRoutinesOf(*c);
  } else {
    WorldAccess::Destroyed(*obj) = true;
  }
  return true;
}
}  // namespace

void Destroy(Object* obj) {
  if (!BeginDestroy(obj)) return;
  // The queue shares ownership, so the object lasts until EndOfFrame. One that no shared_ptr holds
  // cannot be queued and is marked finalized on the spot, without callbacks.
  auto self = obj->weak_from_this().lock();
  if (self)
    World().destroyQueue.push_back(std::const_pointer_cast<Object>(self));
  else
    WorldAccess::Finalized(*obj) = true;
}

void DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (WorldAccess::Finalized(*obj)) return;
  // An object that Destroy has marked and queued is still accepted and finalized now; when
  // EndOfFrame reaches it in the queue, Finalize returns at its first test.
  if (!obj->IsDestroyed() && !BeginDestroy(obj)) return;
  WorldAccess::Finalize(*obj);
  WorldAccess::CompactObjects();
}

// ---------------------------------------------------------------------------------------------
// ConstructionScope

ConstructionScope::ConstructionScope() { ++World().constructionDepth; }

ConstructionScope::~ConstructionScope() {
  auto& w = World();
  // An inner scope only counts down; the outermost one wakes what was held back, in the order it
  // was attached.
  if (--w.constructionDepth > 0) return;
  while (!w.heldBack.empty()) {
    // Moved out first, as an Awake may build objects under a scope of its own, which fills and
    // empties the same list.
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
struct DataEntry {
  std::type_index type;
  std::function<std::shared_ptr<void>()> factory;
  // Empty until LoadErased first needs it, then shared by later loads. Registering the path again
  // drops it.
  std::shared_ptr<void> value;
};
struct ResourceRegistry {
  // std::less<> lets a string_view be looked up without building a string.
  std::map<std::string, ResourceFactory, std::less<>> objects;
  std::map<std::string, DataEntry, std::less<>> data;
};
ResourceRegistry& Registry() {
  static ResourceRegistry r;
  return r;
}
}  // namespace

void Resources::Register(std::string path, ResourceFactory factory) {
  Registry().objects[std::move(path)] = std::move(factory);
}

void Resources::Unregister(std::string_view path) {
  auto& r = Registry();
  if (auto it = r.objects.find(path); it != r.objects.end()) r.objects.erase(it);
  if (auto it = r.data.find(path); it != r.data.end()) r.data.erase(it);
}

bool Resources::Has(std::string_view path) {
  auto& r = Registry();
  return r.objects.find(path) != r.objects.end() || r.data.find(path) != r.data.end();
}

Handle<GameObject> Resources::Instantiate(std::string_view path, Transform* parent) {
  auto& r = Registry();
  auto it = r.objects.find(path);
  if (it == r.objects.end() || !it->second) return {};
  ResourceFactory factory = it->second;  // the factory may register more
  // Open until the function returns, so Awake finds the object complete and already under its
  // parent. Inside another scope it waits for that one to close.
  ConstructionScope scope;
  Handle<GameObject> go = factory();
  if (go && parent) go->transform().SetParent(parent, false);
  return go;
}

void Resources::RegisterDataErased(std::string path, std::type_index type,
                                   std::function<std::shared_ptr<void>()> factory) {
  Registry().data.insert_or_assign(std::move(path), DataEntry{type, std::move(factory), nullptr});
}

std::shared_ptr<void> Resources::LoadErased(std::string_view path, std::type_index type) {
  auto& r = Registry();
  auto it = r.data.find(path);
  // A path registered under another type answers null, because a void pointer could not show the
  // mismatch later.
  if (it == r.data.end() || it->second.type != type) return nullptr;
  // Made on first demand. A factory that gave null is asked again at the next load, since only a
  // value that is set is kept.
  if (!it->second.value && it->second.factory) it->second.value = it->second.factory();
  return it->second.value;
}

void Resources::Clear() {
  Registry().objects.clear();
  Registry().data.clear();
}

// ---------------------------------------------------------------------------------------------
// Scenes

namespace {
struct SceneRegistry {
  std::map<std::string, SceneManager::Builder, std::less<>> builders;
  std::map<int, std::function<void(Scene, LoadSceneMode)>> loaded;
  std::map<int, std::function<void(Scene)>> unloaded;
};
SceneRegistry& Scenes() {
  static SceneRegistry r;
  return r;
}

detail::SceneRecord* FindRecord(int handle) {
  for (auto& s : World().scenes)
    if (s.handle == handle) return &s;
  return nullptr;
}

// Only roots are destroyed here; their descendants go with them, whatever their own scene handles
// say.
void DestroySceneObjects(int handle) {
  auto objs = World().objects;  // Destroy does not free, but keep the list stable anyway
  for (auto& g : objs)
    if (!g->IsDestroyed() && !g->transform().parent() && WorldAccess::SceneOf(*g) == handle) Destroy(g.get());
}

void FireUnloaded(Scene s) {
  // A copy lets a listener add or remove listeners during the calls. One removed meanwhile is
  // still called this time.
  auto listeners = Scenes().unloaded;
  for (auto& [id, fn] : listeners) fn(s);
}
}  // namespace

// Records stay in the list after an unload, with `loaded` off, so an unloaded scene is still valid
// until Engine::Reset.
bool Scene::IsValid() const { return FindRecord(handle_) != nullptr; }
bool Scene::isLoaded() const {
  auto* r = FindRecord(handle_);
  return r && r->loaded;
}
const std::string& Scene::name() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string empty;
  auto* r = FindRecord(handle_);
  return r ? r->name : empty;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& g : World().objects)
    if (!g->IsDestroyed() && !g->transform().parent() && WorldAccess::SceneOf(*g) == handle_) out.push_back(g.get());
  return out;
}

int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

// `fn` ends the whole walk by answering false. It may create objects, which the index loop then
// visits as well, but it must not add components to the object being visited, as the inner loop
// holds iterators into that list.
void Scene::ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& fn) {
  auto& objs = World().objects;
  for (size_t i = 0; i < objs.size(); ++i) {
    GameObject* g = objs[i].get();
    if (g->IsDestroyed() || (!includeInactive && !g->activeInHierarchy())) continue;
    for (auto& c : WorldAccess::ComponentsOf(*g))
      if (!c->IsDestroyed() && !fn(c.get())) return;
  }
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
  Scenes().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) { return Scenes().builders.count(name) > 0; }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  auto it = Scenes().builders.find(name);
  if (it == Scenes().builders.end()) {
    Log::Error(fmt::format("Scene '{}' cannot be loaded: no such scene is registered.", name));
    return false;
  }
  // Copied, so a builder that registers its own name again does not destroy the function that is
  // running.
  Builder builder = it->second;
  auto& w = World();
  if (mode == LoadSceneMode::Single) {
    // The listeners are called only after the loop, since one of them may load a scene and move
    // the records being walked.
    std::vector<Scene> gone;
    for (auto& s : w.scenes) {
      if (s.handle == w.dontDestroyScene || !s.loaded) continue;
      // This only marks and queues, so the old scene's OnDestroy calls run in EndOfFrame, after
      // the new scene's builder.
      DestroySceneObjects(s.handle);
      s.loaded = false;
      gone.emplace_back(s.handle);
    }
    for (Scene s : gone) FireUnloaded(s);
  }
  int handle = w.nextSceneHandle++;
  w.scenes.push_back({handle, std::string(name), true});
  if (mode == LoadSceneMode::Single) w.activeScene = handle;
  int previousLoading = w.loadingScene;
  w.loadingScene = handle;
  // Puts the previous value back on every way out, exceptions included, so a builder may itself
  // load another scene.
  struct Restore {
    int value;
    ~Restore() { World().loadingScene = value; }
  } restore{previousLoading};
  {
    // Closes before the listeners run, so they find the components awake unless an outer scope is
    // still open. loadingScene is still set at that point, so objects made in Awake join this
    // scene.
    ConstructionScope scope;
    builder();
  }
  auto listeners = Scenes().loaded;
  for (auto& [id, fn] : listeners) fn(Scene(handle), mode);
  return true;
}

bool SceneManager::UnloadScene(std::string_view name) { return UnloadScene(GetSceneByName(name)); }

bool SceneManager::UnloadScene(Scene scene) {
  auto& w = World();
  auto* r = FindRecord(scene.handle());
  if (!r || !r->loaded || r->handle == w.dontDestroyScene) return false;
  // The persistent scene is not counted, so an unload that goes through leaves a scene that can be
  // the active one.
  if (sceneCount() <= 1) {
    Log::Warning(fmt::format("Scene '{}' is the last loaded scene and stays loaded.", r->name));
    return false;
  }
  DestroySceneObjects(r->handle);
  r->loaded = false;
  // The scene loaded earliest among those left takes over.
  if (w.activeScene == r->handle)
    for (auto& s : w.scenes)
      if (s.loaded && s.handle != w.dontDestroyScene) {
        w.activeScene = s.handle;
        break;
      }
  // Comes last, so listeners already see the new active scene. `r` must not be used after this, as
  // a listener may load a scene and move the records.
  FireUnloaded(scene);
  return true;
}

Scene SceneManager::GetActiveScene() { return Scene(World().activeScene); }

bool SceneManager::SetActiveScene(Scene scene) {
  auto* r = FindRecord(scene.handle());
  if (!r || !r->loaded || r->handle == World().dontDestroyScene) return false;
  World().activeScene = r->handle;
  return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
  for (auto& s : World().scenes)
    if (s.loaded && s.name == name && s.handle != World().dontDestroyScene) return Scene(s.handle);
  return Scene();
}

int SceneManager::sceneCount() {
  int n = 0;
  for (auto& s : World().scenes) n += (s.loaded && s.handle != World().dontDestroyScene) ? 1 : 0;
  return n;
}

Scene SceneManager::GetSceneAt(int index) {
  // n++ is reached only when the other tests pass, so it counts the loaded scenes alone. With two
  // of them and index 1, the first compares 0 and raises n, and the second compares 1 and is
  // returned. An index out of range gives a default Scene.
  int n = 0;
  for (auto& s : World().scenes)
    if (s.loaded && s.handle != World().dontDestroyScene && n++ == index) return Scene(s.handle);
  return Scene();
}

int SceneManager::AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> listener) {
  int id = World().nextListenerId++;
  Scenes().loaded[id] = std::move(listener);
  return id;
}

int SceneManager::AddSceneUnloaded(std::function<void(Scene)> listener) {
  int id = World().nextListenerId++;
  Scenes().unloaded[id] = std::move(listener);
  return id;
}

// Both kinds of listener take their ids from one counter, so erasing from both maps cannot hit a
// stranger.
void SceneManager::RemoveListener(int id) {
  Scenes().loaded.erase(id);
  Scenes().unloaded.erase(id);
}

// ---------------------------------------------------------------------------------------------
// Engine

namespace {
std::map<int, std::function<void()>>& ResetListeners() {
  static std::map<int, std::function<void()>> l;
  return l;
}
}  // namespace

void Engine::StepFrame(double seconds) {
  if (!(seconds > 0)) seconds = 0;  // also not-a-number
  StepFrameTicks(Time::ToTicks(seconds));
}

void Engine::StepFrameTicks(int64_t ticks) {
  int steps = detail::TimeAdvance(ticks < 0 ? 0 : ticks);
  WorldAccess::RunStarts();
  for (int i = 0; i < steps; ++i) {
    detail::TimeBeginFixedStep();
    WorldAccess::RunPhase(WorldAccess::Phase::FixedUpdate);
    detail::TimeEndFixedStep();
  }
  // Fixed steps may have enabled more components, and Update passes over those that have not
  // started. Components enabled during Update get their Start in the next frame.
  WorldAccess::RunStarts();
  WorldAccess::RunPhase(WorldAccess::Phase::Update);
  detail::AdvanceTweens();
  detail::RunRoutines();
  WorldAccess::RunPhase(WorldAccess::Phase::LateUpdate);
  WorldAccess::EndOfFrame();
}

void Engine::StepFrames(int count) {
  for (int i = 0; i < count; ++i) StepFrame();
}

// The condition is asked before each frame and once after the last: with maxFrames 3 there are at
// most four checks around three frames.
bool Engine::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    StepFrame();
  }
  return condition();
}

void Engine::SetApplicationPaused(bool paused) {
  auto& w = World();
  // Repeats are dropped: a window that reports both a lost focus and a minimise pauses the
  // components once.
  if (w.paused == paused) return;
  w.paused = paused;
  WorldAccess::SendApplicationPause(paused);
}

bool Engine::isApplicationPaused() { return World().paused; }

void Engine::Shutdown() {
  // The quit callbacks go out once, even when Shutdown is called again.
  if (!Application::isQuitting()) {
    Application::SetQuitting(true);
    WorldAccess::SendApplicationQuit();
  }
  auto objs = World().objects;
  for (auto& g : objs)
    if (!g->transform().parent()) Destroy(g.get());
  WorldAccess::EndOfFrame();
  // Comes last, because OnApplicationQuit and OnDestroy may still change preferences.
  detail::SavePreferencesIfChanged();
}

// Empties the world without calling OnDisable or OnDestroy, unlike Shutdown. Registered scenes,
// resources and listeners stay, and so does the counter for listener ids.
void Engine::Reset() {
  auto& w = World();
  detail::DropAllRoutines();
  for (auto& g : w.objects) {
    WorldAccess::Destroyed(*g) = true;
    for (auto& c : WorldAccess::ComponentsOf(*g)) WorldAccess::Destroyed(*c) = true;
  }
  for (auto& o : w.destroyQueue) WorldAccess::Destroyed(*o) = true;
  // Free children before parents do not matter: no callbacks run, the hierarchy goes as a whole.
  auto objects = std::move(w.objects);
  auto queue = std::move(w.destroyQueue);
  w.objects.clear();
  w.destroyQueue.clear();
  w.behaviours.clear();
  w.pendingStarts.clear();
  w.heldBack.clear();
  w.constructionDepth = 0;
  w.paused = false;
  // The world lets go of the objects only here, with its own lists already empty, so a destructor
  // that looks into the world finds none of the dying objects.
  objects.clear();
  queue.clear();
  w.ResetScenes();
  detail::TimeReset();
  Application::SetQuitting(false);
  Application::ClearQuitRequest();
  auto listeners = ResetListeners();
  for (auto& [id, fn] : listeners) fn();
}

int Engine::AddResetListener(std::function<void()> listener) {
  int id = World().nextListenerId++;
  ResetListeners()[id] = std::move(listener);
  return id;
}

void Engine::RemoveResetListener(int id) { ResetListeners().erase(id); }

}  // namespace engine
