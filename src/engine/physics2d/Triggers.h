#pragma once
// Trigger zones with enter, stay and exit per collider. The colliders report raw enter and exit
// events per pair of colliders (Physics.h), so a collider touching two colliders of an object,
// or a trigger touching a trigger, is reported more than once. TriggerZoneEvents on an object
// turns them into one event per other collider for the object's TriggerZoneReceivers:
//   OnZoneEnter when a collider first touches the object's colliders,
//   OnZoneStay once per fixed step while it touches them, from the step after the enter,
//   OnZoneExit when its last touch ends.
// A collider that is destroyed or switched off while inside stops staying without an exit, as
// the colliders send none then; switching the zone's object off forgets every contact.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/physics2d/Physics.h"

namespace engine {

class TriggerZoneReceiver {
 public:
  virtual ~TriggerZoneReceiver() = default;
  virtual void OnZoneEnter(Collider& other) { (void)other; }
  virtual void OnZoneStay(Collider& other) { (void)other; }
  virtual void OnZoneExit(Collider& other) { (void)other; }
};

class TriggerZoneEvents : public Component, public TriggerReceiver {
 public:
  // The colliders inside now, in the order they entered.
  std::vector<Collider*> inside() const;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 protected:
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  enum class Event { Enter, Stay, Exit };
  void Send(Event event, Collider& other);
  struct Contact {
    Handle<Collider> other;
    int touches = 0;  // raw enters not yet matched by an exit
    int64_t enteredStep = 0;
  };
  std::vector<Contact> contacts_;
};

}  // namespace engine
