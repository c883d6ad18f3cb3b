#pragma once
// The base of the one global host object: created on first use under a lock, kept across scene
// loads, and never created again once the application is quitting.
//
//   class GlobalSceneBehaviour : public Singleton<GlobalSceneBehaviour> { ... };
#include <mutex>
#include <string>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "foundation/singleton/TypeNames.h"

template <class T>
class Singleton : public engine::Component {
 public:
  Singleton() { HookReset(); }

  // The registered instance; finds or creates one first. Null once the application is quitting.
  static T* Instance();

  void OnDestroy() override {}

 protected:
  static bool applicationIsQuitting() { return applicationIsQuitting_; }

  // Called each time Instance registers an object.
  virtual void OnInit() { engine::Log::Debug("Singleton<T>.OnInit - Type=" + ZarnothUtils::FullTypeName<T>()); }

  void OnApplicationQuit() override {
    applicationIsQuitting_ = true;
    engine::Log::Debug("[Singleton] OnApplicationQuit - name=" + name() +
                       ", instanceId=" + std::to_string(gameObject().GetInstanceID()));
  }

 private:
  // A test's engine reset starts every closed type from scratch.
  static void HookReset() {
    static const int id = engine::Engine::AddResetListener([] {
      applicationIsQuitting_ = false;
      _instance.Reset();
    });
    (void)id;
  }

  inline static engine::Handle<T> _instance;
  // Recursive: the instance's own wake-up may ask for Instance again on the same thread.
  inline static std::recursive_mutex _lock;
  inline static bool applicationIsQuitting_ = false;
};

template <class T>
T* Singleton<T>::Instance() {
  HookReset();
  const std::string name = ZarnothUtils::FullTypeName<T>();
  if (applicationIsQuitting_) {
    engine::Log::Warning("[Singleton] Instance '" + name +
                         "' already destroyed on application quit. Won't create again - returning null.");
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(_lock);
  if (!_instance.IsAlive()) {
    _instance = engine::Handle<T>(engine::FindObjectOfType<T>());
    if (engine::FindObjectsOfType<T>().size() > 1) {
      engine::Log::Error(
          "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning "
          "the scene might fix it.");
      return _instance.Get();
    }
    if (!_instance.IsAlive()) {
      auto go = engine::GameObject::Create("(singleton) " + name);
      _instance = engine::Handle<T>(go->AddComponent<T>());
      engine::DontDestroyOnLoad(go);
    }
    static_cast<Singleton*>(_instance.Get())->OnInit();
  }
  return _instance.Get();
}
