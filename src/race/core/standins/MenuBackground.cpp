#include "race/core/standins/MenuBackground.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "userdata/UserDataManager.h"

MenuBackground* MenuBackground::current() {
    if (!engine::SceneManager::GetSceneByName(sceneName).isLoaded()) return nullptr;
    return engine::FindObjectOfType<MenuBackground>(true);
}

Tessolt::Promise<> MenuBackground::Load() {
    Tessolt::Deferred<> done;
    if (!current()) {
        if (!engine::SceneManager::HasScene(sceneName)) {
            engine::SceneManager::RegisterScene(sceneName, [] {
                engine::GameObject::Create(sceneName)->AddComponent<MenuBackground>();
            });
        }
        engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
    }
    if (current()) {
        done.Resolve();
    } else {
        done.Reject(std::string("The menu background scene did not load"));
    }
    return done.Promise();
}

Tessolt::Promise<> MenuBackground::Unload() {
    Tessolt::Deferred<> done;
    if (engine::SceneManager::GetSceneByName(sceneName).isLoaded()) engine::SceneManager::UnloadScene(sceneName);
    done.Resolve();
    return done.Promise();
}

void MenuBackground::ReturnToCurrentBike() {
    shownBikeTier_ = std::clamp(UserDataManager::equipment.data.bikeTier, 1, 10);
}
