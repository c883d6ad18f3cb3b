#pragma once
// A script attached to a GameObject, with the engine's callbacks.
//
// Order for a component of an active object: Awake and OnEnable inside AddComponent (or when the
// object first becomes active); Start once, at the beginning of the next frame, before its first
// FixedUpdate and Update; then per frame FixedUpdate (0..n times), Update, routines, LateUpdate.
// Disabling calls OnDisable; destroying calls OnDisable (when enabled) and OnDestroy (when it was
// awake) at the end of the frame. Callbacks are protected: the engine calls them. An exception
// escaping a callback is logged as an error and the frame goes on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const;
  Transform& transform() const;
  // The object's name and tag.
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, awake and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Components of this component's object (defined in GameObject.h).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Starts a routine owned by this component; its first step runs now. On a component that is
  // not active and enabled (or destroyed) nothing starts: an error is logged and the handle is
  // empty.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  std::string GetName() const override;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}
  // The system runs low on memory (Engine::ReportLowMemory).
  virtual void OnLowMemory() {}

  // Set by a class whose FixedUpdate does one shared job a step, whichever instance reaches it
  // first (the colliders' trigger pass): the world then calls only the first of them a step.
  bool fixedUpdateOncePerStep_ = false;

 private:
  friend struct detail::WorldAccess;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;             // Awake has run
  bool started_ = false;           // Start has run
  bool onEnabled_ = false;         // OnEnable ran without a matching OnDisable
  bool receivesCallbacks_ = true;  // false for Transform
  std::vector<std::weak_ptr<detail::RoutineState>> routines_;
};

}  // namespace engine
