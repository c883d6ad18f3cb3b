// Objects: instance ids, type names, and destruction (marked now, freed at the end of the frame).
#include "core/Object.h"

#include <cstdlib>

#include <cxxabi.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "core/detail/World.h"

namespace engine {

using detail::World;
using detail::WorldAccess;

// ---------------------------------------------------------------------------------------------
// Object

namespace {
// The first object gets 1, so 0 is not given out at the start.
int g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++) {}
Object::~Object() = default;
std::string Object::GetName() const { return TypeName(typeid(*this)); }

// The demangler allocates its result with malloc, so it is copied and then freed here; freeing
// null after a failure does nothing. If demangling fails, the raw name is returned.
std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : type.name();
  std::free(d);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Destroy

namespace {
// Walks the whole subtree depth first, so children and their components read as destroyed before
// the call returns.
void MarkDestroyed(GameObject& go) {
  WorldAccess::Destroyed(go) = true;
  for (auto& c : WorldAccess::ComponentsOf(go)) {
    WorldAccess::Destroyed(*c) = true;
    WorldAccess::StopRoutinesOf(*c);
  }
  for (Transform* child : go.transform().children()) MarkDestroyed(child->gameObject());
}

// Returns true only when this call did the marking, so a second Destroy does not queue the object
// again.
bool BeginDestroy(Object* obj) {
  if (!obj || obj->IsDestroyed()) return false;
  if (dynamic_cast<Transform*>(obj)) {
    Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject instead.");
    return false;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    MarkDestroyed(*go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    WorldAccess::Destroyed(*c) = true;
    WorldAccess::StopRoutinesOf(*c);
  } else {
    WorldAccess::Destroyed(*obj) = true;
  }
  return true;
}
}  // namespace

void Destroy(Object* obj) {
  if (!BeginDestroy(obj)) return;
  // The queue holds a strong reference, which keeps the object in memory until the queue lets go.
  // An object without a shared owner cannot be queued and is only flagged as finalized.
  auto self = obj->weak_from_this().lock();
  if (self)
    World().destroyQueue.push_back(std::const_pointer_cast<Object>(self));
  else
    WorldAccess::Finalized(*obj) = true;
}

void DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (WorldAccess::Finalized(*obj)) return;
  // An object already marked by Destroy but not yet finalized skips the marking and is finalized
  // now.
  if (!obj->IsDestroyed() && !BeginDestroy(obj)) return;
  WorldAccess::Finalize(*obj);
  WorldAccess::CompactObjects();
}

}  // namespace engine
