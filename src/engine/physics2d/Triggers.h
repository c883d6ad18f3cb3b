#pragma once
// Staying in a trigger. The colliders report enter and exit (Physics.h); TriggerStayEvents on an
// object adds the stay event: once per fixed step, for every collider still touching one of the
// object's colliders, OnTriggerStay on each TriggerStayReceiver of the object. Stays begin with
// the fixed step after the enter and end with the exit. A collider that is destroyed or switched
// off while inside stops staying without an exit, as the collider sends none then.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/physics2d/Physics.h"

namespace engine {

class TriggerStayReceiver : public TriggerReceiver {
 public:
  virtual void OnTriggerStay(Collider& other) { (void)other; }
};

class TriggerStayEvents : public Component, public TriggerReceiver {
 public:
  // The colliders inside now, in the order they entered.
  std::vector<Collider*> inside() const;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 protected:
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  struct Contact {
    Handle<Collider> other;
    int touches = 0;  // one per pair of colliders in contact
    int64_t enteredStep = 0;
  };
  std::vector<Contact> contacts_;
};

}  // namespace engine
