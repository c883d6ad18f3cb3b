#pragma once
// A service living on a scene object, created on first use: found in the loaded scenes,
// instantiated from the resource template its type names, or created bare.
//
//   class LevelManager : public ZarnothUtils::SceneSingleton<LevelManager> {
//    public:
//     static constexpr ZarnothUtils::TemplateAttribute templateAttribute{"LevelManager"};
//    protected:
//     void Init() override;  // once each time this object becomes the registered instance
//   };
//
// A type that makes its own object (a rig built in code where its resource is missing, under a
// name of its own) says so with `static engine::Handle<engine::GameObject> CreateInstanceObject()`;
// that object's component is then the instance.
//
// Derived classes that override Awake or OnDestroy call the base versions. The object is not
// kept across scene loads unless the service marks it itself. The registered instance is the
// FoundationObjects record's (SingletonInstances.h).
#include <concepts>
#include <exception>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "foundation/singleton/SingletonInstances.h"
#include "foundation/singleton/TypeNames.h"

namespace ZarnothUtils {

// Names the resource template from which a scene singleton is instantiated.
struct TemplateAttribute {
  explicit constexpr TemplateAttribute(std::string_view templatePath) : path(templatePath) {}
  std::string_view path;
};

template <class T>
concept HasTemplateAttribute = requires {
  { T::templateAttribute.path } -> std::convertible_to<std::string_view>;
};

template <class T>
concept MakesOwnInstanceObject = requires {
  { T::CreateInstanceObject() } -> std::convertible_to<engine::Handle<engine::GameObject>>;
};

template <class T>
class SceneSingleton : public engine::Component {
 public:
  // The registered instance; finds or creates one first. Null when creation failed.
  static T* instance();
  // A live instance is registered; never creates.
  static bool hasInstance() { return weakInstance() != nullptr; }
  // The registered instance or null; never creates.
  static T* weakInstance() {
    const auto* registered = FindSlotEntry(Singletons().scene, Slot());
    return registered ? static_cast<T*>(registered->Get()) : nullptr;
  }
  static void EnsureExistance() {
    if (!hasInstance()) instance();
  }

 protected:
  virtual void Init() {}
  void Awake() override;
  void OnDestroy() override;

 private:
  static void Register(T* candidate);
  static T* FromTemplate();
  static std::size_t Slot() {
    static const std::size_t slot = NewSingletonSlot();
    return slot;
  }
};

template <class T>
T* SceneSingleton<T>::instance() {
  if (T* registered = weakInstance()) return registered;
  T* candidate = engine::FindObjectOfType<T>();
  if (!candidate) {
    if constexpr (MakesOwnInstanceObject<T>) {
      engine::Handle<engine::GameObject> go = T::CreateInstanceObject();
      candidate = go ? go->template GetComponent<T>() : nullptr;
    } else if constexpr (HasTemplateAttribute<T>) {
      candidate = FromTemplate();
    } else {
      const std::string name = FullTypeName<T>();
      engine::Log::Info("Creating " + name + ".");
      auto go = engine::GameObject::Create(name);
      go->AddComponent<T>();
      candidate = go ? go->GetComponent<T>() : nullptr;
      if (!candidate) engine::Log::Error("Problem during the creation of " + name);
    }
  }
  // Waking normally registers the new object; one created inside a construction scope has
  // not woken yet.
  if (!hasInstance() && candidate) Register(candidate);
  return weakInstance();
}

template <class T>
T* SceneSingleton<T>::FromTemplate() {
  const std::string name = FullTypeName<T>();
  const std::string path(T::templateAttribute.path);
  std::string message;
  std::string detail;
  try {
    auto go = engine::Resources::Instantiate(path);
    if (go) {
      if (T* component = go->template GetComponent<T>()) {
        go->name = name;
        return component;
      }
      engine::Destroy(go);
      message = "The template '" + path + "' has no component " + name + ".";
    } else {
      message = "The template '" + path + "' does not exist.";
    }
    detail = "at SceneSingleton<" + name + ">.instance";
  } catch (const std::exception& e) {
    message = e.what();
    detail = engine::TypeName(typeid(e)) + " at SceneSingleton<" + name + ">.instance";
  }
  engine::Log::Error("SceneSingleton<" + name + ">.instance - Could not instantiate the template '" + path +
                     "' although the TemplateAttribute was set: " + message + "\n" + detail);
  return nullptr;
}

template <class T>
void SceneSingleton<T>::Register(T* candidate) {
  SlotEntry(Singletons().scene, Slot()) = engine::Handle<engine::Component>(static_cast<engine::Component*>(candidate));
  static_cast<SceneSingleton*>(candidate)->Init();
}

template <class T>
void SceneSingleton<T>::Awake() {
  // A newcomer while another is registered stays alive and unregistered.
  if (hasInstance()) return;
  Register(static_cast<T*>(this));
}

template <class T>
void SceneSingleton<T>::OnDestroy() {
  auto& registered = Singletons().scene;
  if (Slot() < registered.size() && registered[Slot()].Identity() == static_cast<const engine::Component*>(this))
    registered[Slot()].Reset();
}

}  // namespace ZarnothUtils
