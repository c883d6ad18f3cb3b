// Components: their object, name and enabled state.
#include "core/Component.h"

#include <string>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "core/detail/World.h"

namespace engine {

using detail::WorldAccess;

// ---------------------------------------------------------------------------------------------
// Component

Component::Component() = default;
Component::~Component() = default;

// Throws when unattached, and so do transform, name and CompareTag, which go through it. GetName
// tests the pointer itself and falls back to the type name alone.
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
  // Stored before the callbacks run, so they see the new value and setting the same value again
  // from inside one does nothing. Before Awake only the flag changes.
  enabled_ = value;
  if (IsDestroyed() || !awake_) return;
  if (value)
    WorldAccess::EnableCallbacks(*this);
  else
    WorldAccess::DisableCallbacks(*this);
}

bool Component::isActiveAndEnabled() const {
  // Tests the pointer directly, so an unattached component gives false instead of throwing.
  return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

}  // namespace engine
