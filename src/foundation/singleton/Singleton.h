#pragma once
// The base of the one global host object: created on first use under a lock, kept across scene
// loads, and never created again once the application is quitting. The registered instance and
// the quitting mark are the FoundationObjects record's (SingletonInstances.h).
//
//   class GlobalSceneBehaviour : public Singleton<GlobalSceneBehaviour> { ... };
#include <mutex>
#include <string>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "foundation/singleton/SingletonInstances.h"
#include "foundation/singleton/TypeNames.h"

template <class T>
class Singleton : public engine::Component {
 public:
  Singleton() { HookReset(); }

  // The registered instance; finds or creates one first. Null once the application is quitting.
  static T* Instance();

  void OnDestroy() override {}

 protected:
  static bool applicationIsQuitting() {
    const char* quitting = ZarnothUtils::FindSlotEntry(ZarnothUtils::Singletons().quitting, Slot());
    return quitting && *quitting;
  }

  // Called each time Instance registers an object.
  virtual void OnInit() { engine::Log::Debug("Singleton<T>.OnInit - Type=" + ZarnothUtils::FullTypeName<T>()); }

  void OnApplicationQuit() override {
    ZarnothUtils::SlotEntry(ZarnothUtils::Singletons().quitting, Slot()) = 1;
    engine::Log::Debug("[Singleton] OnApplicationQuit - name=" + name() +
                       ", instanceId=" + std::to_string(gameObject().GetInstanceID()));
  }

 private:
  // A test's engine reset starts every closed type from scratch.
  static void HookReset() {
    static const int id = engine::Engine::AddResetListener([] {
      auto& instances = ZarnothUtils::Singletons();
      if (Slot() < instances.quitting.size()) instances.quitting[Slot()] = 0;
      if (Slot() < instances.global.size()) instances.global[Slot()].Reset();
    });
    (void)id;
  }
  static std::size_t Slot() {
    static const std::size_t slot = ZarnothUtils::NewSingletonSlot();
    return slot;
  }
  // One a closed type, holding no state; recursive: the instance's own wake-up may ask for
  // Instance again on the same thread.
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

template <class T>
T* Singleton<T>::Instance() {
  HookReset();
  const std::string name = ZarnothUtils::FullTypeName<T>();
  if (applicationIsQuitting()) {
    engine::Log::Warning("[Singleton] Instance '" + name +
                         "' already destroyed on application quit. Won't create again - returning null.");
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Looked up at each use: another type's first use may grow the table.
  auto entry = []() -> engine::Handle<engine::Component>& {
    return ZarnothUtils::SlotEntry(ZarnothUtils::Singletons().global, Slot());
  };
  if (!entry().IsAlive()) {
    entry() = engine::Handle<engine::Component>(engine::FindObjectOfType<T>());
    if (engine::FindObjectsOfType<T>().size() > 1) {
      engine::Log::Error(
          "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning "
          "the scene might fix it.");
      return static_cast<T*>(entry().Get());
    }
    if (!entry().IsAlive()) {
      auto go = engine::GameObject::Create("(singleton) " + name);
      T* made = go->AddComponent<T>();
      entry() = engine::Handle<engine::Component>(made);
      engine::DontDestroyOnLoad(go);
    }
    static_cast<Singleton*>(static_cast<T*>(entry().Get()))->OnInit();
  }
  return static_cast<T*>(entry().Get());
}
