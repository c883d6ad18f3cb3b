#include "engine/physics2d/Triggers.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

std::vector<Collider*> TriggerStayEvents::inside() const {
  std::vector<Collider*> out;
  for (const auto& c : contacts_)
    if (Collider* o = c.other.Get(); o && o->isActiveAndEnabled()) out.push_back(o);
  return out;
}

void TriggerStayEvents::OnTriggerEnter(Collider& other) {
  for (auto& c : contacts_)
    if (c.other.Get() == &other) {
      ++c.touches;
      return;
    }
  contacts_.push_back(Contact{Handle<Collider>(&other), 1, Time::fixedStepCount()});
}

void TriggerStayEvents::OnTriggerExit(Collider& other) {
  for (auto it = contacts_.begin(); it != contacts_.end(); ++it)
    if (it->other.Get() == &other) {
      if (--it->touches <= 0) contacts_.erase(it);
      return;
    }
}

void TriggerStayEvents::OnDisable() { contacts_.clear(); }

void TriggerStayEvents::FixedUpdate() {
  std::erase_if(contacts_, [](const Contact& c) {
    Collider* o = c.other.Get();
    return !o || !o->isActiveAndEnabled();
  });
  const int64_t step = Time::fixedStepCount();
  // A copy: a receiver may end contacts (or destroy things) while it is told.
  const auto snapshot = contacts_;
  for (const auto& c : snapshot) {
    if (c.enteredStep >= step) continue;
    for (Component* comp : gameObject().GetComponents<Component>()) {
      auto* r = dynamic_cast<TriggerStayReceiver*>(comp);
      if (!r || !comp->isActiveAndEnabled()) continue;
      Collider* o = c.other.Get();
      if (!o || !isActiveAndEnabled()) return;
      r->OnTriggerStay(*o);
    }
  }
}

}  // namespace engine
