#pragma once
// Base of every engine object and the weak handle that tells a destroyed object from a live one.
//
// Scene objects are owned by the engine (std::shared_ptr inside); game code keeps Handle<T>.
// Destroy(obj) marks the object destroyed at once (handles report it gone, no further callbacks,
// its routines stop) and frees it at the end of the frame; DestroyImmediate frees it now.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {
struct WorldAccess;
}

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique per process run, increasing in creation order.
  int GetInstanceID() const { return instanceId_; }
  bool IsDestroyed() const { return destroyed_; }
  virtual std::string GetName() const;

 private:
  friend struct detail::WorldAccess;
  int instanceId_;
  bool destroyed_ = false;
  bool finalized_ = false;  // OnDisable/OnDestroy done, detached
};

// Thrown when a handle of a destroyed (or empty) object is dereferenced.
class MissingReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Demangled C++ type name, e.g. "Onboarding::OverlayOnboarding".
std::string TypeName(const std::type_info& type);
template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}

// A weak reference to an engine object. Empty, expired and destroyed all read as not alive.
// A handle can be made from a raw pointer or reference of an object the engine already owns
// (not from inside its constructor: it then reads as empty).
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT
  Handle(T* p) {             // NOLINT: implicit, like a reference assignment
    if (p) {
      ref_ = static_cast<const Object*>(p)->weak_from_this();
      ptr_ = ref_.expired() ? nullptr : p;
    }
  }
  Handle(T& r) : Handle(&r) {}  // NOLINT
  template <class U, std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>, int> = 0>
  Handle(const Handle<U>& o) : ref_(o.ref_), ptr_(o.ptr_) {}  // NOLINT

  bool IsAlive() const { return ptr_ != nullptr && !ref_.expired() && !ptr_->IsDestroyed(); }
  explicit operator bool() const { return IsAlive(); }
  // The object, or nullptr when it is gone.
  T* Get() const { return IsAlive() ? ptr_ : nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* p = Get();
    if (!p) throw MissingReferenceError("The object of type " + TypeName<T>() + " has been destroyed");
    return *p;
  }
  // Identity of the referenced object, alive or not (for "is this the registered one").
  const void* Identity() const { return ptr_; }
  template <class U>
  Handle<U> Cast() const {
    return Handle<U>(dynamic_cast<U*>(Get()));
  }
  void Reset() {
    ref_.reset();
    ptr_ = nullptr;
  }

  // Same object (alive or not); two empty handles are equal.
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return !ref_.owner_before(o.ref_) && !o.ref_.owner_before(ref_) &&
           static_cast<const void*>(ptr_) == static_cast<const void*>(o.ptr_);
  }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  template <class U>
  friend class Handle;
  std::weak_ptr<const Object> ref_;
  T* ptr_ = nullptr;
};

// Marks the object (a scene object with its children and components, or a component) destroyed
// now and frees it at the end of the frame. Null, already destroyed: nothing.
void Destroy(Object* obj);
inline void Destroy(Object& obj) { Destroy(&obj); }
template <class T>
void Destroy(const Handle<T>& h) {
  Destroy(static_cast<Object*>(h.Get()));
}

// Destroys now: OnDisable and OnDestroy run inside the call and the object is freed.
void DestroyImmediate(Object* obj);
inline void DestroyImmediate(Object& obj) { DestroyImmediate(&obj); }
template <class T>
void DestroyImmediate(const Handle<T>& h) {
  DestroyImmediate(static_cast<Object*>(h.Get()));
}

}  // namespace engine
