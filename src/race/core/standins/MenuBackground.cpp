/*
 * Loads and unloads the menu background as an additive scene, changing it within the call and
 * reporting through a promise that settles later. The scene's root component is found again
 * through current.
 */
#include "race/core/standins/MenuBackground.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "foundation/promise/PromiseFactory.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Equipment.h"

MenuBackground* MenuBackground::current() {
  if (!engine::SceneManager::GetSceneByName(sceneName).isLoaded()) return nullptr;
  return engine::FindObjectOfType<MenuBackground>(true);
}

// Handlers added to a settled promise never run: the scene changes at once, the promise settles
// one frame later, once the caller has attached its handlers.
Tessolt::Promise<> MenuBackground::Load() {
  if (!current()) {
    // The scene is built in code, so its factory must be registered before the first load; later
    // loads reuse it.
    if (!engine::SceneManager::HasScene(sceneName)) {
      engine::SceneManager::RegisterScene(
          sceneName, [] { engine::GameObject::Create(sceneName)->AddComponent<MenuBackground>(); });
    }
    engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
  }
  // Taken now, so the promise reports this call's result even if the scene is unloaded before it
  // settles.
  const bool loaded = current() != nullptr;
  return Tessolt::PromiseFactory::StartNewDeferred([loaded](Tessolt::Deferred<> done) {
    if (loaded) {
      done.Resolve();
    } else {
      done.Reject(std::string("The menu background scene did not load"));
    }
  });
}

Tessolt::Promise<> MenuBackground::Unload() {
  // Unloading an absent scene is skipped and still resolves.
  if (engine::SceneManager::GetSceneByName(sceneName).isLoaded()) engine::SceneManager::UnloadScene(sceneName);
  return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
}

// A stored tier of 0 shows as 1, and 14 as 10.
void MenuBackground::ReturnToCurrentBike() { shownBikeTier_ = std::clamp(PlayerData().equipment.data.bikeTier, 1, 10); }
