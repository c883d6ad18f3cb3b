#pragma once
// Body classes that integrate as PhysicsObject does (they add no Integrate of their own). A
// world's pass integrates the particles of such a body one by one, next to the constraints that
// use them, instead of the whole body at a fixed place in the pass. The list is read by every
// world update and not guarded: register from the thread that steps the worlds.
#include <type_traits>
#include <typeinfo>

#include "physics/PhysicsObject.h"

namespace VerletPhysics {

void RegisterPlainBodyClass(const std::type_info& bodyClass);
bool IsPlainBodyClass(const std::type_info& bodyClass);

template <class Body>
void RegisterPlainBody() {
  static_assert(std::is_same_v<decltype(&Body::Integrate), void (PhysicsObject::*)(double)>,
                "a body with an Integrate of its own integrates as a whole");
  RegisterPlainBodyClass(typeid(Body));
}

}  // namespace VerletPhysics
