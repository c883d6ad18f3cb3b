#pragma once
// Scenes: one main scene plus additively loaded ones, each built by a registered builder that
// creates its objects in code. Loading a scene in Single mode destroys the objects of every
// loaded scene except those kept with DontDestroyOnLoad; Additive keeps them. Loading happens
// inside the call; the builder runs within a ConstructionScope.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameObject.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// A value referring to a loaded (or formerly loaded) scene.
class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}

  bool IsValid() const;
  bool isLoaded() const;
  const std::string& name() const;  // empty for an invalid scene
  int handle() const { return handle_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const;
  bool operator==(const Scene&) const = default;

  // The first component of type T on a live object of any loaded scene; active objects only
  // unless asked. Creation order.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachComponent(includeInactive, [&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) {
        found = t;
        return false;
      }
      return true;
    });
    return found;
  }
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachComponent(includeInactive, [&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
      return true;
    });
    return out;
  }
  // Calls fn for each live component (enabled or not) until it returns false.
  static void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& fn);
  // How many times the engine walked every object so far (the searches above, GameObject's
  // Find and FindWithTag, GetRootGameObjects): a frame's share should stay 0 (Engine.h).
  static uint64_t walkCount();

 private:
  int handle_ = 0;
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Scene::FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Scene::FindObjectsOfType<T>(includeInactive);
}

class SceneManager {
 public:
  using Builder = std::function<void()>;

  // The builder creates the scene's objects (GameObject::Create puts them in the scene being
  // loaded). Replaces an earlier builder of the same name.
  static void RegisterScene(std::string name, Builder builder);
  static bool HasScene(std::string_view name);

  // False (and an error logged) for an unknown name. Single: the new scene becomes the active
  // one. Additive: an already loaded scene of that name is loaded once more as a second copy.
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects; the last remaining scene cannot be unloaded (false).
  static bool UnloadScene(std::string_view name);
  static bool UnloadScene(Scene scene);

  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(std::string_view name);  // the first loaded one, else invalid
  static int sceneCount();                             // loaded scenes, DontDestroyOnLoad excluded
  static Scene GetSceneAt(int index);

  // Called after a scene has been loaded / unloaded. Returns an id to remove the listener.
  static int AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> listener);
  static int AddSceneUnloaded(std::function<void(Scene)> listener);
  static void RemoveListener(int id);
};

}  // namespace engine
