// Scenes: registered builders, loading and unloading, the active scene, listeners.
#include "core/Scene.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "core/detail/World.h"

namespace engine {

using detail::World;
using detail::WorldAccess;

// ---------------------------------------------------------------------------------------------
// Scenes

namespace {
// Both listener maps draw ids from one counter, so an id belongs to at most one of them, and
// listeners run in the order they were added. std::less<> allows lookup by string_view without
// building a string.
struct SceneRegistry {
  std::map<std::string, SceneManager::Builder, std::less<>> builders;
  std::map<int, std::function<void(Scene, LoadSceneMode)>> loaded;
  std::map<int, std::function<void(Scene)>> unloaded;
};
SceneRegistry& Scenes() {
  static SceneRegistry r;
  return r;
}

// Unloaded scenes keep their record, so a handle stays valid after unloading while isLoaded turns
// false.
detail::SceneRecord* FindRecord(int handle) {
  for (auto& s : World().scenes)
    if (s.handle == handle) return &s;
  return nullptr;
}

void DestroySceneObjects(int handle) {
  auto objs = World().objects;  // Destroy does not free, but keep the list stable anyway
  for (auto& g : objs)
    if (!g->IsDestroyed() && !g->transform().parent() && WorldAccess::SceneOf(*g) == handle) Destroy(g.get());
}

void FireUnloaded(Scene s) {
  // Works on a copy so that a listener may add or remove listeners; one removed during the round
  // is still called in it.
  auto listeners = Scenes().unloaded;
  for (auto& [id, fn] : listeners) fn(s);
}
}  // namespace

bool Scene::IsValid() const { return FindRecord(handle_) != nullptr; }
bool Scene::isLoaded() const {
  auto* r = FindRecord(handle_);
  return r && r->loaded;
}
const std::string& Scene::name() const {
  static const std::string empty;
  auto* r = FindRecord(handle_);
  return r ? r->name : empty;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  ++World().sceneWalks;
  std::vector<GameObject*> out;
  for (auto& g : World().objects)
    if (!g->IsDestroyed() && !g->transform().parent() && WorldAccess::SceneOf(*g) == handle_) out.push_back(g.get());
  return out;
}

// Builds the whole root list to count it, so it costs a full object walk and raises walkCount.
int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

uint64_t Scene::walkCount() { return World().sceneWalks; }

void Scene::ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& fn) {
  ++World().sceneWalks;
  auto& objs = World().objects;
  // Indexing with the size read anew each time lets fn cause objects to be appended; these are
  // visited too.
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
  // Checked before anything is destroyed: an unknown name leaves the loaded scenes as they were.
  if (it == Scenes().builders.end()) {
    Log::Error(fmt::format("Scene '{}' cannot be loaded: no such scene is registered.", name));
    return false;
  }
  // Copied because the builder may register its own name again, which would replace the stored
  // function while it runs.
  Builder builder = it->second;
  auto& w = World();
  if (mode == LoadSceneMode::Single) {
    std::vector<Scene> gone;
    for (auto& s : w.scenes) {
      if (s.handle == w.dontDestroyScene || !s.loaded) continue;
      DestroySceneObjects(s.handle);
      s.loaded = false;
      gone.emplace_back(s.handle);
    }
    // Listeners run after the loop, so the first one already sees all the old scenes unloaded, and
    // a load it starts cannot change w.scenes during the iteration.
    for (Scene s : gone) FireUnloaded(s);
  }
  int handle = w.nextSceneHandle++;
  w.scenes.push_back({handle, std::string(name), true});
  // Set before building, so the builder already sees the new scene as the active one.
  if (mode == LoadSceneMode::Single) w.activeScene = handle;
  int previousLoading = w.loadingScene;
  w.loadingScene = handle;
  // Puts the outer value back, also when the builder throws, so a builder that loads another scene
  // goes on filling its own afterwards. It acts at the end of the function: loadingScene still
  // names this scene while the loaded listeners run.
  struct Restore {
    int value;
    ~Restore() { World().loadingScene = value; }
  } restore{previousLoading};
  {
    // The inner block ends this scope before the listeners are told, so the held-back
    // Awake/OnEnable calls have run by then, unless an outer scope is still open.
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
  if (sceneCount() <= 1) {
    Log::Warning(fmt::format("Scene '{}' is the last loaded scene and stays loaded.", r->name));
    return false;
  }
  DestroySceneObjects(r->handle);
  // Cleared before the search below, which would otherwise pick this scene again. With A, B and C
  // loaded in that order and A active, unloading A makes B active.
  r->loaded = false;
  if (w.activeScene == r->handle)
    for (auto& s : w.scenes)
      if (s.loaded && s.handle != w.dontDestroyScene) {
        w.activeScene = s.handle;
        break;
      }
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

// The index counts loaded scenes only, so it shifts when one is unloaded: with records A
// (unloaded), B and C, index 0 gives B and 1 gives C. An index out of range gives a default Scene.
Scene SceneManager::GetSceneAt(int index) {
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

// The id's kind is not known here, so both maps are tried; erasing an absent id does nothing.
void SceneManager::RemoveListener(int id) {
  Scenes().loaded.erase(id);
  Scenes().unloaded.erase(id);
}

}  // namespace engine
