/*
 * Keeps a count of raw touches per collider in contacts_, so receivers hear only the first enter
 * and the last exit. OnTriggerEnter and OnTriggerExit maintain the count, FixedUpdate prunes the
 * list and then reports stays, and all three notify through Send. The list is updated before each
 * Send, so a receiver that calls back in sees the new state.
 */
#include "engine/physics2d/Triggers.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"

namespace engine {

std::vector<Collider*> TriggerZoneEvents::inside() const {
  std::vector<Collider*> out;
  for (const auto& c : contacts_)
    if (Collider* o = c.other.Get(); o && o->isActiveAndEnabled()) out.push_back(o);
  return out;
}

void TriggerZoneEvents::Send(Event event, Collider& other) {
  Handle<Collider> keep(&other);
  for (Component* comp : gameObject().GetComponents<Component>()) {
    auto* r = dynamic_cast<TriggerZoneReceiver*>(comp);
    if (!r || !comp->isActiveAndEnabled()) continue;
    // A receiver may destroy either side while it is told.
    if (!keep || !isActiveAndEnabled()) return;
    switch (event) {
      case Event::Enter:
        r->OnZoneEnter(other);
        break;
      case Event::Stay:
        r->OnZoneStay(other);
        break;
      case Event::Exit:
        r->OnZoneExit(other);
        break;
    }
  }
}

void TriggerZoneEvents::OnTriggerEnter(Collider& other) {
  if (!isActiveAndEnabled()) return;
  for (auto& c : contacts_)
    if (c.other.Get() == &other) {
      ++c.touches;
      return;
    }
  contacts_.push_back(Contact{Handle<Collider>(&other), 1, Time::fixedStepCount()});
  Send(Event::Enter, other);
}

void TriggerZoneEvents::OnTriggerExit(Collider& other) {
  for (auto it = contacts_.begin(); it != contacts_.end(); ++it)
    if (it->other.Get() == &other) {
      // With two raw enters touches is 2: the first exit lowers it to 1 and stops here, the second
      // reaches 0 and goes on to the event.
      if (--it->touches > 0) return;
      contacts_.erase(it);
      Send(Event::Exit, other);
      return;
    }
}

void TriggerZoneEvents::OnDisable() { contacts_.clear(); }

void TriggerZoneEvents::FixedUpdate() {
  std::erase_if(contacts_, [](const Contact& c) {
    Collider* o = c.other.Get();
    return !o || !o->isActiveAndEnabled();
  });
  const int64_t step = Time::fixedStepCount();
  // A copy: receivers may end contacts while they are told.
  const auto snapshot = contacts_;
  for (const auto& c : snapshot) {
    // A collider that entered in step 7 is skipped while step is 7 and gets its first stay in step
    // 8.
    if (c.enteredStep >= step) continue;
    Collider* o = c.other.Get();
    if (!o || !isActiveAndEnabled()) return;
    Send(Event::Stay, *o);
  }
}

}  // namespace engine
